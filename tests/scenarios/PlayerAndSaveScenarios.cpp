// Players and saves: the players' screen, a player's game saved and
// continued, the profiles at start-up, the save before quitting, and the
// sample's scenes saved and read back.

#include "ScenarioDriver.h"
#include "ScenarioReading.h"
#include "ScenarioTable.h"

#include "ApplicationManager.h"
#include "CRCManager.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "FileManager.h"
#include "GUI/Button.h"
#include "GameActionManager.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PhysicManager.h"
#include "RollerBufferAppender.h"
#include "SavingCallbacks.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "Text.h"
#include "XmlReader.h"

#include <SDL.h>
#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace qor::scenarios {

namespace {

// ---- every sample scene saved, loaded back and saved again ------------------------------------

// Once the menu is up (every definition registered): each scene file of the
// sample loaded into a scene of its own, saved, that save loaded into another
// and saved again; then the lines the loads logged about values they could
// not read.
struct ResaveProbe {
    bool done = false;
    std::ostringstream report;
};

void probeResave(ScenarioDriver& driver, ResaveProbe* probe)
{
    if (probe->done || driver.shownMenu() == nullptr)
        return;
    probe->done = true;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator("data/scenes"))
        if (entry.path().extension() == ".xml")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int objects = 0;
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TiXmlDocument document;
        if (!parseXmlDocument(document, text.c_str(), file.c_str()) || document.RootElement() == nullptr) {
            probe->report << "unparsed=" << file.filename().string() << "\n";
            continue;
        }
        Scene first;
        first.load(document.RootElement());
        TiXmlElement once("scene");
        first.save(&once);
        Scene second;
        second.load(&once);
        TiXmlElement twice("scene");
        second.save(&twice);
        for (const TiXmlElement* object = once.FirstChildElement("objects") != nullptr
                                              ? once.FirstChildElement("objects")->FirstChildElement()
                                              : nullptr;
             object != nullptr; object = object->NextSiblingElement())
            ++objects;
        if (printed(&once) != printed(&twice))
            probe->report << "changed=" << file.filename().string() << "\nfirst=" << printed(&once)
                          << "\nsecond=" << printed(&twice) << "\n";
        else
            probe->report << "same=" << file.filename().string() << "\n";
    }
    probe->report << "objects=" << objects << "\n";
    int unreadable = 0;
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.find("Unreadable") != std::string::npos || line.find("Required value missing") != std::string::npos) {
            ++unreadable;
            probe->report << "unreadableLine=" << line;
        }
    probe->report << "unreadable=" << unreadable << "\n";
    driver.quit();
}

// ---- players: a new player's game saved and continued --------------------------------------

// A first start: "Play" with no player shows the players' screen; a name is
// typed and created, "Done" goes on into the game; the coin and the key are
// picked, the lever leads to the cellar, the key opens the chest; Escape
// saves and leaves for the menu, whose "Quit" quits.
// Game time moves by the loop's waits alone (see StillClock): what the
// game holds when the chest is open is read before anything later lands.
struct NewPlayerProbe : PhasedProbe {
    StillClock clock;
};

void probeNewPlayer(ScenarioDriver& driver, NewPlayerProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders++ == 0)
        platform->setClock(&probe->clock);
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    Scene* menu = driver.shownMenu();
    pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
    const bool settled = driver.hudSettled();
    if (driver.stopIfStuck(probe, 40000))
        return;
    switch (probe->phase) {
    case 0: // the menu, once everything is loaded: "Play"
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            auto* line = dynamic_cast<Text*>(menu->findObject("menu_player"));
            probe->report << "menuPlayerBefore=" << (line != nullptr ? line->getText() : "<none>") << "\n";
            driver.clickButton("SCN_menu", "menu_play");
            probe->reached("menu");
        }
        break;
    case 1: // no player yet: the players' screen instead of the game
        if (driver.profileScreenReady(scenes)) {
            probe->report << "adventureShownBeforePlayer=" << Game::instance()->isAdventureShown() << "\n";
            probe->report << "welcomeBefore=" << driver.itemText(scenes, "profile_welcome") << "\n";
            probe->report << "button1Before=" << driver.itemText(scenes, "profile_1") << "\n";
            // "Create" with no name says so.
            driver.clickObjectOf(scenes, "profile_create");
            probe->reached("profiles");
        }
        break;
    case 2:
        if (driver.profileItem(scenes, "profile_msg_1")->isVisible()) {
            probe->report << "noNameMessage=" << driver.itemText(scenes, "profile_msg_1") << "\n";
            driver.screenshot("-noname");
            probe->reached("noName");
        }
        break;
    case 3:
        if (driver.typeInto(scenes, "profile_name", "ANNA LEE")) {
            driver.clickObjectOf(scenes, "profile_create");
            probe->reached("typed");
        }
        break;
    case 4: // made, current and listed
        if (profiles->getProfileCount() == 1 && driver.itemText(scenes, "profile_name").empty() &&
            driver.itemText(scenes, "profile_1") == "ANNA LEE") {
            const pa::PAProfile* current = profiles->getCurrentProfile();
            probe->report << "current=" << (current != nullptr ? current->getName() : "<none>") << "\n";
            probe->report << "welcome=" << driver.itemText(scenes, "profile_welcome") << "\n";
            probe->report << "noNameMessageAfter=" << driver.profileItem(scenes, "profile_msg_1")->isVisible() << "\n";
            probe->report << "deleteShown=" << driver.profileItem(scenes, "profile_delete")->isVisible() << "\n";
            driver.screenshot("-profiles");
            driver.clickObjectOf(scenes, "profile_done");
            probe->reached("created");
        }
        break;
    case 5: // "Done" goes on into the game: the coin
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && settled && objectiveCount() == 2) {
            probe->report << "saving=" << adventure->isSaveStateEnabled() << "\n";
            driver.clickItem(scenes, "coin");
            probe->reached("courtyard");
        }
        break;
    case 6: // the key
        if (inventory->findEntry("coin") != nullptr && settled) {
            driver.clickItem(scenes, "key");
            probe->reached("coin");
        }
        break;
    case 7: // the lever lights the torch and leads to the cellar
        if (inventory->findEntry("key") != nullptr && settled) {
            driver.clickItem(scenes, "lever");
            probe->reached("key");
        }
        break;
    case 8: // the cellar: lift the key from its slot
        if (driver.sceneShown(scenes, "cellar") && !driver.sceneShown(scenes, "courtyard") && settled && objectiveCount() == 3) {
            driver.clickSlot(inventory, "key");
            probe->reached("cellar");
        }
        break;
    case 9: // the key rides the cursor: the chest
        if (inventory->getHeldItem() == scenes->findItem("key", false)) {
            driver.clickItem(scenes, "chest");
            probe->reached("keyHeld");
        }
        break;
    case 10: // the chest is open and its ring landed: Escape saves and leaves for the menu
        if (!scenes->findItem("chest", false)->isLocked() && !effects->isEffectPlaying("EffectPadlockHide", "chest") &&
            settled && !adventure->getGameActionManager()->isLayerBusy(0) &&
            inventory->findEntry("chest_ring") != nullptr && !effects->isEffectCategoryPlaying(kChestRewardRun) &&
            !inventory->isLandingExpected("chest_ring")) {
            reportGame(probe->report, adventure);
            driver.leaveForMenu();
            probe->reached("chestOpen");
        }
        break;
    case 11: // the menu names the player; "Quit"
        if (menu->isVisible() && !Game::instance()->isAdventureShown() && !driver.sceneShown(scenes, "cellar")) {
            auto* line = dynamic_cast<Text*>(menu->findObject("menu_player"));
            probe->report << "menuPlayer=" << (line != nullptr ? line->getText() : "<none>") << "\n";
            probe->report << "savingInMenu=" << adventure->isSaveStateEnabled() << "\n";
            driver.screenshot("-menu");
            driver.quitFromMenu();
            probe->reached("menuAgain");
        }
        break;
    default:
        break;
    }
}

// A second start: the player is the current one; the players' screen shows
// them chosen, "Done" goes back to the menu, and "Play" continues their
// game where they left it. Then another player is made and plays a new
// game, and choosing the first player again brings hers back.
using ContinueProbe = PhasedProbe;

void probeContinue(ScenarioDriver& driver, ContinueProbe* probe)
{
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    Scene* menu = driver.shownMenu();
    if (driver.stopIfStuck(probe, 40000))
        return;
    switch (probe->phase) {
    case 0: // the menu: "Players"
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            auto* line = dynamic_cast<Text*>(menu->findObject("menu_player"));
            probe->report << "menuPlayer=" << (line != nullptr ? line->getText() : "<none>") << "\n";
            driver.clickButton("SCN_menu", "menu_players");
            probe->reached("menu");
        }
        break;
    case 1: // the player is listed and chosen
        if (driver.profileScreenReady(scenes)) {
            auto* first = dynamic_cast<gui::Button*>(driver.profileItem(scenes, "profile_1")->peekGraphicObject());
            probe->report << "button1=" << driver.itemText(scenes, "profile_1") << "\n";
            probe->report << "button1State=" << (first != nullptr ? first->getState() : -1) << "\n";
            probe->report << "button2State="
                          << dynamic_cast<gui::Button*>(driver.profileItem(scenes, "profile_2")->peekGraphicObject())->getState()
                          << "\n";
            driver.clickObjectOf(scenes, "profile_done");
            probe->reached("profiles");
        }
        break;
    case 2: // back in the menu: "Play"
        if (!Game::instance()->isProfileScreenShown() && menu->isVisible() && !driver.sceneShown(scenes, "profiles")) {
            driver.clickButton("SCN_menu", "menu_play");
            probe->reached("menuAgain");
        }
        break;
    case 3: // the game as it was left (with the HUD, which comes as its scene is entered); Escape
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "hud") &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "")) {
            reportGame(probe->report, adventure);
            driver.screenshot("-continued");
            driver.leaveForMenu();
            probe->reached("continued");
        }
        break;
    case 4: // another player
        if (!Game::instance()->isAdventureShown() && menu->isVisible()) {
            driver.clickButton("SCN_menu", "menu_players");
            probe->reached("menuFromGame");
        }
        break;
    case 5:
        if (driver.profileScreenReady(scenes) && driver.typeInto(scenes, "profile_name", "BEN")) {
            driver.clickObjectOf(scenes, "profile_create");
            probe->reached("typed");
        }
        break;
    case 6:
        if (driver.itemText(scenes, "profile_2") == "BEN" && driver.itemText(scenes, "profile_welcome") == "Welcome, BEN") {
            driver.clickObjectOf(scenes, "profile_done");
            probe->reached("created");
        }
        break;
    case 7:
        if (!Game::instance()->isProfileScreenShown() && menu->isVisible()) {
            driver.clickButton("SCN_menu", "menu_play");
            probe->reached("menuForBen");
        }
        break;
    case 8: // a new game, not the other player's; Escape
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && objectiveCount() == 2 &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "")) {
            reportGame(probe->report, adventure, "ben");
            driver.leaveForMenu();
            probe->reached("bensGame");
        }
        break;
    case 9: // back to the first player
        if (!Game::instance()->isAdventureShown() && menu->isVisible()) {
            driver.clickButton("SCN_menu", "menu_players");
            probe->reached("menuFromBen");
        }
        break;
    case 10:
        if (driver.profileScreenReady(scenes)) {
            driver.clickObjectOf(scenes, "profile_1");
            probe->reached("players");
        }
        break;
    case 11:
        if (driver.itemText(scenes, "profile_welcome") == "Welcome, ANNA LEE") {
            driver.clickObjectOf(scenes, "profile_done");
            probe->reached("chosen");
        }
        break;
    case 12:
        if (!Game::instance()->isProfileScreenShown() && menu->isVisible()) {
            driver.clickButton("SCN_menu", "menu_play");
            probe->reached("menuForAnna");
        }
        break;
    case 13: // her game again
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "hud") &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "")) {
            reportGame(probe->report, adventure, "back");
            driver.quit();
            probe->reached("back");
        }
        break;
    default:
        break;
    }
}

// One player's game, then a new player's in the same run: the new game's
// objectives carry the ids the data names, so the lever strikes "Find the
// cellar" for the second player as for the first.
struct SecondPlayerProbe : PhasedProbe {
    bool continued = false;
};

void probeSecondPlayer(ScenarioDriver& driver, SecondPlayerProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    Scene* menu = driver.shownMenu();
    const bool inMenu = !Game::instance()->isAdventureShown() && !Game::instance()->isProfileScreenShown() &&
                        menu != nullptr && menu->isVisible();
    const bool settled = driver.hudSettled() && !EffectRegistry::instance()->isEffectPlaying("EffectObjectiveAppear", "");
    const bool courtyard = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard") &&
                           objectiveCount() == 2 && settled;
    switch (probe->phase) {
    case 0: // the first player's two objectives are up: back to the menu
        if (courtyard) {
            reportGame(probe->report, at.adventure, "first");
            driver.leaveForMenu();
            probe->reached("first");
        }
        break;
    case 1:
        if (inMenu) {
            driver.clickButton("SCN_menu", "menu_players");
            probe->reached("menu");
        }
        break;
    case 2:
        if (driver.profileScreenReady(at.scenes) && driver.typeInto(at.scenes, "profile_name", "BEN")) {
            driver.clickObjectOf(at.scenes, "profile_create");
            probe->reached("typed");
        }
        break;
    case 3:
        if (driver.itemText(at.scenes, "profile_welcome") == "Welcome, BEN") {
            driver.clickObjectOf(at.scenes, "profile_done");
            probe->reached("created");
        }
        break;
    case 4:
        if (inMenu) {
            driver.clickButton("SCN_menu", "menu_play");
            probe->reached("menuForBen");
        }
        break;
    case 5: // the new game's objectives: the lever
        if (courtyard) {
            driver.clickItem(at.scenes, "lever");
            probe->reached("bensGame");
        }
        break;
    case 6: // the cellar, its rule done
        if (driver.sceneShown(at.scenes, "cellar") && !driver.sceneShown(at.scenes, "courtyard") && objectiveCount() == 3 &&
            settled && !at.adventure->getGameActionManager()->isLayerBusy(2)) {
            reportGame(probe->report, at.adventure, "ben");
            driver.quit();
            probe->reached("cellar");
        }
        break;
    default:
        break;
    }
}

// The run's save folder, under its per-user folder.
std::filesystem::path saveFolder()
{
    const char* home = std::getenv("XDG_DATA_HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / "Varnhold/Varnhold/save";
}

// The save folder's files, sorted, each name followed by ",".
std::string saveFolderFiles()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder(), error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string listed;
    for (const std::string& name : names)
        listed += name + ",";
    return listed;
}

// A start after the only player's settings file was damaged: the players'
// screen shows at once with the message, which "Close" takes away; the
// player is listed and chosen, "Done" and "Play" continue the saved game;
// back in the menu the players' screen shows no message again, and
// "Delete" asks before it deletes the player ("No" keeps them, "Yes"
// deletes).
using BrokenPlayerProbe = PhasedProbe;

void probeBrokenPlayer(ScenarioDriver& driver, BrokenPlayerProbe* probe)
{
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = driver.shownMenu();
    pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
    EffectRegistry* effects = EffectRegistry::instance();
    GraphicObject* question = SceneManager::instance()->findObject("FRM_profile_msg");
    if (driver.stopIfStuck(probe, 40000))
        return;
    switch (probe->phase) {
    case 0: // the players' screen over the menu, with the message
        if (driver.profileScreenReady(scenes) && driver.profileItem(scenes, "profile_broken_ok")->isVisible()) {
            probe->report << "players=" << profiles->getProfileCount() << "\n";
            probe->report << "message=" << std::regex_replace(driver.itemText(scenes, "profile_broken_text"), std::regex("\n"), " ")
                          << "\n";
            probe->report << "button1=" << driver.itemText(scenes, "profile_1") << "\n";
            probe->report << "welcome=" << driver.itemText(scenes, "profile_welcome") << "\n";
            driver.screenshot("-broken");
            driver.clickObjectOf(scenes, "profile_broken_ok");
            probe->reached("message");
        }
        break;
    case 1: // closed: the player is there, chosen
        if (!driver.profileItem(scenes, "profile_broken")->isVisible() && !driver.profileItem(scenes, "profile_broken_ok")->isVisible()) {
            driver.clickObjectOf(scenes, "profile_done");
            probe->reached("closed");
        }
        break;
    case 2:
        if (!Game::instance()->isProfileScreenShown() && menu->isVisible()) {
            driver.clickButton("SCN_menu", "menu_play");
            probe->reached("menu");
        }
        break;
    case 3: // the saved game, continued: Escape back to the menu, then the players' screen
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "hud") &&
            !effects->isEffectPlaying("EffectObjectiveAppear", "")) {
            reportGame(probe->report, adventure);
            // Set-aside names carry the time: only their form is said.
            probe->report << "filesWhilePlaying="
                          << std::regex_replace(saveFolderFiles(), std::regex("corrupt_[0-9]+_"), "corrupt_<time>_") << "\n";
            driver.screenshot("-continued");
            driver.leaveForMenu();
            probe->reached("continued");
        }
        break;
    case 4:
        if (!Game::instance()->isAdventureShown() && menu->isVisible()) {
            driver.clickButton("SCN_menu", "menu_players");
            probe->reached("menuAgain");
        }
        break;
    case 5: // told once; "Delete" asks first
        if (driver.profileScreenReady(scenes)) {
            probe->report << "messageAgain=" << driver.profileItem(scenes, "profile_broken_ok")->isVisible() << "\n";
            // Nothing of the game left shows over the menu, not even what its
            // queue showed after Escape.
            std::string shown;
            for (const auto& [layer, scene] : scenes->getScenesByLayer())
                if (const Scene* engine = scene->peekEngineScene();
                    engine != nullptr && engine->isVisible() && scene->getId() != "scene_menu_main")
                    shown += scene->getId() + ",";
            probe->report << "scenesOverMenu=" << shown << "\n";
            driver.clickObjectOf(scenes, "profile_delete");
            probe->reached("playersAgain");
        }
        break;
    case 6: // the question: "No"
    case 8: // asked again: "Yes"
        if (question != nullptr && question->isVisible() && !effects->isEffectPlaying("EffectMsgBoxShowOnly", "msgBoxEffect")) {
            if (probe->phase == 6) {
                auto* text = dynamic_cast<Text*>(SceneManager::instance()->findObjectRecursive("FRM_profile_msg_TEXT"));
                probe->report << "question=" << std::regex_replace(text != nullptr ? text->getText() : "", std::regex("\n"), " ")
                              << "\n";
                driver.screenshot("-delete");
            }
            driver.clickButton("SCN_profiles", probe->phase == 6 ? "FRM_profile_msg_BUTTON_2" : "FRM_profile_msg_BUTTON_1");
            probe->reached(probe->phase == 6 ? "question" : "questionAgain");
        }
        break;
    case 7: // kept: "Delete" again
        if (question != nullptr && !question->isVisible() && !effects->isEffectPlaying("EffectMsgBoxHideOnly", "msgBoxEffect") &&
            !scenes->getScene("profiles")->getEngineScene()->isModal()) {
            probe->report << "playersAfterNo=" << profiles->getProfileCount() << "\n";
            driver.clickObjectOf(scenes, "profile_delete");
            probe->reached("kept");
        }
        break;
    case 9: // gone, and the screen says so
        if (profiles->getProfileCount() == 0 && driver.itemText(scenes, "profile_1") == "(free)" &&
            !driver.profileItem(scenes, "profile_delete")->isVisible()) {
            probe->report << "welcomeAfterDelete=" << driver.itemText(scenes, "profile_welcome") << "\n";
            driver.quit();
            probe->reached("deleted");
        }
        break;
    default:
        break;
    }
}

// ---- profiles at start-up -------------------------------------------------------

// Looks at what the profile system chose before the first frame, then quits;
// the run's end saves the profiles.
class ProfileStartApp : public Application {
public:
    std::ostringstream report;
    bool init() override
    {
        Platform* platform = ApplicationManager::instance()->getPlatformInterface();
        const pa::PAProfile* profile = pa::PAProfileManager::instance()->getCurrentProfile();
        report << "windowed=" << (platform != nullptr && platform->boolState(Platform::kWindowed)) << "\n";
        report << "profile=" << (profile != nullptr ? profile->getName() : "(none)") << "\n";
        report << "musicVolume=" << SoundManager::instance()->getTypeVolume(SoundManager::MUSIC) << "\n";
        return true;
    }
    bool update(float) override { return true; }
    void render() override {}
    void onFocusLost() override {}
    void onFocusGained() override {}
    bool onCloseRequest() override { return true; }
};

std::string runProfileStart(ScenarioDriver&)
{
    ProfileStartApp app;
    ApplicationManager* manager = ApplicationManager::instance();
    manager->run(&app);
    ScenarioDriver::tearDown(nullptr, manager);
    return app.report.str();
}

// ---- the change records and the focus -------------------------------------------------

// Focus loss while the in-game menu's escape check is armed switches the
// engine's change records off; focus gain switches them on again, and so
// does the menu closing (the in-game menu's "Main menu", "Play" back) after
// a loss without a gain.
struct FocusSavingProbe : PhasedProbe {
    bool continued = false;
};

void probeFocusSaving(ScenarioDriver& driver, FocusSavingProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at))
        return;
    Game* game = Game::instance();
    auto saving = [] { return SavingManager::instance()->isSavingEnabled() ? "1" : "0"; };
    switch (probe->phase) {
    case 0:
        if (game->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard") &&
            at.adventure->getSavingManager()->isSavingEnabled()) {
            // Armed as the data leaves it; its own answer to the 1 comes later.
            pa::PAItem* check = at.scenes->findItem("menu_ingame_escape_check", false);
            probe->report << "focusBefore=" << saving() << "\n";
            check->setState(1);
            game->onFocusLost();
            probe->report << "focusLost=" << saving() << "\n";
            game->onFocusGained();
            probe->report << "focusGained=" << saving() << "\n";
            check->setState(1);
            game->onFocusLost();
            probe->report << "focusLostAgain=" << saving() << "\n";
            // The loop must not pause: the focus never comes back here.
            game->stopPauseEffect();
            driver.leaveForMenu();
            ++probe->phase;
        }
        break;
    case 1:
        if (!game->isAdventureShown()) {
            probe->report << "inMenu=" << saving() << "\n";
            driver.clickButton("SCN_menu", "menu_play");
            ++probe->phase;
        }
        break;
    case 2:
        if (game->isAdventureShown()) {
            probe->report << "menuClosed=" << saving() << "\n";
            ++probe->phase;
            driver.quit();
        }
        break;
    default:
        break;
    }
}

// ---- quitting with and without the save before it ------------------------------------------

// A given player's new game: the coin picked, then (with QOR_NO_SAVE set, as
// the data can ask) saving before quitting switched off, and the window's
// close request (the test's data has no exit box: it quits at once). The
// full save on disk just before the close is said first, by its hash.
struct QuitSaveProbe : PhasedProbe {
    bool continued = false;
};

std::string heavyHash()
{
    std::ifstream in(saveFolder() / "heavy_profile_1.xml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::to_string(text.size()) + ":" + std::to_string(std::hash<std::string>{}(text));
}

void probeQuitSave(ScenarioDriver& driver, QuitSaveProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at))
        return;
    pa::GameActionManager* actions = at.adventure->getGameActionManager();
    const bool quiet = !actions->isLayerBusy(0) && !actions->isLayerBusy(2) &&
                       !EffectRegistry::instance()->isEffectPlaying("EffectObjectiveAppear", "") &&
                       !EffectRegistry::instance()->isEffectPlaying("EffectPickItem", "PickItem");
    switch (probe->phase) {
    case 0:
        if (Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "hud") && quiet) {
            driver.clickItem(at.scenes, "coin");
            ++probe->phase;
        }
        break;
    case 1:
        if (at.inventory->findEntry("coin") != nullptr && quiet) {
            if (std::getenv("QOR_NO_SAVE") != nullptr)
                CallbackManager::instance()->callCallback("0", "ActionSetSaveBeforeQuitting");
            probe->report << "saveBeforeQuitting=" << Game::instance()->isSaveBeforeQuitting() << "\n";
            probe->report << "heavyBefore=" << heavyHash() << "\n";
            // The window's close button, as SDL sends it.
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            close.window.windowID = SDL_GetWindowID(ScenarioDriver::window());
            SDL_PushEvent(&close);
            ++probe->phase;
        }
        break;
    default:
        break;
    }
    driver.stopIfStuck(probe, 40000);
}

// The game's state once it stopped, and the full save on disk after the close.
void reportQuitSave(QuitSaveProbe& probe, Game* game)
{
    probe.report << "state=" << game->getGameState() << "\nheavyAfter=" << heavyHash() << "\n";
}

// ---- one game per save folder ------------------------------------------------------------

// With QOR_PLAYER: a new game's courtyard, once its journals are on disk;
// then the run says "holding" on stdout and waits for a byte on stdin (the
// test starts a second game on the same folders meanwhile), and quits.
struct HoldProbe : PhasedProbe {
    bool continued = false;
};

void probeHoldSaveFolder(ScenarioDriver& driver, HoldProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000) || probe->phase != 0)
        return;
    pa::PASavingManager* saving = at.adventure->getSavingManager();
    if (Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard") && driver.hudSettled() &&
        objectiveCount() == 2 && saving->isUpToDate()) {
        saving->waitForJournals(saving->getJournalsBuilt());
        const char holding[] = "holding\n";
        char go = 0;
        if (::write(1, holding, sizeof holding - 1) == static_cast<ssize_t>(sizeof holding - 1))
            while (::read(0, &go, 1) < 0 && errno == EINTR) {
            }
        probe->reached("held");
        driver.quit();
    }
}

// ---- saving where the file system keeps no locks, or takes nothing -------------------------

// QOR_FILE_SYSTEM makes the save folder's file system, for the whole run,
// one that keeps no locks ("no-locks": every flock answers ENOLCK, as NFS
// without its lock daemon does) or a read-only one ("read-only": no file
// is made, renamed or deleted by a save). A root's run is not held back by
// permissions, so it is the file layer's system calls that answer.
int noLock(int, int)
{
    errno = ENOLCK;
    return -1;
}
int readOnlyCreate(const char*, int, unsigned)
{
    errno = EROFS;
    return -1;
}
int readOnlyRename(const char*, const char*)
{
    errno = EROFS;
    return -1;
}
int readOnlyUnlink(const char*)
{
    errno = EROFS;
    return -1;
}
const FileManager::SystemCalls kNoLocks{nullptr, nullptr, nullptr, nullptr, &noLock};
const FileManager::SystemCalls kReadOnly{nullptr, nullptr, &readOnlyRename, &readOnlyUnlink, nullptr, &readOnlyCreate};

// The save-failure box of the HUD, shown.
bool saveFailureBoxShown()
{
    const GraphicObject* frame = SceneManager::instance()->findObject("FRM_msg");
    const auto* text = dynamic_cast<const Text*>(SceneManager::instance()->findObjectRecursive("FRM_msg_TEXT"));
    return frame != nullptr && frame->isVisible() && text != nullptr &&
           text->getTextTag() == SavingCallbacks::kSaveFailureText;
}

// The save folder's profile files whose checksum holds ("<prefix>Verified="),
// those whose does not, and how many save temporaries lie there.
void reportSaveFolder(std::ostringstream& report, const char* prefix)
{
    std::string verified;
    std::string unverified;
    int temporaries = 0;
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder(), error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        temporaries += FileManager::isTemporaryName(name.c_str());
        if (name.find("_profile_") == std::string::npos || name.rfind("corrupt_", 0) == 0 ||
            FileManager::isTemporaryName(name.c_str()))
            continue;
        std::ifstream in(saveFolder() / name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t document = text.find("<profile");
        const std::size_t blank = text.rfind(' ', document);
        const bool holds = document != std::string::npos && blank != std::string::npos &&
                           CRCManager::instance()->verify(text, text.substr(blank + 1, document - blank - 1), blank);
        (holds ? verified : unverified) += name + ",";
    }
    report << prefix << "Verified=" << verified << "\n"
           << prefix << "Unverified=" << unverified << "\n"
           << prefix << "Temporaries=" << temporaries << "\n";
}

// A player's game on the file system asked for: the coin, or the key when
// the coin was picked in an earlier run, is picked. Once its journal is
// written the save folder is looked at and the game quits. Where saves
// fail, the box that tells it shows, a click closes it, and the game plays
// on until a later save fails too, then quits. With QOR_LEAVE_FIRST the
// game is left for the menu before anything is picked, and "Play" goes
// back to it.
struct FileSystemProbe : PhasedProbe {
    bool continued = false;
    const char* picked = "coin";
    bool clicked = false;
    int boxesSeen = 0;
    bool boxUp = false;
    std::uint64_t failedAtBox = 0;
};

void probeFileSystemGame(ScenarioDriver& driver, FileSystemProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::PASavingManager* saving = at.adventure->getSavingManager();
    const bool boxUp = saveFailureBoxShown();
    probe->boxesSeen += boxUp && !probe->boxUp;
    probe->boxUp = boxUp;
    const bool settled = driver.hudSettled() && !at.adventure->getGameActionManager()->isLayerBusy(2);
    const bool inGame = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "hud");
    switch (probe->phase) {
    case 0:
        if (inGame && settled) {
            probe->report << "continued=" << probe->continued << "\n";
            reportGame(probe->report, at.adventure, "start");
            if (at.inventory->findEntry("coin") != nullptr)
                probe->picked = "key";
            if (std::getenv("QOR_LEAVE_FIRST") != nullptr) {
                driver.leaveForMenu();
                probe->reached("leaving");
                break;
            }
            driver.clickItem(at.scenes, probe->picked);
            probe->clicked = true;
            probe->phase = 2;
        }
        break;
    case 1: // in the menu: back to the game
        if (driver.backInMenu()) {
            probe->report << "boxInMenu=" << boxUp << "\n";
            driver.pressPlay();
            probe->reached("menu");
        }
        break;
    case 2: // the pick's journal written, or the box that says a save was not
        if (inGame && boxUp && !EffectRegistry::instance()->isEffectPlaying("EffectMsgBoxShow", "msgBoxEffect")) {
            auto* text = dynamic_cast<Text*>(SceneManager::instance()->findObjectRecursive("FRM_msg_TEXT"));
            probe->report << "boxText=" << std::regex_replace(text->getText(), std::regex("\n"), " ") << "\n";
            probe->failedAtBox = saving->getJournalsFailed();
            driver.screenshot("-failed");
            driver.clickAt(SceneManager::instance()->findObject("FRM_msg"));
            probe->reached("told");
        } else if (probe->clicked && at.inventory->findEntry(probe->picked) != nullptr && settled &&
                   saving->isUpToDate() && saving->getJournalsBuilt() > 0) {
            saving->waitForJournals(saving->getJournalsBuilt());
            if (saving->getJournalsFailed() == 0) {
                probe->report << "journalsWritten=" << saving->getJournalsWritten() << "\n";
                reportSaveFolder(probe->report, "played");
                driver.quit();
                probe->phase = 5;
            }
        }
        break;
    case 3: // closed: the pick, if it is still to be made
        if (!boxUp && !EffectRegistry::instance()->isEffectPlaying("EffectMsgBoxHide", "msgBoxEffect") &&
            !at.adventure->getGameActionManager()->isLayerBusy(1) && settled) {
            probe->report << "boxClosed=1\n";
            if (!probe->clicked)
                driver.clickItem(at.scenes, probe->picked);
            probe->clicked = true;
            probe->reached("closed");
        }
        break;
    case 4: // the saves go on failing, the box does not come back
        if (at.inventory->findEntry(probe->picked) != nullptr && saving->getJournalsFailed() > probe->failedAtBox) {
            driver.quit();
            probe->reached("failedAgain");
        }
        break;
    default:
        break;
    }
}

// Once the game stopped: the boxes seen, the save folder after the quit.
void reportFileSystemGame(FileSystemProbe& probe, Game* game)
{
    probe.report << "state=" << game->getGameState() << "\nboxesSeen=" << probe.boxesSeen << "\n";
    reportSaveFolder(probe.report, "after");
}

} // namespace

ScenarioList playerAndSaveScenarios()
{
    return {
        probed("resave", &probeResave).withoutLog(),
        probed("new-player", &probeNewPlayer).after(&stateAndQuitLines<NewPlayerProbe>),
        probed("continue-player", &probeContinue),
        probed("second-player", &probeSecondPlayer),
        probed("broken-player", &probeBrokenPlayer),
        {"profile-start", &runProfileStart},
        probed("focus-saving", &probeFocusSaving),
        probed("quit-save", &probeQuitSave).withoutLog().after(&reportQuitSave),
        probed("hold-save-folder", &probeHoldSaveFolder).withoutLog(),
        probed("file-system-game", &probeFileSystemGame)
            .before([](ScenarioDriver&, FileSystemProbe&) {
                const char* asked = std::getenv("QOR_FILE_SYSTEM");
                const std::string system = asked != nullptr ? asked : "";
                if (system == "no-locks")
                    FileManager::setSystemCalls(&kNoLocks);
                else if (system == "read-only")
                    FileManager::setSystemCalls(&kReadOnly);
            })
            .after(&reportFileSystemGame),
    };
}

} // namespace qor::scenarios
