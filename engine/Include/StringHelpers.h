#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The number and boolean forms of every XML file the system reads and writes.

// "true" and "false" in any case, or the integer 0 or 1 as parseInt reads
// it. Returns false, leaving *value alone, for anything else ("-1", "2",
// "1e30" and " true" included).
bool parseBool(const char* text, bool* value);
// Numbers in the forms sscanf's "%d", "%u" and "%f" read ("12", "+5", "-3",
// "0.5", ".5", "1.0e-3"; "12" is a float too), white space around them
// allowed, but strictly: the whole text is the one number and it fits its
// type. Trailing text ("12px", "1e30" as an integer), a sign on an unsigned
// number, a value past the type's range and, for floats, "nan", "inf" and
// anything that rounds to infinity or underflows are refused. Each returns
// false, leaving *value alone, when the text is not such a number.
bool parseInt(const char* text, std::int32_t* value);
bool parseUInt(const char* text, std::uint32_t* value);
bool parseFloat(const char* text, float* value);
// Two such floats with white space between them, and nothing else.
bool parseFloatPair(const char* text, float* x, float* y);
// A packed colour as "%lx" reads it: hexadecimal digits with or without
// "0x", at most 32 bits, and nothing else.
bool parseHex(const char* text, std::uint32_t* value);

// The magnitude past which a float that a file or a word list gives is a
// fault in the data, not a value, where nothing narrower bounds it: places,
// sizes, scales, angles and times of a game drawn on about a thousand units
// lie far inside, and products of two such numbers stay finite.
constexpr float kLargestDataNumber = 1.0e6f;

// Splits at every delimiter, keeping empty pieces; an empty text gives none.
std::vector<std::string> splitString(const char* text, char delimiter);
void splitStringInto(std::vector<std::string>& out, const char* text, char delimiter);
// The words between runs of white space (blanks, tabs, line breaks): none
// is empty, so a list written over several lines reads as one.
std::vector<std::string> splitWords(std::string_view text);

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

// A bound or a value as a log line shows it: whole numbers in full
// ("1000000"), others as "%g" ("0.5", "1e+30").
std::string shortNumber(double value);

// 512 bytes, one per thread, so the save writer and the main thread never
// overwrite each other's text.
constexpr std::size_t kSharedTextBufferSize = 512;
char* sharedTextBuffer();
