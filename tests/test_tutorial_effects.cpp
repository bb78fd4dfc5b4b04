// The tutorial's message box (camera focus, click blocker, held item, its
// particles), the splash screen's timeline, the computer's start-up and the
// main menu's exit, on a small adventure stepped at a fixed 50 ms.

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "Camera.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "EffectTestSupport.h"
#include "GUI/Frame.h"
#include "GlobalOptions.h"
#include "InventoryEntry.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "PyroLibraryWriter.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ScenePlatform.h"
#include "SequenceEffects.h"
#include "Sprite.h"
#include "TutorialEffects.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

constexpr float kStep = 0.05f;
// How many splash sprites SCN_yard is given. The splash test also asks for 45 pictures, five more
// than this, to see the timeline stop at the data's end.
constexpr int kPictures = 40;

// Describes the adventure's side of an object: the id ties it to the scene object of the same id.
// The extra text goes inside the element, so a caller can add tags or the pickable flag there.
std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

std::string box(const std::string& id, int x, int y)
{
    return "<graphic-object><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>40 40</size><hotspot>0 0</hotspot></graphic-object>";
}

std::string sprite(const std::string& id, int x, int y, const std::string& extra = "")
{
    return "<sprite><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><position>" + std::to_string(x) + " " +
           std::to_string(y) + "</position><size>40 40</size>" + extra + "</sprite>";
}

std::string emitter(const std::string& id)
{
    return "<particle-emitter><id>" + id +
           "</id><emitter-name>Sparks</emitter-name><position>50 50</position><size>10 10</size></particle-emitter>";
}

// Builds the particle library in memory. Two names have to agree: the layer's texture id 1 with
// the entry in the texture list, and "Sparks" with the emitter-name that emitter() writes. The 16
// pixel values fill the 4 by 4 picture. The bytes are copied at the end because the writer's
// vector type is declared differently from the one returned here.
std::vector<unsigned char> sparkLibrary()
{
    pyrotest::LayerSpec layer;
    layer.name = "spark";
    layer.textureId = 1;
    layer.curves[0] = {{0.0f, 20.0f}};
    layer.curves[1] = {{0.0f, 1.0f}};
    layer.curves[5] = {{0.0f, 8.0f}};
    layer.shapeId = 31;
    pyrotest::LibrarySpec spec;
    spec.textures.push_back({1, "dot", {pyrotest::png(4, 4, std::vector<std::uint32_t>(16, 0xFFFFFFFFu))}});
    spec.emitters.push_back({"Sparks", {layer}});
    const std::vector<std::uint8_t> bytes = pyrotest::write(spec);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The list is a function-local static so that the recording callback, a lambda with no capture,
// can reach it. It lives as long as the process, so SetUp has to empty it or one test would see
// the calls of the test before.
std::vector<std::string>& calls()
{
    static std::vector<std::string> recorded;
    return recorded;
}

class TutorialEffectsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The initialiser of this static runs in the first SetUp of the process only. The
        // registrations are made once and stay for the later tests; TearDown does not take them
        // back.
        static const bool once = [] {
            registerActionLibrary();
            gui::Frame::registerSceneObjectType();
            // With this creator a particle-emitter element becomes a ParticleEmitter, which the
            // tests count on when they cast spark_on, spark_off and menu_main_candle_left.
            setParticleEmitterCreator(
                [](TiXmlElement* element) -> GraphicObject* { return ParticleEmitter::createFromElement(element); });
            return true;
        }();
        (void)once;
        calls().clear();
        std::string splashItems;
        std::string splashPictures;
        // Pictures are numbered from 1 and lie on the same point, so only their alpha tells which
        // one shows. Only splash_1 also gets an adventure item, and that is the one the splash
        // test expects to go off at the end.
        for (int i = 1; i <= kPictures; ++i)
            splashPictures += sprite("splash_" + std::to_string(i), 512, 384);
        files.text["CFG_game_scenes"] = "<sceneResources><scene-resource><id>PAS_yard</id><preInit>1</preInit>"
                                        "</scene-resource></sceneResources>";
        // The picture's item starts hidden and disabled, so finding it enabled later proves that
        // the show did it. The two spark items carry the same tag and can differ only in whether
        // they emit. The arrow and HUD_log_first_login get no item here: they exist as scene
        // objects only.
        files.text["PAS_yard"] = adventureScene(
            "yard", 10, "SCN_yard",
            item("FRM_tut") + item("MSG_TUTORIAL_TEXT") + "<item><id>MSG_TUTORIAL_SPRITE</id><visible>0</visible>"
            "<enabled>0</enabled></item>" + item("tut_blocker") + item("near") + item("far") + item("hud_hint_btn") +
                item("spark_on", "<tags>_tut_particle</tags>") + item("spark_off", "<tags>_tut_particle</tags>") +
                item("ring", "<pickable>1</pickable>") + item("splash_1") + item("_log_computer_off") +
                item("_log_computer_on") + item("_log_light1") + item("_log_light2") + item("_log_light3") +
                item("menu_main_play") + item("menu_main_quit") + item("menu_main_background_frame") +
                item("menu_main_logo") + item("menu_main_menu_enabled") + item("menu_main_text_mockup") +
                item("menu_main_green_magic") + item("menu_main_candle_left"));
        // The places are chosen to make moves visible. The box starts at 300 200, away from the
        // centre it is expected to reach, and near and far lie by opposite corners, so that a zoom
        // on them runs into opposite edges of the scene.
        files.text["SCN_yard"] =
            "<scene><objects><frame><id>FRM_tut</id><position>300 200</position><size>200 100</size>"
            "<visible>0</visible></frame>" +
            box("MSG_TUTORIAL_TEXT", 0, 0) + sprite("MSG_TUTORIAL_SPRITE", 0, 0, "<visible>0</visible>") +
            box("tut_blocker", 0, 0) + box("near", 100, 100) + box("far", 900, 700) + box("hud_hint_btn", 500, 300) +
            box("arrow", 600, 100) + emitter("spark_on") + emitter("spark_off") + sprite("ring", 700, 500) +
            splashPictures + sprite("_log_computer_off", 10, 10) + sprite("_log_computer_on", 10, 10) +
            sprite("_log_light1", 10, 10) + sprite("_log_light2", 20, 10) + sprite("_log_light3", 30, 10) +
            sprite("HUD_log_first_login", 0, 0) + box("menu_main_play", 100, 300) + box("menu_main_quit", 100, 400) +
            box("menu_main_background_frame", 0, 0) + box("menu_main_logo", 500, 100) +
            box("menu_main_menu_enabled", 0, 0) + box("menu_main_text_mockup", 500, 200) +
            emitter("menu_main_green_magic") + emitter("menu_main_candle_left") + "</objects></scene>";
        // The inventory's bar and the scene a held item's cursor sprite lives in.
        std::string slots;
        // Three slots, at x 250, 310 and 370, to agree with the InventoryVisibleSlots value of 3
        // set below. They are children of BRD_inv, which the InventoryBoard option names.
        for (int i = 0; i < 3; ++i)
            slots += "<graphic-object><id>ph_inventory_item_" + std::to_string(i) + "</id><position>" +
                     std::to_string(250 + 60 * i) + " 500</position><size>40 40</size></graphic-object>";
        files.text["SCN_inv"] =
            "<scene><objects><frame><id>FRM_inv</id><position>400 500</position><size>400 100</size><children>"
            "<frame><id>BRD_inv</id><position>500 500</position><size>600 100</size><children>" +
            slots + "</children></frame></children></frame></objects></scene>";
        files.text["SCN_hold"] = "<scene><objects/></scene>";
        files.files.writeBytes("sparks.pyro", sparkLibrary());
        // The first name is the one loadLibrary is given below, the second is the file just
        // written.
        files.missing.emplace_back("sparks", "sparks.pyro");
        manager = startAdventure(files, [this] {
            qor::loadTextureDefinitions(files.files
                                            .writeText("other.xml", "<textures><texture><id>TEX_other</id><resource-id>"
                                                                    "IMG_grid</resource-id></texture></textures>")
                                            .c_str());
            // A failed ASSERT returns from this lambda only, not from SetUp. The failure is
            // recorded, but the options and the two inventory scenes after it would then not be
            // set up.
            ASSERT_TRUE(ParticleEmitterFactory::instance()->loadLibrary("sparks"));
            GlobalOptions* options = GlobalOptions::instance();
            for (auto [key, value] : {std::pair{"InventoryFrame", "FRM_inv"}, std::pair{"InventoryBoard", "BRD_inv"},
                                      std::pair{"InventoryTile", "0"}, std::pair{"InventoryVisibleSlots", "3"},
                                      std::pair{"HoldItemSceneId", "SCN_hold"}})
                options->setValue("PuzzleAdventure", key, value);
            // Each scene gets its resource name as its id; SCN_hold is also the id that the
            // HoldItemSceneId option refers to.
            for (const char* id : {"SCN_inv", "SCN_hold"})
                SceneManager::instance()->loadScene(id, 1)->setId(id);
        });
        // Both callbacks write to the same list and keep only the parameter, so the order across
        // the two is preserved. The text tells them apart: a bare "1" or "0" is the escape
        // request, "tut_blocker 1" the item.
        CallbackManager* callbacks = CallbackManager::instance();
        for (const char* name : {"ActionSetIgnoreEscapeRequest", "ActionSetItemEnabled"})
            callbacks->registerCallback(name, [](const char* parameter) { calls().emplace_back(parameter); });
        // The camera starts away from the origin, so a move that ends at 0, 0 still shows as a
        // change: half way its x is 20.
        camera()->setPosition(40.0f, 30.0f);
        LogManager::instance()->getBufferAppender()->clear();
    }
    // The graphs go first, while the scene objects and the fixture's own vectors they were given
    // pointers to still exist. The options are a process-wide singleton, so they are emptied or
    // the next test would start with them.
    void TearDown() override
    {
        ActionManager::instance()->clear();
        stopAdventure();
        ParticleEmitterFactory::destroyInstance();
        GlobalOptions::instance()->clear();
    }

    static GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    static Sprite* picture() { return dynamic_cast<Sprite*>(object("MSG_TUTORIAL_SPRITE")); }
    static Camera* camera() { return object("near")->getScene()->getCamera("default camera"); }
    // Gives the adventure's item, where object() gives the scene object of the same id. Each has
    // its own enabled flag and the two can differ: after a click hide the box's item is still
    // enabled while its object is not.
    PAItem* find(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    // Only builds the graph; the caller has to schedule it, as show() does. Both effect lists are
    // passed so that a test may name an effect from either.
    static ActionGraph* build(const char* name, const char* runName, std::vector<void*> arguments)
    {
        return effect_test::build({TutorialEffects::effects(), SequenceEffects::effects()}, name, runName,
                                  std::move(arguments));
    }
    static ActionGraph* play(const char* name, void* subject, const char* words, const char* runName)
    {
        return effect_test::play({TutorialEffects::effects(), SequenceEffects::effects()}, name, subject, words,
                                 runName);
    }

    // The show as the message-box game action plays it: box, its place
    // before, the text's point and the parameter text.
    ActionGraph* show(const char* words, Vector2 textPoint = Vector2(200.0f, 650.0f))
    {
        // The graph is handed the address of the point and runs on after this call has returned,
        // so the point is copied into the fixture; the parameter itself would be gone by then.
        mPoint = textPoint;
        // The order of the arguments is fixed: box, place before, text point, words. The words
        // lose their const only because the list holds void pointers; the callers pass string
        // literals, which outlive the graph.
        ActionGraph* graph = build("EffectMsgBoxTutorialShow", kShowRun, {object("FRM_tut"), &mBefore, &mPoint, const_cast<char*>(words)});
        // A null graph is not scheduled but returned, so that the test's own ASSERT_NE reports it.
        if (graph != nullptr)
            ActionManager::instance()->schedule(graph, kShowRun, 2, true);
        return graph;
    }
    static ActionGraph* hide(const char* name, const char* words, const char* runName)
    {
        return play(name, object("FRM_tut"), words, runName);
    }
    // These effects take no subject and no words. The effect's name doubles as the run name, which
    // is what the tests later pass to running().
    static ActionGraph* playSequence(const char* name)
    {
        return play(name, nullptr, "", name);
    }
    static void runFor(float seconds) { effect_test::runFor(seconds, kStep); }

    static constexpr const char* kShowRun = "EffectMsgBoxTutorialShowmsgBoxEffect";
    // The hide has to run under this name in the test where a show finishes it. The other hide
    // tests use the plain name "hide", as they clear all graphs before the next show.
    static constexpr const char* kHideRun = "EffectMsgBoxTutorialHidemsgBoxEffect";
    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    Vector2 mBefore;
    Vector2 mPoint;
};

// ---- the tutorial box ---------------------------------------------------------------------------

// The camera goes where the zoom centres the focus object without showing
// beyond the scene's edges, moving from where it stands (40, 30), in 0.3 s.
TEST_F(TutorialEffectsTest, TheCameraZoomsTowardsTheFocusKeptInsideTheScene)
{
    // The scene is 1024 by 768, so at zoom 2 the view is 512 by 384 and half of it 256 by 192. At
    // 0.5 the view is 2048 by 1536: 500 - 1024 is -524 and 300 - 768 is -468, and the bounds run
    // from 1024 - 2048 = -1024 up to 0, so neither is clamped. At 1 both bounds are 0, so -12 and
    // -84 become 0.
    const struct {
        const char* words;
        float zoom, x, y;
    } cases[] = {
        {"near 2 TEX_grid", 2.0f, 0.0f, 0.0f},          // 100 - 256 and 100 - 192 clamp to 0
        {"far 2 TEX_grid", 2.0f, 512.0f, 384.0f},       // 644 and 508 clamp to 1024 - 512 and 768 - 384
        {"hud_hint_btn 2 TEX_grid", 2.0f, 244.0f, 108.0f}, // centred: 500 - 256, 300 - 192
        {"hud_hint_btn 0.5 TEX_grid", 0.5f, -524.0f, -468.0f}, // below 1 the bounds turn round
        {"hud_hint_btn 1 TEX_grid", 1.0f, 0.0f, 0.0f},  // a zoom of 1 shows the whole scene
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // The case before left the camera moved and zoomed. The half-way values are measured from
        // this start, so position and scale are both put back.
        camera()->setPosition(40.0f, 30.0f);
        camera()->setScale(1.0f, 1.0f);
        ASSERT_NE(show(c.words), nullptr);
        runFor(0.15f);
        // The move is linear: for far, x is (40 + 512) / 2 = 276 after 0.15 of the 0.3 s, with the
        // scale at 1.5.
        EXPECT_NEAR(camera()->getPosition().x, (40.0f + c.x) / 2.0f, 0.05f) << "half way";
        EXPECT_NEAR(camera()->getScaleX(), (1.0f + c.zoom) / 2.0f, 1e-3f);
        runFor(0.3f);
        EXPECT_NEAR(camera()->getPosition().x, c.x, 0.05f);
        EXPECT_NEAR(camera()->getPosition().y, c.y, 0.05f);
        EXPECT_NEAR(camera()->getScaleY(), c.zoom, 1e-4f);
        ActionManager::instance()->clear();
    }
}

// Escape is ignored and the blocker is on while the camera moves; both are
// back once it stands.
TEST_F(TutorialEffectsTest, TheBlockerHoldsClicksOnlyWhileTheCameraMoves)
{
    ASSERT_NE(show("far 2 TEX_grid"), nullptr);
    runFor(0.15f);
    // The whole list is compared, so a repeated call, an extra one or the blocker coming before
    // the escape request would fail too.
    EXPECT_EQ(calls(), (std::vector<std::string>{"1", "tut_blocker 1"}));
    runFor(0.3f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"1", "tut_blocker 1", "0", "tut_blocker 0"}));
}

// The box shows at once at full opacity in the screen's centre while the
// picture, with the texture named, fades in beside the text at its point;
// a fourth word names an object that fades in too, other counts none.
TEST_F(TutorialEffectsTest, TheBoxShowsAtOnceThePictureAndAFourthWordsObjectFadeIn)
{
    const struct {
        const char* words;
        bool arrowShown;
    } cases[] = {
        {"near 1.5 TEX_other", false},
        {"near 1.5 TEX_other arrow", true},
        {"near 1.5 TEX_other arrow extra", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // An earlier case may have left the arrow and the box visible, which would let the
        // visibility checks pass without the show doing anything.
        object("arrow")->setVisible(false);
        object("FRM_tut")->setVisible(false);
        ASSERT_NE(show(c.words, Vector2(210.0f, 640.0f)), nullptr);
        // No step has run yet: the enabled items, the text's place and the picture's texture must
        // already be set when show() returns.
        EXPECT_TRUE(find("FRM_tut")->isEnabled());
        EXPECT_TRUE(find("MSG_TUTORIAL_SPRITE")->isEnabled());
        EXPECT_EQ(object("MSG_TUTORIAL_TEXT")->getPosition(), Vector2(210.0f, 640.0f));
        EXPECT_EQ(picture()->getTextureId(), std::string("TEX_other"));
        runFor(0.15f);
        EXPECT_TRUE(object("FRM_tut")->isVisible());
        EXPECT_FLOAT_EQ(object("FRM_tut")->getAlpha(), 1.0f);
        // Half of 1024 by 768. The box came from 300 200 and the picture from 0 0, so both were
        // moved here.
        EXPECT_EQ(object("FRM_tut")->getPosition(), Vector2(512.0f, 384.0f));
        EXPECT_TRUE(picture()->isVisible());
        EXPECT_NEAR(picture()->getAlpha(), 0.5f, 0.02f);
        EXPECT_EQ(picture()->getPosition(), Vector2(512.0f, 384.0f));
        runFor(0.3f);
        EXPECT_FLOAT_EQ(picture()->getAlpha(), 1.0f);
        EXPECT_EQ(object("arrow")->isVisible(), c.arrowShown);
        if (c.arrowShown) {
            EXPECT_FLOAT_EQ(object("arrow")->getAlpha(), 1.0f);
        }
        ActionManager::instance()->clear();
    }
}

// A held item goes back into the inventory unless the hint is about
// something the player may use it on.
TEST_F(TutorialEffectsTest, AHeldItemGoesBackToTheInventoryUnlessTheFocusIsExempt)
{
    const struct {
        const char* words;
        bool staysHeld;
    } cases[] = {{"near 2 TEX_grid", false}, {"hud_hint_btn 2 TEX_grid", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        PAInventory* inventory = manager->getInventory();
        inventory->pickItem(find("ring"), true, false);
        ASSERT_EQ(inventory->getHeldItem(), find("ring"));
        ASSERT_NE(show(c.words), nullptr);
        // Checked before any step, so the item goes back as part of starting the show. The ring is
        // in exactly one place: in the hand or as an inventory entry.
        EXPECT_EQ(inventory->hasHeldItem(), c.staysHeld);
        EXPECT_EQ(inventory->findEntry("ring") != nullptr, !c.staysHeld);
        // Takes the ring out of the hand or the inventory, wherever the case left it, so that the
        // next case can pick it up afresh.
        inventory->releaseHeldItem(false);
        if (inventory->findEntry("ring") != nullptr)
            inventory->removeItem(find("ring"));
        ActionManager::instance()->clear();
    }
}

// A show that comes while a hide runs completes the hide first: the hide's
// end (box and picture hidden) is in place before the show builds.
TEST_F(TutorialEffectsTest, AShowFinishesARunningHideFirst)
{
    ASSERT_NE(show("near 2 TEX_grid"), nullptr);
    runFor(0.5f);
    ASSERT_NE(hide("EffectMsgBoxTutorialHide", "x", kHideRun), nullptr);
    // The hide is stopped part way through its 0.3 s fade. The two asserts below make sure it
    // really is still running, or the show would have nothing to finish.
    runFor(0.1f);
    ASSERT_TRUE(picture()->isVisible());
    ASSERT_TRUE(effect_test::running(kHideRun));
    ASSERT_NE(show("far 2 TEX_grid"), nullptr);
    EXPECT_FALSE(effect_test::running(kHideRun));
    // The hide's last nodes hid the picture; the show's own start puts it
    // at alpha 0 and shows it with its fade.
    EXPECT_FALSE(picture()->isVisible());
    runFor(0.5f);
    EXPECT_TRUE(picture()->isVisible());
    EXPECT_TRUE(object("FRM_tut")->isVisible());
    EXPECT_FLOAT_EQ(picture()->getAlpha(), 1.0f);
}

// Both hides put the box and the picture away and quiet the tutorial's
// emitting particles; a quiet emitter is left as it is. The plain hide
// disables the box's item at once and fades a second word's object.
TEST_F(TutorialEffectsTest, TheHidesPutTheBoxAwayAndQuietTheEmittingParticles)
{
    // The first word given to the plain hide, "x", plays no part in what is checked; the second
    // names the object to fade out. The click hide gets no words and leaves the box's item
    // enabled.
    const struct {
        const char* name;
        const char* words;
        bool boxItemEnabled, arrowHidden;
    } cases[] = {
        {"EffectMsgBoxTutorialHide", "x", false, false},
        {"EffectMsgBoxTutorialHide", "x arrow", false, true},
        {"EffectMsgBoxTutorialHideByClick", "", true, false},
    };
    auto* on = dynamic_cast<ParticleEmitter*>(object("spark_on"));
    auto* off = dynamic_cast<ParticleEmitter*>(object("spark_off"));
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " \"" + c.words + "\"");
        // The arrow is shown as the fourth word, so that finding it hidden later can only come
        // from the hide.
        ASSERT_NE(show("near 2 TEX_grid arrow"), nullptr);
        runFor(0.5f);
        // Both emitters are made visible and enabled again, since the case before hid one of them.
        // They then differ only in emitting, so that flag alone decides which one the hide
        // touches.
        for (ParticleEmitter* e : {on, off}) {
            e->setVisible(true);
            e->setEnabled(true);
        }
        on->setEmitting(true);
        off->setEmitting(false);
        ASSERT_NE(hide(c.name, c.words, "hide"), nullptr);
        EXPECT_EQ(find("FRM_tut")->isEnabled(), c.boxItemEnabled);
        EXPECT_FALSE(on->isEmitting());
        EXPECT_FALSE(on->isVisible());
        EXPECT_FALSE(on->isEnabled());
        EXPECT_TRUE(off->isVisible());
        EXPECT_TRUE(off->isEnabled());
        runFor(0.15f);
        EXPECT_TRUE(picture()->isVisible()) << "still fading";
        EXPECT_NEAR(picture()->getAlpha(), 0.5f, 0.02f);
        runFor(0.3f);
        EXPECT_FALSE(picture()->isVisible());
        EXPECT_FALSE(object("FRM_tut")->isVisible());
        EXPECT_FALSE(object("FRM_tut")->isEnabled());
        EXPECT_EQ(!object("arrow")->isVisible(), c.arrowHidden);
        ActionManager::instance()->clear();
    }
}

// The click hide takes the box's clicks away on its first update and fades
// the box itself, not only the picture.
TEST_F(TutorialEffectsTest, TheClickHideStopsTheBoxTakingClicksAtOnceAndFadesIt)
{
    ASSERT_NE(show("near 2 TEX_grid"), nullptr);
    runFor(0.5f);
    ASSERT_NE(hide("EffectMsgBoxTutorialHideByClick", "", "hide"), nullptr);
    // One step is needed: the object stops taking clicks on the hide's first update, not when the
    // graph is built.
    runFor(kStep);
    EXPECT_FALSE(object("FRM_tut")->isEnabled());
    runFor(0.1f);
    EXPECT_LT(object("FRM_tut")->getAlpha(), 1.0f);
    EXPECT_TRUE(object("FRM_tut")->isVisible());
}

// ---- the splash screen --------------------------------------------------------------------------

// N pictures of D seconds: each fades in (0.5 s), stays D, fades out
// (0.5 s) before the next; the splash item goes off after N (D + 1)
// seconds. No count or fewer than one picture builds an empty graph; more
// than the data has ends after the last one there is.
TEST_F(TutorialEffectsTest, TheSplashShowsEachPictureInTurnThenDisablesItsItem)
{
    // With 3 pictures of 2.0 s, each takes 3 s with its fades and the item goes off at 9 s. Asking
    // for 45 at 0.5 s gives 40 pictures of 1.5 s, which end at 60 s. A null number leaves the
    // option unset.
    const struct {
        const char* number;
        const char* duration;
        int shown;
        float seconds;
    } cases[] = {
        {nullptr, "1.0", 0, 1.0f}, {"0", "1.0", 0, 1.0f}, {"-3", "1.0", 0, 1.0f}, {"1", "1.0", 1, 1.0f},
        {"3", "2.0", 3, 2.0f},
        {"40", "0.5", 40, 0.5f}, {"45", "0.5", 40, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("N=") + (c.number != nullptr ? c.number : "(none)") + " D=" + c.duration);
        GlobalOptions::instance()->clear();
        if (c.number != nullptr)
            GlobalOptions::instance()->setValue("SplashScreen", "Number", c.number);
        GlobalOptions::instance()->setValue("SplashScreen", "Duration", c.duration);
        find("splash_1")->setEnabled(true);
        // Full alpha marks a picture as untouched: the effect sets those it will show to 0 at the
        // start, so one still at 1 was never part of the timeline.
        for (int i = 1; i <= kPictures; ++i)
            object(("splash_" + std::to_string(i)).c_str())->setAlpha(1.0f);
        ActionGraph* graph = playSequence("EffectSplashScreen");
        if (c.shown == 0) {
            runFor(kStep);
            EXPECT_FALSE(effect_test::running("EffectSplashScreen"));
            EXPECT_TRUE(find("splash_1")->isEnabled());
            EXPECT_FLOAT_EQ(object("splash_1")->getAlpha(), 1.0f) << "no picture touched";
            ActionManager::instance()->clear();
            continue;
        }
        ASSERT_NE(graph, nullptr);
        const float each = c.seconds + 1.0f;
        EXPECT_FLOAT_EQ(object("splash_1")->getAlpha(), 0.0f);
        float now = 0.0f;
        // Looks at the first, a middle and the last picture: 1, 2, 3 for three and 1, 20, 40 for
        // forty. With a single picture all three are the same one and the later rounds advance by
        // 0 s.
        for (int i : {1, (c.shown + 1) / 2, c.shown}) {
            // The middle of the time the picture stands at full alpha. For the second of three at
            // 2.0 s that is 3 + 0.5 + 1 = 4.5 s. The variable now holds the time already run, so
            // only the difference is stepped.
            const float middle = (i - 1) * each + 0.5f + c.seconds / 2.0f;
            runFor(middle - now);
            now = middle;
            SCOPED_TRACE("picture " + std::to_string(i));
            EXPECT_FLOAT_EQ(object(("splash_" + std::to_string(i)).c_str())->getAlpha(), 1.0f);
            if (i > 1) {
                EXPECT_FLOAT_EQ(object(("splash_" + std::to_string(i - 1)).c_str())->getAlpha(), 0.0f);
            }
            if (i < c.shown) {
                EXPECT_FLOAT_EQ(object(("splash_" + std::to_string(i + 1)).c_str())->getAlpha(), 0.0f);
            }
            EXPECT_TRUE(find("splash_1")->isEnabled());
        }
        // Stops 0.1 s short of the end, and the 0.2 s after it crosses it. For three pictures at
        // 2.0 s this runs 9 - 0.1 - 7.5 = 1.4 s.
        runFor(c.shown * each - 0.1f - now);
        EXPECT_TRUE(find("splash_1")->isEnabled()) << "before the end";
        runFor(0.2f);
        EXPECT_FALSE(find("splash_1")->isEnabled()) << "at the end";
        EXPECT_FALSE(effect_test::running("EffectSplashScreen"));
        // When all forty are shown there is no further sprite to look up.
        if (c.shown < kPictures) {
            EXPECT_FLOAT_EQ(object(("splash_" + std::to_string(c.shown + 1)).c_str())->getAlpha(), 1.0f)
                << "no picture beyond the count is touched";
        }
        ActionManager::instance()->clear();
    }
}

// ---- the computer and the main menu -------------------------------------------------------------

// The first login takes 3 s, every later one 0.4 of it; the lamps blink
// together and the middle one stays on, both screen pictures faded out.
TEST_F(TutorialEffectsTest, TheComputerStartsSlowerOnTheFirstLogin)
{
    // The frame of this sprite tells the effect which login it is: 0 for the first, 1 for a later
    // one.
    auto* firstLogin = dynamic_cast<Sprite*>(object("HUD_log_first_login"));
    ASSERT_NE(firstLogin, nullptr);
    for (const int frame : {0, 1}) {
        SCOPED_TRACE("first-login frame " + std::to_string(frame));
        firstLogin->setFrame(frame);
        ASSERT_EQ(firstLogin->getFrame(), frame);
        // The whole timeline shrinks by this factor, so each wait below is multiplied by it. The
        // checks fall at 0.6, 0.85, 2.9 and 3.1 s on the first login and at 0.24, 0.34, 1.16 and
        // 1.24 s on a later one, which ends at 1.2 s.
        const float f = frame == 0 ? 1.0f : 0.4f;
        ASSERT_NE(playSequence("EffectTurnComputerOn"), nullptr);
        EXPECT_FALSE(object("_log_light1")->isVisible());
        runFor(0.6f * f);
        for (const char* lamp : {"_log_light1", "_log_light2", "_log_light3"})
            EXPECT_TRUE(object(lamp)->isVisible()) << lamp << " on at 0.5";
        runFor(0.25f * f);
        EXPECT_FALSE(object("_log_light2")->isVisible()) << "off at 0.75";
        runFor(2.05f * f);
        EXPECT_TRUE(effect_test::running("EffectTurnComputerOn")) << "the lit screen still fades";
        runFor(0.2f * f);
        EXPECT_FALSE(effect_test::running("EffectTurnComputerOn"));
        EXPECT_FLOAT_EQ(object("_log_computer_off")->getAlpha(), 0.0f);
        EXPECT_FLOAT_EQ(object("_log_computer_on")->getAlpha(), 0.0f);
        EXPECT_FALSE(object("_log_light1")->isVisible());
        EXPECT_TRUE(object("_log_light2")->isVisible());
        EXPECT_FALSE(object("_log_light3")->isVisible());
        ActionManager::instance()->clear();
    }
}

// The menu's buttons slide 500 to the right per play (two plays here), the background
// zooms, the logo fades last and the menu's item goes off at 3.2 s.
TEST_F(TutorialEffectsTest, TheMainMenuSlidesAwayAndIsDisabledAtTheEnd)
{
    const Vector2 before = object("menu_main_play")->getPosition();
    ASSERT_NE(playSequence("EffectHideMainMenu"), nullptr);
    // The second play needs its own run name to run beside the first. Their slides add up, 500 +
    // 500, so the button goes from x 100 to 1100.
    ASSERT_NE(play("EffectHideMainMenu", nullptr, "", "again"), nullptr);
    runFor(1.1f);
    auto* candle = dynamic_cast<ParticleEmitter*>(object("menu_main_candle_left"));
    ASSERT_NE(candle, nullptr);
    EXPECT_FALSE(candle->isEmitting()) << "the flames are out at 1 s";
    EXPECT_FALSE(object("menu_main_green_magic")->isVisible());
    runFor(2.0f);
    EXPECT_TRUE(find("menu_main_menu_enabled")->isEnabled());
    EXPECT_FLOAT_EQ(object("menu_main_text_mockup")->getAlpha(), 0.0f);
    // Both plays zoom to the same end value. Unlike the slides they do not add up, or the scale
    // would have passed 1.1.
    EXPECT_NEAR(object("menu_main_background_frame")->getScaleX(), 1.1f, 1e-4f);
    EXPECT_GT(object("menu_main_logo")->getAlpha(), 0.0f);
    // The time goes from 3.1 to 3.3 s, across the end at 3.2 s: just before it the logo is still
    // partly visible and the menu's item enabled, just after it both are off.
    runFor(0.2f);
    EXPECT_FALSE(find("menu_main_menu_enabled")->isEnabled());
    EXPECT_FLOAT_EQ(object("menu_main_logo")->getAlpha(), 0.0f);
    EXPECT_NEAR(object("menu_main_play")->getPosition().x, before.x + 1000.0f, 0.01f) << "both plays moved it";
}

} // namespace
