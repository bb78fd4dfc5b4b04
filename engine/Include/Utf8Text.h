#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Free functions over UTF-8 byte strings, by code point rather than by byte.
// Well-formed means: 01-7F; C2-DF + 1; E0-EF + 2; F0-F4 + 3 continuation
// bytes (80-BF), with no overlong form, no surrogate (ED A0-BF) and nothing
// past U+10FFFF (E0 needs A0-BF next, F0 90-BF, F4 80-8F). Functions that
// expect well-formed text take a malformed byte as one code point of its
// own and never read past the terminator.
namespace Utf8Text {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

bool isValid(const char* text);
// The byte offset of the first malformed sequence; npos when there is none.
std::size_t firstInvalid(const char* text);
// Each byte taken as Latin-1; the result replaces `out`.
void fromLatin1(const char* text, std::string& out);
// `text` when well-formed, else its Latin-1 conversion.
std::string toUtf8(const char* text);

std::size_t length(const char* text);
// Bytes taken by the first n code points (stops at the end).
std::size_t byteOffset(const char* text, std::size_t n);
// Code points starting within the first `byteCount` bytes.
std::size_t countCodepoints(const char* text, std::size_t byteCount);

// The code point at `index`; empty at or past the end.
void charAt(const std::string& text, std::string& out, std::size_t index);
// The first min(n, length) code points.
void left(std::size_t n, const std::string& text, std::string& out);
// Inserts before the code point at `index` (at the end past it), or with
// `overwrite` replaces as many code points as `text` has, at most to the end.
void insert(std::string& target, const char* text, std::size_t index, bool overwrite);
void eraseRange(std::string& target, std::size_t index, std::size_t count);
void append(std::string& target, const char* text);

// Code point indices, or npos.
std::size_t find(const char* needle, const char* text);
std::size_t findFirstOf(const char* set, const char* text);
std::size_t findFirstNotOf(const char* set, const char* text);

// A-Z and the Latin-1 capitals U+00C0-U+00DE (but U+00D7) to lower case.
void toLower(std::string& text);
// One code point per sequence; a malformed byte decodes as U+FFFD.
void decode(const std::string& text, std::vector<std::uint32_t>& out);

} // namespace Utf8Text
