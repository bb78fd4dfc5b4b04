/*
 * Pins down the behaviour of the Utf8Text functions with small tables of byte strings and their
 * expected results. The tests share no state, so they can run in any order. Expected values
 * distinguish bytes from code points: positions returned by the searches and taken by the editing
 * calls count code points, while byteOffset and firstInvalid answer in bytes. Several cases feed
 * text that is not valid UTF-8, to fix when it is converted from Latin-1 and when it is kept as it
 * stands.
 */
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Utf8Test, Validity)
{
    // A row with valid false and no firstInvalid states no offset, so just isValid is checked for
    // it.
    struct Case { const char* text; bool valid; std::size_t firstInvalid = Utf8Text::npos; };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},             // lone lead byte at the end
        {"\xC3" "A", false},         // lead byte without continuation
        {"\xC0\x80", false},         // overlong
        {"\xC1\xBF", false},
        {"\xF5\x80\x80\x80", false}, // above F4
        {"\xFF", false},
        {"\x80", false},             // stray continuation
        {"\xE2\x82", false},         // truncated at the end
        {"\xF0\x9F\x98", false},
        // Overlong three- and four-byte forms, surrogates, past U+10FFFF.
        {"ab\xE0\x80\x80", false, 2},
        {"\xE0\xA0\x80", true},
        {"a\xED\xA0\x80", false, 1},
        {"\xED\x9F\xBF", true},
        {"\xF0\x80\x80\x80", false, 0},
        {"\xF0\x90\x80\x80", true},
        {"\xC3\xA9\xF4\x90\x80\x80", false, 2},
        {"\xF4\x8F\xBF\xBF", true},
        {"x\xAA", false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8Text::isValid(c.text), c.valid) << "case " << (&c - cases);
        // Valid rows are checked too: their default npos is the expected answer for text without a
        // bad byte.
        if (c.firstInvalid != Utf8Text::npos || c.valid) {
            EXPECT_EQ(Utf8Text::firstInvalid(c.text), c.firstInvalid) << "case " << (&c - cases);
        }
    }
}

TEST(Utf8Test, Latin1Conversion)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {{"\xE9", "\xC3\xA9"}, {"\xA0", "\xC2\xA0"}, {"a\xFF", "a\xC3\xBF"}, {"", ""}};
    for (const Case& c : cases) {
        // Starts non-empty to show that fromLatin1 replaces the old content instead of appending
        // to it.
        std::string out = "old";
        Utf8Text::fromLatin1(c.in, out);
        EXPECT_EQ(out, c.out);
    }
    EXPECT_EQ(Utf8Text::toUtf8("caf\xE9"), "caf\xC3\xA9");
    // Already valid UTF-8 passes through unchanged. Converting it again would turn each of the two
    // bytes of the last character into two bytes of its own.
    EXPECT_EQ(Utf8Text::toUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
}

TEST(Utf8Test, CountingAndOffsets)
{
    // Bytes: A at 0, the two-byte character at 1 and 2, B at 3. The literal is split because B is
    // a hex digit and would otherwise be read as part of the \xA9 escape.
    const char* text = "A\xC3\xA9" "B";
    EXPECT_EQ(Utf8Text::length(text), 3u);
    EXPECT_EQ(Utf8Text::byteOffset(text, 2), 3u);
    EXPECT_EQ(Utf8Text::byteOffset(text, 99), 4u);
    // The second argument is a length in bytes: the first three bytes hold two whole code points.
    EXPECT_EQ(Utf8Text::countCodepoints(text, 3), 2u);
    EXPECT_EQ(Utf8Text::countCodepoints(text, 2), 2u); // the sequence starting at byte 1
    std::string out;
    Utf8Text::charAt(text, out, 1);
    EXPECT_EQ(out, "\xC3\xA9");
    // Index 3 is one past the last character, so out must be emptied rather than keep the previous
    // result.
    Utf8Text::charAt(text, out, 3);
    EXPECT_EQ(out, "");
    Utf8Text::left(2, text, out);
    EXPECT_EQ(out, "A\xC3\xA9");
    Utf8Text::left(10, text, out);
    EXPECT_EQ(out, text);
}

// Malformed bytes count as one code point each and nothing reads past the end.
TEST(Utf8Test, MalformedInputStaysInBounds)
{
    const std::vector<std::string> inputs = {"\xC3", "ab\xE2\x82", "\xF0\x9F\x98", "\xF5\x80", "\xC0\x80", "x\xFF"};
    for (const std::string& s : inputs) {
        // A heap copy of exactly the bytes and the terminator, so ASan sees any overread.
        std::vector<char> exact(s.begin(), s.end());
        exact.push_back('\0');
        const char* text = exact.data();
        // A damaged sequence may not count for more code points than it has bytes.
        EXPECT_LE(Utf8Text::length(text), s.size());
        EXPECT_EQ(Utf8Text::byteOffset(text, 100), s.size());
        std::vector<std::uint32_t> decoded;
        Utf8Text::decode(s, decoded);
        EXPECT_FALSE(decoded.empty());
        std::string lower = s;
        Utf8Text::toLower(lower);
        EXPECT_EQ(lower.size(), s.size());
        // The first input is just the needle's first byte, so a match here would mean the
        // terminator was ignored.
        EXPECT_EQ(Utf8Text::find("\xC3\xA9", text), Utf8Text::npos);
    }
    std::vector<std::uint32_t> decoded;
    Utf8Text::decode("a\xC3", decoded);
    // The cut-off lead byte decodes to U+FFFD, the replacement character.
    EXPECT_EQ(decoded, (std::vector<std::uint32_t>{'a', 0xFFFD}));
}

TEST(Utf8Test, Decode)
{
    struct Case { const char* text; std::vector<std::uint32_t> expected; };
    const Case cases[] = {
        {"\xE2\x82\xAC", {0x20AC}},
        {"A\xC3\xA9", {'A', 0xE9}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> out;
        Utf8Text::decode(c.text, out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(Utf8Test, LowerCase)
{
    struct Case { std::string in, out; };
    // Capitals C3 80 to C3 9E gain 0x20 in their second byte, so 89 becomes A9. C3 97 is the
    // multiplication sign and has no lower case; C3 9F is lower case already. In the last row the
    // lone lead byte stays and the A after it is still lowered.
    const Case cases[] = {
        {"\xC3\x89", "\xC3\xA9"}, {"AZ", "az"}, {"\xC3\x97", "\xC3\x97"}, {"\xC3\x9F", "\xC3\x9F"},
        {"\xC3\x80\xC3\x9E", "\xC3\xA0\xC3\xBE"}, {"\xC3" "A", "\xC3" "a"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        Utf8Text::toLower(s);
        EXPECT_EQ(s, c.out);
    }
}

TEST(Utf8Test, Editing)
{
    std::string s = "ab\xC3\xA9" "cd"; // five code points
    // With true the new text overwrites: X takes the place of d, code point 4 at byte 5, and Y
    // extends the string.
    Utf8Text::insert(s, "XY", 4, true);
    EXPECT_EQ(s, "ab\xC3\xA9" "cXY");
    s = "abc";
    Utf8Text::insert(s, "\xE9", 1, false); // Latin-1 converted first
    EXPECT_EQ(s, "a\xC3\xA9" "bc");
    // A position past the end appends.
    Utf8Text::insert(s, "!", 99, false);
    EXPECT_EQ(s, "a\xC3\xA9" "bc!");
    // Takes out code points 1 and 2, which are three bytes: the two-byte character and the b.
    Utf8Text::eraseRange(s, 1, 2);
    EXPECT_EQ(s, "ac!");
    Utf8Text::eraseRange(s, 2, 50);
    EXPECT_EQ(s, "ac");
    Utf8Text::append(s, "\xFC");
    EXPECT_EQ(s, "ac\xC3\xBC");
}

TEST(Utf8Test, Searching)
{
    const char* text = "x\xC3\xA9y\xC3\xA9";
    EXPECT_EQ(Utf8Text::find("\xC3\xA9", text), 1u);
    // The y lies at byte 3 but is code point 2.
    EXPECT_EQ(Utf8Text::find("y", text), 2u);
    EXPECT_EQ(Utf8Text::find("\xE9y", text), 1u); // needle converted from Latin-1
    EXPECT_EQ(Utf8Text::find("z", text), Utf8Text::npos);
    EXPECT_EQ(Utf8Text::findFirstOf("zy", text), 2u);
    EXPECT_EQ(Utf8Text::findFirstOf("z", text), Utf8Text::npos);
    EXPECT_EQ(Utf8Text::findFirstNotOf("abc", "\xC3\xA9" "a"), 0u);
    // Both characters begin with C3, so they must be compared whole. The second one is the first
    // not in the set.
    EXPECT_EQ(Utf8Text::findFirstNotOf("a\xC3\xA9", "\xC3\xA9\xC3\xB6"), 1u);
    EXPECT_EQ(Utf8Text::findFirstNotOf("ab", "abba"), Utf8Text::npos);
}

} // namespace
