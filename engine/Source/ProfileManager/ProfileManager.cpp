#include "ProfileManager.h"

#include "Assert.h"
#include "CRCManager.h"
#include "DataRepositoryManager.h"
#include "FileManager.h"
#include "LogManager.h"
#include "StringHelpers.h"
#include "Profile.h"
#include "SavingManager.h"
#include "XmlReader.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {
namespace {

constexpr const char* kComponent = "ProfileManager";
constexpr const char* kRootName = "profile";
constexpr const char* kSetAsidePrefix = "corrupt_";
// The full save root's attribute naming the journals folded into it.
constexpr const char* kJournalsAttribute = "journals";
constexpr const char* kSlots[] = {"", "_XQ", "_XQBackup"};
// deleteProfile removes the journals of the two slots a game writes.
constexpr const char* kJournalSlots[] = {"", "_XQ"};

std::mutex gInstanceMutex;
ProfileManager* gInstance = nullptr; // guarded by gInstanceMutex

const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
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

// A profile file, as read: its header, whether a checksum stands after it
// and where the document starts; or why it can't be read.
struct Framing {
    enum class Checksum { Absent, Verified, Mismatch, Malformed };
    std::string_view header;
    Checksum checksum = Checksum::Absent;
    std::size_t documentStart = 0;
    const char* fault = nullptr;
};

// The text before the document's first '<' is "header[ blank checksum]".
// A checksum is the digits after the prefix's last blank, so a header of
// another build (blanks and all) frames the same way; a prefix that is this
// build's header alone has none (a build with checksums off wrote it). A
// checksum is verified whatever the build's setting: the caller decides
// what a mismatch means.
Framing frameText(std::string_view text, std::string_view ownHeader)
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
    framing.header = prefix;
    const std::size_t blank = prefix.rfind(' ');
    if (prefix == ownHeader || blank == std::string_view::npos)
        return framing;
    const std::string_view digits = prefix.substr(blank + 1);
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), isDigit)) {
        framing.header = prefix.substr(0, blank);
        framing.checksum = CRCManager::instance()->verify(text, digits, blank) ? Framing::Checksum::Verified
                                                                                : Framing::Checksum::Mismatch;
    } else if (prefix.substr(0, blank) == ownHeader) {
        // This build's header, a blank, then no number: a damaged checksum.
        framing.header = ownHeader;
        framing.checksum = Framing::Checksum::Malformed;
    }
    return framing;
}

// Journal names joined by blanks; a blank or '%' inside a name is escaped,
// so any name the folder holds comes back whole.
std::string joinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty())
            joined += ' ';
        for (char c : name) {
            if (c == ' ')
                joined += "%20";
            else if (c == '%')
                joined += "%25";
            else
                joined += c;
        }
    }
    return joined;
}

std::vector<std::string> splitNames(std::string_view text)
{
    std::vector<std::string> names;
    std::string name;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            if (!name.empty())
                names.push_back(std::move(name));
            name.clear();
        } else if (text.substr(i, 3) == "%20") {
            name += ' ';
            i += 2;
        } else if (text.substr(i, 3) == "%25") {
            name += '%';
            i += 2;
        } else {
            name += text[i];
        }
    }
    return names;
}

// The number written at the start of `text`, and the run's length; -1 when
// it starts with no digit. Runs too long for any counter read as the largest.
std::int64_t leadingNumber(std::string_view text, std::size_t* length)
{
    std::int64_t number = 0;
    std::size_t i = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        number = std::min<std::int64_t>(number * 10 + (text[i] - '0'), std::numeric_limits<std::int32_t>::max());
    *length = i;
    return i > 0 ? number : -1;
}

// The number of a journal named prefix + digits + ".xml"; -1 for any other.
std::int64_t journalNumber(std::string_view name, std::string_view prefix)
{
    if (!startsWith(name, prefix))
        return -1;
    std::size_t length = 0;
    const std::int64_t number = leadingNumber(name.substr(prefix.size()), &length);
    return name.substr(prefix.size() + length) == ".xml" ? number : -1;
}

void logProfile(const char* what, const Profile* profile)
{
    QOR_LOG_INFO(what);
    QOR_LOG_DEBUG("Profile name: " << printable(profile->getName()));
    QOR_LOG_DEBUG("Profile id: " << profile->getId());
}

// The start of every write and deletion: logged, and refused for a profile
// without an id (whose files would be named after 0).
bool startFileOperation(const char* what, const Profile* profile)
{
    logProfile(what, profile);
    if (profile->getId() != 0)
        return true;
    QOR_LOG_WARN("ProfileId is NULL, returning.");
    return false;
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
    std::lock_guard<std::recursive_mutex> guard(mMutex);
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
    std::string unreadable;
    listFolder(names, &unreadable);
    if (!unreadable.empty()) {
        // Not logged here: the caller stops start-up with this line.
        mInitFailure = "the save folder cannot be listed: " + unreadable;
        return false;
    }
    mInitFailure.clear();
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
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    if (repository == nullptr || fileName == nullptr || !repository->FileExists(mSaveFolder.c_str(), fileName))
        return false;
    std::uint32_t size = 0;
    char* buffer = repository->LoadFile(mSaveFolder.c_str(), fileName, &size);
    if (buffer == nullptr)
        return false;
    const std::string text(FileManager::textOf(buffer, size));
    repository->FreeBuffer(buffer);
    const Framing framing = frameText(text, mHeaderText);
    return framing.fault == nullptr && framing.header == mHeaderText;
}

Profile* ProfileManager::createProfile(std::uint32_t* outId)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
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
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    const auto it = mProfiles.find(id);
    if (it == mProfiles.end())
        return nullptr;
    if (!it->second->isLightDataLoaded())
        loadLightData(it->second);
    return it->second;
}

Profile* ProfileManager::getCurrentProfile() const
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(mInitialized, nullptr);
    return mCurrentProfile;
}

std::uint32_t ProfileManager::loadAllProfiles()
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    for (auto& [id, profile] : mProfiles)
        if (!profile->isLightDataLoaded() && !loadLightData(profile))
            resetSettings(profile);
    return mDroppedProfiles;
}

bool ProfileManager::saveDirtyProfiles()
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    for (auto& [id, profile] : mProfiles)
        if (profile->isLightDataLoaded() && !saveLightData(profile))
            return false;
    return true;
}

bool ProfileManager::loadLightData(Profile* profile)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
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
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    if (!startFileOperation("Saving profile's light data", profile))
        return false;
    if (!writeProfileFile(lightFileName(profile->getId()), [profile](TiXmlElement* root) { profile->save(root); }))
        return false;
    profile->setLightDataLoaded(true);
    profile->setLightDataSaved(true);
    return true;
}

bool ProfileManager::loadHeavyData(Profile* profile, const char* suffix)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Loading profile's heavy data", profile);
    const std::string name = heavyFileName(profile->getId(), suffix);
    std::string folded;
    if (!readProfileFile(name, [profile, &folded](const TiXmlElement* root) {
            if (const char* journals = root->Attribute(kJournalsAttribute))
                folded = journals;
            profile->setHeavyData(root);
        }))
        return false;
    profile->setHeavyDataLoaded(true);
    const std::vector<std::string> journals = splitNames(folded);
    mFoldedJournals[name] = std::set<std::string>(journals.begin(), journals.end());
    deleteFoldedJournals(name, profile->getId(), suffix);
    return true;
}

bool ProfileManager::saveHeavyData(Profile* profile, const char* suffix)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    if (!startFileOperation("Saving profile's heavy data", profile))
        return false;
    // The journals whose records the game holds are folded into this full
    // save, so it names them: should their deletion never happen, the next
    // read of it deletes them instead of replaying older changes over newer
    // state. A journal it does not hold is never named: it would go unread.
    const std::string name = heavyFileName(profile->getId(), suffix);
    std::vector<std::string> journals = listJournals(profile->getId(), suffix);
    const std::set<std::string>& held = mHeldJournals[name];
    journals.erase(std::remove_if(journals.begin(), journals.end(),
                                  [&held](const std::string& journal) { return held.count(journal) == 0; }),
                   journals.end());
    if (!writeProfileFile(name, [profile, &journals](TiXmlElement* root) {
            if (!journals.empty())
                root->SetAttribute(kJournalsAttribute, joinNames(journals));
            // The player's name as the settings hold it: should they be lost,
            // the player keeps it.
            profile->Profile::save(root);
            profile->writeHeavyData(root);
        }))
        return false;
    mFoldedJournals[name] = std::set<std::string>(journals.begin(), journals.end());
    profile->setHeavyDataLoaded(true);
    profile->setHeavyDataSaved(true);
    return true;
}

bool ProfileManager::loadMediumData(Profile* profile, const char* suffix)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    logProfile("Loading profile's heavy data", profile);
    const std::string heavy = heavyFileName(profile->getId(), suffix);
    const auto folded = mFoldedJournals.find(heavy);
    std::set<std::string>& read = mReadJournals[heavy];
    read.clear();
    for (const std::string& name : listJournals(profile->getId(), suffix)) {
        // Its changes are in the full save already; replayed, they would
        // take newer state back.
        if (folded != mFoldedJournals.end() && folded->second.count(name) != 0) {
            QOR_LOG_WARN("Journal folded into the full save, not replayed, filename: " << printable(name));
            continue;
        }
        const bool readOne = readProfileFile(name, [profile](const TiXmlElement* root) {
            profile->addJournalSave(root);
            profile->setMediumData(root);
        });
        // The files before stay applied; the caller decides about the rest.
        if (!readOne)
            return false;
        read.insert(name);
    }
    return true;
}

bool ProfileManager::saveMediumData(Profile* profile, const char* suffix)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    if (!startFileOperation("Saving profile's heavy data", profile))
        return false;
    // A new journal never takes the name of one on disk (kept by a full save
    // that failed in an earlier run) or of one the full save names as folded
    // (it would be deleted as such): it comes after all of them, in name
    // order too.
    const std::string prefix = mediumFilePrefix(profile->getId(), suffix);
    std::int64_t largest = -1;
    for (const std::string& journal : listJournals(profile->getId(), suffix))
        largest = std::max(largest, journalNumber(journal, prefix));
    const auto folded = mFoldedJournals.find(heavyFileName(profile->getId(), suffix));
    if (folded != mFoldedJournals.end())
        for (const std::string& journal : folded->second)
            largest = std::max(largest, journalNumber(journal, prefix));
    // The write adds one to the counter, which must stay a valid number.
    if (largest >= std::numeric_limits<std::int32_t>::max() - 1 ||
        profile->getSaveCounter() >= std::numeric_limits<std::int32_t>::max()) {
        QOR_LOG_ERROR("No journal number left, filename prefix: " << printable(prefix));
        return false;
    }
    if (largest >= profile->getSaveCounter())
        profile->setSaveCounter(static_cast<std::int32_t>(largest + 1));
    // Named before writeMediumData counts the write.
    const std::string name = mediumFileName(profile->getId(), suffix, profile->getSaveCounter());
    if (!writeProfileFile(name, [profile](TiXmlElement* root) { profile->writeMediumData(root); }))
        return false;
    // Written from the game in memory, so the next full save holds it.
    mHeldJournals[heavyFileName(profile->getId(), suffix)].insert(name);
    return true;
}

void ProfileManager::holdReadJournals(Profile* profile, const char* suffix)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_VOID(profile != nullptr);
    const std::string heavy = heavyFileName(profile->getId(), suffix);
    mHeldJournals[heavy] = mReadJournals[heavy];
}

bool ProfileManager::setAsideUnreadJournals(Profile* profile, const char* suffix)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    if (!startFileOperation("Setting profile's unread journals aside", profile))
        return false;
    const std::string heavy = heavyFileName(profile->getId(), suffix);
    const std::set<std::string>& read = mReadJournals[heavy];
    const auto folded = mFoldedJournals.find(heavy);
    bool gone = true;
    const char* what = "Unreadable profile file";
    for (const std::string& name : listJournals(profile->getId(), suffix)) {
        if (read.count(name) != 0 || (folded != mFoldedJournals.end() && folded->second.count(name) != 0))
            continue;
        gone = setAsideFile(name, what) && gone;
        what = "Journal after an unreadable one";
    }
    return gone;
}

bool ProfileManager::retireJournals(Profile* profile, const char* suffix, bool setAside)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    if (!startFileOperation("Retiring the journals of a full save", profile))
        return false;
    const std::string heavy = heavyFileName(profile->getId(), suffix);
    const std::set<std::string>& folded = mFoldedJournals[heavy];
    // A folded journal that could not go is still held: the next full save
    // names it again.
    std::set<std::string> stillHeld;
    bool gone = true;
    for (const std::string& name : listJournals(profile->getId(), suffix)) {
        if (folded.count(name) == 0) {
            gone = setAsideFile(name, "Journal the full save does not hold") && gone;
            continue;
        }
        const bool went = setAside ? setAsideFile(name, "Journal of a full save made after an unreadable one")
                                   : deleteIfExists(name);
        if (!went)
            stillHeld.insert(name);
        gone = went && gone;
    }
    mHeldJournals[heavy] = std::move(stillHeld);
    mReadJournals[heavy].clear();
    profile->clearMediumData();
    // What changed is in the full save now.
    if (SavingManager* saving = SavingManager::instance()) {
        saving->clearChangedObjects();
        saving->clearRemovedObjects();
    }
    return gone;
}

void ProfileManager::forgetJournals(const std::string& heavyName)
{
    mHeldJournals.erase(heavyName);
    mReadJournals.erase(heavyName);
}

bool ProfileManager::deleteProfile(Profile* profile)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    if (!startFileOperation("Deleting profile", profile))
        return false;
    const std::uint32_t id = profile->getId();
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
    for (const char* slot : kSlots) {
        mFoldedJournals.erase(heavyFileName(id, slot));
        forgetJournals(heavyFileName(id, slot));
    }
    mProfiles.erase(it);
    if (mCurrentProfile == profile)
        mCurrentProfile = nullptr;
    delete profile;
    return true;
}

bool ProfileManager::deleteMediumData(Profile* profile, const char* suffix)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    if (!startFileOperation("Deleting heavy profile", profile))
        return false;
    if (!deleteFilesStartingWith(mediumFilePrefix(profile->getId(), suffix)))
        return false;
    forgetJournals(heavyFileName(profile->getId(), suffix));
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
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    if (!startFileOperation("Deleting heavy profile", profile))
        return false;
    const std::string name = heavyFileName(profile->getId(), suffix);
    if (!deleteIfExists(name))
        return false;
    mFoldedJournals.erase(name);
    profile->clearHeavyData();
    return true;
}

bool ProfileManager::setAsideHeavyData(Profile* profile, const char* suffix)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    if (!startFileOperation("Setting profile's heavy data aside", profile))
        return false;
    const std::string name = heavyFileName(profile->getId(), suffix);
    const bool gone = setAsideFile(name);
    if (gone)
        mFoldedJournals.erase(name);
    profile->clearHeavyData();
    return gone;
}

bool ProfileManager::setAsideMediumData(Profile* profile, const char* suffix)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_ASSERT_RETURN(profile != nullptr, false);
    QOR_LOG_COMPONENT(kComponent);
    if (!startFileOperation("Setting profile's journals aside", profile))
        return false;
    const bool gone = setAsideFilesStartingWith(mediumFilePrefix(profile->getId(), suffix));
    forgetJournals(heavyFileName(profile->getId(), suffix));
    profile->clearMediumData();
    return gone;
}

bool ProfileManager::setAsideUnreadable(const std::string& fileName)
{
    std::lock_guard<std::recursive_mutex> guard(mMutex);
    QOR_LOG_COMPONENT(kComponent);
    return setAsideFile(fileName);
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
    const std::string text(FileManager::textOf(buffer, size));
    repository->FreeBuffer(buffer);

    const bool checking = !mHeaderText.empty() && mUseChecksum;
    Framing framing = frameText(text, mHeaderText);
    if (framing.fault == nullptr && checking) {
        if (framing.checksum == Framing::Checksum::Mismatch)
            framing.fault = "the checksum does not match";
        else if (framing.checksum == Framing::Checksum::Malformed)
            framing.fault = "no checksum digits after the header";
    }
    if (framing.fault != nullptr) {
        QOR_LOG_WARN("Profile file unreadable. reason: " << framing.fault << ", filename: " << printable(fileName));
        return false;
    }
    // Written by a build with checksums off: read as it is, said once.
    if (checking && framing.checksum == Framing::Checksum::Absent && !mUncheckedLogged) {
        mUncheckedLogged = true;
        QOR_LOG_WARN("Profile file without a checksum, read not verified (said once), filename: "
                     << printable(fileName));
    }
    // Every update of the game changes the build number: its files are read
    // all the same.
    if (framing.header != mHeaderText)
        QOR_LOG_INFO("Profile file of another build, header: " << printable(framing.header)
                                                               << ", filename: " << printable(fileName));
    const std::unique_ptr<XmlDocumentHandle> handle =
        parseXmlText(std::string_view(text).substr(framing.documentStart), fileName.c_str(), nullptr, XmlRoots::One,
                     XmlBytes::Any);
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
    if (!xmlPrintCompact(document, &printer) || printer.Size() == 0) {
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

void ProfileManager::listFolder(std::list<std::string>& names, std::string* unreadable) const
{
    names.clear();
    if (DataRepositoryManager* repository = DataRepositoryManager::instance())
        if (!repository->ListFiles(mSaveFolder.c_str(), names, unreadable))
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

bool ProfileManager::setAsideFile(const std::string& fileName, const char* what)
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
        QOR_LOG_ERROR(what << " could not be set aside, filename: " << printable(fileName));
        return false;
    }
    QOR_LOG_ERROR(what << " set aside, filename: " << printable(fileName) << ", renamed to: " << printable(aside));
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

std::vector<std::string> ProfileManager::listJournals(std::uint32_t id, const char* suffix) const
{
    const std::string prefix = mediumFilePrefix(id, suffix);
    std::list<std::string> names;
    listFolder(names);
    std::vector<std::string> journals;
    for (const std::string& name : names)
        if (startsWith(name, prefix))
            journals.push_back(name);
    // Write order: by number, which byte order gives only while numbers
    // have four digits, and journal numbers carry on from run to run.
    auto key = [&prefix](const std::string& name) {
        std::size_t length = 0;
        return std::make_pair(leadingNumber(std::string_view(name).substr(prefix.size()), &length),
                              std::string_view(name));
    };
    std::sort(journals.begin(), journals.end(),
              [&key](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return journals;
}

void ProfileManager::deleteFoldedJournals(const std::string& heavyName, std::uint32_t id, const char* suffix)
{
    const std::string prefix = mediumFilePrefix(id, suffix);
    std::set<std::string>& folded = mFoldedJournals[heavyName];
    for (auto it = folded.begin(); it != folded.end();) {
        // Only the slot's own journals: a hand-edited list names nothing else.
        if (!startsWith(*it, prefix) || it->find('/') != std::string::npos) {
            QOR_LOG_WARN("Full save names a file that is no journal of its slot, ignored, filename: "
                         << printable(*it) << ", full save: " << printable(heavyName));
            it = folded.erase(it);
        } else {
            ++it;
        }
    }
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    if (repository == nullptr)
        return;
    for (const std::string& name : folded) {
        if (repository->FileExists(mSaveFolder.c_str(), name.c_str()) && deleteIfExists(name))
            QOR_LOG_INFO("Journal of an interrupted full save deleted, filename: " << printable(name)
                                                                                   << ", full save: " << printable(heavyName));
    }
}

void ProfileManager::resetSettings(Profile* profile)
{
    QOR_LOG_COMPONENT(kComponent);
    const std::uint32_t id = profile->getId();
    // Set aside, never deleted: a later build or a hand may bring them back.
    // Every settings file naming the id (light_profile_007.xml too), so the
    // profile is reported once, not at every start. The settings are the
    // least of what a player has: the saved games stay where they are.
    std::list<std::string> names;
    listFolder(names);
    for (const std::string& name : names)
        if (idOfSettingsFile(name) == id)
            setAsideFile(name);
    // The failed read changed nothing: the profile holds what a new one
    // holds, and the name its saved game keeps.
    profile->setName(nameInFullSaves(id).c_str());
    profile->setLightDataLoaded(true);
    profile->setLightDataSaved(false);
    mResetProfiles.push_back(id);
    mDroppedProfiles |= kSettingsReset;
}

std::string ProfileManager::nameInFullSaves(std::uint32_t id)
{
    DataRepositoryManager* repository = DataRepositoryManager::instance();
    for (const char* slot : kSlots) {
        const std::string file = heavyFileName(id, slot);
        if (repository == nullptr || !repository->FileExists(mSaveFolder.c_str(), file.c_str()))
            continue;
        std::string held;
        if (readProfileFile(file, [&held](const TiXmlElement* root) {
                if (const char* text = xmlElementText(root->FirstChildElement("name")))
                    held = text;
            }) &&
            !held.empty())
            return held;
    }
    return {};
}

} // namespace qor
