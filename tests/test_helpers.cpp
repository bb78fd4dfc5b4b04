#include "CallbackManager.h"
#include "Assert.h"
#include "LogManager.h"
#include "RollerBufferAppender.h"
#include "Random.h"
#include "StringHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

// Flags read as the boolean reader of the number forms reads them: the
// words in any case as the whole text, else the integer sscanf's "%d" reads
// (blanks before it skipped, a sign allowed, the text after it ignored),
// non-zero meaning true. What a writer never writes (text after the number,
// a number other than 0 or 1) is read and noted, for the reader to warn.
TEST(ParseBoolTest, TextsAreReadAsTheIntegerTheyStartWith)
{
    struct Case {
        const char* text;
        bool expected;
        const char* note; // what the note says, "" for none
    };
    const Case cases[] = {
        {"true", true, ""},
        {"FALSE", false, ""},
        {"True", true, ""},
        {"tRuE", true, ""},
        {"1", true, ""},
        {"0", false, ""},
        {"-0", false, ""},
        {"+1", true, ""},
        {"00", false, ""},
        {"\t1\n", true, ""},
        {"2", true, "a flag is 0 or 1, 2 read as true"},
        {"-1", true, "a flag is 0 or 1, -1 read as true"},
        {"-3", true, "a flag is 0 or 1, -3 read as true"},
        {" 7", true, "a flag is 0 or 1, 7 read as true"},
        {"12abc", true, "read as 12, the text after it ignored; a flag is 0 or 1, 12 read as true"},
        {"1abc", true, "read as 1, the text after it ignored"},
        {"0x1", false, "read as 0, the text after it ignored"},
        {"1.0", true, "read as 1, the text after it ignored"},
        {"1e30", true, "read as 1, the text after it ignored"},
    };
    for (const Case& c : cases) {
        for (bool previous : {false, true}) {
            bool value = previous;
            std::string note = "stale";
            EXPECT_TRUE(parseBool(c.text, &value, &note)) << '"' << c.text << '"';
            EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
            EXPECT_EQ(note, c.note) << '"' << c.text << '"';
            bool plain = previous;
            EXPECT_TRUE(parseBool(c.text, &plain)) << '"' << c.text << '"';
            EXPECT_EQ(plain, c.expected) << '"' << c.text << '"';
        }
    }
}

TEST(ParseBoolTest, RejectedTextsKeepThePreviousValue)
{
    // Neither a whole word nor a number at the start; or a number past an
    // integer's range, which sscanf leaves undefined.
    for (const char* text : {"", "yes", "on", "t", " true", "true ", "x1", "-", "+-1", "--1", "99999999999999999999",
                             static_cast<const char*>(nullptr)}) {
        for (bool previous : {false, true}) {
            bool value = previous;
            std::string note = "stale";
            EXPECT_FALSE(parseBool(text, &value, &note)) << '"' << (text ? text : "null") << '"';
            EXPECT_EQ(value, previous);
            EXPECT_EQ(note, "");
        }
    }
}

// Numbers read as sscanf's "%d", "%u" and "%f" read them: blanks before the
// number skipped, a sign, the longest number form, the text after it
// ignored and noted. What sscanf leaves undefined or a writer never means
// is refused without touching the value: no digits, a value past the
// type's range, a minus sign on an unsigned number (which sscanf wraps),
// and for floats nan, infinity and what rounds to them or underflows.
TEST(ParseNumberTest, TheNumberAtTheStartIsReadAndTheRestNoted)
{
    constexpr std::int32_t kUntouched = 4242;
    enum Read : int { None = 0, Int = 1, UInt = 2, Float = 4, All = 7 };
    struct Case {
        const char* text;
        int read;          // which types read it
        double asInt;      // the value as an integer, when read
        double asFloat;    // the value as a float, when read
        bool noted;        // text after the number, as an integer
        bool notedAsFloat; // the same, as a float
    };
    const Case cases[] = {
        {"12", All, 12, 12, false, false},
        {"-3", Int | Float, -3, -3, false, false},
        {"+5", All, 5, 5, false, false},
        {"0", All, 0, 0, false, false},
        {" \t7\r\n", All, 7, 7, false, false},
        {"0.5", All, 0, 0.5, true, false},
        {"-0.250", Int | Float, 0, -0.25, true, false},
        {".5", Float, 0, 0.5, false, false},
        {"1.0e-3", All, 1, 0.001, true, false},
        {"2147483647", All, 2147483647.0, 2147483647.0, false, false},
        {"-2147483648", Int | Float, -2147483648.0, -2147483648.0, false, false},
        {"2147483648", UInt | Float, 2147483648.0, 2147483648.0, false, false},
        {"4294967295", UInt | Float, 4294967295.0, 4294967295.0, false, false},
        {"4294967296", Float, 0, 4294967296.0, false, false},
        {"99999999999999999999", Float, 0, 1e20, false, false},
        {"1e30", All, 1, 1e30, true, false},
        // text after the number
        {"5abc", All, 5, 5, true, true},
        {"12px", All, 12, 12, true, true},
        {"0.5f", All, 0, 0.5, true, true},
        {"-3 apples", Int | Float, -3, -3, true, true},
        {"1 2", All, 1, 1, true, true},
        {"0x1A", All, 0, 26, true, false},
        {"1e", All, 1, 1, true, true},
        {"1,5", All, 1, 1, true, true},
        // no number at the start
        {"--1", None, 0, 0, false, false},
        {"+-1", None, 0, 0, false, false},
        {"- 1", None, 0, 0, false, false},
        {"-", None, 0, 0, false, false},
        {"", None, 0, 0, false, false},
        {" ", None, 0, 0, false, false},
        {"abc", None, 0, 0, false, false},
        {"x1", None, 0, 0, false, false},
        // not finite, or past a float's range either way
        {"nan", None, 0, 0, false, false},
        {"-nan", None, 0, 0, false, false},
        {"inf", None, 0, 0, false, false},
        {"-infinity", None, 0, 0, false, false},
        {"1e39", Int | UInt, 1, 0, true, false},
        {"-1e309", Int, -1, 0, true, false},
        // too small for a float: 0, as sscanf reads it
        {"1e-50", All, 1, 0, true, false},
        {"-1e-50", Int | Float, -1, 0, true, false},
        {"1e-400", All, 1, 0, true, false},
        {"0.00000000000000000000000000000000000000000000000001", All, 0, 0, true, false},
        {"0x1p-200", All, 0, 0, true, false},
        {"1e-45", All, 1, 1e-45, true, false}, // the least float there is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        std::string note;
        std::int32_t i = kUntouched;
        EXPECT_EQ(parseInt(c.text, &i, &note), (c.read & Int) != 0);
        EXPECT_EQ(i, (c.read & Int) != 0 ? static_cast<std::int32_t>(c.asInt) : kUntouched);
        EXPECT_EQ(!note.empty(), (c.read & Int) != 0 && c.noted) << note;
        std::uint32_t u = kUntouched;
        EXPECT_EQ(parseUInt(c.text, &u, &note), (c.read & UInt) != 0);
        EXPECT_EQ(u, (c.read & UInt) != 0 ? static_cast<std::uint32_t>(c.asInt) : std::uint32_t{kUntouched});
        EXPECT_EQ(!note.empty(), (c.read & UInt) != 0 && c.noted) << note;
        float f = kUntouched;
        EXPECT_EQ(parseFloat(c.text, &f, &note), (c.read & Float) != 0);
        EXPECT_EQ(f, (c.read & Float) != 0 ? static_cast<float>(c.asFloat) : static_cast<float>(kUntouched));
        EXPECT_EQ(!note.empty(), (c.read & Float) != 0 && c.notedAsFloat) << note;
    }
    std::string note;
    std::int32_t i = 0;
    EXPECT_TRUE(parseInt("5abc", &i, &note));
    EXPECT_EQ(note, "read as 5, the text after it ignored");
    float f = 0.0f;
    EXPECT_TRUE(parseFloat("0.5f", &f, &note));
    EXPECT_EQ(note, "read as 0.5, the text after it ignored");
    EXPECT_FALSE(parseInt(nullptr, &i));
    EXPECT_FALSE(parseInt("1", nullptr));
}

// "%f%f" for pairs (the second number starts where the first stopped) and
// "%lx" for colours, with or without "0x".
TEST(ParseNumberTest, PairsAndColours)
{
    struct Pair { const char* text; bool good; float x, y; bool noted; };
    for (const Pair& c : {Pair{"1.5 -2", true, 1.5f, -2.0f, false},
                          Pair{" 100.000\t\n 200.000 ", true, 100.0f, 200.0f, false},
                          Pair{"1-2", true, 1.0f, -2.0f, false}, Pair{"1 2 3", true, 1.0f, 2.0f, true},
                          Pair{"1 2px", true, 1.0f, 2.0f, true}, Pair{"3", false, 0, 0, false},
                          Pair{"1 nan", false, 0, 0, false}, Pair{"inf 1", false, 0, 0, false},
                          Pair{"1px 2", false, 0, 0, false}, Pair{"1e39 0", false, 0, 0, false},
                          Pair{"", false, 0, 0, false}}) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        float x = 7.0f;
        float y = 7.0f;
        std::string note;
        EXPECT_EQ(parseFloatPair(c.text, &x, &y, &note), c.good);
        EXPECT_EQ(x, c.good ? c.x : 7.0f);
        EXPECT_EQ(y, c.good ? c.y : 7.0f);
        EXPECT_EQ(!note.empty(), c.noted) << note;
    }
    struct Colour { const char* text; bool good; std::uint32_t value; bool noted; };
    const Colour colours[] = {
        {"0x80ffffff", true, 0x80FFFFFFu, false}, {"FF00FF00", true, 0xFF00FF00u, false},
        {"0XaB", true, 0xABu, false},             {" 0xffffffff\n", true, 0xFFFFFFFFu, false},
        {"0xffgg", true, 0xFFu, true},            {"0x", true, 0u, true},
        {"+ff", true, 0xFFu, false},              {"0x100000000", false, 0, false},
        {"-1", false, 0, false},                  {"gg", false, 0, false},
        {"", false, 0, false},
    };
    for (const Colour& c : colours) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        std::uint32_t value = 5u;
        std::string note;
        EXPECT_EQ(parseHex(c.text, &value, &note), c.good);
        EXPECT_EQ(value, c.good ? c.value : 5u);
        EXPECT_EQ(!note.empty(), c.noted) << note;
    }
}

TEST(SplitStringTest, KeepsEmptyPieces)
{
    using V = std::vector<std::string>;
    struct Case { const char* text; char delimiter; V expected; };
    const Case cases[] = {
        {"", ' ', {}},
        {"abc", ' ', {"abc"}},
        {" abc", ' ', {"", "abc"}},
        {"abc ", ' ', {"abc", ""}},
        {"a  b", ' ', {"a", "", "b"}},
        {"3x4", 'x', {"3", "4"}},
        {"scene.item.state", '.', {"scene", "item", "state"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitString(c.text, c.delimiter), c.expected) << '"' << c.text << '"';

    std::vector<std::string> reused = {"old"};
    splitStringInto(reused, "x y", ' ');
    EXPECT_EQ(reused, V({"x", "y"}));
}

TEST(TextRewriteTest, TrimUnescapeCommas)
{
    struct Trim { std::string in, out; };
    for (const Trim& c : {Trim{"\t a b \r", "a b"}, Trim{" \t\r ", ""}, Trim{"a\n", "a\n"}, Trim{"", ""}}) {
        std::string s = c.in;
        trimString(s);
        EXPECT_EQ(s, c.out);
    }
    struct Unescape { const char* in; const char* out; };
    for (const Unescape& c : {Unescape{"a\\nb", "a\nb"}, Unescape{"a\\t", "a\\t"}, Unescape{"\\\\n", "\\\n"},
                              Unescape{"\\n\\n", "\n\n"}, Unescape{"end\\", "end\\"}}) {
        std::vector<char> buffer(c.in, c.in + std::strlen(c.in) + 1);
        unescapeNewlines(buffer.data());
        EXPECT_STREQ(buffer.data(), c.out);
    }
    std::string commas = "1,2,,3";
    EXPECT_EQ(commasToSpaces(commas), 3);
    EXPECT_EQ(commas, "1 2  3");
    std::string mixed = "AbC\xC3\x89";
    toLowerCase(mixed);
    EXPECT_EQ(mixed, "abc\xC3\x89");
    // A list's separator goes only between words, as long as the list is
    // empty an empty word adds nothing, and a word may be the list's own text.
    std::string list;
    appendWord(list, "");
    appendWord(list, "alphabet soup");
    appendWord(list, "betamax", ", ");
    list.shrink_to_fit(); // the separator then moves the list
    appendWord(list, list, " + ");
    EXPECT_EQ(list, "alphabet soup, betamax + alphabet soup, betamax");
}

TEST(NumberFormTest, Forms)
{
    EXPECT_STREQ(formatFloat(2.0f), "2.000");
    EXPECT_STREQ(formatFloat(0.0004f), "0.000");
    EXPECT_STREQ(formatVector2(1.0f, -0.5f), "1.000 -0.500");
    EXPECT_STREQ(formatUInt(std::numeric_limits<std::uint32_t>::max()), "4294967295");
    EXPECT_STREQ(formatInt(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_STREQ(formatFloat(-std::numeric_limits<float>::max()),
                 "-340282346638528859811704183484516925440.000");
}

TEST(NumberFormTest, EachThreadHasItsOwnBuffer)
{
    const char* first = formatInt(1);
    EXPECT_EQ(formatInt(2), first); // same thread: the same buffer, overwritten
    const char* mine = formatInt(123);
    std::string theirs;
    std::thread other([&] {
        const char* text = formatInt(456);
        EXPECT_NE(text, mine);
        theirs = text;
    });
    other.join();
    EXPECT_STREQ(mine, "123");
    EXPECT_EQ(theirs, "456");
}

std::vector<std::string> gCalls;
void recordA(const char* p) { gCalls.push_back(std::string("A:") + (p ? p : "null")); }
void recordB(const char* p) { gCalls.push_back(std::string("B:") + (p ? p : "null")); }

TEST(CallbackManagerTest, RegisterReplaceAndCall)
{
    qor::CallbackManager& callbacks = *qor::CallbackManager::instance();
    gCalls.clear();
    callbacks.registerCallback("ActionShowHint", &recordA);
    callbacks.registerCallback("ActionShowHint", &recordB);
    EXPECT_TRUE(callbacks.hasCallback("ActionShowHint"));
    EXPECT_FALSE(callbacks.hasCallback("actionshowhint"));
    EXPECT_FALSE(callbacks.hasCallback(nullptr));
    callbacks.callCallback("x y", "ActionShowHint");
    callbacks.callCallback(nullptr, "ActionShowHint");
    callbacks.callCallback("", "ActionShowHint");
    // A name from data that nothing registered is bad data: one error line,
    // no assertion.
    static int assertions = 0;
    assertions = 0;
    qor::AssertHandler previous = qor::setAssertHandler([](const char*, const char*, int) { ++assertions; });
    callbacks.callCallback("ignored", "NoSuchCallback");
    qor::setAssertHandler(previous);
    EXPECT_EQ(assertions, 0);
    int logged = 0;
    if (qor::LogManager* log = qor::LogManager::instance(); log != nullptr && log->getBufferAppender() != nullptr)
        for (const std::string& line : log->getBufferAppender()->getLines())
            logged += line.find("Callback not registered, skipped: NoSuchCallback") != std::string::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(gCalls, std::vector<std::string>({"B:x y", "B:null", "B:"}));
    qor::CallbackManager::destroyInstance();
}

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::destroyInstance(); }
    Random& random = *Random::instance();
};

TEST_F(RandomTest, MatchesTheReferenceGenerator)
{
    random.seed(5489u);
    EXPECT_EQ(random.next(), 3499211612u);
    for (int i = 2; i < 10000; ++i)
        random.next();
    EXPECT_EQ(random.next(), 4123659995u);
}

TEST_F(RandomTest, ReseedingRestartsTheSequence)
{
    random.seed(42u);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 700; ++i) // past one regeneration of the state
        first.push_back(random.next());
    random.seed(42u);
    for (std::uint32_t expected : first)
        ASSERT_EQ(random.next(), expected);
    EXPECT_EQ(random.lastSeed(), 42u);
    EXPECT_TRUE(random.isSeeded());
}

TEST_F(RandomTest, Ranges)
{
    random.seed(7u);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(random.rangeInt(0, 1), 0);
        const std::int32_t wide = random.rangeInt(std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
        EXPECT_LT(wide, std::numeric_limits<std::int32_t>::max());
        const float f = random.rangeFloat(0.0f, 1.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
        const std::int32_t r = random.rangeInt(-3, 4);
        EXPECT_GE(r, -3);
        EXPECT_LT(r, 4);
    }
    // Equal bounds answer without drawing.
    random.seed(9u);
    EXPECT_EQ(random.rangeInt(5, 5), 5);
    EXPECT_EQ(random.rangeFloat(2.0f, 2.0f), 2.0f);
    const std::uint32_t afterNoDraw = random.next();
    random.seed(9u);
    EXPECT_EQ(random.next(), afterNoDraw);

    qor::AssertHandler previous = qor::setAssertHandler([](const char*, const char*, int) {});
    EXPECT_EQ(random.rangeInt(5, 1), 5);
    EXPECT_EQ(random.rangeFloat(3.0f, 1.0f), 3.0f);
    qor::setAssertHandler(previous);
}

} // namespace
