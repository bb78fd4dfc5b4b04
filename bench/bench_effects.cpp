// Playing the HUD's named effects: each one played by name through
// EffectRegistry::playEffect with the argument list its caller passes, built
// from the sample's own objects (message box, hint manager, inventory,
// padlock, tooltip frame), and run to its end with the action manager at a
// fixed step (a looping effect is stopped by removing its category once the
// rest has ended). 1,000 plays each after a warm-up, on the sample's data
// with the game's real registration, offscreen. The names resolve to
// whatever builder is registered; a name nobody registers prints n/a.
//
// Per effect: plays per second and heap allocations per play once warm. The
// same loop around a builder that makes an empty graph is the baseline: the
// engine's share of every play (registry, run name, graph, category,
// scheduler). Ends with one summary line.
#include "AllocationCounter.h"

#include "ActionManager.h"
#include "EffectBuilder.h"
#include "EffectRegistry.h"
#include "FontManager.h"
#include "GameRegistration.h"
#include "GUI/Button.h"
#include "GUI/CircularProgressBar.h"
#include "GUI/Frame.h"
#include "GUI/InputBox.h"
#include "GUI/LinearProgressBar.h"
#include "GUI/SliderBar.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "LanguageManager.h"
#include "LogManager.h"
#include "OffscreenPlatform.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAItemPadLock.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "ResourceManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "SpriteDefinitionManager.h"
#include "Text.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"
#include "ActionLibrary.h"
#include "Vector2.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPlays = 1000;
constexpr int kWarmPlays = 50;
constexpr float kStep = 0.1f;
// Longer than any effect of the HUD runs (the black box stays a few
// seconds); a graph still running after this loops.
constexpr int kMaxFrames = 600;

struct Case {
    const char* name;
    const char* tag;
    bool appendTag;
    // The argument list, made anew before each play (not measured).
    std::function<void(EffectRegistry::Arguments&)> arguments;
    // Puts back what a play changed for good (not measured).
    std::function<void()> reset;
};

struct Result {
    bool registered = false;
    double playsPerSecond = 0.0;
    double allocationsPerPlay = 0.0;
    int loops = 0; // plays stopped by removing the category
};

qor::ActionGraph* emptyEffect(const char* runName, EffectRegistry::Arguments*)
{
    EffectBuilder builder(runName, CategoryPolicy::Remove);
    return builder.release();
}

std::string runNameOf(const Case& c)
{
    return c.appendTag ? std::string(c.name) + c.tag : std::string(c.tag);
}

// One play: built by the registry, scheduled, run to its end.
bool playToEnd(const Case& c, const char* runName, EffectRegistry::Arguments& arguments)
{
    qor::ActionManager* actions = qor::ActionManager::instance();
    EffectRegistry::instance()->playEffect(c.name, c.tag, c.appendTag, &arguments);
    for (int frame = 0; frame < kMaxFrames && actions->hasCategory(runName); ++frame)
        actions->update(kStep);
    if (!actions->hasCategory(runName))
        return false;
    actions->removeCategory(runName);
    return true;
}

Result measure(const Case& c)
{
    Result result;
    result.registered = EffectRegistry::instance()->hasEffect(c.name);
    if (!result.registered)
        return result;
    const std::string runName = runNameOf(c);
    EffectRegistry::Arguments arguments;
    arguments.reserve(8);
    auto once = [&](bool timed, Clock::duration& spent, long long& allocations) {
        arguments.clear();
        if (c.arguments)
            c.arguments(arguments);
        const long long before = gAllocations.load();
        const auto start = Clock::now();
        result.loops += playToEnd(c, runName.c_str(), arguments) ? 1 : 0;
        if (timed) {
            spent += Clock::now() - start;
            allocations += gAllocations.load() - before;
        }
        if (c.reset)
            c.reset();
    };
    Clock::duration spent{};
    long long allocations = 0;
    for (int i = 0; i < kWarmPlays; ++i)
        once(false, spent, allocations);
    result.loops = 0;
    for (int i = 0; i < kPlays; ++i)
        once(true, spent, allocations);
    const double seconds = std::chrono::duration<double>(spent).count();
    result.playsPerSecond = seconds > 0.0 ? kPlays / seconds : 0.0;
    result.allocationsPerPlay = static_cast<double>(allocations) / kPlays;
    return result;
}

// The sample's objects the effects are played on; missing ones stay null
// (the builders then log and leave out what needs them).
struct Sample {
    qor::pa::PAManager* manager = nullptr;
    qor::pa::PASceneManager* scenes = nullptr;
    qor::pa::PAInventory* inventory = nullptr;
    qor::pa::PAHintManager* hints = nullptr;
    qor::GraphicObject* messageBox = nullptr;
    qor::GraphicObject* rewardBox = nullptr;
    qor::GraphicObject* hintBox = nullptr;
    qor::GraphicObject* tooltipFrame = nullptr;
    qor::pa::PAItem* picked = nullptr;     // a pickable item of the courtyard
    qor::pa::PAItem* held = nullptr;       // an item kept in the inventory
    qor::pa::PAItem* locked = nullptr;     // the cellar's chest
    qor::pa::PAItemPadLock* padlock = nullptr;
    qor::pa::PAItem* hintTarget = nullptr; // where the held item is used

    qor::pa::PAItem* item(const char* id) const { return scenes->findItem(id, false); }
    // In any adventure scene, inside frames too.
    qor::GraphicObject* object(const char* id) const
    {
        for (const auto& entry : scenes->getScenesByLayer())
            if (qor::Scene* scene = entry.second->peekEngineScene())
                if (qor::GraphicObject* found = scene->findObject(id))
                    return found;
        return nullptr;
    }
    qor::GraphicObject* firstObject(std::initializer_list<const char*> ids) const
    {
        for (const char* id : ids)
            if (qor::GraphicObject* found = object(id))
                return found;
        return nullptr;
    }
};

// Before every pick: the item back in its scene and out of the inventory.
void putBack(qor::pa::PAInventory* inventory, qor::pa::PAItem* item)
{
    if (item == nullptr)
        return;
    if (inventory->findEntry(item->getIdString()) != nullptr)
        inventory->removeItem(item);
    item->setEnabled(true);
    item->setVisible(true);
    if (qor::GraphicObject* object = item->getGraphicObject()) {
        object->setVisible(true);
        object->setEnabled(true);
        object->setAlpha(1.0f);
    }
}

void keepInInventory(qor::pa::PAInventory* inventory, qor::pa::PAItem* item)
{
    if (item != nullptr && inventory->findEntry(item->getIdString()) == nullptr)
        inventory->addItem(item, true);
}

std::vector<Case> cases(Sample& s)
{
    using Args = EffectRegistry::Arguments;
    static qor::Vector2 boxPositionBefore, boxPosition, hintPosition;
    static bool spent = true;
    static bool firstShow = true, inInventory = false, inInventoryToo = true;
    static int shiftBy = 1;
    static char noText[] = "";
    static char hintText[] = "TXT_hint_well";
    auto box = [&s](qor::GraphicObject* which) {
        // The message-box game action: frame, its own entry, its position, the parameter text.
        return [which](Args& a) { a = {which, &boxPositionBefore, &boxPosition, noText}; };
    };
    auto leave = [](qor::GraphicObject* which) { return [which](Args& a) { a = {which, noText}; }; };
    auto hint = [&s](Args& a) { a = {s.hints}; };
    auto graphicOf = [](qor::pa::PAItem* item) -> void* { return item != nullptr ? item->getGraphicObject() : nullptr; };
    auto keys = [&s]() -> void* {
        return s.padlock != nullptr ? const_cast<qor::pa::PAItemPadLock::KeyMap*>(&s.padlock->getKeys()) : nullptr;
    };
    qor::pa::PAInventory* inventory = s.inventory;
    qor::pa::PAItem* picked = s.picked;
    qor::pa::PAItem* held = s.held;
    return {
        // Message boxes.
        {"EffectMsgBoxShow", "msgBoxEffect", true, box(s.messageBox), {}},
        {"EffectMsgBoxHide", "msgBoxEffect", true, leave(s.messageBox), {}},
        {"EffectMsgBoxShowReward", "msgBoxEffect", true, box(s.rewardBox), {}},
        {"EffectMsgBoxHideReward", "msgBoxEffect", true, leave(s.rewardBox), {}},
        {"EffectMsgBoxShowOnly", "msgBoxEffect", true, box(s.messageBox), {}},
        {"EffectMsgBoxHideOnly", "msgBoxEffect", true, leave(s.messageBox), {}},
        {"EffectMsgBoxHideKeepSceneModal", "msgBoxEffect", true, leave(s.messageBox), {}},
        {"EffectMsgBoxHint", "msgBoxEffect", true, box(s.hintBox), {}},
        {"EffectMsgBoxBlockHintShow", "msgBoxEffect", true, box(s.messageBox), {}},
        {"EffectMsgBoxBlockHintHide", "msgBoxEffect", true, leave(s.messageBox), {}},
        {"EffectMsgBoxHintUntimed", "msgBoxEffect", true, box(s.hintBox), {}},
        {"EffectMsgBoxHintHide", "MSG_BOX_HINT", true, leave(s.hintBox), {}},
        // Picking and the inventory.
        {"EffectPickItem", "PickItem", true, [=](Args& a) { a = {graphicOf(picked)}; },
         [=] { putBack(inventory, picked); }},
        {"EffectReleaseItemToInventory", "", true, [=](Args& a) { a = {held}; },
         [=] { keepInInventory(inventory, held); }},
        {"EffectRewardToInventory", "reward", true, [=](Args& a) { a = {graphicOf(picked), noText}; },
         [=] { putBack(inventory, picked); }},
        {"EffectInventoryShift", "", true, [=](Args& a) {
             shiftBy = -shiftBy;
             a = {inventory, &shiftBy};
         }, {}},
        {"EffectWaitObjectiveHighlighted", "ObjectiveHighlighted", true, [=](Args& a) { a = {graphicOf(held)}; }, {}},
        {"EffectItemRotationToIconRotation", "", true, [=](Args& a) { a = {graphicOf(held)}; }, {}},
        // The padlock of the cellar's chest.
        {"EffectPadlockShow", s.locked != nullptr ? s.locked->getId() : "", true,
         [&s, keys](Args& a) { a = {s.padlock != nullptr ? s.padlock->getMainSprite() : nullptr, keys()}; }, {}},
        {"EffectPadlockHide", s.locked != nullptr ? s.locked->getId() : "", true,
         [&s, keys](Args& a) { a = {s.padlock != nullptr ? s.padlock->getMainSprite() : nullptr, keys()}; }, {}},
        {"EffectPadlockUseItem", s.locked != nullptr ? s.locked->getId() : "", true,
         [&s](Args& a) {
             void* glow = nullptr;
             if (s.padlock != nullptr && !s.padlock->getKeys().empty())
                 glow = s.padlock->getKeys().begin()->second.mMarkerSprite;
             a = {glow};
         }, {}},
        // The tooltip: over a scene item, then over an inventory slot.
        {"EffectTooltipShow", "EffectTooltipShow", true,
         [&s](Args& a) { a = {s.tooltipFrame, s.picked, &firstShow, &inInventory}; }, {}},
        {"EffectTooltipShow", "EffectTooltipShow", true,
         [&s](Args& a) { a = {s.tooltipFrame, s.held, &firstShow, &inInventoryToo}; }, {}},
        {"EffectTooltipHide", "EffectTooltipHide", true, [&s](Args& a) { a = {s.tooltipFrame}; }, {}},
        // The hint button and its HUD.
        {"EffectHintShow", "", true, [&s](Args& a) {
             qor::GraphicObject* target = s.hintTarget != nullptr ? s.hintTarget->getGraphicObject() : nullptr;
             if (target != nullptr)
                 hintPosition = target->getPosition();
             a = {s.hints, &hintPosition, target, &spent};
         }, {}},
        {"EffectHintShowText", "", true, [&s](Args& a) {
             a = {s.hints, hintText, s.hintTarget != nullptr ? s.hintTarget->getGraphicObject() : nullptr, &spent};
         }, {}},
        {"EffectHintEnabled", "", true, hint, {}},
        {"EffectHintDisabled", "", true, hint, {}},
        {"EffectHintReady", "", true, hint, {}},
        {"EffectHintUpdate", "", true, hint, {}},
        {"EffectHintShowClue", "", true, [&s](Args& a) { a = {s.hintTarget}; }, {}},
        {"EffectShowMeWhereToUse", "", true, [&s](Args& a) {
             a = {s.hintTarget, s.held != nullptr ? s.inventory->findEntry(s.held->getIdString()) : nullptr};
         }, {}},
    };
}

} // namespace

int main()
{
    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::printf("effects: n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    ResourceManager::instance()->clear();
    ResourceManager::instance()->loadResourceList();
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    if (qor::ParticleEmitterFactory* particles = qor::ParticleEmitterFactory::instance())
        for (const char* library : {"particles", "particles1", "flower"})
            particles->loadLibrary(library);
    FontManager::instance()->load();
    GlobalOptions::instance()->load();
    LanguageManager::instance()->loadLanguages();
    LanguageManager::instance()->loadCurrentLanguage();
    // The engine's own scene-object names, as the application registers them.
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerCreator("text", []() -> qor::BasicObject* { return new qor::Text(); });
    qor::gui::Button::registerSceneObjectType();
    qor::gui::Frame::registerSceneObjectType();
    qor::gui::SliderBar::registerSceneObjectType();
    qor::gui::InputBox::registerSceneObjectType();
    qor::gui::LinearProgressBar::registerSceneObjectType();
    qor::gui::CircularProgressBar::registerSceneObjectType();
    qor::setParticleEmitterCreator(
        [](TiXmlElement* element) -> qor::GraphicObject* { return qor::ParticleEmitter::createFromElement(element); });
    GameRegistration::registerSceneObjectTypes();

    Sample s;
    s.manager = qor::pa::PAManager::instance();
    s.manager->init();
    s.manager->createGameScene();
    qor::registerActionLibrary();
    GameRegistration::registerEffects();
    GameRegistration::registerCallbacks();
    EffectRegistry::instance()->registerEffect("BenchEmptyGraph", &emptyEffect);
    s.scenes = s.manager->getSceneManager();
    s.scenes->setLoaderPaused(false);
    while (!s.scenes->isAllLoaded()) {
        s.manager->update(0.016f);
        qor::SceneManager::instance()->update(0.016f);
    }
    qor::SceneManager::instance()->update(0.016f);
    for (const auto& entry : s.scenes->getScenesByLayer())
        if (entry.second->peekEngineScene() != nullptr)
            entry.second->setEnabled(true);
    s.inventory = s.manager->getInventory();
    s.hints = s.manager->getHintManager();
    s.messageBox = s.object("FRM_msg");
    s.rewardBox = s.firstObject({"MSG_BOX_REWARD", "FRM_msg"});
    s.hintBox = s.firstObject({"HUD_BLK_BOX", "FRM_msg"});
    s.tooltipFrame = s.object("TOOLTIP_FRAME");
    s.picked = s.item("apple");
    s.held = s.item("key");
    s.hintTarget = s.item("well");
    s.locked = s.item("chest");
    keepInInventory(s.inventory, s.held);
    if (s.locked != nullptr) {
        s.padlock = s.locked->getOrCreatePadlock();
        s.padlock->show(); // makes its sprites
    }
    // The builders' logged misses are part of the work but not of the output.
    qor::LogManager::instance()->setLogLevel(qor::LogManager::parseLogLevel("Fatal"));

    const Result frame = measure({"BenchEmptyGraph", "", true, {}, {}});
    std::printf("effects: built_per_s=%.0f name=(empty graph) allocs_per_effect=%.1f\n", frame.playsPerSecond,
                frame.allocationsPerPlay);
    double slowest = 0.0, mostAllocations = 0.0;
    const char* slowestName = "";
    int measured = 0, missing = 0;
    for (const Case& c : cases(s)) {
        const Result r = measure(c);
        if (!r.registered) {
            std::printf("effects: built_per_s=n/a name=%s (not registered)\n", c.name);
            ++missing;
            continue;
        }
        std::printf("effects: built_per_s=%.0f name=%s allocs_per_effect=%.1f%s\n", r.playsPerSecond, c.name,
                    r.allocationsPerPlay, r.loops > 0 ? " (loops: category removed)" : "");
        ++measured;
        if (slowest == 0.0 || r.playsPerSecond < slowest) {
            slowest = r.playsPerSecond;
            slowestName = c.name;
        }
        mostAllocations = std::max(mostAllocations, r.allocationsPerPlay);
    }

    qor::ActionManager::instance()->clear();
    qor::pa::PAManager::destroyInstance();
    qor::SceneManager::instance()->deleteAllScenes();
    qor::ThreadManager::instance()->reapFinished();
    platform->releaseReference();
    std::printf("effects: plays=%d effects=%d unregistered=%d frame_built_per_s=%.0f frame_allocs=%.1f "
                "slowest_built_per_s=%.0f slowest=%s max_allocs_per_effect=%.1f\n",
                kPlays, measured, missing, frame.playsPerSecond, frame.allocationsPerPlay, slowest, slowestName,
                mostAllocations);
    return 0;
}
