/*
 * Reads typed values out of a list of words and logs what is wrong with it in terms of its owner
 * and expected usage. A caller may check the number of words first and then read each by its
 * index, counted from 0. Each check returns true or ends in fail(), which returns false, so calls
 * can be chained with &&. The first failure sets mFailed, which silences later messages about the
 * same list.
 */
#include "WordListReader.h"

#include "LogManager.h"
#include "StringHelpers.h"

#include <utility>

namespace qor {

WordListReader::WordListReader(const char* owner, const char* list, const char* usage)
    : WordListReader(owner, splitString(list != nullptr ? list : "", ' '), usage)
{
}

WordListReader::WordListReader(const char* owner, std::vector<std::string> words, const char* usage)
    : mOwner(owner != nullptr ? owner : ""), mUsage(usage != nullptr ? usage : ""), mWords(std::move(words))
{
}

std::string WordListReader::joined() const
{
    std::string list;
    for (std::size_t i = 0; i < mWords.size(); ++i)
        list += (i == 0 ? "" : " ") + mWords[i];
    return list;
}

// Always returns false, so a caller can report and give up in one expression. Only the first
// failure is logged, as later ones often follow from it.
bool WordListReader::fail(const std::string& what)
{
    if (!mFailed) {
        QOR_LOG_COMPONENT("WordListReader");
        QOR_LOG_ERROR(mOwner << " needs " << mUsage << ": " << what << ", list: \"" << joined() << "\"");
    }
    mFailed = true;
    return false;
}

bool WordListReader::count(std::size_t wanted, bool orMore)
{
    if (mWords.size() == wanted || (orMore && mWords.size() > wanted))
        return true;
    return fail(std::string(orMore ? "at least " : "exactly ") + std::to_string(wanted) +
                (wanted == 1 ? " word wanted, " : " words wanted, ") + std::to_string(mWords.size()) + " given");
}

bool WordListReader::exactly(std::size_t wanted) { return count(wanted, false); }

bool WordListReader::atLeast(std::size_t wanted) { return count(wanted, true); }

bool WordListReader::present(std::size_t index, std::size_t count)
{
    // The message names the last word needed: two words from index 1 in a list of two give "word 3
    // missing".
    if (index + count <= mWords.size())
        return true;
    return fail("word " + std::to_string(index + count) + " missing");
}

// Always returns true: the value was accepted, and a note from the parser is only worth a warning.
// That lets it stand last in a chain of checks.
bool WordListReader::loose(std::size_t index, const std::string& note) const
{
    // A list already logged as bad says nothing more.
    if (!note.empty() && !mFailed) {
        QOR_LOG_COMPONENT("WordListReader");
        QOR_LOG_WARN(mOwner << " word " << index + 1 << " \"" << mWords[index] << "\" " << note << ", list: \""
                            << joined() << "\"");
    }
    return true;
}

bool WordListReader::bad(std::size_t index, const std::string& kind)
{
    // Messages count words from 1, indexes from 0. The word must exist, so present() has to pass
    // before this is called.
    return fail("word " + std::to_string(index + 1) + " \"" + mWords[index] + "\" is not " + kind);
}

namespace {

std::string range(double least, double most)
{
    // The leading space lets the text follow the kind, as in "an integer from 0 to 10".
    return " from " + shortNumber(least) + " to " + shortNumber(most);
}

} // namespace

bool WordListReader::read(std::size_t index, std::int32_t* value)
{
    std::string note;
    // The order matters: present() guards the access to mWords[index], and bad() runs only when
    // parsing fails, its false ending the chain before loose().
    return present(index, 1) && (parseInt(mWords[index].c_str(), value, &note) || bad(index, "an integer")) &&
           loose(index, note);
}

bool WordListReader::read(std::size_t index, std::int32_t* value, std::int32_t least, std::int32_t most)
{
    // Parsed into a local first, so the caller's value stays as it was when the word is bad or out
    // of range. Both limits are allowed values.
    std::int32_t read = 0;
    if (!present(index, 1))
        return false;
    std::string note;
    if (!parseInt(mWords[index].c_str(), &read, &note) || read < least || read > most)
        return bad(index, "an integer" + range(least, most));
    *value = read;
    return loose(index, note);
}

bool WordListReader::read(std::size_t index, std::uint32_t* value)
{
    std::string note;
    return present(index, 1) &&
           (parseUInt(mWords[index].c_str(), value, &note) || bad(index, "an unsigned integer")) &&
           loose(index, note);
}

// The word at `index`, present or not.
bool WordListReader::number(std::size_t index, float* value, float least, float most)
{
    float read = 0.0f;
    std::string note;
    // The comparison is negated as a whole so that NaN, which fails every comparison, is refused
    // too. The word is accessed without a check here, so both callers run present() first.
    if (!parseFloat(mWords[index].c_str(), &read, &note) || !(read >= least && read <= most))
        return bad(index, "a number" + range(least, most));
    *value = read;
    return loose(index, note);
}

bool WordListReader::read(std::size_t index, float* value)
{
    return read(index, value, -kLargestNumber, kLargestNumber);
}

bool WordListReader::read(std::size_t index, float* value, float least, float most)
{
    return present(index, 1) && number(index, value, least, most);
}

bool WordListReader::read(std::size_t index, bool* value)
{
    std::string note;
    return present(index, 1) && (parseBool(mWords[index].c_str(), value, &note) || bad(index, "a flag")) &&
           loose(index, note);
}

bool WordListReader::read(std::size_t index, std::string* value)
{
    if (!present(index, 1))
        return false;
    *value = mWords[index];
    return true;
}

bool WordListReader::read(std::size_t index, Vector2* value)
{
    if (!present(index, 2))
        return false;
    // Takes two words, x at index and y after it. The copy is written back only when both are
    // good, so a bad y does not leave a half-changed vector.
    Vector2 read = *value;
    if (!number(index, &read.x, -kLargestNumber, kLargestNumber) ||
        !number(index + 1, &read.y, -kLargestNumber, kLargestNumber))
        return false;
    *value = read;
    return true;
}

} // namespace qor
