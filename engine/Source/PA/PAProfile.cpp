/*
 * Keeps one player's settings, properties and saved games in memory and turns them to and from
 * XML. The constructor sets defaults from the options and the platform, load() overlays the values
 * of a settings element, and save() appends the same fields to the element it is given. Saved
 * games are held as separate documents, copied from the trees they arrive in and cloned again on
 * writing. Text properties live under one "extra-fields" element, among them the "heavy" and
 * "medium" markers from which hasSavedGame() answers without a loaded save.
 */
#include "PAProfile.h"
#include "ProfileManager.h"

#include "Assert.h"
#include "FileManager.h"
#include "GlobalOptions.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "../ScopedPlatform.h"
#include "StringHelpers.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <limits>
#include <string>

namespace qor::pa {
namespace {

constexpr const char* kOptions = "PuzzleAdventure";

// A number that can't be read leaves *value alone, so the built-in default survives; any number
// but 0 means true.
void readOptionFlag(const char* key, bool* value)
{
    std::int32_t number = 0;
    if (GlobalOptions::readNumber(kOptions, key, &number, false))
        *value = number != 0;
}

// Volumes are fractions of the full volume.
constexpr float kLeastVolume = 0.0f;
constexpr float kMostVolume = 1.0f;

// A default volume the options give outside 0 to 1 is logged; the built-in
// default stays.
void readOptionVolume(const char* key, float* value)
{
    float volume = 0.0f;
    if (!GlobalOptions::readNumber(kOptions, key, &volume, false))
        return;
    // Both ends count: 0 and 1 are taken, 1.5 is logged. A NaN fails the comparisons and is logged
    // too.
    if (volume >= kLeastVolume && volume <= kMostVolume) {
        *value = volume;
        return;
    }
    QOR_LOG_ERROR("Option out of range, group: " << kOptions << ", key: " << key << ", value: " << volume
                                                 << ", wanted: from 0 to 1");
}

void appendText(TiXmlElement* parent, const char* name, const char* text)
{
    // LinkEndChild() takes ownership, of the text by the element and of the element by the parent,
    // so nothing is deleted here.
    auto* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text));
    parent->LinkEndChild(element);
}

void appendFlag(TiXmlElement* parent, const char* name, bool value)
{
    appendText(parent, name, value ? "1" : "0");
}

std::unique_ptr<TiXmlElement> copyOf(const TiXmlElement* element)
{
    return element != nullptr ? std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(element->Clone())) : nullptr;
}

// A document holding the element, named `file` (empty: from no file).
std::unique_ptr<TiXmlDocument> held(std::unique_ptr<TiXmlElement> element, const char* file)
{
    // Null stays null instead of becoming an empty document: that is how the getters report that
    // there is no saved game.
    if (element == nullptr)
        return nullptr;
    auto document = std::make_unique<TiXmlDocument>(file != nullptr ? file : "");
    document->LinkEndChild(element.release());
    return document;
}

// A copy of an element of a file's tree, named after that file.
std::unique_ptr<TiXmlDocument> heldCopyOf(const TiXmlElement* element)
{
    // GetDocument() climbs to the top of the tree, and a document's Value() is its file name. An
    // element outside any document gives a copy with an empty name.
    const TiXmlDocument* source = element != nullptr ? element->GetDocument() : nullptr;
    return held(copyOf(element), source != nullptr ? source->Value() : nullptr);
}

TiXmlElement* elementOf(const std::unique_ptr<TiXmlDocument>& document)
{
    return document != nullptr ? document->RootElement() : nullptr;
}

// A property key becomes an element name in the settings file: a key that is
// no XML name would make the whole file unreadable at the next start.
bool isElementName(const char* key)
{
    if (key == nullptr || *key == '\0')
        return false;
    // Bytes from 0x80 up pass as parts of UTF-8 letters. The parameter is unsigned because a plain
    // char may be signed, and those bytes would then compare as negative.
    auto letter = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; };
    if (!letter(static_cast<unsigned char>(*key)))
        return false;
    // "heavy_XQ" passes; "2nd" has already failed on its first character, and "my key" fails here
    // at the space.
    for (const char* p = key + 1; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    }
    return true;
}

} // namespace

PAProfile::PAProfile()
{
    readOptionVolume("default-music-volume", &mMusicVolume);
    readOptionVolume("default-vo-volume", &mVoVolume);
    readOptionVolume("default-sfx-volume", &mSfxVolume);
    readOptionFlag("default-music-muted", &mMusicMuted);
    readOptionFlag("default-sfx-muted", &mSfxMuted);
    readOptionFlag("default-vo-muted", &mVoMuted);
    readOptionFlag("default-custom-cursor", &mCustomCursor);
    readOptionFlag("default-particles-enabled", &mParticlesEnabled);
    {
        // The mode the game is in, or asked for where the display could not
        // carry full screen out.
        ScopedPlatform platform;
        // Without a platform this gives true. A windowed game gives false, unless it is windowed
        // only because full screen was refused: then the player's wish is kept as true.
        mFullscreen = !(platform && platform->boolState(Platform::kWindowed)) ||
                      platform->boolState(Platform::kFullScreenRefused);
    }
    // Negative: the platform's answer stands.
    std::int32_t fullscreen = -1;
    if (GlobalOptions::readNumber(kOptions, "default-fullscreen", &fullscreen, false) && fullscreen >= 0)
        mFullscreen = fullscreen != 0;
    // Must never be null: save(), setProperty() and getProperty() use it unchecked, which is why
    // load() also falls back to an empty element.
    mExtraFields = std::make_unique<TiXmlElement>("extra-fields");
    mExtendedEdition = false;
}

PAProfile::~PAProfile() = default;

void PAProfile::load(const TiXmlElement* element)
{
    Profile::load(element);
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    // Out of range or no number: one line, and the field keeps its value.
    fields.read("music-volume", &mMusicVolume, kLeastVolume, kMostVolume);
    fields.read("sfx-volume", &mSfxVolume, kLeastVolume, kMostVolume);
    fields.read("vo-volume", &mVoVolume, kLeastVolume, kMostVolume);
    fields.read("custom-cursor", &mCustomCursor);
    fields.read("fullscreen", &mFullscreen);
    // The effects mute is stored as "sound-muted", though its volume is "sfx-volume". save()
    // writes the same names, and a change on one side alone would lose the setting.
    fields.read("sound-muted", &mSfxMuted);
    fields.read("music-muted", &mMusicMuted);
    fields.read("vo-muted", &mVoMuted);
    fields.read("hard-mode", &mHardMode);
    fields.read("particles", &mParticlesEnabled);
    fields.read("number-saves", &mNumberSaves, 0, std::numeric_limits<std::int32_t>::max());
    // Replaces all properties instead of merging them: one set before load() is gone unless the
    // element holds it too.
    mExtraFields = copyOf(element->FirstChildElement("extra-fields"));
    if (mExtraFields == nullptr)
        mExtraFields = std::make_unique<TiXmlElement>("extra-fields");
}

void PAProfile::save(TiXmlElement* element) const
{
    Profile::save(element);
    if (element == nullptr)
        return;
    // Formatted without the process's locale: "0.750" under any LC_NUMERIC.
    appendText(element, "music-volume", formatFloat(mMusicVolume));
    appendText(element, "sfx-volume", formatFloat(mSfxVolume));
    appendText(element, "vo-volume", formatFloat(mVoVolume));
    appendFlag(element, "custom-cursor", mCustomCursor);
    appendFlag(element, "fullscreen", mFullscreen);
    appendFlag(element, "sound-muted", mSfxMuted);
    appendFlag(element, "music-muted", mMusicMuted);
    appendFlag(element, "vo-muted", mVoMuted);
    appendFlag(element, "hard-mode", mHardMode);
    appendFlag(element, "particles", mParticlesEnabled);
    appendText(element, "number-saves", formatInt(mNumberSaves));
    // A clone, because the parent will own and delete what is linked to it, while the profile goes
    // on using its own tree.
    element->LinkEndChild(mExtraFields->Clone());
}

void PAProfile::setMediumData(const TiXmlElement* root)
{
    // No root, or a root without a "saveGame" child, empties the slot.
    mMediumSaveGame = heldCopyOf(root != nullptr ? root->FirstChildElement("saveGame") : nullptr);
}

void PAProfile::writeMediumData(TiXmlElement* root)
{
    Profile::writeMediumData(root);
    if (getMediumSaveGame() == nullptr || root == nullptr)
        return;
    // This changes only the properties in memory; the marker reaches the settings element when
    // save() next runs.
    setProperty((std::string("medium") + getEditionSuffix()).c_str(), "1");
    root->LinkEndChild(getMediumSaveGame()->Clone());
}

void PAProfile::addJournalSave(const TiXmlElement* root)
{
    // Keeps the whole root, not a "saveGame" child as the heavy and medium setters do.
    if (root != nullptr)
        mJournalSaves.push_back(heldCopyOf(root));
}

void PAProfile::setHeavyData(const TiXmlElement* root)
{
    Profile::setHeavyData(root);
    mHeavySaveGame = heldCopyOf(root != nullptr ? root->FirstChildElement("saveGame") : nullptr);
}

void PAProfile::writeHeavyData(TiXmlElement* root)
{
    if (getHeavySaveGame() == nullptr || root == nullptr)
        return;
    setProperty((std::string("heavy") + getEditionSuffix()).c_str(), "1");
    root->LinkEndChild(getHeavySaveGame()->Clone());
}

void PAProfile::clearHeavyData()
{
    // No marker is reset here, unlike in clearMediumData().
    mHeavySaveGame.reset();
    Profile::clearHeavyData();
}

void PAProfile::clearMediumData()
{
    mMediumSaveGame.reset();
    setProperty((std::string("medium") + getEditionSuffix()).c_str(), "0");
}

void PAProfile::clearJournalSaves()
{
    mJournalSaves.clear();
}

bool PAProfile::hasSavedGame() const
{
    const std::string suffix = getEditionSuffix();
    for (const char* kind : {"heavy", "medium"}) {
        const std::string marker = getProperty((kind + suffix).c_str());
        // A missing marker reads as empty and a cleared one as "0". With "heavy" at "0" and
        // "medium" at "1" the answer is true.
        if (!marker.empty() && marker != "0")
            return true;
    }
    return false;
}

const char* PAProfile::getEditionSuffix() const
{
    // PAProfileManager's slot table spells out the same suffixed markers, such as "heavy_XQ", so
    // both must change together.
    return mExtendedEdition ? "_XQ" : "";
}

TiXmlElement* PAProfile::getHeavySaveGame() const
{
    return elementOf(mHeavySaveGame);
}

void PAProfile::setHeavySaveGame(std::unique_ptr<TiXmlElement> saveGame)
{
    mHeavySaveGame = held(std::move(saveGame), nullptr);
    // Set even when a null saveGame has just emptied the slot.
    setHeavyDataLoaded(true);
}

TiXmlElement* PAProfile::getMediumSaveGame() const
{
    return elementOf(mMediumSaveGame);
}

void PAProfile::setMediumSaveGame(std::unique_ptr<TiXmlElement> saveGame)
{
    mMediumSaveGame = held(std::move(saveGame), nullptr);
}

void PAProfile::setProperty(const char* key, const char* value)
{
    QOR_ASSERT_VOID(key != nullptr && value != nullptr);
    if (!isElementName(key)) {
        QOR_LOG_ERROR("Profile property refused: the key is no XML name, key: \"" << key << "\"");
        return;
    }
    // The journal writer sets its marker from its own thread.
    auto profiles = ProfileManager::instance()->lockProfiles();
    // The old element is removed before the new one is added, so setting a key again does not pile
    // up duplicates.
    if (TiXmlElement* old = mExtraFields->FirstChildElement(key)) {
        if (const char* text = xmlElementText(old); text != nullptr && std::string(text) == value)
            return;
        mExtraFields->RemoveChild(old);
    }
    appendText(mExtraFields.get(), key, value);
}

std::string PAProfile::getProperty(const char* key) const
{
    auto profiles = ProfileManager::instance()->lockProfiles();
    const char* value = key != nullptr ? xmlElementText(mExtraFields->FirstChildElement(key)) : nullptr;
    // The string is copied while the lock is still held; setProperty() on another thread could
    // otherwise free the text being read.
    return value != nullptr ? value : std::string();
}

std::vector<TiXmlElement*> PAProfile::getJournalSaves() const
{
    // The pointers are borrowed, in the order the saves were added, and dangle after
    // clearJournalSaves().
    std::vector<TiXmlElement*> saves;
    saves.reserve(mJournalSaves.size());
    for (const std::unique_ptr<TiXmlDocument>& save : mJournalSaves)
        saves.push_back(elementOf(save));
    return saves;
}

// PAProfileManager passes this factory to the engine and casts the engine's profiles to PAProfile
// unchecked, so it must return nothing else.
qor::Profile* createPAProfile()
{
    return new PAProfile();
}

bool writeSaveTemplate(const PAProfile* profile)
{
    QOR_ASSERT_RETURN(profile != nullptr, false);
    const TiXmlElement* saveGame = profile->getHeavySaveGame();
    if (saveGame == nullptr)
        return false;
    ResourceManager* resources = ResourceManager::instance();
    FileManager* files = FileManager::instance();
    // A missing resource manager ends up as a null url too, so both cases share the error below.
    const char* url = resources != nullptr ? resources->getProfileTemplateUrl() : nullptr;
    if (url == nullptr || files == nullptr) {
        QOR_LOG_ERROR("No template saved game written: the resource \"" << ResourceManager::PROFILE_TEMPLATE_ID
                                                                         << "\" has no url");
        return false;
    }
    TiXmlPrinter printer;
    xmlPrintCompact(*saveGame, &printer);
    // The printer owns the buffer behind CStr(), so it has to outlive the save call.
    return static_cast<bool>(files->save(printer.CStr(), url, static_cast<std::uint32_t>(printer.Size())));
}

} // namespace qor::pa
