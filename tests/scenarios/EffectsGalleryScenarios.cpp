// The effects scene and its gallery, opened from the main menu.

#include "ScenarioDriver.h"
#include "ScenarioReading.h"
#include "ScenarioTable.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "EffectsGallery.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "GUI/ScrollBar.h"
#include "InputManager.h"
#include "Mask.h"
#include "PAItem.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "SampleEffects.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "ThreadManager.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace qor::scenarios {

namespace {

// ---- the effects scene ---------------------------------------------------------------

// Waits for the menu, clicks its "effects" button, waits for the effects
// scene, reads its backdrop's right-hand corners, then clicks three orbs
// one after the other and reports what their effects did.
struct EffectsProbe {
    int renders = 0;
    int shownAt = -1;
    std::ostringstream report;
    Vector2 pathStart;
    Vector2 maskStart;
    bool done = false;
    bool menuClicked = false;
};

// The main menu's "Effects" pressed, with the records a played game keeps
// on; false while the menu is not shown.
bool pressEffectsWithSavingOn(ScenarioDriver& driver)
{
    Scene* menu = driver.shownMenu();
    auto* button = menu != nullptr ? dynamic_cast<gui::Button*>(menu->findObject("menu_effects")) : nullptr;
    if (button == nullptr)
        return false;
    pa::PASavingManager::instance()->setSavingEnabled(true);
    SavingManager::instance()->setSavingEnabled(true);
    const Vector2 at = button->localToWorld(button->getX(), button->getY());
    driver.click(at.x, at.y);
    return true;
}

void probeEffectsScene(ScenarioDriver& driver, EffectsProbe* probe)
{
    SceneManager* scenes = SceneManager::instance();
    Scene* effects = scenes->findById(SampleEffects::kScene);
    ++probe->renders;
    if (probe->done)
        return;
    if (!probe->menuClicked) {
        Scene* menu = driver.shownMenu();
        auto* button = menu != nullptr ? dynamic_cast<gui::Button*>(menu->findObject("menu_effects")) : nullptr;
        if (button != nullptr) {
            const Vector2 at = button->localToWorld(button->getX(), button->getY());
            driver.click(at.x, at.y);
            probe->menuClicked = true;
        }
    }
    if (effects == nullptr || probe->renders > 20000) { // never shown: report and stop
        probe->report << "effectsShown=0\n";
        probe->done = true;
        driver.quit();
        return;
    }
    if (probe->shownAt < 0) {
        if (!effects->isVisible())
            return;
        probe->shownAt = probe->renders;
        Scene* menu = driver.shownMenu();
        probe->report << "effectsShown=1\nmenuHidden=" << (menu != nullptr && !menu->isVisible()) << "\n";
        probe->pathStart = effects->findObject("fx_path")->getPosition();
        probe->maskStart = effects->findObject("fx_mask")->getMask()->getPosition();
        driver.clickAt(effects->findObject("fx_path")); // the path orb
        return;
    }
    EffectRegistry* registry = EffectRegistry::instance();
    const int since = probe->renders - probe->shownAt;
    if (since == 3) {
        // The backdrop's corners, right of the gallery: nothing else is drawn there.
        probe->report << "backdropTopRight=" << hex(readLogicalPixel(Platform_Impl::instance(), 1000, 20)) << "\n";
        probe->report << "backdropBottomRight=" << hex(readLogicalPixel(Platform_Impl::instance(), 1000, 740)) << "\n";
        driver.screenshot();
        probe->report << "pathPlaying=" << registry->isEffectPlaying(SampleEffects::kMovePath, "fx_path") << "\n";
        probe->report << "orbMoved=" << (effects->findObject("fx_path")->getPosition() != probe->pathStart) << "\n";
        driver.clickAt(effects->findObject("fx_mask")); // the mask orb
    } else if (since == 6) {
        probe->report << "maskPlaying=" << registry->isEffectPlaying(SampleEffects::kMaskSweep, "fx_mask") << "\n";
        probe->report << "maskMoved="
                      << (effects->findObject("fx_mask")->getMask()->getPosition() != probe->maskStart) << "\n";
        driver.clickAt(effects->findObject("fx_sound")); // the sound orb
    } else if (since == 9) {
        probe->report << "soundPlaying=" << registry->isEffectPlaying(SampleEffects::kSoundFade, "fx_sound") << "\n";
        probe->report << "soundInstances=" << SoundManager::instance()->instanceCount() << "\n";
        probe->done = true;
        driver.quit();
    }
}

// ---- the effects gallery -------------------------------------------------------------

// Opens the effects scene from the menu, scrolls the gallery with the arrow
// key, clicks its first button, then, with the pointer on the stage, plays
// every entry in turn: a visible entry must change the stage's pixels while
// it runs, a heard one the sound manager's state, and once its runs are
// over (an endless one's: once stopped) no category it made is left. One
// report line per entry. Last, Escape while an endless entry plays goes back
// to the menu and stops it. The change records are on throughout, as after
// a game was played: none may hold anything of the gallery's scene.
struct GalleryProbe {
    enum Phase { Menu, Shown, Scrolling, Clicked, Rest, Running, Stopping, Escaped, Finished };
    int renders = 0;
    int phaseRenders = 0; // a fail-safe: a phase that never ends is reported
    Phase phase = Menu;
    bool menuClicked = false;
    bool scrolledToEnd = false;
    std::size_t index = 0;
    bool changed = false;
    bool heard = false;
    int changedAt = -1;
    float scrollBefore = 0.0f;
    std::vector<std::uint32_t> rest; // the stage with the sample at rest
    std::vector<std::uint32_t> firstRest; // as it first rested, the pointer on it
    std::string soundRest;
    std::vector<std::string> categoriesBefore;
    std::ostringstream report;
};

// The sample's stage right of the gallery, as the drawable shows it; the
// captions lie outside it.
std::vector<std::uint32_t> readStage(Platform_Impl* platform)
{
    float rx = 1.0f, ry = 1.0f;
    platform->logicalToScreenScale(&rx, &ry);
    int mx = 0, my = 0;
    platform->letterboxMargin(&mx, &my);
    const float left = 650.0f, top = 320.0f, width = 360.0f, height = 310.0f; // above the captions
    return platform->readTargetPixels(mx + static_cast<int>(left * rx), my + static_cast<int>(top * ry),
                                      static_cast<int>(width * rx), static_cast<int>(height * ry));
}

std::vector<std::string> categoryNames()
{
    std::vector<std::string> names;
    ActionManager::instance()->getCategoryNames(names);
    std::sort(names.begin(), names.end());
    return names;
}

// Where the pointer rests while the gallery's entries play.
const Vector2 kGalleryPointer(995.0f, 420.0f);

// What a listener could tell apart: the sound types' volumes and every
// instance with its group, play state and volume.
std::string soundState()
{
    SoundManager* sound = SoundManager::instance();
    if (sound == nullptr)
        return "";
    std::ostringstream state;
    for (int type = 0; type < 3; ++type)
        state << sound->getTypeVolume(type) << ";";
    state << sound->instanceCount() << ";";
    std::vector<std::uint32_t> groups;
    sound->getGroupIds(groups);
    for (std::uint32_t group : groups) {
        std::vector<std::uint32_t> ids;
        sound->getGroupInstances(group, ids);
        for (std::uint32_t id : ids)
            state << group << ":" << id << "/" << sound->isPlaying(id) << "/" << sound->getInstanceVolume(id) << ";";
    }
    return state.str();
}

// What the change records hold of the gallery's scene: its items' ids,
// its engine objects, removals from it.
int galleryRecords()
{
    int records = 0;
    const pa::PASceneManager* scenes = pa::PAManager::peekSceneManager();
    const pa::PAScene* stage = scenes != nullptr ? scenes->getScene(EffectsGallery::kAdventureScene) : nullptr;
    for (const std::string& id : pa::PASavingManager::instance()->changedItems())
        if (stage != nullptr && stage->getItems().count(id) != 0)
            ++records;
    SavingManager* saving = SavingManager::instance();
    const SavingManager::ChangedRecords changed = [saving] {
        ThreadManager::ScopedLock lock(LockId::ChangedEngineObjects);
        return saving->getChangedObjects();
    }();
    for (const auto& [id, object] : changed)
        if (object != nullptr && object->getScene() != nullptr &&
            std::string(object->getScene()->getId()) == SampleEffects::kScene)
            ++records;
    const std::vector<std::string> removed = [saving] {
        ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
        return saving->getRemovedObjects();
    }();
    for (const std::string& entry : removed)
        if (entry.find(SampleEffects::kScene) != std::string::npos)
            ++records;
    return records;
}

std::vector<std::string> categoriesSince(const GalleryProbe* probe)
{
    std::vector<std::string> started;
    const std::vector<std::string> now = categoryNames();
    std::set_difference(now.begin(), now.end(), probe->categoriesBefore.begin(), probe->categoriesBefore.end(),
                        std::back_inserter(started));
    return started;
}

void galleryPhase(GalleryProbe* probe, GalleryProbe::Phase phase)
{
    probe->phase = phase;
    probe->phaseRenders = 0;
}

void probeGallery(ScenarioDriver& driver, GalleryProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    ++probe->renders;
    ++probe->phaseRenders;
    Scene* effects = SceneManager::instance()->findById(SampleEffects::kScene);
    EffectsGallery* gallery = EffectsGallery::instance();
    if (probe->phase == GalleryProbe::Finished)
        return;
    if (probe->phaseRenders > 20000 || effects == nullptr || (probe->phase != GalleryProbe::Menu && gallery == nullptr)) {
        probe->report << "stuck=" << probe->phase << " index=" << probe->index << "\n";
        galleryPhase(probe, GalleryProbe::Finished);
        driver.quit();
        return;
    }
    switch (probe->phase) {
    case GalleryProbe::Menu: {
        if (!probe->menuClicked)
            probe->menuClicked = pressEffectsWithSavingOn(driver);
        if (effects->isVisible())
            galleryPhase(probe, GalleryProbe::Shown);
        break;
    }
    case GalleryProbe::Shown: {
        // A frame drawn with the scene shown: the arrow key over the list
        // scrolls it.
        driver.screenshot();
        probe->report << "entries=" << gallery->getEntries().size() << "\n";
        probe->scrollBefore = gallery->getFrame()->getScrollOffset().y;
        const Vector2 at = gallery->getFrame()->getPosition();
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, at.x, at.y);
        driver.pressKey(40); // down
        galleryPhase(probe, GalleryProbe::Scrolling);
        break;
    }
    case GalleryProbe::Scrolling: {
        if (gallery->getFrame()->getScrollOffset().y == probe->scrollBefore)
            break;
        driver.screenshot("-scrolled");
        probe->report << "scrolled=1\n";
        gallery->getFrame()->scrollTo(1, 0.0f);
        gui::Button* first = gallery->getButton(0);
        if (first != nullptr) {
            const Vector2 at = first->localToWorld(first->getX(), first->getY());
            driver.click(at.x, at.y);
        }
        galleryPhase(probe, GalleryProbe::Clicked);
        break;
    }
    case GalleryProbe::Clicked:
        if (gallery->getPlaying() != 0)
            break;
        probe->report << "clickPlayed=1\n";
        gallery->stop();
        // The pointer rests on the stage, right of the sample's area: what
        // appears at the pointer appears there.
        platform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, kGalleryPointer.x, kGalleryPointer.y);
        galleryPhase(probe, GalleryProbe::Rest);
        break;
    case GalleryProbe::Rest:
        // The sample drawn at rest, with nothing of the gallery's running.
        if (probe->phaseRenders < 2)
            break;
        if (probe->index >= gallery->getEntries().size()) {
            // A look at the list's end, drawn after the scroll.
            if (!probe->scrolledToEnd) {
                // The frame and its bar are moved apart: neither tells the other.
                gallery->getFrame()->scrollTo(1, 1.0f);
                gallery->getFrame()->getVerticalBar()->setValue(1.0f);
                probe->scrolledToEnd = true;
                break;
            }
            driver.screenshot("-end");
            probe->report << "done=1\n";
            // Escape while an endless entry plays: back to the menu, the entry stopped.
            const auto& entries = gallery->getEntries();
            const auto endless = std::find_if(entries.begin(), entries.end(),
                                              [](const EffectsGallery::Entry& e) { return e.endless && e.play; });
            probe->index = static_cast<std::size_t>(endless - entries.begin());
            gallery->play(probe->index);
            driver.pressKey(27);
            galleryPhase(probe, GalleryProbe::Escaped);
            break;
        }
        // Each entry, once stopped, leaves the stage as it first rested.
        if (probe->firstRest.empty()) {
            float x = 0.0f, y = 0.0f;
            InputManager::instance()->getMousePosition(&x, &y);
            if (x != kGalleryPointer.x || y != kGalleryPointer.y)
                break;
            probe->firstRest = readStage(platform);
        } else if (readStage(platform) != probe->firstRest) {
            break;
        }
        probe->rest = readStage(platform);
        probe->soundRest = soundState();
        probe->categoriesBefore = categoryNames();
        probe->changed = false;
        probe->heard = false;
        probe->changedAt = -1;
        gallery->play(probe->index);
        galleryPhase(probe, GalleryProbe::Running);
        break;
    case GalleryProbe::Running: {
        const EffectsGallery::Entry& entry = gallery->getEntries()[probe->index];
        if (!probe->changed && readStage(platform) != probe->rest) {
            probe->changed = true;
            probe->changedAt = probe->phaseRenders;
            if (probe->index == 12)
                driver.screenshot("-playing");
        }
        // A look at each entry some frames into its change (only with
        // QOR_SCREENSHOT set; nothing waits for it).
        if (probe->changedAt >= 0 && probe->phaseRenders == probe->changedAt + 15)
            driver.screenshot(("-" + entry.name).c_str());
        if (!probe->heard && soundState() != probe->soundRest)
            probe->heard = true;
        const bool visible = entry.shows == EffectsGallery::Shows::Sample || entry.shows == EffectsGallery::Shows::Elsewhere;
        const bool waits = entry.play && ((visible && !probe->changed) ||
                                          (entry.shows == EffectsGallery::Shows::Heard && !probe->heard));
        // Running: its own run, or any run it started under another name.
        if (!categoriesSince(probe).empty() && (waits || !entry.endless))
            break;
        if (entry.endless)
            gallery->stop();
        galleryPhase(probe, GalleryProbe::Stopping);
        break;
    }
    case GalleryProbe::Stopping: {
        const EffectsGallery::Entry& entry = gallery->getEntries()[probe->index];
        const std::vector<std::string> left = categoriesSince(probe);
        const char* shows = entry.shows == EffectsGallery::Shows::Sample      ? "sample"
                            : entry.shows == EffectsGallery::Shows::Elsewhere ? "elsewhere"
                            : entry.shows == EffectsGallery::Shows::Heard     ? "heard"
                                                                              : "pending";
        probe->report << "entry=" << entry.name << " registered=" << EffectRegistry::instance()->hasEffect(entry.name.c_str())
                      << " play=" << entry.play << " shows=" << shows << " changed=" << probe->changed
                      << " heard=" << probe->heard << " left=";
        for (const std::string& name : left)
            probe->report << name << ",";
        probe->report << "\n";
        gallery->stop();
        ++probe->index;
        galleryPhase(probe, GalleryProbe::Rest);
        break;
    }
    case GalleryProbe::Escaped: {
        if (effects->isVisible())
            break;
        Scene* menu = driver.shownMenu();
        probe->report << "escapeToMenu=" << (menu != nullptr && menu->isVisible()) << "\n";
        probe->report << "escapeStopped="
                      << !EffectRegistry::instance()->isEffectCategoryPlaying(gallery->runName(probe->index).c_str())
                      << "\n";
        probe->report << "galleryRecords=" << galleryRecords() << "\n";
        probe->report << "recordsBack=" << SavingManager::instance()->isSavingEnabled() << "\n";
        galleryPhase(probe, GalleryProbe::Finished);
        driver.quit();
        break;
    }
    case GalleryProbe::Finished: break;
    }
}

// ---- the gallery's way back ----------------------------------------------------------

// Opens the effects scene from the menu and looks at its "Back": clear of
// every other piece of the scene, its label readable on it. Then plays an
// entry that changes an item of the stage and, while it runs, clicks
// "Back": the menu shows, the scene hides and takes no input, and the entry
// is stopped and the stage put back as Escape leaves them.
struct GalleryBackProbe : PhasedProbe {
    bool menuClicked = false;
    std::size_t index = 0;
    std::string itemsRest;
    Vector2 sampleRest;
};

constexpr const char* kBackButton = "effects_back";
// Counts a play on the sample's item: its state reads 1 for a while.
constexpr const char* kItemEntry = "EffectAntiSpamIncrement";

// Each item of the stage: its state, whether shown, enabled and locked.
std::string stageItems()
{
    std::ostringstream items;
    const pa::PASceneManager* scenes = pa::PAManager::peekSceneManager();
    const pa::PAScene* stage = scenes != nullptr ? scenes->getScene(EffectsGallery::kAdventureScene) : nullptr;
    if (stage != nullptr)
        for (const auto& [id, item] : stage->getItems())
            items << id << ":" << item->getState() << item->isVisible() << item->isEnabled() << item->isLocked() << ";";
    return items.str();
}

void probeGalleryBack(ScenarioDriver& driver, GalleryBackProbe* probe)
{
    ++probe->renders;
    if (probe->probeQuit || driver.stopIfStuck(probe, 20000))
        return;
    Platform_Impl* platform = Platform_Impl::instance();
    Scene* effects = SceneManager::instance()->findById(SampleEffects::kScene);
    EffectsGallery* gallery = EffectsGallery::instance();
    if (effects == nullptr || (probe->phase > 0 && gallery == nullptr)) {
        probe->report << "gallery=0\n";
        probe->probeQuit = true;
        driver.quit();
        return;
    }
    auto* back = dynamic_cast<gui::Button*>(effects->findObject(kBackButton));
    switch (probe->phase) {
    case 0: {
        if (!probe->menuClicked)
            probe->menuClicked = pressEffectsWithSavingOn(driver);
        if (effects->isVisible())
            probe->reached("effects");
        break;
    }
    case 1: {
        // A frame drawn with the scene shown.
        driver.screenshot();
        probe->report << "backButton=" << (back != nullptr && back->isVisible()) << "\n";
        if (back == nullptr) {
            probe->probeQuit = true;
            driver.quit();
            return;
        }
        const ScreenRect at = screenRectOf(platform, back);
        probe->report << "backOverlaps=";
        for (const GraphicObject* object : effects->getObjects())
            if (object != back && object->isVisible() && std::string(object->getId()) != "effects_background" &&
                screenRectOf(platform, object).intersects(at))
                probe->report << object->getId() << ",";
        probe->report << "\n";
        // The label against the button's own face near its left end.
        const Rect face = worldBounds(*back);
        Rect inside = face;
        inside.left += 24.0f;
        inside.right -= 24.0f;
        inside.top += 4.0f;
        inside.bottom -= 4.0f;
        const Ink label = inkIn(platform, inside, face.left + 12.0f);
        probe->report << "backLabelPixels=" << label.pixels << "\n";
        probe->report << "backLabelRows=" << (label.pixels > 0 ? label.rows() : 0) << "\n";
        const auto& entries = gallery->getEntries();
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [](const EffectsGallery::Entry& e) { return e.name == kItemEntry; });
        if (entry == entries.end()) {
            probe->report << "itemEntry=0\n";
            probe->probeQuit = true;
            driver.quit();
            return;
        }
        probe->itemsRest = stageItems();
        probe->sampleRest = effects->findObject("fx_sample")->getPosition();
        probe->index = static_cast<std::size_t>(entry - entries.begin());
        gallery->play(probe->index);
        ++probe->phase;
        break;
    }
    case 2:
        // Once the entry has changed an item, while it still runs.
        if (stageItems() == probe->itemsRest ||
            !EffectRegistry::instance()->isEffectCategoryPlaying(gallery->runName(probe->index).c_str()))
            break;
        probe->report << "itemChanged=1\n";
        driver.clickButton(SampleEffects::kScene, kBackButton);
        ++probe->phase;
        break;
    case 3: {
        if (effects->isVisible())
            break;
        Scene* menu = driver.shownMenu();
        probe->report << "backToMenu=" << (menu != nullptr && menu->isVisible() && menu->isReceiving()) << "\n";
        probe->report << "sceneReceiving=" << effects->isReceiving() << "\n";
        probe->report << "backStopped="
                      << !EffectRegistry::instance()->isEffectCategoryPlaying(gallery->runName(probe->index).c_str())
                      << "\n";
        probe->report << "itemsBack=" << (stageItems() == probe->itemsRest) << "\n";
        const Vector2 sample = effects->findObject("fx_sample")->getPosition();
        probe->report << "sampleBack=" << (sample == probe->sampleRest) << "\n";
        probe->report << "galleryRecords=" << galleryRecords() << "\n";
        probe->report << "recordsBack=" << SavingManager::instance()->isSavingEnabled() << "\n";
        probe->probeQuit = true;
        driver.quit();
        break;
    }
    default: break;
    }
}

} // namespace

ScenarioList effectsGalleryScenarios()
{
    return {
        probed("effects", &probeEffectsScene).after(&stateLine<EffectsProbe>),
        probed("gallery", &probeGallery),
        probed("gallery-back", &probeGalleryBack),
    };
}

} // namespace qor::scenarios
