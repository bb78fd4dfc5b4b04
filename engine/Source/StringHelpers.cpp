#include "StringHelpers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// "%.3f" as the C locale prints it.
char* formatFixed3(char* out, char* end, float value)
{
    const std::to_chars_result result = std::to_chars(out, end, value, std::chars_format::fixed, 3);
    return result.ec == std::errc() ? result.ptr : out;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The text without the white space around it, as sscanf skips it before a
// number; null reads as empty.
std::string_view trimmed(const char* text)
{
    std::string_view view = text != nullptr ? std::string_view(text) : std::string_view();
    while (!view.empty() && isBlank(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && isBlank(view.back()))
        view.remove_suffix(1);
    return view;
}

// One number of type T filling the whole word, with the sign "+" allowed as
// sscanf allows it. from_chars reads no locale, so "0.750" is read the same
// under any LC_NUMERIC, and it reports overflow instead of wrapping.
template <class T>
bool wholeNumber(std::string_view word, T* value)
{
    if (word.size() > 1 && word.front() == '+' && word[1] != '-' && word[1] != '+')
        word.remove_prefix(1);
    if constexpr (std::is_unsigned_v<T>) {
        if (!word.empty() && word.front() == '-') // "-7" never wraps to four billion
            return false;
    }
    T read{};
    const char* const end = word.data() + word.size();
    const std::from_chars_result result = std::from_chars(word.data(), end, read);
    if (word.empty() || result.ec != std::errc() || result.ptr != end)
        return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(read))
            return false;
    }
    *value = read;
    return true;
}

} // namespace

bool parseBool(const char* text, bool* value)
{
    if (text == nullptr || value == nullptr)
        return false;
    std::string lower(text);
    toLowerCase(lower);
    if (lower == "true") {
        *value = true;
        return true;
    }
    if (lower == "false") {
        *value = false;
        return true;
    }
    // Flags are written "%d": 0 or 1. Any other number ("-1", "2") is a
    // fault in the data, not a way to say true.
    std::int32_t number = 0;
    if (parseInt(text, &number) && (number == 0 || number == 1)) {
        *value = number != 0;
        return true;
    }
    return false;
}

bool parseInt(const char* text, std::int32_t* value)
{
    return value != nullptr && wholeNumber(trimmed(text), value);
}

bool parseUInt(const char* text, std::uint32_t* value)
{
    return value != nullptr && wholeNumber(trimmed(text), value);
}

bool parseFloat(const char* text, float* value)
{
    return value != nullptr && wholeNumber(trimmed(text), value);
}

bool parseFloatPair(const char* text, float* x, float* y)
{
    if (x == nullptr || y == nullptr)
        return false;
    const std::string_view pair = trimmed(text);
    std::size_t gap = 0;
    while (gap < pair.size() && !isBlank(pair[gap]))
        ++gap;
    std::size_t second = gap;
    while (second < pair.size() && isBlank(pair[second]))
        ++second;
    float a = 0.0f;
    float b = 0.0f;
    if (!wholeNumber(pair.substr(0, gap), &a) || !wholeNumber(pair.substr(second), &b))
        return false;
    *x = a;
    *y = b;
    return true;
}

bool parseHex(const char* text, std::uint32_t* value)
{
    if (value == nullptr)
        return false;
    std::string_view word = trimmed(text);
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
        word.remove_prefix(2);
    std::uint32_t read = 0;
    const char* const end = word.data() + word.size();
    const std::from_chars_result result = std::from_chars(word.data(), end, read, 16);
    if (word.empty() || result.ec != std::errc() || result.ptr != end)
        return false;
    *value = read;
    return true;
}

void splitStringInto(std::vector<std::string>& out, const char* text, char delimiter)
{
    out.clear();
    if (text == nullptr || *text == '\0')
        return;
    const char* start = text;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == delimiter) {
            out.emplace_back(start, p);
            start = p + 1;
        }
    }
    out.emplace_back(start);
}

std::vector<std::string> splitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !isBlank(text[at]))
            ++at;
        if (at > start)
            words.emplace_back(text.substr(start, at - start));
    }
    return words;
}

std::vector<std::string> splitString(const char* text, char delimiter)
{
    std::vector<std::string> pieces;
    splitStringInto(pieces, text, delimiter);
    return pieces;
}

void trimString(std::string& text)
{
    static const char* const kBlanks = " \t\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    text = text.substr(first, last - first + 1);
}

void toLowerCase(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

void unescapeNewlines(char* text)
{
    if (text == nullptr)
        return;
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        if (in[0] == '\\' && in[1] == 'n') {
            *out++ = '\n';
            ++in;
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
}

int commasToSpaces(std::string& text)
{
    int count = 0;
    for (char& c : text) {
        if (c == ',') {
            c = ' ';
            ++count;
        }
    }
    return count;
}

char* sharedTextBuffer()
{
    thread_local char buffer[kSharedTextBufferSize];
    return buffer;
}

const char* formatInt(std::int32_t value)
{
    char* buffer = sharedTextBuffer();
    std::snprintf(buffer, kSharedTextBufferSize, "%d", value);
    return buffer;
}

const char* formatUInt(std::uint32_t value)
{
    char* buffer = sharedTextBuffer();
    std::snprintf(buffer, kSharedTextBufferSize, "%u", value);
    return buffer;
}

const char* formatFloat(float value)
{
    char* buffer = sharedTextBuffer();
    *formatFixed3(buffer, buffer + kSharedTextBufferSize - 1, value) = '\0';
    return buffer;
}

const char* formatVector2(float x, float y)
{
    char* buffer = sharedTextBuffer();
    char* const end = buffer + kSharedTextBufferSize - 1;
    char* next = formatFixed3(buffer, end, x);
    *next++ = ' ';
    *formatFixed3(next, end, y) = '\0';
    return buffer;
}

std::string shortNumber(double value)
{
    char text[40];
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void appendWord(std::string& list, std::string_view word, std::string_view separator)
{
    // A word taken from the list itself would dangle once the separator
    // makes the list grow.
    if (!list.empty() && word.data() >= list.data() && word.data() <= list.data() + list.size()) {
        appendWord(list, std::string(word), separator);
        return;
    }
    if (!list.empty())
        list += separator;
    list += word;
}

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
