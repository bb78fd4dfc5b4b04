#pragma once

#include "ManagerInstance.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One value of formatText: an integer or a text. The caller's values carry
// their type, so a translated text cannot choose how they are read. A text is
// copied, so a list of values may outlive the strings it was made from.
class TextArg {
public:
    TextArg(std::int32_t value) : mIsText(false), mNumber(value) {}
    TextArg(const char* value) : mIsText(true), mText(value ? value : "") {}
    TextArg(std::string value) : mIsText(true), mText(std::move(value)) {}
    TextArg(std::string_view value) : mIsText(true), mText(value) {}

    // The integer as "%d", the text as it is.
    void appendTo(std::string& out) const;

private:
    bool mIsText;
    std::int32_t mNumber = 0;
    std::string mText;
};

// Turns text keys into the texts shown to the player. Knows the fixed table of
// languages and their regional variants, learns from "data/config/languages.xml"
// which string-table resources belong to each, and loads those of "EnglishUS",
// the only variant ever current. Main thread only.
class LanguageManager {
public:
    static constexpr const char* DEFAULT_PATH = "data/config/languages.xml";
    static constexpr const char* CURRENT_VARIANT = "EnglishUS";

    // Null once destroyInstance ran.
    static LanguageManager* instance();
    static void destroyInstance();

    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // Reads which string tables belong to which language or variant. False
    // when the file is missing or has no "languages" root (logged).
    bool loadLanguages(const char* path = DEFAULT_PATH);
    // A language name adds the resource to all its variants, a variant name
    // to that variant only; other names are ignored (false).
    bool addLanguageResource(const char* languageOrVariant, const char* resourceId);
    // Loads the tables of "EnglishUS" through the resource table, in byte
    // order of their ids (the first definition of a key wins). Loads once.
    void loadCurrentLanguage();
    void clearStrings();
    // Back to the state of construction: no resources assigned, no current
    // language, no tables.
    void reset();
    // Adds the entries and sets of one string table, its bytes followed by a
    // zero byte (see parseXmlDocument); `source` names its file in error
    // lines.
    void loadStrings(std::string_view bytes, const char* source = nullptr);

    // The key's text, or "<key>" for a missing key. A found text lives until
    // clearStrings; the "<key>" text only until the next getText call.
    const char* getText(const char* key);
    // The key's text with "{d1}", "{s2}" ... replaced by the values: each
    // index used takes one value, in index order ("[{s3}|{d1}]" with 4 and
    // "third" gives "[third|4]"). An index without a value left, or one that
    // is not a number of 1 or more, renders empty and takes none; so does a
    // type letter other than d or s. A "{" without a later "}" stays literal.
    std::string formatText(const char* key, const TextArg* args, std::size_t count);
    std::string formatText(const char* key, std::initializer_list<TextArg> args)
    {
        return formatText(key, args.begin(), args.size());
    }

    // The resource ids of a language variant, or null for an unknown name.
    const std::set<std::string>* variantResources(const char* variant) const;
    // Current variant name, or null before the first load.
    const char* currentVariantName() const;
    // The texts of a set, in the order listed, or null.
    const std::vector<std::string>* findSet(const char* setId) const;
    // How many string tables loadCurrentLanguage has read so far.
    std::size_t tablesLoaded() const { return mTablesLoaded; }

private:
    friend class ManagerInstance<LanguageManager>;
    LanguageManager();
    ~LanguageManager() = default;

    struct Variant {
        std::string name;
        std::set<std::string> resources;
    };
    struct Language {
        std::vector<Variant> variants;
        std::string name;
    };

    std::vector<Language> mLanguages;
    int mCurrentLanguage = -1;
    int mCurrentVariant = -1;
    std::map<std::string, std::string, std::less<>> mTexts;
    std::map<std::string, std::vector<std::string>, std::less<>> mSets;
    std::string mScratch;
    std::size_t mTablesLoaded = 0;
};
