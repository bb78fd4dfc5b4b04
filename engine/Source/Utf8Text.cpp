/*
 * Handles null-terminated UTF-8 text by code point. sequenceLength() classifies the bytes at a
 * position, and stepLength() builds on it so that walks move past malformed bytes one at a time
 * instead of stopping. Character indexes become byte offsets through byteOffset(), and the editing
 * functions then work on those bytes. Text that fails validation is taken as Latin-1 by toUtf8()
 * before it is inserted or appended. Nothing is shared between calls; npos stands for no result.
 */
#include "Utf8Text.h"

#include <cstring>

namespace Utf8Text {
namespace {

using Byte = unsigned char;

bool isContinuation(Byte b) { return b >= 0x80 && b <= 0xBF; }

// Length of the well-formed sequence at p; 0 at the terminator; -1 when
// malformed. Continuations are checked one at a time, so a truncated
// sequence stops at the terminator instead of reading past it.
int sequenceLength(const Byte* p)
{
    const Byte b = p[0];
    int length;
    if (b == 0)
        return 0;
    if (b < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. A stray
    // continuation byte, 0x80 to 0xBF, also ends in the -1 branch.
    if (b >= 0xC2 && b <= 0xDF)
        length = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        length = 3;
    else if (b >= 0xF0 && b <= 0xF4)
        length = 4;
    else
        return -1;
    // The second byte's range excludes overlong forms, surrogates and what
    // lies past U+10FFFF.
    const Byte second = p[1];
    // For example, ED A0 would begin the surrogate U+D800, so a second byte above 0x9F is refused
    // after ED. Reading p[1] is within the text because p[0] was not the terminator.
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) || (b == 0xF0 && second < 0x90) ||
        (b == 0xF4 && second > 0x8F))
        return -1;
    for (int i = 1; i < length; ++i)
        if (!isContinuation(p[i]))
            return -1;
    return length;
}

// How far to step over the code point at p: a malformed byte is one step.
int stepLength(const Byte* p)
{
    const int length = sequenceLength(p);
    return length < 0 ? 1 : length;
}

const Byte* bytes(const char* text) { return reinterpret_cast<const Byte*>(text); }

// Byte offset of code point `index`, or the text's length when past the end.
std::size_t offsetOf(const std::string& text, std::size_t index)
{
    return byteOffset(text.c_str(), index);
}

} // namespace

bool isValid(const char* text)
{
    return text != nullptr && firstInvalid(text) == npos;
}

// Returns a byte offset, not a character index. Null has no invalid byte and gives npos, which is
// why isValid() has to test for null separately.
std::size_t firstInvalid(const char* text)
{
    if (text == nullptr)
        return npos;
    for (const Byte* p = bytes(text);;) {
        const int length = sequenceLength(p);
        if (length == 0)
            return npos;
        if (length < 0)
            return static_cast<std::size_t>(p - bytes(text));
        p += length;
    }
}

// Latin-1 values equal the first 256 code points, so each high byte becomes two bytes. 0xE9 takes
// the last branch and gives C3 A9, since 0xE9 - 0x40 is 0xA9.
void fromLatin1(const char* text, std::string& out)
{
    std::string result;
    if (text != nullptr) {
        for (const Byte* p = bytes(text); *p != 0; ++p) {
            if (*p < 0x80) {
                result += static_cast<char>(*p);
            } else if (*p < 0xC0) {
                result += static_cast<char>(0xC2);
                result += static_cast<char>(*p);
            } else {
                result += static_cast<char>(0xC3);
                result += static_cast<char>(*p - 0x40);
            }
        }
    }
    // The result is built apart and swapped in last, so text may point into out's own buffer.
    out.swap(result);
}

// The choice is made for the whole string: one malformed byte makes every high byte convert as
// Latin-1, including those in sequences that were well formed.
std::string toUtf8(const char* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    if (isValid(text))
        out = text;
    else
        fromLatin1(text, out);
    return out;
}

std::size_t length(const char* text)
{
    if (text == nullptr)
        return 0;
    std::size_t count = 0;
    for (const Byte* p = bytes(text); *p != 0; p += stepLength(p))
        ++count;
    return count;
}

// Stops at the terminator, so an n past the end gives the byte length. "aéb" with n = 2 gives 3,
// as the é takes two bytes.
std::size_t byteOffset(const char* text, std::size_t n)
{
    if (text == nullptr)
        return 0;
    const Byte* p = bytes(text);
    for (std::size_t i = 0; i < n && *p != 0; ++i)
        p += stepLength(p);
    return static_cast<std::size_t>(p - bytes(text));
}

// Counts code points that start before byteCount. One that straddles the limit is counted: "é"
// with byteCount 1 gives 1.
std::size_t countCodepoints(const char* text, std::size_t byteCount)
{
    if (text == nullptr)
        return 0;
    std::size_t count = 0;
    for (const Byte* p = bytes(text); *p != 0 && static_cast<std::size_t>(p - bytes(text)) < byteCount;
         p += stepLength(p))
        ++count;
    return count;
}

// An index past the end lands on the terminator and leaves out empty. A malformed byte comes back
// as a one-byte string.
void charAt(const std::string& text, std::string& out, std::size_t index)
{
    const std::size_t start = offsetOf(text, index);
    const Byte* p = bytes(text.c_str()) + start;
    out.assign(text.c_str() + start, *p == 0 ? 0 : static_cast<std::size_t>(stepLength(p)));
}

void left(std::size_t n, const std::string& text, std::string& out)
{
    out.assign(text.c_str(), offsetOf(text, n));
}

// An index past the end appends. Overwriting replaces as many code points as the piece holds,
// whatever their byte sizes: "XY" over "abcde" at 1 gives "aXYde". Near the end fewer are replaced
// and the string grows.
void insert(std::string& target, const char* text, std::size_t index, bool overwrite)
{
    // Copied before target changes, so text may point into target.
    const std::string piece = toUtf8(text);
    const std::size_t start = offsetOf(target, index);
    std::size_t end = start;
    if (overwrite)
        end = start + byteOffset(target.c_str() + start, length(piece.c_str()));
    target.replace(start, end - start, piece);
}

void eraseRange(std::string& target, std::size_t index, std::size_t count)
{
    const std::size_t start = offsetOf(target, index);
    const std::size_t span = byteOffset(target.c_str() + start, count);
    target.erase(start, span);
}

void append(std::string& target, const char* text)
{
    target += toUtf8(text);
}

std::size_t find(const char* needle, const char* text)
{
    if (needle == nullptr || text == nullptr)
        return npos;
    const std::string wanted = toUtf8(needle);
    const std::size_t wantedLength = wanted.size();
    std::size_t index = 0;
    const Byte* p = bytes(text);
    for (;; ++index) {
        // Compared before the terminator test, so an empty needle matches at index 0 even in empty
        // text. strncmp stops at the text's terminator, so a longer needle does not read beyond
        // it.
        if (std::strncmp(reinterpret_cast<const char*>(p), wanted.c_str(), wantedLength) == 0)
            return index;
        if (*p == 0)
            return npos;
        p += stepLength(p);
    }
}

std::size_t findFirstOf(const char* set, const char* text)
{
    if (set == nullptr || text == nullptr)
        return npos;
    const std::string members = toUtf8(set);
    // npos has to compare greater than any real index: it is both the starting value and what
    // find() gives for an absent member.
    std::size_t best = npos;
    std::string member;
    for (const Byte* p = bytes(members.c_str()); *p != 0;) {
        const int step = stepLength(p);
        member.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(step));
        const std::size_t at = find(member.c_str(), text);
        if (at < best)
            best = at;
        p += step;
    }
    return best;
}

std::size_t findFirstNotOf(const char* set, const char* text)
{
    if (set == nullptr || text == nullptr)
        return npos;
    const std::string subject = toUtf8(text);
    std::string member;
    std::size_t index = 0;
    for (const Byte* p = bytes(subject.c_str()); *p != 0; ++index) {
        const int step = stepLength(p);
        member.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(step));
        if (find(member.c_str(), set) == npos)
            return index;
        p += step;
    }
    return npos;
}

void toLower(std::string& text)
{
    // Every mapping keeps the byte length, so lower-case in place.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Byte b = static_cast<Byte>(text[i]);
        if (b >= 'A' && b <= 'Z') {
            text[i] = static_cast<char>(b + 32);
        } else if (b == 0xC3 && i + 1 < text.size()) {
            // The second byte of U+00C0 to U+00DE. 0x97 is skipped because it is the
            // multiplication sign, which has no lower case; C3 89 (É) becomes C3 A9 (é).
            const Byte c = static_cast<Byte>(text[i + 1]);
            if ((c >= 0x80 && c <= 0x96) || (c >= 0x98 && c <= 0x9E))
                text[i + 1] = static_cast<char>(c + 0x20);
            // Step over the second byte just when it belongs to the pair; otherwise the loop
            // examines it as a character of its own.
            if (isContinuation(c))
                ++i;
        }
    }
}

void decode(const std::string& text, std::vector<std::uint32_t>& out)
{
    out.clear();
    for (const Byte* p = bytes(text.c_str()); *p != 0;) {
        const int length = sequenceLength(p);
        std::uint32_t value;
        switch (length) {
        case 1: value = p[0]; break;
        case 2: value = (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu); break;
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        case 3: value = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu); break;
        case 4: value = (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu); break;
        // Each malformed byte yields one replacement character, so out has as many entries as
        // length() counts.
        default: value = 0xFFFD; break;
        }
        out.push_back(value);
        p += length < 0 ? 1 : length;
    }
}

} // namespace Utf8Text
