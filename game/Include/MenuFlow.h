#pragma once

#include "EventReceiver.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace qor {
class Event;
class Scene;
namespace gui {
class CircularProgressBar;
class LinearProgressBar;
class SliderBar;
} // namespace gui
namespace pa {
class PAScene;
}
} // namespace qor

// The sample's own flow around the game application: the main menu after
// the loading scene, "Play" (or "Continue") with the current player's game,
// the players' screen, the effects scene, and the in-game menu's "Main
// menu", which leaves the adventure with a full save. Game::update advances
// it while the game runs. The menus' other buttons are the data's.
class MenuFlow : public qor::EventReceiver {
public:
    // Adventure scenes of the menus: never part of a saved game's scenes.
    static constexpr const char* kMainMenu = "scene_menu_main";
    static constexpr const char* kInGameMenu = "scene_menu_ingame";
    static constexpr const char* kProfileScene = "profiles";
    // The main menu's engine scene and its buttons.
    static constexpr const char* kMenuScene = "SCN_menu";
    static constexpr const char* kPlayButton = "menu_play";
    static constexpr const char* kPlayersButton = "menu_players";
    static constexpr const char* kEffectsButton = "menu_effects";
    static constexpr const char* kPuzzlesButton = "menu_puzzles";
    static constexpr const char* kQuitButton = "menu_quit";
    static constexpr const char* kOptionsButton = "menu_options";
    // The effects scene's way back to the menu, as Escape there.
    static constexpr const char* kEffectsBackButton = "effects_back";
    // The in-game menu's way back to the main menu.
    static constexpr const char* kInGameMenuScene = "SCN_menu_ingame";
    static constexpr const char* kMainMenuButton = "menu_ingame_main";
    // The data's other way back: this item's state set to 1 (once the
    // story's end box has gone) leaves the adventure as "Main menu" does.
    static constexpr const char* kLeaveForMenuItem = "story_end_leave";
    // The puzzle gallery: its pages are adventure scenes of the menus, each
    // with a way back to the menu ("<page>_back") and to the next page
    // ("<page>_next"; the last leads to the first). Their engine scenes are
    // "SCN_adv_<page>".
    static constexpr const char* kPuzzlesScene = "puzzles";
    static constexpr const char* kPuzzlesEngineScene = "SCN_adv_puzzles";
    static constexpr const char* kPuzzlesBackButton = "puzzles_back";
    static constexpr const char* kPuzzlesPages[] = {kPuzzlesScene, "puzzles_gear", "puzzles_rings", "puzzles_pipes",
                                                     "puzzles_bridges", "puzzles_untangle",
                                                     "puzzles_letters", "puzzles_mail", "puzzles_orbits",
                                                     "puzzles_packing", "puzzles_physics", "puzzles_tangram",
                                                     "puzzles_match2", "puzzles_moles", "puzzles_glass",
                                                     "puzzles_collapse", "puzzles_paint"};
    static constexpr int kPuzzlesPageCount = int(std::size(kPuzzlesPages));

    static MenuFlow* instance();
    static MenuFlow* peekInstance();
    static void destroyInstance();

    // After the adventure layer started: the loading scene, the effects
    // scene and the listeners on the menus' buttons.
    void init();
    void update();

    bool isMainMenuShown() const { return mMainMenuShown; }
    bool isAdventureShown() const { return mAdventureShown; }
    bool isProfileScreenShown() const { return mProfilesShown; }
    bool isPuzzlesShown() const { return mPuzzlesPage >= 0; }
    // The gallery's page shown, -1 when none.
    int puzzlesPage() const { return mPuzzlesPage; }
    // Whether the scene of that id is one of the menus, not the game's.
    static bool isMenuScene(const std::string& id);

    static bool onKeyPress(qor::EventReceiver* receiver, const qor::Event* event);
    static bool onPlayClicked(qor::EventReceiver* receiver, const qor::Event* event);
    static bool onPlayersClicked(qor::EventReceiver* receiver, const qor::Event* event);
    static bool onEffectsClicked(qor::EventReceiver* receiver, const qor::Event* event);
    static bool onEffectsBackClicked(qor::EventReceiver* receiver, const qor::Event* event);
    static bool onPuzzlesClicked(qor::EventReceiver* receiver, const qor::Event* event);
    static bool onPuzzlesBackClicked(qor::EventReceiver* receiver, const qor::Event* event);
    static bool onPuzzlesNextClicked(qor::EventReceiver* receiver, const qor::Event* event);
    static bool onMainMenuClicked(qor::EventReceiver* receiver, const qor::Event* event);
    static bool onLeaveForMenuItem(qor::EventReceiver* receiver, const qor::Event* event);

    MenuFlow(const MenuFlow&) = delete;
    MenuFlow& operator=(const MenuFlow&) = delete;

private:
    MenuFlow() = default;
    ~MenuFlow() override;

    qor::pa::PAScene* mainMenu() const;
    void onMainMenuShown();
    void setMainMenuShown(bool shown);
    void showFirstAdventureScene();
    void showAdventureScenes(std::vector<std::string> shown);
    void leaveAdventure();
    // The full save into the current profile, while the adventure shows.
    void saveAdventure();
    void catchLateScenes();
    // The players' screen: shown over the menu, which takes no input
    // meanwhile; its data hides it again ("Done"), which the update notices.
    void showProfileScreen(bool playAfter);
    void hideProfileScreen();
    void onProfileScreenClosed();
    void refreshMenuPlayer();
    void showEffectsScene(bool shown);
    // The gallery's page of that index over the menu, or the menu (-1).
    void showPuzzlesPage(int page);
    void attachPuzzlesPages(bool attach);
    void attachListeners();
    void detachListeners();
    void attachMusicBars();
    void showMusicBars(float volume);

    bool mMainMenuShown = false;
    bool mMainMenuSeen = false;
    bool mInGameMenuShown = false;
    bool mProfilesShown = false;
    bool mPlayAfterProfiles = false;
    // The game the adventure layer holds: whose it is, and whether one was
    // played or loaded in this run at all (else it is the initial state).
    bool mGameInMemory = false;
    std::uint32_t mGameProfileId = 0;
    bool mInitialStateSaved = false;
    bool mLoadPending = false;
    // A new game is saved in full as it shows: the journals written while
    // it is played replay over that save after a crash.
    bool mSaveWhenShown = false;
    std::vector<std::string> mLeftScenes; // shown when the adventure was left for the menu
    bool mContinueRequested = false;
    bool mAdventureShown = false;
    // Asked by the data during the game actions' pass, done by the next
    // update, once that pass is over.
    bool mLeaveRequested = false;
    bool mEffectsRequested = false;
    bool mEffectsShown = false;
    // Asked by a click, done by the next update: a page's index, -1 the
    // menu; kNoRequest nothing.
    static constexpr int kNoRequest = -2;
    int mPuzzlesRequest = kNoRequest;
    int mPuzzlesPage = -1;

    qor::gui::SliderBar* mMusicSlider = nullptr;
    qor::gui::LinearProgressBar* mMusicBar = nullptr;
    qor::gui::CircularProgressBar* mMusicDial = nullptr;
    float mMusicShown = -1.0f; // what the bars show
};
