#pragma once

#include "StringHelpers.h"
#include "Vector2.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qor {

// Reads the parameter of a named callback or an effect: words split at every
// blank by splitString's rules (two blanks make an empty word). Counts are
// checked and each word read by kind, numbers as "%d", "%u" and "%f" read
// them (parseInt, parseUInt, parseFloat: in range, finite; text after the
// number ignored with a warning), flags by parseBool (a number other than
// 0 or 1 is true, with a warning), vectors as two words.
//
// A short or bad list is logged once, at error level, as
// "<owner> needs <usage>: <what was wrong>, list: "<list>"", and the check or
// read answers false leaving its value alone; later failures of the same
// list are not logged again. It never throws.
class WordListReader {
public:
    // `owner` names the callback or effect, `usage` says what its list holds
    // ("a layer id and a state"); both must outlive the reader.
    WordListReader(const char* owner, const char* list, const char* usage);
    WordListReader(const char* owner, std::vector<std::string> words, const char* usage);

    // A float beyond kLargestDataNumber either way ("1e30") is a fault in
    // the data, refused like a word that is no number, unless a bounded read
    // allows it.
    static constexpr float kLargestNumber = kLargestDataNumber;

    bool exactly(std::size_t count);
    bool atLeast(std::size_t count);

    // The word at `index`; a missing word is a short list.
    bool read(std::size_t index, std::int32_t* value);
    bool read(std::size_t index, std::uint32_t* value);
    bool read(std::size_t index, float* value);
    bool read(std::size_t index, bool* value);
    bool read(std::size_t index, std::string* value);
    // The words at `index` and `index + 1`.
    bool read(std::size_t index, Vector2* value);
    // Bounded: a number outside [least, most] fails like a bad word.
    bool read(std::size_t index, std::int32_t* value, std::int32_t least, std::int32_t most);
    bool read(std::size_t index, float* value, float least, float most);

    std::size_t size() const { return mWords.size(); }
    const std::vector<std::string>& getWords() const { return mWords; }
    // Whether nothing failed so far.
    bool isGood() const { return !mFailed; }

private:
    bool count(std::size_t wanted, bool orMore);
    bool present(std::size_t index, std::size_t count);
    bool fail(const std::string& what);
    bool bad(std::size_t index, const std::string& kind);
    // Logs what a read passed over (parseInt's note) as a warning; true.
    bool loose(std::size_t index, const std::string& note) const;
    std::string joined() const;
    bool number(std::size_t index, float* value, float least, float most);

    const char* mOwner;
    const char* mUsage;
    std::vector<std::string> mWords;
    bool mFailed = false;
};

} // namespace qor
