#include "ProfileManager.h"

#include "Assert.h"
#include "CRCManager.h"
#include "DataRepositoryManager.h"
#include "LogManager.h"
#include "Profile.h"
#include "SavingManager.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <string_view>
#include <vector>

namespace qor {
namespace {

constexpr const char* kComponent = "ProfileManager";
constexpr const char* kRootName = "profile";
constexpr const char* kSetAsidePrefix = "corrupt_";
constexpr const char* kSlots[] = {"", "_XQ", "_XQBackup"};
// deleteProfile removes the journals of the two slots a game writes.
constexpr const char* kJournalSlots[] = {"", "_XQ"};

std::mutex gInstanceMutex;
ProfileManager* gInstance = nullptr; // guarded by gInstanceMutex

const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// Names and headers come from files and players: control characters are
// shown escaped, so they can never forge a log line.
std::string printable(std::string_view text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The id written as the run of digits at the start of `text` (leading zeros
// allowed), and the run's length; 0 when there is no run or the value leaves
// no room for a next id.
std::uint32_t leadingId(std::string_view text, std::size_t* length)
{
    std::uint64_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value >= std::numeric_limits<std::uint32_t>::max())
            return 0;
    }
    *length = i;
    return static_cast<std::uint32_t>(value);
}

// A profile file, as read: the header, where the checksum stands (when one
// is expected) and where the document starts; or why it can't be read.
struct Framing {
    std::string_view header;
    std::string_view digits;
    std::size_t checksumAt = 0;
    std::size_t documentStart = 0;
    const char* fault = nullptr;
};

// The text before the document's first '<' is "header[ blank checksum]";
// the checksum is the digits after its last blank, so a header of another
// build (blanks and all) still frames the same way.
Framing frameText(std::string_view text, bool withChecksum)
{
    Framing framing;
    if (text.empty()) {
        framing.fault = "the file is empty";
        return framing;
    }
    if (text.find('\0') != std::string_view::npos) {
        framing.fault = "a zero byte in the text";
        return framing;
    }
    const std::size_t start = text.find('<');
    if (start == std::string_view::npos) {
        framing.fault = "no document";
        return framing;
    }
    framing.documentStart = start;
    const std::string_view prefix = text.substr(0, start);
    if (!withChecksum) {
        framing.header = prefix;
        return framing;
    }
    const std::size_t blank = prefix.rfind(' ');
    if (blank == std::string_view::npos) {
        framing.fault = "no blank after the header";
        return framing;
    }
    framing.header = prefix.substr(0, blank);
    framing.digits = prefix.substr(blank + 1);
    framing.checksumAt = blank;
    if (framing.digits.empty() || !std::all_of(framing.digits.begin(), framing.digits.end(), isDigit))
        framing.fault = "no checksum digits after the header";
    return framing;
}

void logProfile(const char* what, const Profile* profile)
{
    QOR_LOG_INFO(what);
    QOR_LOG_DEBUG("Profile name: " << printable(profile->getName()));
    QOR_LOG_DEBUG("Profile id: " << profile->getId());
}

} // namespace

ProfileManager* ProfileManager::instance()
{
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    if (gInstance == nullptr)
        gInstance = new ProfileManager();
    return gInstance;
}

void ProfileManager::destroyInstance()
{
    ProfileManager* gone = nullptr;
    {
        std::lock_guard<std::mutex> guard(gInstanceMutex);
        std::swap(gone, gInstance);
    }
    // Outside the guard: a profile's destructor may ask for the manager.
    delete gone;
}

Profile* ProfileManager::createBaseProfile()
{
    return new Profile();
}

ProfileManager::~ProfileManager()
{
    for (auto& [id, profile] : mProfiles)
        delete profile;
}

std::string ProfileManager::lightFileName(std::uint32_t id) const
{
    return mLightPrefix + std::to_string(id) + ".xml";
}

std::string ProfileManager::heavyFileName(std::uint32_t id, const char* suffix) const
{
    return mHeavyPrefix + std::to_string(id) + orEmpty(suffix) + ".xml";
}

std::string ProfileManager::mediumFilePrefix(std::uint32_t id, const char* suffix) const
{
    // The trailing '_' keeps id 7's journals apart from id 71's.
    return mMediumPrefix + orEmpty(suffix) + "_" + std::to_string(id) + "_";
}

std::string ProfileManager::mediumFileName(std::uint32_t id, const char* suffix, std::int32_t counter) const
{
    char number[16];
    std::snprintf(number, sizeof number, "%.4d", static_cast<int>(counter));
    return mediumFilePrefix(id, suffix) + number + ".xml";
}

std::string ProfileManager::setAsideName(const std::string& fileName, std::int64_t time)
{
    return kSetAsidePrefix + std::to_string(time) + "_" + fileName;
}

std::uint32_t ProfileManager::idOfSettingsFile(const std::string& name) const
{
    if (mLightPrefix.empty() || !startsWith(name, mLightPrefix))
        return 0;
    const std::string_view rest = std::string_view(name).substr(mLightPrefix.size());
    std::size_t length = 0;
    const std::uint32_t id = leadingId(rest, &length);
    return rest.substr(length) == ".xml" ? id : 0;
}

std::uint32_t ProfileManager::idOfProfileFile(const std::string& name) const
{
    if (const std::uint32_t id = idOfSettingsFile(name))
        return id;
    std::size_t length = 0;
    if (!mHeavyPrefix.empty() && startsWith(name, mHeavyPrefix))
        return leadingId(std::string_view(name).substr(mHeavyPrefix.size()), &length);
    if (mMediumPrefix.empty() || !startsWith(name, mMediumPrefix))
        return 0;
    const std::string_view rest = std::string_view(name).substr(mMediumPrefix.size());
    for (const char* slot : kSlots) {
        const std::string lead = std::string(slot) + "_";
        if (!startsWith(rest, lead))
            continue;
        const std::string_view numbered = rest.substr(lead.size());
        const std::uint32_t id = leadingId(numbered, &length);
        if (id != 0 && numbered.substr(length, 1) == "_")
            return id;
    }
    return 0;
}

bool ProfileManager::init(const char* saveFolder, const char* lightPrefix, const char* mediumPrefix,
                          const char* heavyPrefix, ProfileFactory factory, const char* headerText, bool useChecksum)
{
    QOR_LOG_COMPONENT(kComponent);
    // Names and saved texts keep their blanks (the XML reader switches the
    // same process-wide setting; a tool may run without one).
    TiXmlBase::SetCondenseWhiteSpace(false);
    mSaveFolder = orEmpty(saveFolder);
    mLightPrefix = orEmpty(lightPrefix);
    mMediumPrefix = orEmpty(mediumPrefix);
    mHeavyPrefix = orEmpty(heavyPrefix);
    if (headerText != nullptr) {
        mHeaderText = headerText;
        // The document starts at the first '<': a header holding one could
        // not be read back, and every profile would be set aside next time.
        if (mHeaderText.find('<') != std::string::npos) {
            QOR_LOG_ERROR("Profile header refused, written without one. header: " << printable(mHeaderText));
            mHeaderText.clear();
        }
    }
    mUseChecksum = useChecksum;
    if (factory != nullptr)
        mFactory = factory;

    std::list<std::string> names;
    listFolder(names);
    std::uint32_t largest = 0;
    for (const std::string& name : names) {
        // Every profile file holds its id: a new profile must never meet a
        // stranger's full save or journals under its own id.
        largest = std::max(largest, idOfProfileFile(name));
        const std::uint32_t id = idOfSettingsFile(name);
        if (id == 0 || mProfiles.count(id) != 0)
            continue; // light_profile_7.xml and _007.xml are one profile
        Profile* profile = mFactory();
        if (profile == nullptr)
            continue;
        profile->setId(id);
        profile->setLightDataLoaded(false);
        profile->setHeavyDataLoaded(false);
        profile->setLightDataSaved(true);
        profile->setHeavyDataSaved(true);
        mProfiles.emplace(id, profile);
    }
    mNextId = std::max(mNextId, largest + 1);
    mInitialized = true;
    return true;
}

bool ProfileManager::headerMatches(const char* fileName)
{
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    if (repository == nullptr || fileName == nullptr || !repository->FileExists(mSaveFolder.c_str(), fileName))
        return false;
    std::uint32_t size = 0;
    char* buffer = repository->LoadFile(mSaveFolder.c_str(), fileName, &size);
    if (buffer == nullptr)
        return false;
    const std::string text(buffer, size > 0 ? size - 1 : 0);
    repository->FreeBuffer(buffer);
    const Framing framing = frameText(text, !mHeaderText.empty() && mUseChecksum);
    return framing.fault == nullptr && framing.header == mHeaderText;
}

Profile* ProfileManager::createProfile(std::uint32_t* outId)
{
    QOR_LOG_COMPONENT(kComponent);
    QOR_LOG_INFO("Creating new profile");
    if (mNextId == 0 || mProfiles.count(mNextId) != 0) {
        QOR_LOG_ERROR("No id left for a new profile, next id: " << mNextId);
        return nullptr;
    }
    Profile* profile = mFactory();
    if (profile == nullptr)
        return nullptr;
    const std::uint32_t id = mNextId;
    mProfiles.emplace(id, profile);
    profile->setId(id);
    profile->setLightDataLoaded(true);
    profile->setHeavyDataLoaded(true);
    profile->setLightDataSaved(false);
    profile->setHeavyDataSaved(false);
    if (outId != nullptr)
        *outId = id;
    ++mNextId;
    QOR_LOG_DEBUG("profileId: " << id);
    return profile;
}

Profile* ProfileManager::getProfile(std::uint32_t id)
{
    const auto it = mProfiles.find(id);
    if (it == mProfiles.end())
        return nullptr;
    if (!it->second->isLightDataLoaded())
        loadLightData(it->second);
    return it->second;
}

Profile* ProfileManager::getCurrentProfile() const
{
    QOR_ASSERT_RETURN(mInitialized, nullptr);
    return mCurrentProfile;
}

std::uint32_t ProfileManager::loadAllProfiles()
{
    std::vector<std::uint32_t> failed;
    for (auto& [id, profile] : mProfiles)
        if (!loadLightData(profile))
            failed.push_back(id);
    for (std::uint32_t id : failed) {
        // Set aside, never deleted: the player's progress may still be in
        // the files, and a later build or a hand may bring it back.
        setAsideProfileFiles(id);
        const auto it = mProfiles.find(id);
        if (it == mProfiles.end())
            continue;
        if (mCurrentProfile == it->second)
            mCurrentProfile = nullptr;
        delete it->second;
        mProfiles.erase(it);
        mDroppedProfiles |= kProfileDropped;
    }
    return mDroppedProfiles;
}

bool ProfileManager::saveDirtyProfiles()
{
    for (auto& [id, profile] : mProfiles)
        if (profile->isLightDataLoaded() && !saveLightData(profile))
            return false;
    return true;
}

bool ProfileManager::loadLightData(Profile* profile)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Loading profile's light data", profile);
    if (!readProfileFile(lightFileName(profile->getId()), [profile](const TiXmlElement* root) { profile->load(root); }))
        return false;
    profile->setLightDataLoaded(true);
    return true;
}

bool ProfileManager::saveLightData(Profile* profile)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Saving profile's light data", profile);
    if (profile->getId() == 0) {
        QOR_LOG_WARN("ProfileId is NULL, returning.");
        return false;
    }
    if (!writeProfileFile(lightFileName(profile->getId()), [profile](TiXmlElement* root) { profile->save(root); }))
        return false;
    profile->setLightDataLoaded(true);
    profile->setLightDataSaved(true);
    return true;
}

bool ProfileManager::loadHeavyData(Profile* profile, const char* suffix)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Loading profile's heavy data", profile);
    if (!readProfileFile(heavyFileName(profile->getId(), suffix),
                         [profile](const TiXmlElement* root) { profile->setHeavyData(root); }))
        return false;
    profile->setHeavyDataLoaded(true);
    return true;
}

bool ProfileManager::saveHeavyData(Profile* profile, const char* suffix)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Saving profile's heavy data", profile);
    if (profile->getId() == 0) {
        QOR_LOG_WARN("ProfileId is NULL, returning.");
        return false;
    }
    if (!writeProfileFile(heavyFileName(profile->getId(), suffix),
                          [profile](TiXmlElement* root) { profile->writeHeavyData(root); }))
        return false;
    profile->setHeavyDataLoaded(true);
    profile->setHeavyDataSaved(true);
    return true;
}

bool ProfileManager::loadMediumData(Profile* profile, const char* suffix)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Loading profile's heavy data", profile);
    const std::string prefix = mediumFilePrefix(profile->getId(), suffix);
    std::list<std::string> names;
    listFolder(names);
    std::vector<std::string> journals;
    for (const std::string& name : names)
        if (startsWith(name, prefix))
            journals.push_back(name);
    // Name order is write order while the numbers have four digits.
    std::sort(journals.begin(), journals.end());
    for (const std::string& name : journals) {
        const bool read = readProfileFile(name, [profile](const TiXmlElement* root) {
            profile->addJournalSave(std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(root->Clone())));
            profile->setMediumData(root);
        });
        // The files before stay applied; the caller decides about the rest.
        if (!read)
            return false;
    }
    return true;
}

bool ProfileManager::saveMediumData(Profile* profile, const char* suffix)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Saving profile's heavy data", profile);
    if (profile->getId() == 0) {
        QOR_LOG_WARN("ProfileId is NULL, returning.");
        return false;
    }
    // Named before writeMediumData counts the write.
    const std::string name = mediumFileName(profile->getId(), suffix, profile->getSaveCounter());
    return writeProfileFile(name, [profile](TiXmlElement* root) { profile->writeMediumData(root); });
}

bool ProfileManager::deleteProfile(Profile* profile)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Deleting profile", profile);
    const std::uint32_t id = profile->getId();
    if (id == 0) {
        QOR_LOG_WARN("ProfileId is NULL, returning.");
        return false;
    }
    if (!deleteIfExists(lightFileName(id)))
        return false;
    for (const char* slot : kJournalSlots)
        if (!deleteFilesStartingWith(mediumFilePrefix(id, slot)))
            return false;
    for (const char* slot : kSlots)
        if (!deleteIfExists(heavyFileName(id, slot)))
            return false;
    const auto it = mProfiles.find(id);
    if (it == mProfiles.end() || it->second != profile) {
        QOR_LOG_WARN("There was more than one Profile with the same Id.");
        return false;
    }
    mProfiles.erase(it);
    if (mCurrentProfile == profile)
        mCurrentProfile = nullptr;
    delete profile;
    return true;
}

bool ProfileManager::deleteMediumData(Profile* profile, const char* suffix)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Deleting heavy profile", profile);
    if (profile->getId() == 0) {
        QOR_LOG_WARN("ProfileId is NULL, returning.");
        return false;
    }
    if (!deleteFilesStartingWith(mediumFilePrefix(profile->getId(), suffix)))
        return false;
    profile->clearMediumData();
    // What changed is in the full save now.
    if (SavingManager* saving = SavingManager::instance()) {
        saving->clearChangedObjects();
        saving->clearRemovedObjects();
    }
    return true;
}

bool ProfileManager::deleteHeavyData(Profile* profile, const char* suffix)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Deleting heavy profile", profile);
    if (profile->getId() == 0) {
        QOR_LOG_WARN("ProfileId is NULL, returning.");
        return false;
    }
    if (!deleteIfExists(heavyFileName(profile->getId(), suffix)))
        return false;
    profile->clearHeavyData();
    return true;
}

bool ProfileManager::setAsideHeavyData(Profile* profile, const char* suffix)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Setting profile's heavy data aside", profile);
    if (profile->getId() == 0) {
        QOR_LOG_WARN("ProfileId is NULL, returning.");
        return false;
    }
    const bool gone = setAsideFile(heavyFileName(profile->getId(), suffix));
    profile->clearHeavyData();
    return gone;
}

bool ProfileManager::setAsideMediumData(Profile* profile, const char* suffix)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Setting profile's journals aside", profile);
    if (profile->getId() == 0) {
        QOR_LOG_WARN("ProfileId is NULL, returning.");
        return false;
    }
    const bool gone = setAsideFilesStartingWith(mediumFilePrefix(profile->getId(), suffix));
    profile->clearMediumData();
    return gone;
}

bool ProfileManager::readProfileFile(const std::string& fileName, const ReadStep& step)
{
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    if (repository == nullptr)
        return false;
    // No file is no saved game yet: not worth an error line.
    if (!repository->FileExists(mSaveFolder.c_str(), fileName.c_str())) {
        QOR_LOG_INFO("No profile file, filename: " << printable(fileName));
        return false;
    }
    std::uint32_t size = 0;
    char* buffer = repository->LoadFile(mSaveFolder.c_str(), fileName.c_str(), &size);
    if (buffer == nullptr)
        return false; // logged with its reason
    // The repository ends a text file with a zero byte it counts.
    const std::string text(buffer, size > 0 ? size - 1 : 0);
    repository->FreeBuffer(buffer);

    const bool withChecksum = !mHeaderText.empty() && mUseChecksum;
    Framing framing = frameText(text, withChecksum);
    if (framing.fault == nullptr && withChecksum &&
        !CRCManager::instance()->verify(text, framing.digits, framing.checksumAt))
        framing.fault = "the checksum does not match";
    if (framing.fault != nullptr) {
        QOR_LOG_WARN("Profile file unreadable. reason: " << framing.fault << ", filename: " << printable(fileName));
        return false;
    }
    // Every update of the game changes the build number: its files are read
    // all the same.
    if (framing.header != mHeaderText)
        QOR_LOG_INFO("Profile file of another build, header: " << printable(framing.header)
                                                               << ", filename: " << printable(fileName));
    const std::unique_ptr<XmlDocumentHandle> handle =
        parseXmlText(text.c_str() + framing.documentStart, fileName.c_str());
    if (handle == nullptr) {
        QOR_LOG_WARN("Profile file unreadable. reason: the document does not parse, filename: "
                     << printable(fileName));
        return false;
    }
    const TiXmlElement* root = handle->document->RootElement();
    if (root == nullptr || std::strcmp(root->Value(), kRootName) != 0) {
        QOR_LOG_WARN("Profile file unreadable. reason: the root element is not \"" << kRootName
                     << "\", filename: " << printable(fileName));
        return false;
    }
    step(root);
    return true;
}

bool ProfileManager::writeProfileFile(const std::string& fileName, const WriteStep& step)
{
    TiXmlDocument document;
    auto* root = new TiXmlElement(kRootName);
    document.LinkEndChild(root);
    step(root);
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    if (!document.Accept(&printer) || printer.Size() == 0) {
        QOR_LOG_ERROR("Error occurred while creating the xml.");
        return false;
    }
    std::string text = mHeaderText + printer.CStr();
    if (!mHeaderText.empty() && mUseChecksum)
        CRCManager::instance()->sign(text, mHeaderText.size());
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    if (repository == nullptr || text.size() > std::numeric_limits<std::uint32_t>::max() ||
        !repository->SaveFile(mSaveFolder.c_str(), fileName.c_str(), text.data(),
                              static_cast<std::uint32_t>(text.size()))) {
        QOR_LOG_ERROR("Error occurred while saving the file.");
        return false;
    }
    return true;
}

void ProfileManager::listFolder(std::list<std::string>& names) const
{
    names.clear();
    if (DataRepositoryManager* repository = DataRepositoryManager::instance())
        if (!repository->ListFiles(mSaveFolder.c_str(), names))
            names.clear();
}

bool ProfileManager::deleteIfExists(const std::string& fileName)
{
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    if (repository == nullptr)
        return false;
    if (!repository->FileExists(mSaveFolder.c_str(), fileName.c_str()))
        return true;
    if (!repository->DeleteFile(mSaveFolder.c_str(), fileName.c_str())) {
        QOR_LOG_ERROR("Error deleting the file. filename: " << printable(fileName));
        return false;
    }
    return true;
}

bool ProfileManager::deleteFilesStartingWith(const std::string& prefix)
{
    std::list<std::string> names;
    listFolder(names);
    for (const std::string& name : names)
        if (startsWith(name, prefix) && !deleteIfExists(name))
            return false;
    return true;
}

bool ProfileManager::setAsideFile(const std::string& fileName)
{
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    if (repository == nullptr)
        return false;
    const char* folder = mSaveFolder.c_str();
    if (!repository->FileExists(folder, fileName.c_str()))
        return true;
    // A name set aside in the same second already: the next free second
    // keeps both files.
    std::int64_t time = static_cast<std::int64_t>(std::time(nullptr));
    std::string aside = setAsideName(fileName, time);
    for (int tries = 0; tries < 1000 && repository->FileExists(folder, aside.c_str()); ++tries)
        aside = setAsideName(fileName, ++time);
    if (!repository->RenameFile(folder, fileName.c_str(), aside.c_str())) {
        QOR_LOG_ERROR("Unreadable profile file could not be set aside, filename: " << printable(fileName));
        return false;
    }
    QOR_LOG_ERROR("Unreadable profile file set aside, filename: " << printable(fileName)
                                                                   << ", renamed to: " << printable(aside));
    mSetAsideFiles.push_back(aside);
    return true;
}

bool ProfileManager::setAsideFilesStartingWith(const std::string& prefix)
{
    std::list<std::string> names;
    listFolder(names);
    bool gone = true;
    for (const std::string& name : names)
        if (startsWith(name, prefix))
            gone = setAsideFile(name) && gone;
    return gone;
}

void ProfileManager::setAsideProfileFiles(std::uint32_t id)
{
    QOR_LOG_COMPONENT(kComponent);
    // Every settings file naming the id (light_profile_007.xml too), so the
    // profile is reported once, not at every start.
    std::list<std::string> names;
    listFolder(names);
    for (const std::string& name : names)
        if (idOfSettingsFile(name) == id)
            setAsideFile(name);
    for (const char* slot : kSlots)
        setAsideFile(heavyFileName(id, slot));
    for (const char* slot : kJournalSlots)
        setAsideFilesStartingWith(mediumFilePrefix(id, slot));
}

} // namespace qor
