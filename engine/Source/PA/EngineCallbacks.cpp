/*
 * Implements the actions that game data can call by name, each taking one text parameter of words
 * separated by spaces. registerEngineCallbacks ties the names to the handlers, which parse the
 * words, look up the manager they need and pass the values on. Most of them do nothing when that
 * manager does not exist. The longest path is the desktop background one: it finds a texture's
 * image file, picks a folder for pictures, writes a copy there under a free name and remembers the
 * path in gLastDesktopPicture.
 */
#include "EngineCallbacks.h"

#include "CallbackManager.h"
#include "DataRepositoryManager.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ResourceManager.h"
#include "ResourceTexture.h"
#include "Scene.h"
#include "StringHelpers.h"
#include "TextureRegistry.h"
#include "WordListReader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qor::pa {
namespace {

// Null when there is no PAManager yet; peekInstance is used and callers check the result before
// touching a scene.
PASceneManager* sceneManager()
{
    PAManager* manager = PAManager::peekInstance();
    return manager != nullptr ? manager->getSceneManager() : nullptr;
}

std::vector<std::string> words(const char* parameter)
{
    // A null parameter is treated like an empty one, since splitting needs a real string.
    return splitString(parameter != nullptr ? parameter : "", ' ');
}

bool firstWordIsOne(const char* parameter)
{
    const std::vector<std::string> list = words(parameter);
    // The text is compared, not parsed: "1" is true, while "01", "true" or an empty list is false.
    return !list.empty() && list[0] == "1";
}

// 1 sets, -1 leaves, anything else clears.
template <class Set>
void apply(int value, Set set)
{
    if (value != -1)
        set(value == 1);
}

void setPASceneProperties(const char* parameter)
{
    WordListReader list("ActionSetPASceneProperties", parameter, "a scene id and two or three numbers");
    std::int32_t visible = -1, enabled = -1, modal = -1;
    // Every number is read before any scene is touched, so a malformed list changes nothing. With
    // "door 1 -1" visible is set, enabled is left as it was, and modal keeps its -1 because there
    // is no fourth word.
    if (!list.atLeast(3) || !list.read(1, &visible) || !list.read(2, &enabled) ||
        (list.size() > 3 && !list.read(3, &modal)))
        return;
    PASceneManager* scenes = sceneManager();
    if (scenes == nullptr)
        return;
    const std::string& id = list.getWords()[0];
    // The id "-1" stands for all scenes, so "-1 0 -1" hides every scene and leaves the enabled and
    // modal flags alone.
    if (id == "-1") {
        scenes->forEachScene([&](PAScene& scene) {
            apply(visible, [&](bool on) { scene.setVisible(on); });
            apply(enabled, [&](bool on) { scene.setEnabled(on); });
            // A scene the loader has not built yet has no engine scene to mark.
            if (Scene* engine = scene.peekEngineScene())
                apply(modal, [&](bool on) { engine->setModal(on); });
        });
        return;
    }
    // Checked here so that an unknown id is reported once and none of the three setters below is
    // called with it.
    if (!scenes->hasScene(id)) {
        QOR_LOG_ERROR("ActionSetPASceneProperties names no adventure scene, scene: \"" << id << "\"");
        return;
    }
    apply(visible, [&](bool on) { scenes->setSceneVisible(id, on); });
    apply(enabled, [&](bool on) { scenes->setSceneEnabled(id, on); });
    apply(modal, [&](bool on) { scenes->setSceneModal(id, on); });
}

void linkToInitialScene(const char* parameter)
{
    // Applies only to a profile without a saved game; with one, the scene flags are left
    // untouched.
    const PAProfile* profile = PAProfileManager::instance()->getCurrentProfile();
    if (profile == nullptr || profile->hasSavedGame())
        return;
    const std::vector<std::string> list = words(parameter);
    // Reuses the scene action with the first word as the id: "intro" becomes "intro 1 1", which
    // makes the scene visible and enabled and leaves modal alone.
    setPASceneProperties(((list.empty() ? std::string() : list[0]) + " 1 1").c_str());
}

void showHint(const char*)
{
    if (PAHintManager* hints = PAHintManager::current())
        hints->showHint(false);
}

void showPadlock(const char* parameter)
{
    // An empty or unreadable word hides them, as it always did.
    const std::vector<std::string> list = words(parameter);
    std::int32_t value = 0;
    // Parsed as a number, unlike the flags read by firstWordIsOne. A number other than 1 hides the
    // padlocks too.
    const bool show = !list.empty() && parseInt(list[0].c_str(), &value) && value == 1;
    if (PASceneManager* scenes = sceneManager())
        scenes->updatePadlocks(show);
}

void setEnableSaveState(const char* parameter)
{
    if (PAManager* manager = PAManager::peekInstance())
        manager->setSaveStateEnabled(firstWordIsOne(parameter));
}

void setEnablePASavingManager(const char* parameter)
{
    PAManager* manager = PAManager::peekInstance();
    if (PASavingManager* saving = manager != nullptr ? manager->getSavingManager() : nullptr)
        saving->setSavingEnabled(firstWordIsOne(parameter));
}

void suspendPASavingManager(const char* parameter)
{
    PAManager* manager = PAManager::peekInstance();
    // Changes the up-to-date flag, not the enabled flag that setEnablePASavingManager controls.
    if (PASavingManager* saving = manager != nullptr ? manager->getSavingManager() : nullptr)
        saving->setUpToDate(firstWordIsOne(parameter));
}

void setLogicLayerState(const char* parameter)
{
    WordListReader list("ActionSetLogicLayerState", parameter, "a layer id and a state");
    std::uint32_t layer = 0;
    std::int32_t state = 0;
    if (!list.atLeast(2) || !list.read(0, &layer) || !list.read(1, &state))
        return;
    LogicLayerManager* layers = LogicLayerManager::instance();
    if (layers == nullptr)
        return;
    // The layer is obtained through addLayer, and its result may be null. A state other than 1
    // disables the layer.
    if (LogicLayerManager::LogicLayerData* record = layers->addLayer(layer))
        record->setEnabled(state == 1);
}

void highlightSceneRelatedObjects(const char* parameter)
{
    const std::optional<HighlightRequest> request = parseHighlightRequest(parameter);
    PAInventory* inventory = currentInventory();
    if (!request || inventory == nullptr)
        return;
    // A missing list id is passed as null rather than as an empty string. The pointer is valid for
    // this call, as request owns the text.
    inventory->highlightSceneRelatedItems(request->slots, request->objectives,
                                          request->listId.empty() ? nullptr : request->listId.c_str());
}

// The action name has a handler, but calling it has no effect.
void displayIOSKeyboard(const char*) {}

// Game data must not change the player's desktop: the picture is saved where
// the player keeps pictures, and the data is told where.
std::string gLastDesktopPicture;

void setDesktopBackground(const char* parameter)
{
    // A failed save returns an empty string, so it also clears the path of an earlier picture.
    gLastDesktopPicture = saveDesktopPicture(parameter);
}

// The first line `xdg-user-dir PICTURES` prints, run directly (no shell);
// empty when it can't be run or fails.
std::string askPicturesFolder()
{
    // out[0] is the end read here and out[1] the end the child writes to. O_CLOEXEC keeps both
    // from leaking into programs started elsewhere; the dup2 action gives the child its own copy
    // as standard output.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "xdg-user-dir";
    char which[] = "PICTURES";
    char* argv[] = {program, which, nullptr};
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or read would wait forever for an end
    // of file that can't come while a writer is open.
    close(out[1]);
    std::string answer;
    if (spawned == 0) {
        char buffer[512];
        for (;;) {
            // Output may arrive in pieces, so reading goes on until end of file. A read
            // interrupted by a signal is repeated.
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got > 0)
                answer.append(buffer, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR)
                break;
        }
    }
    close(out[0]);
    int status = 0;
    // The order matters: when the spawn failed there is no child to wait for. Otherwise waitpid
    // collects it, so no zombie process remains, and an answer counts only after a normal exit
    // with status 0.
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    answer = answer.substr(0, answer.find('\n'));
    return answer;
}

bool isDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string withoutTrailingSlash(std::string path)
{
    // Stops at one character so that the root "/" survives; "/a/b//" becomes "/a/b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The image file's extension (".png"), from its resource's file name.
std::string extensionOf(const std::string& url)
{
    const std::size_t slash = url.rfind('/');
    const std::size_t dot = url.rfind('.');
    // A dot before the last slash belongs to a folder: "img.v2/sky" has no extension, while
    // "img/sky.png" gives ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return url.substr(dot);
}

// Writes the bytes under "<stem>-<n><ext>" with the first n that is free;
// never follows a link and never replaces a file.
std::string writeUnique(const std::string& folder, const std::string& stem, const std::string& ext,
                        const char* data, std::uint32_t size)
{
    QOR_LOG_COMPONENT("EngineCallbacks");
    for (int n = 1; n <= 999; ++n) {
        const std::string path = folder + "/" + stem + "-" + std::to_string(n) + ext;
        // O_EXCL makes the test for a free name and the creation one step, so a file that another
        // program creates in between is not overwritten.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Only a taken name is worth another try; other errors, such as a missing permission,
            // would most likely repeat for each number.
            if (errno == EEXIST)
                continue;
            QOR_LOG_ERROR("The picture can't be saved as " << path << ": " << std::strerror(errno));
            return {};
        }
        std::uint32_t written = 0;
        while (written < size) {
            // write may take fewer bytes than asked, so the loop continues from where it stopped.
            const ssize_t put = write(fd, data + written, size - written);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                break;
            written += static_cast<std::uint32_t>(put);
        }
        // close can report a write error that came late, so its result counts as part of the save.
        // An incomplete file is removed again.
        const bool closed = close(fd) == 0;
        if (written != size || !closed) {
            QOR_LOG_ERROR("The picture could not be written whole to " << path);
            unlink(path.c_str());
            return {};
        }
        return path;
    }
    QOR_LOG_ERROR("The picture is not saved: " << folder << " already holds 999 pictures named " << stem);
    return {};
}

} // namespace

const std::string& lastDesktopPicture()
{
    // The reference is to the shared string, so its content changes with the next background
    // action. Calling saveDesktopPicture directly does not update it.
    return gLastDesktopPicture;
}

std::string desktopPictureFolder()
{
    const char* home = std::getenv("HOME");
    // Trailing slashes are removed from both sides so that the comparison with the home folder is
    // not fooled by "/home/" against "/home".
    const std::string asked = withoutTrailingSlash(askPicturesFolder());
    // xdg-user-dir answers the home folder itself when no pictures folder is set.
    if (!asked.empty() && asked.front() == '/' && (home == nullptr || asked != withoutTrailingSlash(home)) &&
        isDirectory(asked))
        return asked;
    std::string folder;
    // Reached when the answer is empty, relative, the home folder or not an existing directory.
    if (DataRepositoryManager::userFolderPath("Varnhold/Pictures", &folder))
        return folder;
    return {};
}

// Returns the path of the saved copy, or an empty string after logging why nothing was saved.
std::string saveDesktopPicture(const char* textureId)
{
    QOR_LOG_COMPONENT("EngineCallbacks");
    const std::string id = textureId != nullptr ? textureId : "";
    auto* texture = dynamic_cast<ResourceTexture*>(id.empty() ? nullptr : findTexture(id.c_str()));
    ResourceManager* resources = ResourceManager::instance();
    ResourceEntry* entry = texture != nullptr ? resources->findEntry(texture->getResourceId()) : nullptr;
    if (entry == nullptr) {
        QOR_LOG_ERROR("ActionSetDesktopBackground: no image file for the texture \"" << id
                                                                                       << "\"; nothing is saved");
        return {};
    }
    const std::string folder = desktopPictureFolder();
    if (folder.empty()) {
        QOR_LOG_ERROR("ActionSetDesktopBackground: no folder for pictures; \"" << id << "\" is not saved");
        return {};
    }
    std::uint32_t size = 0;
    const char* data = resources->acquireEntry(entry, &size);
    if (data == nullptr || size == 0) {
        // Data that was acquired has to be released even when its size is 0.
        if (data != nullptr)
            resources->releaseEntry(entry);
        QOR_LOG_ERROR("ActionSetDesktopBackground: the image of \"" << id << "\" can't be read; nothing is saved");
        return {};
    }
    // The id becomes part of a file name, so one that isSafeFileName rejects is replaced by
    // "picture", giving for example "picture-1.png".
    const std::string stem = DataRepositoryManager::isSafeFileName(id) ? id : std::string("picture");
    const std::string path = writeUnique(folder, stem, extensionOf(entry->url), data, size);
    // Released after writeUnique has finished with the bytes and before the result is examined, so
    // success and failure both give the entry back.
    resources->releaseEntry(entry);
    if (!path.empty())
        QOR_LOG_INFO("The desktop wallpaper is left alone; the picture is saved as " << path);
    return path;
}

std::optional<HighlightRequest> parseHighlightRequest(const char* parameter)
{
    WordListReader list("ActionHighlightSceneRelatedObjects", parameter, "two flags and an optional list id");
    HighlightRequest request;
    if (!list.atLeast(2))
        return std::nullopt;
    list.read(0, &request.slots);
    list.read(1, &request.objectives);
    // The list id is read only from a list of exactly three words; otherwise it keeps its initial
    // value.
    if (list.size() == 3)
        list.read(2, &request.listId);
    return request;
}

void registerEngineCallbacks()
{
    CallbackManager* callbacks = CallbackManager::instance();
    if (callbacks == nullptr)
        return;
    // The first argument is the name game data uses, so renaming a handler is harmless but
    // changing the string breaks the data that calls it.
    callbacks->registerCallback("ActionLinkToInitialScene", &linkToInitialScene);
    callbacks->registerCallback("ActionSetPASceneProperties", &setPASceneProperties);
    callbacks->registerCallback("ActionShowHint", &showHint);
    callbacks->registerCallback("ActionShowPadlock", &showPadlock);
    callbacks->registerCallback("ActionSetEnableSaveState", &setEnableSaveState);
    callbacks->registerCallback("ActionSetEnablePASavingManager", &setEnablePASavingManager);
    callbacks->registerCallback("ActionSuspendPASavingManager", &suspendPASavingManager);
    callbacks->registerCallback("ActionSetLogicLayerState", &setLogicLayerState);
    callbacks->registerCallback("ActionHighlightSceneRelatedObjects", &highlightSceneRelatedObjects);
    callbacks->registerCallback("ActionDisplayIOSKeyboard", &displayIOSKeyboard);
    callbacks->registerCallback("ActionSetDesktopBackground", &setDesktopBackground);
}

} // namespace qor::pa
