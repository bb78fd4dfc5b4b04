// Playing the HUD's named effects: each one played by name through
// EffectRegistry::playEffect with the argument list its caller passes, built
// from the sample's own objects (message box, hint manager, inventory,
// padlock, tooltip frame), and run to its end with the action manager at a
// fixed step (a looping effect is stopped by removing its category once the
// rest has ended). 1,000 plays each after a warm-up, on the sample's data
// with the game's real registration, offscreen. The names resolve to
// whatever builder is registered; a name nobody registers prints n/a.
//
// Per effect: plays per second and heap allocations per play once warm, with
// the engine's blocks recycled (as the game runs) and, on the same plays in
// the same run, with every block from the heap. The same loop around a
// builder that makes an empty graph shows the engine's share of every play
// (registry, run name, graph, category, scheduler). Ends with one summary
// line.
#include "AllocationCounter.h"

#include "ActionManager.h"
#include "ActionMemory.h"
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
constexpr int kRounds = 10; // of kPlays / kRounds plays each way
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
    const char* variant = nullptr; // tells two layouts of one effect apart
};

struct Result {
    bool registered = false;
    double playsPerSecond = 0.0;
    double allocationsPerPlay = 0.0;
    int loops = 0; // plays stopped by removing the category
};

// The same plays twice: the engine's blocks recycled (as the game runs), and
// every block from the heap.
struct Pair {
    Result recycled;
    Result heap;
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

// Both ways take turns in rounds, so a change of the machine's load falls
// on both alike.
Pair measure(const Case& c)
{
    Pair pair;
    const bool registered = EffectRegistry::instance()->hasEffect(c.name);
    pair.recycled.registered = pair.heap.registered = registered;
    if (!registered)
        return pair;
    const std::string runName = runNameOf(c);
    EffectRegistry::Arguments arguments;
    arguments.reserve(8);
    struct Tally {
        Clock::duration spent{};
        long long allocations = 0;
        int loops = 0;
    };
    auto once = [&](Tally* tally) {
        arguments.clear();
        if (c.arguments)
            c.arguments(arguments);
        const long long before = gAllocations.load();
        const auto start = Clock::now();
        const bool looped = playToEnd(c, runName.c_str(), arguments);
        if (tally != nullptr) {
            tally->spent += Clock::now() - start;
            tally->allocations += gAllocations.load() - before;
            tally->loops += looped ? 1 : 0;
        }
        if (c.reset)
            c.reset();
    };
    Tally heap, recycled;
    for (bool recycling : {false, true}) {
        qor::ActionMemory::setRecycling(recycling);
        for (int i = 0; i < kWarmPlays; ++i)
            once(nullptr);
    }
    for (int round = 0; round < kRounds; ++round)
        for (bool recycling : {false, true}) {
            qor::ActionMemory::setRecycling(recycling);
            for (int i = 0; i < kPlays / kRounds; ++i)
                once(recycling ? &recycled : &heap);
        }
    auto result = [](const Tally& tally, Result& out) {
        const double seconds = std::chrono::duration<double>(tally.spent).count();
        out.playsPerSecond = seconds > 0.0 ? kPlays / seconds : 0.0;
        out.allocationsPerPlay = static_cast<double>(tally.allocations) / kPlays;
        out.loops = tally.loops;
    };
    result(heap, pair.heap);
    result(recycled, pair.recycled);
    return pair;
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
         [&s](Args& a) { a = {s.tooltipFrame, s.picked, &firstShow, &inInventory}; }, {}, "scene"},
        {"EffectTooltipShow", "EffectTooltipShow", true,
         [&s](Args& a) { a = {s.tooltipFrame, s.held, &firstShow, &inInventoryToo}; }, {}, "inventory"},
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

    const Pair frame = measure({"BenchEmptyGraph", "", true, {}, {}});
    auto line = [](const char* name, const char* variant, const Pair& r) {
        std::printf("effects: built_per_s=%.0f name=%s%s%s allocs_per_effect=%.1f heap_built_per_s=%.0f "
                    "heap_allocs_per_effect=%.1f%s\n",
                    r.recycled.playsPerSecond, name, variant != nullptr ? " case=" : "", variant != nullptr ? variant : "",
                    r.recycled.allocationsPerPlay, r.heap.playsPerSecond, r.heap.allocationsPerPlay,
                    r.recycled.loops > 0 ? " (loops: category removed)" : "");
    };
    line("(empty graph)", nullptr, frame);
    double slowest = 0.0, mostAllocations = 0.0, speedRatios = 0.0, allocations = 0.0, heapAllocations = 0.0;
    const char* slowestName = "";
    int measured = 0, missing = 0;
    for (const Case& c : cases(s)) {
        const Pair r = measure(c);
        if (!r.recycled.registered) {
            std::printf("effects: built_per_s=n/a name=%s (not registered)\n", c.name);
            ++missing;
            continue;
        }
        line(c.name, c.variant, r);
        ++measured;
        if (slowest == 0.0 || r.recycled.playsPerSecond < slowest) {
            slowest = r.recycled.playsPerSecond;
            slowestName = c.name;
        }
        mostAllocations = std::max(mostAllocations, r.recycled.allocationsPerPlay);
        allocations += r.recycled.allocationsPerPlay;
        heapAllocations += r.heap.allocationsPerPlay;
        if (r.heap.playsPerSecond > 0.0)
            speedRatios += r.recycled.playsPerSecond / r.heap.playsPerSecond;
    }
    qor::ActionManager::instance()->clear();
    qor::pa::PAManager::destroyInstance();
    qor::SceneManager::instance()->deleteAllScenes();
    qor::ThreadManager::instance()->reapFinished();
    platform->releaseReference();
    const int n = std::max(measured, 1);
    std::printf("effects: plays=%d effects=%d unregistered=%d frame_built_per_s=%.0f frame_allocs=%.1f "
                "frame_heap_built_per_s=%.0f frame_heap_allocs=%.1f mean_allocs_per_effect=%.1f "
                "mean_heap_allocs_per_effect=%.1f max_allocs_per_effect=%.1f mean_speed_vs_heap=%.2f "
                "slowest_built_per_s=%.0f slowest=%s\n",
                kPlays, measured, missing, frame.recycled.playsPerSecond, frame.recycled.allocationsPerPlay,
                frame.heap.playsPerSecond, frame.heap.allocationsPerPlay, allocations / n, heapAllocations / n,
                mostAllocations, speedRatios / n, slowest, slowestName);
    return 0;
}
