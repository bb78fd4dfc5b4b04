#include "StringHelpers.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

// Numbers in files never follow the process's locale: under a comma decimal
// point (LC_NUMERIC=de_DE.UTF-8) sscanf would stop at the '.' of "0.750".
// The C locale is made current on this thread for the one read.
class CNumbers {
public:
    CNumbers() : mPrevious(cLocale() != locale_t(0) ? uselocale(cLocale()) : locale_t(0)) {}
    ~CNumbers()
    {
        if (mPrevious != locale_t(0))
            uselocale(mPrevious);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return locale;
    }
    locale_t mPrevious;
};

// "%.3f" as the C locale prints it.
char* formatFixed3(char* out, char* end, float value)
{
    const std::to_chars_result result = std::to_chars(out, end, value, std::chars_format::fixed, 3);
    return result.ec == std::errc() ? result.ptr : out;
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
    std::int32_t number = 0;
    if (parseInt(text, &number)) {
        *value = number != 0;
        return true;
    }
    return false;
}

bool parseInt(const char* text, std::int32_t* value)
{
    int read = 0;
    if (text == nullptr || value == nullptr || std::sscanf(text, "%d", &read) != 1)
        return false;
    *value = read;
    return true;
}

bool parseUInt(const char* text, std::uint32_t* value)
{
    unsigned read = 0;
    if (text == nullptr || value == nullptr || std::sscanf(text, "%u", &read) != 1)
        return false;
    *value = read;
    return true;
}

bool parseFloat(const char* text, float* value)
{
    float read = 0.0f;
    const CNumbers numbers;
    if (text == nullptr || value == nullptr || std::sscanf(text, "%f", &read) != 1)
        return false;
    *value = read;
    return true;
}

bool parseFloatPair(const char* text, float* x, float* y)
{
    float a = 0.0f;
    float b = 0.0f;
    const CNumbers numbers;
    if (text == nullptr || x == nullptr || y == nullptr || std::sscanf(text, "%f %f", &a, &b) != 2)
        return false;
    *x = a;
    *y = b;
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
