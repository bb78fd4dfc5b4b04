#include "PAProfileManager.h"

#include "Assert.h"
#include "CursorManager.h"
#include "DataRepositoryManager.h"
#include "FileManager.h"
#include "LogManager.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PASceneManager.h"
#include "ProfileManager.h"
#include "../ScopedPlatform.h"
#include "SoundManager.h"
#include "StringHelpers.h"
#include "Utf8Text.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <iterator>
#include <map>
#include <string>

namespace qor::pa {
namespace {

constexpr const char* kInfoFile = "profilesInfo.xml";

PAProfileManager* gInstance = nullptr;

ProfileManager* engine()
{
    return ProfileManager::instance();
}

// Every profile the manager makes is one of ours (its factory is ours).
PAProfile* asPA(Profile* profile)
{
    return static_cast<PAProfile*>(profile);
}

// Case and encoding do not tell two names apart: a name stored in Latin-1
// matches the same name typed in UTF-8.
std::string normalisedName(const char* name)
{
    std::string text = Utf8Text::toUtf8(name != nullptr ? name : "");
    Utf8Text::toLower(text);
    return text;
}

// The saved game of one slot, as the start-up check walks them.
struct Slot {
    const char* suffix;
    const char* heavyMarker;
    const char* mediumMarker; // null: the slot has no journals
};

constexpr Slot kSlots[] = {
    {"", "heavy", "medium"},
    {"_XQ", "heavy_XQ", "medium_XQ"},
    {"_XQBackup", "heavy_XQBackup", nullptr},
};

// "profilesInfo.xml" parsed, its root "profilesInfo". Null when it is not
// there (the first start) or can't be read: `present` tells them apart, and
// `fault` says why it can't, unless the parser logged it (XmlReport::Log).
std::unique_ptr<XmlDocumentHandle> readInfoFile(const std::string& folder, XmlReport report, bool* present,
                                                std::string* fault)
{
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    *present = repository != nullptr && repository->FileExists(folder.c_str(), kInfoFile);
    if (!*present)
        return nullptr;
    std::uint32_t size = 0;
    char* text = repository->LoadFile(folder.c_str(), kInfoFile, &size);
    auto document = std::make_unique<XmlDocumentHandle>();
    document->document = std::make_unique<TiXmlDocument>();
    XmlError error;
    if (text == nullptr || size <= 1 ||
        !parseXmlDocument(*document->document, FileManager::textOf(text, size), kInfoFile, &error, XmlRoots::One, report))
        document.reset();
    if (text != nullptr)
        repository->FreeBuffer(text);
    const TiXmlElement* root = document != nullptr ? document->document->RootElement() : nullptr;
    if (root != nullptr && std::string(root->Value()) == "profilesInfo")
        return document;
    if (document != nullptr)
        *fault = "its root is not \"profilesInfo\"";
    else if (text != nullptr && size <= 1)
        *fault = "the file is empty";
    else if (report == XmlReport::ByCaller)
        *fault = error.reason;
    return nullptr;
}

// The players' names "profilesInfo.xml" lists, by id.
std::map<std::uint32_t, std::string> namesInInfoFile(const std::string& folder)
{
    std::map<std::uint32_t, std::string> names;
    bool present = false;
    std::string fault;
    // Quiet: the list is read, and a fault said, by loadProfilesInfo.
    const std::unique_ptr<XmlDocumentHandle> document = readInfoFile(folder, XmlReport::ByCaller, &present, &fault);
    if (document == nullptr)
        return names;
    for (const TiXmlElement* player = document->document->RootElement()->FirstChildElement("player");
         player != nullptr; player = player->NextSiblingElement("player")) {
        const XmlFieldReader fields(player, kInfoFile);
        std::uint32_t id = 0;
        std::string name;
        if (fields.read("id", &id) == XmlFieldReader::Result::Read &&
            fields.read("name", &name) == XmlFieldReader::Result::Read)
            names.emplace(id, name);
    }
    return names;
}

// A name as "profilesInfo.xml", a UTF-8 file, can hold it; empty for one
// with control characters, which a reader would not take back.
std::string listedName(const char* name)
{
    std::string text = Utf8Text::toUtf8(name != nullptr ? name : "");
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return {};
    return text;
}

} // namespace

PAProfileManager* PAProfileManager::instance()
{
    if (gInstance == nullptr)
        gInstance = new PAProfileManager();
    return gInstance;
}

void PAProfileManager::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

PAProfileManager::~PAProfileManager() = default;

bool PAProfileManager::init(const char* saveFolder, const char* debugFolder, const char* headerText, bool useChecksum)
{
    mCorruptionFlags = 0;
    mSaveFolder = saveFolder != nullptr ? saveFolder : "";
    mDebugFolder = debugFolder != nullptr ? debugFolder : "";
    ProfileManager* profiles = engine();
    if (profiles == nullptr ||
        !profiles->init(mSaveFolder.c_str(), "light_profile_", "medium_profile_", "heavy_profile_", &createPAProfile,
                        headerText, useChecksum))
        return false;
    mInitialized = true;
    if ((profiles->loadAllProfiles() & ProfileManager::kSettingsReset) != 0) {
        mCorruptionFlags |= kSettingsReset;
        completeResetProfiles();
    }
    checkSavedGames();
    loadProfilesInfo();
    if (profiles->getCurrentProfile() == nullptr && !profiles->getProfiles().empty())
        profiles->setCurrentProfile(profiles->getProfile(profiles->getProfiles().begin()->first));
    applyCurrentProfileSettings();
    return true;
}

void PAProfileManager::completeResetProfiles()
{
    ProfileManager* profiles = engine();
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    if (profiles == nullptr || repository == nullptr)
        return;
    const std::map<std::uint32_t, std::string> listed = namesInInfoFile(mSaveFolder);
    for (std::uint32_t id : profiles->getResetProfiles()) {
        const auto entry = profiles->getProfiles().find(id);
        if (entry == profiles->getProfiles().end())
            continue;
        PAProfile* profile = asPA(entry->second);
        if (*profile->getName() == '\0') {
            const auto name = listed.find(id);
            profile->setName(name != listed.end() ? name->second.c_str() : (std::string("Player ") + formatUInt(id)).c_str());
        }
        // The marks say which saved games there are: the start-up check
        // then reads them, and "Play" continues the game.
        for (const Slot& slot : kSlots) {
            if (repository->FileExists(mSaveFolder.c_str(), profiles->heavyFileName(id, slot.suffix).c_str()))
                profile->setProperty(slot.heavyMarker, "1");
            if (slot.mediumMarker != nullptr && !profiles->listJournals(id, slot.suffix).empty())
                profile->setProperty(slot.mediumMarker, "1");
        }
        if (profiles->saveLightData(profile))
            QOR_LOG_ERROR("Player's settings reset to the defaults, the saved games kept, profile: "
                          << printable(profile->getName()) << ", id: " << id);
        else
            QOR_LOG_ERROR("Player's settings reset to the defaults but not written, the next start may not list "
                          "the player, profile: "
                          << printable(profile->getName()) << ", id: " << id);
    }
}

void PAProfileManager::checkSavedGames()
{
    mBrokenProfileNames.clear();
    ProfileManager* profiles = engine();
    if (!mInitialized || profiles == nullptr)
        return;
    // Ids first: the walk reads files, and nothing here adds or drops profiles.
    std::vector<std::uint32_t> ids;
    for (const auto& entry : profiles->getProfiles())
        ids.push_back(entry.first);
    for (std::uint32_t id : ids) {
        PAProfile* profile = asPA(profiles->getProfile(id));
        if (profile == nullptr)
            continue;
        for (const Slot& slot : kSlots) {
            const std::string marker = profile->getProperty(slot.heavyMarker);
            if (marker.empty() || marker == "0" || profiles->loadHeavyData(profile, slot.suffix))
                continue;
            // Kept aside under a name no reader takes, never deleted: the
            // player's progress may still be rescued by hand.
            mBrokenProfileNames.push_back(std::string(profile->getName()) + (*slot.suffix != '\0' ? " " : "") +
                                          slot.suffix);
            mCorruptionFlags |= kSavedGameDiscarded;
            profiles->setAsideHeavyData(profile, slot.suffix);
            profile->setProperty(slot.heavyMarker, "0");
            if (slot.mediumMarker != nullptr) {
                profiles->setAsideMediumData(profile, slot.suffix);
                profile->setProperty(slot.mediumMarker, "0");
            }
            // The marker is reset on disk too, so the next start does not
            // report the same saved game again.
            profiles->saveLightData(profile);
        }
    }
}

bool PAProfileManager::loadProfilesInfo()
{
    ProfileManager* profiles = engine();
    if (!mInitialized || profiles == nullptr)
        return false;
    bool present = false;
    std::string fault;
    const std::unique_ptr<XmlDocumentHandle> document = readInfoFile(mSaveFolder, XmlReport::Log, &present, &fault);
    // The first start has none: not worth an error line.
    if (!present)
        return false;
    if (document == nullptr) {
        if (!fault.empty())
            QOR_LOG_ERROR("The profile list is not read: " << fault << ", file: " << kInfoFile);
        // Kept for a look by hand, like the profile files: the next save
        // writes a new list beside it.
        profiles->setAsideUnreadable(kInfoFile);
        return false;
    }
    const TiXmlElement* root = document->document->RootElement();
    // Ids start at 1; 0 is written when there is no current profile.
    std::uint32_t id = 0;
    const bool read = XmlFieldReader(root, kInfoFile).read("currentProfileId", &id) == XmlFieldReader::Result::Read;
    if (Profile* profile = profiles->getProfile(id))
        profiles->setCurrentProfile(profile);
    else if (read && !profiles->getProfiles().empty())
        QOR_LOG_WARN("The current profile names no profile, the first one is current, element: "
                     "profilesInfo/currentProfileId, value: "
                     << id << ", file: " << kInfoFile);
    return true;
}

bool PAProfileManager::saveProfilesInfo()
{
    ProfileManager* profiles = engine();
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    if (!mInitialized || profiles == nullptr || repository == nullptr)
        return false;
    const Profile* current = profiles->getCurrentProfile();
    TiXmlElement root("profilesInfo");
    xmlAddChildText(&root, "currentProfileId", formatUInt(current != nullptr ? current->getId() : 0u));
    // The players' names, for a player whose settings file is lost.
    for (const auto& [id, profile] : profiles->getProfiles()) {
        const std::string name = profile->isLightDataLoaded() ? listedName(profile->getName()) : std::string();
        if (name.empty())
            continue;
        TiXmlElement* player = xmlAddChild(&root, "player");
        xmlAddChildText(player, "id", formatUInt(id));
        xmlAddChildText(player, "name", name.c_str());
    }
    TiXmlPrinter printer;
    xmlPrintCompact(root, &printer);
    return repository->SaveFile(mSaveFolder.c_str(), kInfoFile, printer.CStr(),
                                static_cast<std::uint32_t>(printer.Size()));
}

bool PAProfileManager::save()
{
    ProfileManager* profiles = engine();
    if (!mInitialized || profiles == nullptr)
        return false;
    return profiles->saveDirtyProfiles() && saveProfilesInfo();
}

PAProfile* PAProfileManager::getCurrentProfile() const
{
    if (!mInitialized)
        return nullptr;
    ProfileManager* profiles = engine();
    return profiles != nullptr ? asPA(profiles->getCurrentProfile()) : nullptr;
}

int PAProfileManager::getCurrentProfileIndex()
{
    const PAProfile* current = getCurrentProfile();
    if (current == nullptr)
        return -1;
    for (int position = 0; PAProfile* profile = getProfileByIndex(position); ++position)
        if (profile->getId() == current->getId())
            return position;
    return -1;
}

int PAProfileManager::getProfileCount() const
{
    ProfileManager* profiles = mInitialized ? engine() : nullptr;
    return profiles != nullptr ? static_cast<int>(profiles->getProfiles().size()) : 0;
}

PAProfile* PAProfileManager::getProfileByIndex(int position)
{
    ProfileManager* profiles = mInitialized ? engine() : nullptr;
    if (profiles == nullptr || position < 0 || position >= static_cast<int>(profiles->getProfiles().size()))
        return nullptr;
    auto entry = profiles->getProfiles().begin();
    std::advance(entry, position);
    return asPA(profiles->getProfile(entry->first));
}

PAProfile* PAProfileManager::selectProfileByIndex(int position)
{
    ProfileManager* profiles = mInitialized ? engine() : nullptr;
    if (profiles == nullptr)
        return nullptr;
    if (Profile* current = profiles->getCurrentProfile())
        profiles->saveLightData(current);
    PAProfile* chosen = getProfileByIndex(position);
    if (chosen == nullptr)
        return nullptr;
    profiles->setCurrentProfile(chosen);
    // On disk at once: a crash before the quit's save comes back to this player.
    if (!saveProfilesInfo())
        QOR_LOG_ERROR("The player chosen could not be stored, the next start may greet another, file: "
                      << kInfoFile << ", profile: " << chosen->getName());
    applyCurrentProfileSettings();
    return chosen;
}

PAProfile* PAProfileManager::findProfileByName(const char* name)
{
    const std::string wanted = normalisedName(name);
    for (int position = 0; PAProfile* profile = getProfileByIndex(position); ++position)
        if (normalisedName(profile->getName()) == wanted)
            return profile;
    return nullptr;
}

PAProfile* PAProfileManager::createProfile(const char* name)
{
    ProfileManager* profiles = mInitialized ? engine() : nullptr;
    if (profiles == nullptr)
        return nullptr;
    Profile* previous = profiles->getCurrentProfile();
    std::uint32_t id = 0;
    PAProfile* profile = asPA(profiles->createProfile(&id));
    if (profile == nullptr)
        return nullptr;
    profile->setName(name);
    profiles->setCurrentProfile(profile);
    if (PAManager* adventure = PAManager::peekInstance())
        if (PASceneManager* scenes = adventure->getSceneManager())
            scenes->computeGroupSizes();
    if (!save()) {
        // A profile that is not on disk would be gone at the next start with
        // whatever the player did: refuse it now, while the player can see it.
        QOR_LOG_ERROR("The new profile could not be written and is dropped, name: \"" << profile->getName() << "\"");
        profiles->setCurrentProfile(previous);
        profiles->deleteProfile(profile);
        return nullptr;
    }
    applyCurrentProfileSettings();
    return profile;
}

void PAProfileManager::deleteProfile(int position)
{
    ProfileManager* profiles = mInitialized ? engine() : nullptr;
    PAProfile* profile = getProfileByIndex(position);
    if (profiles == nullptr || profile == nullptr)
        return;
    const Profile* current = profiles->getCurrentProfile();
    if (current != nullptr && current->getId() == profile->getId())
        profiles->setCurrentProfile(nullptr);
    profiles->deleteProfile(profile);
    if (profiles->getCurrentProfile() == nullptr && !profiles->getProfiles().empty()) {
        profiles->setCurrentProfile(profiles->getProfile(profiles->getProfiles().begin()->first));
        applyCurrentProfileSettings();
    }
    save();
}

bool PAProfileManager::deleteSavedGame(PAProfile* profile, const char* suffix)
{
    QOR_ASSERT_RETURN(profile != nullptr && suffix != nullptr, false);
    ProfileManager* profiles = mInitialized ? engine() : nullptr;
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    if (profiles == nullptr || repository == nullptr)
        return false;
    const std::string file = profiles->heavyFileName(profile->getId(), suffix);
    // A full save still there is still the slot's saved game: the slot is
    // marked empty only once it is gone.
    if (repository->FileExists(mSaveFolder.c_str(), file.c_str()) &&
        !repository->DeleteFile(mSaveFolder.c_str(), file.c_str())) {
        QOR_LOG_ERROR("The saved game could not be deleted, the slot keeps it, file: " << file);
        return false;
    }
    profile->setProperty((std::string("heavy") + suffix).c_str(), "0");
    if (!profiles->saveLightData(profile)) {
        QOR_LOG_ERROR("The saved game was deleted, but the settings that say so were not written, profile: "
                      << profile->getName());
        return false;
    }
    return true;
}

void PAProfileManager::applyCurrentProfileSettings()
{
    const PAProfile* profile = getCurrentProfile();
    if (profile == nullptr)
        return;
    // A mute is a type volume of 0; the profile keeps the volume to return to.
    if (SoundManager* sound = SoundManager::instance()) {
        sound->setTypeVolume(SoundManager::MUSIC, profile->isMusicMuted() ? 0.0f : profile->getMusicVolume());
        sound->setTypeVolume(SoundManager::SFX, profile->isSfxMuted() ? 0.0f : profile->getSfxVolume());
        sound->setTypeVolume(SoundManager::VO, profile->isVoMuted() ? 0.0f : profile->getVoVolume());
    }
    if (CursorManager* cursors = CursorManager::instance()) {
        if (profile->isCustomCursor())
            cursors->enableSpriteCursors();
        else
            cursors->disableSpriteCursors();
    }
    // Before the window exists this only chooses the mode it opens in.
    ScopedPlatform platform;
    if (platform)
        platform->setBoolState(Platform::kWindowed, !profile->isFullscreen());
}

} // namespace qor::pa
