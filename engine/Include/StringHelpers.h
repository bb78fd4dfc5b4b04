#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The number and boolean forms of every XML file the system reads and writes.

// Each reads the number and boolean forms as sscanf reads them and returns
// false, leaving *value alone, when the text is none. `note`, when given,
// is emptied, and tells what the read passed over that no writer writes:
// text after the number ("read as 5, the text after it ignored") or a flag
// that is neither 0 nor 1; a reader with an element and a file logs it.

// "true" and "false" in any case (the whole text), else the integer
// parseInt reads, non-zero meaning true: "2" and "-3" are true, "1abc"
// true, "0x1" false; " true" and "yes" are refused.
bool parseBool(const char* text, bool* value, std::string* note = nullptr);
// Numbers as "%d", "%u" and "%f" read them: white space skipped, a sign,
// the longest number form ("12", "+5", "-3", ".5", "1.0e-3", "0x1A" for a
// float), the text after it ignored ("5abc" is 5, "0.5f" is 0.5). Refused:
// no digits, a value past the type's range (C gives it no defined value),
// a minus sign on an unsigned number (sscanf wraps it) and, for floats,
// "nan", "inf" and anything that rounds to infinity or underflows.
bool parseInt(const char* text, std::int32_t* value, std::string* note = nullptr);
bool parseUInt(const char* text, std::uint32_t* value, std::string* note = nullptr);
bool parseFloat(const char* text, float* value, std::string* note = nullptr);
// Two such floats as "%f%f" reads them: the second starts where the first
// stopped, white space between them skipped.
bool parseFloatPair(const char* text, float* x, float* y, std::string* note = nullptr);
// Up to `count` floats as "%f%f..." reads them: how many were read, each
// set as it is read; the note only when all were.
std::size_t parseFloats(const char* text, float* values, std::size_t count, std::string* note = nullptr);
// A packed colour as "%lx" reads it: hexadecimal digits with or without
// "0x", at most 32 bits.
bool parseHex(const char* text, std::uint32_t* value, std::string* note = nullptr);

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
