#include "SequenceEffects.h"

#include "ActionAlphaTo.h"
#include "ActionEnablePAItem.h"
#include "ActionParticleEmitting.h"
#include "ActionScaleTo.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "EffectBuilder.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "InterpolatableAction.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "SceneManager.h"
#include "Sprite.h"

#include <string>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using Arguments = EffectRegistry::Arguments;

constexpr std::uint32_t kRoot = EffectBuilder::kRoot;

std::uint32_t fadeTo(EffectBuilder& b, GraphicObject* object, float alpha, float seconds, std::uint32_t easing,
                     std::uint32_t after)
{
    const std::uint32_t node = b.addNode<qor::ActionAlphaTo>(object, alpha, seconds, easing, nullptr, 0u);
    b.chain(after, node);
    return node;
}

std::uint32_t wait(EffectBuilder& b, float seconds, std::uint32_t after)
{
    const std::uint32_t node = b.addNode<qor::ActionWait>(seconds);
    b.chain(after, node);
    return node;
}

// ---- the splash screen ----------------------------------------------------------------------

constexpr const char* kSplashGroup = "SplashScreen";
constexpr const char* kSplashPrefix = "splash_";
constexpr float kSplashFade = 0.5f;

// Each picture fades in, stays, fades out before the next; the splash item
// is disabled after the last. The pictures are numbered from 1 without a
// gap: the first one missing ends the row, so a count larger than the data
// costs nothing but a logged line.
ActionGraph* buildSplashScreen(const char* runName, Arguments*)
{
    constexpr const char* kOwner = "EffectSplashScreen";
    QOR_LOG_COMPONENT("Effects");
    std::int32_t count = 0;
    float seconds = 0.0f;
    const bool haveCount = GlobalOptions::readNumber(kSplashGroup, "Number", &count, true);
    const bool haveSeconds = GlobalOptions::readNumber(kSplashGroup, "Duration", &seconds, true);
    EffectBuilder b(runName, CategoryPolicy::None);
    if (!haveCount || !haveSeconds || count < 1) {
        QOR_LOG_ERROR(kOwner << ": " << (haveCount && haveSeconds ? "fewer than one picture" : "no splash options")
                             << " (option group \"" << kSplashGroup << "\"); nothing is shown");
        return b.release();
    }
    seconds = effectSeconds(kOwner, "each picture", seconds);

    // The graph grows with the count: no table bounds the number of pictures.
    std::uint32_t last = kRoot;
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::string id = kSplashPrefix + std::to_string(i);
        GraphicObject* image = EffectObjects::sceneObject(kOwner, id.c_str(), true);
        if (image == nullptr)
            break;
        image->setAlpha(0.0f);
        const std::uint32_t in = fadeTo(b, image, 1.0f, kSplashFade, qor::EASEINOUT, last);
        const std::uint32_t stay = wait(b, seconds, in);
        last = fadeTo(b, image, 0.0f, kSplashFade, qor::EASEINOUT, stay);
    }
    if (last == kRoot)
        return b.release();
    if (qor::pa::PAItem* item = EffectObjects::item(kOwner, "splash_1", true)) {
        const std::uint32_t off = b.addNode<qor::pa::ActionEnablePAItem>(item, false);
        b.chain(last, off);
    }
    return b.release();
}

// ---- the in-game log's computer -------------------------------------------------------------

// The three lamps switched together, one node each, after `after`; returns
// the node of the first lamp, which the next step waits for.
std::uint32_t lamps(EffectBuilder& b, GraphicObject* const (&lights)[3], bool on, std::uint32_t after)
{
    std::uint32_t first = kRoot;
    for (GraphicObject* lamp : lights) {
        if (lamp == nullptr)
            continue;
        const std::uint32_t node = b.addNode<qor::ActionVisible>(lamp, on);
        b.chain(after, node);
        if (first == kRoot)
            first = node;
    }
    // With no lamp at all the blink keeps its time through the waits alone.
    return first != kRoot ? first : after;
}

// The screen lights up while the lamps blink slowly, then fast; every later
// start takes 0.4 of the time.
ActionGraph* buildTurnComputerOn(const char* runName, Arguments*)
{
    constexpr const char* kOwner = "EffectTurnComputerOn";
    GraphicObject* off = EffectObjects::itemGraphic(kOwner, "_log_computer_off");
    GraphicObject* on = EffectObjects::itemGraphic(kOwner, "_log_computer_on");
    GraphicObject* const lights[3] = {EffectObjects::itemGraphic(kOwner, "_log_light1"),
                                      EffectObjects::itemGraphic(kOwner, "_log_light2"),
                                      EffectObjects::itemGraphic(kOwner, "_log_light3")};
    for (GraphicObject* picture : {off, on}) {
        if (picture != nullptr) {
            picture->setVisible(true);
            picture->setAlpha(1.0f);
        }
    }
    for (GraphicObject* lamp : lights)
        if (lamp != nullptr)
            lamp->setVisible(false);
    // Without the first-login sprite the start counts as the first: the
    // long sequence is the one that shows everything.
    auto* firstLogin = dynamic_cast<qor::Sprite*>(EffectObjects::sceneObject(kOwner, "HUD_log_first_login"));
    const float f = firstLogin == nullptr || firstLogin->getFrame() == 0 ? 1.0f : 0.4f;

    EffectBuilder b(runName, CategoryPolicy::None);
    std::uint32_t step = wait(b, 0.5f * f, kRoot);
    for (int i = 0; i < 3; ++i)
        step = wait(b, 0.25f * f, lamps(b, lights, i % 2 == 0, step));
    if (off != nullptr)
        fadeTo(b, off, 0.0f, 0.5f * f, qor::LINEAR, step);
    for (int j = 0; j < 12; ++j)
        step = wait(b, 0.125f * f, lamps(b, lights, j % 2 == 0, step));
    if (on != nullptr)
        step = fadeTo(b, on, 0.0f, 0.25f * f, qor::LINEAR, step);
    if (lights[1] != nullptr)
        b.chain(step, b.addNode<qor::ActionVisible>(lights[1], true));
    return b.release();
}

// ---- the main menu cleared away -------------------------------------------------------------

// The menu's pieces are the data's choice of look, not a fault: the ones it
// leaves out are named on one information line per play, and the sequence
// runs without them.
class MenuPieces {
public:
    GraphicObject* find(const char* id)
    {
        const qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
        qor::pa::PAItem* item = scenes != nullptr ? scenes->findItem(id, false) : nullptr;
        GraphicObject* object = item != nullptr ? item->getGraphicObject() : nullptr;
        if (object == nullptr)
            mMissing += std::string(mMissing.empty() ? "" : ", ") + id;
        return object;
    }
    qor::pa::PAItem* item(const char* id)
    {
        const qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
        qor::pa::PAItem* found = scenes != nullptr ? scenes->findItem(id, false) : nullptr;
        if (found == nullptr)
            mMissing += std::string(mMissing.empty() ? "" : ", ") + id;
        return found;
    }
    ~MenuPieces()
    {
        if (mMissing.empty())
            return;
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_INFO("EffectHideMainMenu: the menu has no " << mMissing << "; the sequence runs without them");
    }

private:
    std::string mMissing;
};

// The buttons slide right, the background zooms, the flames go out, text
// and logo fade; then the menu's item is disabled.
ActionGraph* buildHideMainMenu(const char* runName, Arguments*)
{
    static constexpr const char* kSliding[] = {"menu_main_profile", "menu_main_profile_back", "menu_main_welcome",
                                               "menu_main_buttons_back", "menu_main_play", "menu_main_settings",
                                               "menu_main_credits", "menu_main_quit"};
    MenuPieces pieces;
    EffectBuilder b(runName, CategoryPolicy::None);
    for (const char* id : kSliding)
        if (GraphicObject* object = pieces.find(id))
            b.moveBy(object, 500.0f, 0.0f, 1.0f, qor::EASEIN, kRoot);

    std::uint32_t zoomed = wait(b, 0.5f, kRoot);
    if (GraphicObject* background = pieces.find("menu_main_background_frame")) {
        const std::uint32_t zoom =
            b.addNode<qor::ActionScaleTo>(background, 1.1f, 1.1f, 0.5f, qor::EASEIN, nullptr, 0u);
        b.chain(zoomed, zoom);
        zoomed = zoom;
    }
    auto emitterOff = [&](const char* id) {
        auto* emitter = dynamic_cast<qor::ParticleEmitter*>(pieces.find(id));
        if (emitter != nullptr)
            b.chain(zoomed, b.addNode<qor::ActionParticleEmitting>(emitter, false));
    };
    emitterOff("menu_main_candle_right");
    emitterOff("menu_main_candle_left");
    // The text waits for the green magic's flame to go out.
    std::uint32_t flamesOut = zoomed;
    if (GraphicObject* magic = pieces.find("menu_main_green_magic")) {
        if (auto* emitter = dynamic_cast<qor::ParticleEmitter*>(magic)) {
            flamesOut = b.addNode<qor::ActionParticleEmitting>(emitter, false);
            b.chain(zoomed, flamesOut);
        }
        fadeTo(b, magic, 0.0f, 0.5f, qor::LINEAR, zoomed);
        b.chain(zoomed, b.addNode<qor::ActionVisible>(magic, false));
    }
    for (const char* id : {"menu_main_candle_green_0", "menu_main_candle_green_1", "menu_main_candle_green_2"})
        emitterOff(id);

    std::uint32_t last = flamesOut;
    if (GraphicObject* text = pieces.find("menu_main_text_mockup"))
        last = fadeTo(b, text, 0.0f, 1.0f, qor::LINEAR, last);
    last = wait(b, 1.0f, last);
    if (GraphicObject* logo = pieces.find("menu_main_logo"))
        last = fadeTo(b, logo, 0.0f, 0.2f, qor::EASEIN, last);
    if (qor::pa::PAItem* enabled = pieces.item("menu_main_menu_enabled"))
        b.chain(last, b.addNode<qor::pa::ActionEnablePAItem>(enabled, false));
    return b.release();
}

} // namespace

namespace SequenceEffects {

std::span<const GameEffectEntry> effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {"EffectSplashScreen", &buildSplashScreen, EffectShape::None},
        {"EffectTurnComputerOn", &buildTurnComputerOn, EffectShape::None},
        {"EffectHideMainMenu", &buildHideMainMenu, EffectShape::None},
    };
    return kAll;
}

} // namespace SequenceEffects
