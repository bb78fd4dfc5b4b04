/*
 * Holds a fixed table of languages and their variants, the string-table resources attached to each
 * variant, and the texts parsed from those tables. loadLanguages and addLanguageResource attach
 * resource ids, loadCurrentLanguage fetches the tables, and loadStrings parses them into mTexts
 * and mSets. getText, formatText and findSet then answer from these two maps. Ids have to be
 * attached before loadCurrentLanguage, because once a variant with resources is current, further
 * calls return at once until reset.
 */
#include "LanguageManager.h"

#include "FileManager.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "StringHelpers.h"
#include "XmlReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

ManagerInstance<LanguageManager> gInstance;

// One "{...}" in a text: type is the first character inside the braces, or zero for "{}", and
// index is the number after it.
struct Placeholder {
    char type;
    int index;
};

// The index as "%d" reads it ("{d1x}" is index 1); no number is 0 (no
// index), so "{dx}" takes no value.
int parseIndex(std::string_view digits)
{
    // The digits are a slice of a longer text with no terminating zero at their end, so they are
    // copied for parseInt.
    const std::string text(digits);
    std::int32_t value = 0;
    parseInt(text.c_str(), &value);
    return value;
}

} // namespace

void TextArg::appendTo(std::string& out) const
{
    if (mIsText) {
        out.append(mText);
    } else {
        // Room enough for the longest 32-bit number, "-2147483648", at 11 characters plus the
        // terminating zero.
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(mNumber));
        out.append(number);
    }
}

LanguageManager* LanguageManager::instance()
{
    return gInstance.get();
}

void LanguageManager::destroyInstance()
{
    gInstance.destroy();
}

LanguageManager::LanguageManager()
{
    // Order matters: loadCurrentLanguage picks its variant by position, so EnglishUS must stay
    // second in the first row.
    const std::pair<const char*, std::vector<const char*>> table[] = {
        {"English", {"EnglishUK", "EnglishUS"}},
        {"French", {"FrenchFR", "FrenchCAN"}},
        {"German", {"GermanDE"}},
        {"Italian", {"ItalianIT"}},
        {"Spanish", {"SpanishSP"}},
        {"Portuguese", {"PortuguesePT", "PortugueseBR"}},
        {"Japanese", {"JapaneseJP"}},
    };
    for (const auto& [name, variants] : table) {
        Language language;
        language.name = name;
        for (const char* variant : variants)
            language.variants.push_back(Variant{variant, {}});
        mLanguages.push_back(std::move(language));
    }
}

bool LanguageManager::loadLanguages(const char* path)
{
    return readRegistryFile(path, "languages", "Language list", [this](XmlReader& reader) {
        if (!reader.firstChildNamed("language"))
            return;
        do {
            const char* id = nullptr;
            // In a do-while loop, continue jumps to the condition, so an entry without an id is
            // passed over and the walk still moves on.
            if (!reader.readChildText("id", &id))
                continue;
            // The id's text lives in the document, which stays until reset.
            if (reader.firstChildNamed("resourceId")) {
                do {
                    if (const char* resource = reader.currentText())
                        addLanguageResource(id, resource);
                } while (reader.nextSibling("resourceId"));
                // Undoes the step down to "resourceId", so that nextSibling looks among the
                // languages again. It is called only when that step succeeded.
                reader.parent();
            }
        } while (reader.nextSibling("language"));
    });
}

// A language name adds the resource to each of its variants, a variant name to that one alone:
// "French" reaches FrenchFR and FrenchCAN. Adding an id twice has no effect, and an unknown name
// returns false.
bool LanguageManager::addLanguageResource(const char* languageOrVariant, const char* resourceId)
{
    if (languageOrVariant == nullptr || resourceId == nullptr)
        return false;
    for (Language& language : mLanguages) {
        if (language.name == languageOrVariant) {
            for (Variant& variant : language.variants)
                variant.resources.insert(resourceId);
            return true;
        }
        for (Variant& variant : language.variants) {
            if (variant.name == languageOrVariant) {
                variant.resources.insert(resourceId);
                return true;
            }
        }
    }
    return false;
}

void LanguageManager::loadCurrentLanguage()
{
    // "EnglishUS": language 0, variant 1.
    const Variant& variant = mLanguages[0].variants[1];
    // A variant with no resources leaves the current choice as it was, yet the strings are still
    // cleared below.
    if (!variant.resources.empty()) {
        if (mCurrentLanguage == 0 && mCurrentVariant == 1)
            return;
        mCurrentLanguage = 0;
        mCurrentVariant = 1;
    }
    clearStrings();
    ResourceManager* resources = ResourceManager::instance();
    if (resources == nullptr)
        return;
    // The set is walked in sorted order and loadStrings keeps the first text for a key, so when
    // two tables define the same key, the resource id that sorts first wins.
    for (const std::string& id : variant.resources) {
        std::uint32_t size = 0;
        const char* bytes = static_cast<const char*>(resources->acquireResource(id.c_str(), &size));
        // Only a zero-terminated table can be parsed; a resource with another
        // extension carries no terminating zero.
        if (bytes != nullptr && size > 0 && bytes[size - 1] == '\0') {
            loadStrings(FileManager::textOf(bytes, size), resources->findEntry(id.c_str())->url.c_str());
            ++mTablesLoaded;
        } else {
            QOR_LOG_ERROR("String table not loaded, resource: " << id);
        }
        // Pairs with acquireResource on both branches, also when the table was rejected.
        resources->releaseResource(id.c_str());
    }
}

void LanguageManager::clearStrings()
{
    // Pointers into these maps that getText or findSet handed out are no longer valid after this.
    mTexts.clear();
    mSets.clear();
}

void LanguageManager::reset()
{
    for (Language& language : mLanguages)
        for (Variant& variant : language.variants)
            variant.resources.clear();
    // -1 means nothing is chosen, which lets loadCurrentLanguage load again. The languages and
    // variants themselves stay; only their resource ids are removed.
    mCurrentLanguage = -1;
    mCurrentVariant = -1;
    mTablesLoaded = 0;
    clearStrings();
}

void LanguageManager::loadStrings(std::string_view bytes, const char* source)
{
    XmlReader* reader = XmlReader::instance();
    if (bytes.data() == nullptr || reader == nullptr)
        return;
    // Works on the one shared XmlReader, so the paths out from here on reset it, and a caller must
    // not be in the middle of another document.
    reader->parse(bytes, source, XmlRoots::Distinct);
    if (!reader->findRoot("language")) {
        QOR_LOG_ERROR("String table without a \"language\" element");
        reader->reset();
        return;
    }
    if (reader->firstChildNamed("entry")) {
        std::string work;
        do {
            const char* key = nullptr;
            const char* text = nullptr;
            if (!reader->readChildText("id", &key) || !reader->readChildText("text", &text))
                continue;
            work.assign(text);
            unescapeNewlines(work.data());
            // The unescaping is done in place on the buffer, so the string is cut at the first
            // zero to make its length match.
            work.resize(std::strlen(work.c_str()));
            // Keeps an existing text: the first definition of a key wins, within a table and
            // across tables.
            mTexts.try_emplace(key, work);
        } while (reader->nextSibling("entry"));
        reader->parent();
    }
    if (reader->firstChildNamed("set")) {
        do {
            const char* setId = nullptr;
            if (!reader->readChildText("id", &setId))
                continue;
            // Creates the set even if no entry resolves, so findSet then gives an empty list, not
            // null. A set id that comes again adds to the same list.
            std::vector<std::string>& list = mSets[setId];
            if (reader->firstChildNamed("entryId")) {
                do {
                    const char* key = reader->currentText();
                    if (key == nullptr)
                        continue;
                    // The entries of this table were read in the pass above, which must therefore
                    // come first. A set may also use keys from tables loaded earlier; unknown keys
                    // are skipped.
                    auto found = mTexts.find(std::string_view(key));
                    if (found != mTexts.end())
                        list.push_back(found->second);
                } while (reader->nextSibling("entryId"));
                reader->parent();
            }
        } while (reader->nextSibling("set"));
    }
    reader->reset();
}

const char* LanguageManager::getText(const char* key)
{
    // Overwritten on every call, so a "<key>" result lasts only until the next getText. A missing
    // "MENU_START" gives "<MENU_START>", and null is looked up as an empty key.
    mScratch = key ? key : "";
    auto found = mTexts.find(std::string_view(mScratch));
    if (found != mTexts.end())
        return found->second.c_str();
    mScratch = "<" + mScratch + ">";
    return mScratch.c_str();
}

std::string LanguageManager::formatText(const char* key, const TextArg* args, std::size_t count)
{
    // A copy is needed because getText may return mScratch, and the pieces below are views into
    // this string.
    const std::string text = getText(key);

    // Split into literal pieces and placeholders, in text order.
    std::vector<std::string_view> pieces;
    std::vector<Placeholder> placeholders;
    std::map<int, char> typeOfIndex;
    int largest = 0;
    std::string_view rest(text);
    for (;;) {
        const std::size_t open = rest.find('{');
        // An opening brace with no closing one ends the split, and the remainder stays literal
        // text.
        const std::size_t close = open == std::string_view::npos ? open : rest.find('}', open + 1);
        if (close == std::string_view::npos)
            break;
        pieces.push_back(rest.substr(0, open));
        const std::string_view inside = rest.substr(open + 1, close - open - 1);
        Placeholder placeholder{inside.empty() ? '\0' : inside[0], 0};
        if (!inside.empty())
            placeholder.index = parseIndex(inside.substr(1));
        placeholders.push_back(placeholder);
        // The last occurrence of an index decides its type.
        typeOfIndex[placeholder.index] = placeholder.type;
        if (placeholder.index > largest)
            largest = placeholder.index;
        rest.remove_prefix(close + 1);
    }
    // There is now exactly one more piece than placeholders: "Hi {s1}, {d2} left" splits into "Hi
    // ", ", " and " left".
    pieces.push_back(rest);

    // Without any index of 1 or more the text is returned as it is, braces included. Past this
    // point placeholders without a value vanish: "{x} {d1}" with 5 gives " 5".
    if (largest < 1)
        return text;

    // One value per index used, taken in index order: an index no
    // placeholder uses, or one with another letter, takes no value.
    std::map<int, const TextArg*> valueOfIndex;
    std::size_t next = 0;
    for (const auto& [index, type] : typeOfIndex) {
        if (index < 1 || (type != 'd' && type != 's'))
            continue;
        // Values go by rank, not by number: with "{d2} {s5}" the first argument belongs to index 2
        // and the second to index 5. An index left without an argument prints nothing.
        if (args != nullptr && next < count)
            valueOfIndex[index] = &args[next];
        ++next;
    }

    std::string result(pieces[0]);
    for (std::size_t i = 0; i < placeholders.size(); ++i) {
        auto value = valueOfIndex.find(placeholders[i].index);
        // The argument's own kind decides how it is printed; the letter only decided whether the
        // index takes a value.
        if (value != valueOfIndex.end())
            value->second->appendTo(result);
        result.append(pieces[i + 1]);
    }
    return result;
}

// Returns the manager's own set, not a copy, so later addLanguageResource or reset calls show
// through it. An unknown or null name gives null.
const std::set<std::string>* LanguageManager::variantResources(const char* variant) const
{
    if (variant == nullptr)
        return nullptr;
    for (const Language& language : mLanguages)
        for (const Variant& candidate : language.variants)
            if (candidate.name == variant)
                return &candidate.resources;
    return nullptr;
}

const char* LanguageManager::currentVariantName() const
{
    // Both are negative after reset, when there is no variant to name.
    if (mCurrentLanguage < 0 || mCurrentVariant < 0)
        return nullptr;
    return mLanguages[mCurrentLanguage].variants[mCurrentVariant].name.c_str();
}

const std::vector<std::string>* LanguageManager::findSet(const char* setId) const
{
    if (setId == nullptr)
        return nullptr;
    auto found = mSets.find(std::string_view(setId));
    return found == mSets.end() ? nullptr : &found->second;
}
