#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The number and boolean forms of every XML file the system reads and writes.

// "true" and "false" in any case, or an integer read as sscanf "%d" reads it
// (non-zero is true). Returns false, leaving *value alone, for anything else.
bool parseBool(const char* text, bool* value);
// Numbers as sscanf reads "%d", "%u", "%f" and "%f %f" (so "12" is a float
// and "-3 apples" the integer -3). Each returns false, leaving *value alone,
// when the text does not start with the number.
bool parseInt(const char* text, std::int32_t* value);
bool parseUInt(const char* text, std::uint32_t* value);
bool parseFloat(const char* text, float* value);
bool parseFloatPair(const char* text, float* x, float* y);

// Splits at every delimiter, keeping empty pieces; an empty text gives none.
std::vector<std::string> splitString(const char* text, char delimiter);
void splitStringInto(std::vector<std::string>& out, const char* text, char delimiter);

// The text with control characters shown as "\xNN": names that come from
// files, data or players can never forge a log line.
std::string printable(std::string_view text);

// Appends the word to a list, after the separator unless the list is still
// empty.
void appendWord(std::string& list, std::string_view word, std::string_view separator = " ");

// Drops blanks, tabs and carriage returns at both ends (not line feeds).
void trimString(std::string& text);
// ASCII letters only.
void toLowerCase(std::string& text);
// Turns each backslash-n pair into a line feed; no other escapes exist.
void unescapeNewlines(char* text);
// Returns how many commas became blanks.
int commasToSpaces(std::string& text);

// Print into sharedTextBuffer() and return it. The text stays valid until the
// next formatting call on the same thread: copy it to keep it.
const char* formatInt(std::int32_t value);        // "%d"
const char* formatUInt(std::uint32_t value);      // "%u"
const char* formatFloat(float value);             // "%.3f"
const char* formatVector2(float x, float y);      // "%.3f %.3f"

// 512 bytes, one per thread, so the save writer and the main thread never
// overwrite each other's text.
constexpr std::size_t kSharedTextBufferSize = 512;
char* sharedTextBuffer();
