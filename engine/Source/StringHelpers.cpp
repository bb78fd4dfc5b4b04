#include "StringHelpers.h"

#include <algorithm>
#include <charconv>
#include <cctype>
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

// Whether a number from_chars found past a float's range (its text from
// `p` to `end`) is too small rather than too large: the order of magnitude
// of its leading digit and its exponent below zero. Out of range it lies
// far from one either way, so the estimate cannot mistake the side.
bool belowOne(const char* p, const char* end, bool hex)
{
    long long order = 0;
    bool leading = true;
    bool fraction = false;
    for (; p < end; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        if (hex ? std::isxdigit(static_cast<unsigned char>(*p)) == 0 : std::isdigit(static_cast<unsigned char>(*p)) == 0)
            break;
        if (leading && *p == '0') {
            if (fraction)
                --order;
            continue;
        }
        leading = false;
        if (!fraction)
            ++order;
    }
    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P')) {
        const bool negative = ++p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        for (; p < end && std::isdigit(static_cast<unsigned char>(*p)) != 0; ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    return (hex ? order * 4 : order) + exponent < 0;
}

// The number at the start of the text as sscanf reads it with "%d", "%u"
// or "%f": white space skipped, one sign, then the longest number form;
// `*used` is where reading stopped. Refuses what sscanf leaves undefined or
// what no writer means: no digits, a value past the type's range (C gives
// it no defined value; a float too small for its type is 0, as sscanf
// reads it), "nan" and "inf", and a minus sign on an unsigned number
// (sscanf wraps "-7" to four billion). from_chars reads no locale,
// so "0.750" is read the same under any LC_NUMERIC.
template <class T>
bool leadingNumber(std::string_view text, T* value, std::size_t* used)
{
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if constexpr (std::is_unsigned_v<T>) {
        if (negative)
            return false;
    }
    const char* const end = text.data() + text.size();
    const char* digits = text.data() + at;
    if (digits == end || *digits == '+' || *digits == '-')
        return false;
    T read{};
    std::from_chars_result result{};
    if constexpr (std::is_floating_point_v<T>) {
        // "%f" reads hexadecimal floats too ("0x1A" is 26).
        const bool hex = end - digits > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') &&
                         (std::isxdigit(static_cast<unsigned char>(digits[2])) != 0 ||
                          (digits[2] == '.' && end - digits > 3 &&
                           std::isxdigit(static_cast<unsigned char>(digits[3])) != 0));
        const char* const start = hex ? digits + 2 : digits;
        result = hex ? std::from_chars(start, end, read, std::chars_format::hex) : std::from_chars(start, end, read);
        // Too small for a float is 0, as sscanf reads it ("1e-50"); too
        // large has no defined value.
        if (result.ec == std::errc::result_out_of_range && belowOne(start, result.ptr, hex))
            read = 0;
        else if (result.ec != std::errc() || !std::isfinite(read))
            return false;
        if (negative)
            read = -read;
    } else {
        // A minus sign is the number's own: from_chars reads it, and so
        // "-2147483648" fits.
        result = std::from_chars(negative ? digits - 1 : digits, end, read);
        if (result.ec != std::errc())
            return false;
    }
    *value = read;
    *used = static_cast<std::size_t>(result.ptr - text.data());
    return true;
}

// Whether only white space follows `used`.
bool nothingAfter(std::string_view text, std::size_t used)
{
    for (; used < text.size(); ++used)
        if (!isBlank(text[used]))
            return false;
    return true;
}

template <class T>
std::string shown(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return shortNumber(value);
    else
        return std::to_string(value);
}

// Notes that sscanf stopped before the text ended.
void noteIgnoredText(std::string_view text, std::size_t used, const std::string& read, std::string* note)
{
    if (note != nullptr && !nothingAfter(text, used))
        appendWord(*note, "read as " + read + ", the text after it ignored", "; ");
}

template <class T>
bool parseNumber(const char* text, T* value, std::string* note)
{
    if (note != nullptr)
        note->clear();
    if (text == nullptr || value == nullptr)
        return false;
    const std::string_view view(text);
    T read{};
    std::size_t used = 0;
    if (!leadingNumber(view, &read, &used))
        return false;
    noteIgnoredText(view, used, shown(read), note);
    *value = read;
    return true;
}

} // namespace

bool parseBool(const char* text, bool* value, std::string* note)
{
    if (note != nullptr)
        note->clear();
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
    const std::string_view view(text);
    std::int32_t number = 0;
    std::size_t used = 0;
    if (!leadingNumber(view, &number, &used))
        return false;
    *value = number != 0;
    // Flags are written 0 or 1: any other number is read as sscanf reads
    // it, and told.
    if (note != nullptr && !nothingAfter(view, used))
        *note = "read as " + std::to_string(number) + ", the text after it ignored";
    if (note != nullptr && number != 0 && number != 1)
        appendWord(*note, std::string("a flag is 0 or 1, ") + std::to_string(number) + " read as true", "; ");
    return true;
}

bool parseInt(const char* text, std::int32_t* value, std::string* note)
{
    return parseNumber(text, value, note);
}

bool parseUInt(const char* text, std::uint32_t* value, std::string* note)
{
    return parseNumber(text, value, note);
}

bool parseFloat(const char* text, float* value, std::string* note)
{
    return parseNumber(text, value, note);
}

std::size_t parseFloats(const char* text, float* values, std::size_t count, std::string* note)
{
    if (note != nullptr)
        note->clear();
    if (text == nullptr || values == nullptr)
        return 0;
    // "%f%f...": each number starts where the one before stopped.
    const std::string_view view(text);
    std::size_t used = 0;
    std::size_t read = 0;
    std::string shownValues;
    for (; read < count; ++read) {
        std::size_t length = 0;
        if (!leadingNumber(view.substr(used), &values[read], &length))
            return read;
        used += length;
        appendWord(shownValues, shortNumber(values[read]));
    }
    noteIgnoredText(view, used, shownValues, note);
    return read;
}

bool parseFloatPair(const char* text, float* x, float* y, std::string* note)
{
    float pair[2] = {};
    if (x == nullptr || y == nullptr || parseFloats(text, pair, 2, note) != 2) {
        if (note != nullptr)
            note->clear();
        return false;
    }
    *x = pair[0];
    *y = pair[1];
    return true;
}

bool parseHex(const char* text, std::uint32_t* value, std::string* note)
{
    if (note != nullptr)
        note->clear();
    if (text == nullptr || value == nullptr)
        return false;
    // "%lx": white space, a sign, "0x" when hexadecimal digits follow it.
    const std::string_view view(text);
    std::size_t at = 0;
    while (at < view.size() && isBlank(view[at]))
        ++at;
    if (at < view.size() && view[at] == '+')
        ++at;
    if (view.size() - at > 2 && view[at] == '0' && (view[at + 1] == 'x' || view[at + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(view[at + 2])) != 0)
        at += 2;
    std::uint32_t read = 0;
    const char* const end = view.data() + view.size();
    const std::from_chars_result result = std::from_chars(view.data() + at, end, read, 16);
    if (result.ec != std::errc())
        return false; // no digits, a sign "-" sscanf would wrap, or past 32 bits
    char shownValue[16];
    std::snprintf(shownValue, sizeof shownValue, "0x%x", static_cast<unsigned>(read));
    noteIgnoredText(view, static_cast<std::size_t>(result.ptr - view.data()), shownValue, note);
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
