#include "ApplicationCallbacks.h"

#include "GUI/BaseProgressBar.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Platform.h"
#include "SoundManager.h"
#include "WordListReader.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

using qor::pa::PAItem;
using qor::pa::PAScene;
using qor::pa::PASceneManager;

namespace {

ApplicationCallbacks::Switches gSwitches;

bool openWithSdl(const char* address)
{
    if (SDL_OpenURL(address) == 0)
        return true;
    QOR_LOG_COMPONENT("Game");
    QOR_LOG_ERROR("The browser could not open the page: " << SDL_GetError() << ", address: " << address);
    return false;
}

ApplicationCallbacks::AddressOpener gOpenAddress = &openWithSdl;

// Reported once for the whole run: the data shows its message once.
bool gSoundDeviceReported = false;

PAItem* findItem(const std::string& id)
{
    PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    return scenes != nullptr ? scenes->findItem(id.c_str(), false) : nullptr;
}

// The adventure scene of `id`; a missing one is logged for `owner`.
PAScene* findScene(const char* owner, const std::string& id)
{
    PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    PAScene* scene = scenes != nullptr ? scenes->getScene(id) : nullptr;
    if (scene == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " names no adventure scene, scene: \"" << id << "\"");
    }
    return scene;
}

// The first word as a flag; a missing word or one that is no flag (logged
// by the reader) leaves the callback's default.
bool readFlag(const char* owner, const char* parameter, bool value)
{
    qor::WordListReader words(owner, parameter, "a flag");
    if (words.size() > 0)
        words.read(0, &value);
    return value;
}

const char* text(const char* parameter)
{
    return parameter != nullptr ? parameter : "";
}

// Only a refused or failed address is told: the browser takes it from here.
void openAddress(const char* owner, const std::string& address)
{
    QOR_LOG_COMPONENT("Game");
    if (!ApplicationCallbacks::isWebAddressAccepted(address)) {
        QOR_LOG_ERROR(owner << " refused the web address, only http and https addresses without blanks or "
                               "control characters are opened, address: \""
                            << address << "\"");
        return;
    }
    if (!gOpenAddress(address.c_str()))
        QOR_LOG_ERROR(owner << " could not open the web address: \"" << address << "\"");
}

std::string makersPage()
{
    const GlobalOptions* options = GlobalOptions::instance();
    const char* value =
        options != nullptr ? options->getValue(ApplicationCallbacks::kMakersPageGroup, ApplicationCallbacks::kMakersPageKey)
                           : nullptr;
    return value != nullptr ? value : "";
}

// A word that is no flag leaves the platform as it is: pausing the loop by
// a typo would freeze the game.
void setPlatformPaused(const char* parameter)
{
    qor::WordListReader words("ActionSetPlatformPaused", parameter, "a flag");
    bool paused = false;
    if (!words.exactly(1) || !words.read(0, &paused))
        return;
    PlatformHolder holder;
    if (Platform* platform = acquirePlatform(&holder)) {
        platform->setBoolState(Platform::kPaused, paused);
        platform->releaseReference();
    }
}

void setIgnoreEscapeRequest(const char* parameter)
{
    const bool ignore = readFlag("ActionSetIgnoreEscapeRequest", parameter, false);
    if (gSwitches.setIgnoreEscapeRequest != nullptr)
        gSwitches.setIgnoreEscapeRequest(ignore);
}

void setIgnoreEscape(const char* parameter)
{
    const bool ignore = readFlag("ActionSetIgnoreEscape", parameter, false);
    if (gSwitches.setIgnoreEscape != nullptr)
        gSwitches.setIgnoreEscape(ignore);
}

void setCanLoseFocus(const char* parameter)
{
    const bool canLose = readFlag("ActionSetCanLoseFocusRequest", parameter, true);
    if (gSwitches.setCanLoseFocus != nullptr)
        gSwitches.setCanLoseFocus(canLose);
}

void dummyCall(const char*) {}

// The browser taking the focus must not open the pause menu; the data sets
// the switch again when the player is back.
void surveyFinish(const char* parameter)
{
    if (gSwitches.setCanLoseFocus != nullptr)
        gSwitches.setCanLoseFocus(false);
    openAddress("ActionSurveyFinish", text(parameter));
}

void goToMakersPage(const char*)
{
    const std::string address = makersPage();
    if (address.empty()) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_WARN("ActionGoToVarnhold: the setting " << ApplicationCallbacks::kMakersPageGroup << "/"
                                                        << ApplicationCallbacks::kMakersPageKey
                                                        << " names no page, nothing opened");
        return;
    }
    openAddress("ActionGoToVarnhold", address);
}

// The button that opens the maker's page (the whole text is its item) is
// disabled when the setting names no page the browser would be given.
void checkMakersPage(const char* parameter)
{
    PAItem* item = findItem(text(parameter));
    if (item == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR("ActionCheckMakersPage names no item, item: \"" << text(parameter) << "\"");
        return;
    }
    if (!ApplicationCallbacks::isWebAddressAccepted(makersPage()))
        item->setEnabled(false);
}

void setLevelSelect(const char*)
{
    if (PAItem* item = findItem("menu_main_levelselect"))
        item->setEnabled(false);
}

void fullLoadSceneManager(const char*)
{
    if (PASceneManager* scenes = qor::pa::PAManager::peekSceneManager())
        scenes->setLoaderPaused(false);
}

// The loader's counters and its all-loaded flag are atomics the loader
// thread writes; each is read once, without the scene manager's lock, and
// only ever grows.
void updateLoadingBar(const char*)
{
    QOR_LOG_COMPONENT("Game");
    PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    if (scenes == nullptr) {
        QOR_LOG_ERROR("ActionUpdateLoadingBar ran without the adventure layer");
        return;
    }
    // A bar that is missing or could not be built is skipped: a loading
    // screen that can't be drawn must not keep the game from starting.
    qor::gui::BaseProgressBar* bar = nullptr;
    if (PAItem* item = findItem("loading_progress_bar")) {
        qor::GraphicObject* object = item->getGraphicObject(); // queues the item for saving
        bar = dynamic_cast<qor::gui::BaseProgressBar*>(object);
        if (object != nullptr && bar == nullptr)
            QOR_LOG_ERROR("ActionUpdateLoadingBar: \"loading_progress_bar\" is bound to no progress bar");
    }
    const std::size_t scenesCount = scenes->getSceneCount();
    const int loaded = scenes->getLoadedCount();
    if (bar != nullptr)
        bar->setValue(ApplicationCallbacks::loadingBarValue(bar->getValue(), loaded, scenesCount));
    const bool done = scenes->isAllLoaded();
    if (done) {
        if (bar != nullptr)
            bar->setValue(1.0f);
        if (PAItem* finish = findItem("splash_finish"))
            finish->setState(4);
    }
    // Off again, the whole scene manager updates and draws from the next
    // frame on.
    if (gSwitches.setLoadingMode != nullptr)
        gSwitches.setLoadingMode(!done);
}

void bindScene(const char* parameter)
{
    if (PAScene* scene = findScene("ActionBindScene", text(parameter)))
        scene->bindItems(false);
}

void setSceneEnabled(const char* parameter)
{
    qor::WordListReader words("ActionSetSceneEnabled", parameter, "an adventure scene id and a flag");
    if (!words.atLeast(1))
        return;
    bool enabled = false;
    if (words.size() > 1)
        words.read(1, &enabled);
    if (PAScene* scene = findScene("ActionSetSceneEnabled", words.getWords()[0]))
        scene->setEnabled(enabled);
}

// Kept so the data's calls resolve: a scene's reachable state in saved games
// follows its engine scene, and there is no switch of it to set.
void setSceneReachable(const char* parameter)
{
    qor::WordListReader words("ActionSetSceneReachable", parameter, "an adventure scene id and a flag");
    if (!words.exactly(2))
        return;
    bool reachable = true;
    words.read(1, &reachable);
}

void checkSoundDeviceCreated(const char* parameter)
{
    if (gSoundDeviceReported)
        return;
    const qor::SoundManager* sound = qor::SoundManager::instance();
    if (sound != nullptr && sound->hasDevice())
        return;
    gSoundDeviceReported = true;
    if (PAItem* item = findItem(text(parameter)))
        item->setState(1);
}

constexpr GameCallbackEntry kCallbacks[] = {
    {"ActionSetPlatformPaused", &setPlatformPaused},
    {"ActionSetIgnoreEscapeRequest", &setIgnoreEscapeRequest},
    {"ActionSetIgnoreEscape", &setIgnoreEscape},
    {"ActionSetCanLoseFocusRequest", &setCanLoseFocus},
    {"ActionDummyCall", &dummyCall},
    {"ActionSurveyFinish", &surveyFinish},
    {"ActionGoToVarnhold", &goToMakersPage},
    {"ActionCheckMakersPage", &checkMakersPage},
    {"ActionSetLevelSelect", &setLevelSelect},
    {"ActionFullLoadSceneManager", &fullLoadSceneManager},
    {"ActionUpdateLoadingBar", &updateLoadingBar},
    {"ActionBindScene", &bindScene},
    {"ActionSetSceneEnabled", &setSceneEnabled},
    {"ActionSetSceneReachable", &setSceneReachable},
    {"ActionCheckSoundDeviceCreated", &checkSoundDeviceCreated},
};

bool isUnsafeInAddress(unsigned char c)
{
    // Control characters, blanks, non-ASCII bytes (an address carries them
    // percent-encoded) and the characters that never stand bare in one.
    if (c <= 0x20 || c >= 0x7F)
        return true;
    return std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

std::span<const GameCallbackEntry> ApplicationCallbacks::callbacks()
{
    return kCallbacks;
}

float ApplicationCallbacks::loadingBarValue(float shown, int loaded, std::size_t scenes)
{
    if (scenes == 0)
        return shown;
    return std::min(1.0f, static_cast<float>(std::max(loaded, 0)) / static_cast<float>(scenes));
}

void ApplicationCallbacks::setSwitches(const Switches& switches)
{
    gSwitches = switches;
}

ApplicationCallbacks::AddressOpener ApplicationCallbacks::setAddressOpener(AddressOpener opener)
{
    const AddressOpener previous = gOpenAddress;
    gOpenAddress = opener != nullptr ? opener : &openWithSdl;
    return previous;
}

bool ApplicationCallbacks::isWebAddressAccepted(std::string_view address)
{
    std::string_view rest;
    if (startsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else if (startsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else
        return false;
    if (std::any_of(address.begin(), address.end(), [](char c) { return isUnsafeInAddress(static_cast<unsigned char>(c)); }))
        return false;
    // The host: what is left of the authority after the user part and the
    // port must be there.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1)
            return false;
        host = host.substr(1, close - 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return !host.empty() && host.front() != '.' && host.front() != '-';
}
