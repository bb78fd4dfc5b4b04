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

TEST(ParseBoolTest, UnderstoodTexts)
{
    struct Case { const char* text; bool expected; };
    const Case cases[] = {
        {"true", true}, {"FALSE", false}, {"tRuE", true}, {"1", true}, {"0", false}, {" 1", true},
        {"0\n", false}, {"+1", true},
    };
    for (const Case& c : cases) {
        bool value = !c.expected;
        EXPECT_TRUE(parseBool(c.text, &value)) << '"' << c.text << '"';
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
    }
}

TEST(ParseBoolTest, RejectedTextsKeepThePreviousValue)
{
    // A flag is written 0 or 1: other numbers and numbers with text after
    // them are faults in the data, never a way to say true.
    for (const char* text : {"", "yes", "on", "t", " true", "true ", "2", "-1", " 7", "12abc", "0x1", "1e30",
                             "1.0", "99999999999999999999", static_cast<const char*>(nullptr)}) {
        for (bool previous : {false, true}) {
            bool value = previous;
            EXPECT_FALSE(parseBool(text, &value)) << '"' << (text ? text : "null") << '"';
            EXPECT_EQ(value, previous);
        }
    }
}

// What every reader of a number from a file or a word list rests on: the
// forms the writers use read, with or without white space around them, and
// a word that is more or less than one number of the type is refused
// without touching the value.
TEST(ParseNumberTest, WholeWordsInRange)
{
    constexpr std::int32_t kUntouched = 4242;
    struct Case {
        const char* text;
        bool isInt, isUInt, isFloat;
        double expected; // when read
    };
    const Case cases[] = {
        {"12", true, true, true, 12},
        {"-3", true, false, true, -3},
        {"+5", true, true, true, 5},
        {"0", true, true, true, 0},
        {" \t7\r\n", true, true, true, 7},
        {"0.5", false, false, true, 0.5},
        {"-0.250", false, false, true, -0.25},
        {".5", false, false, true, 0.5},
        {"1.0e-3", false, false, true, 0.001},
        {"2147483647", true, true, true, 2147483647.0},
        {"-2147483648", true, false, true, -2147483648.0},
        {"2147483648", false, true, true, 2147483648.0},
        {"4294967295", false, true, true, 4294967295.0},
        {"4294967296", false, false, true, 4294967296.0},
        {"99999999999999999999", false, false, true, 1e20},
        {"1e30", false, false, true, 1e30},
        // junk after or inside the number
        {"12px", false, false, false, 0},
        {"-3 apples", false, false, false, 0},
        {"1 2", false, false, false, 0},
        {"0x1A", false, false, false, 0},
        {"1e", false, false, false, 0},
        {"1,5", false, false, false, 0},
        {"--1", false, false, false, 0},
        {"+-1", false, false, false, 0},
        {"-", false, false, false, 0},
        {"", false, false, false, 0},
        {" ", false, false, false, 0},
        {"abc", false, false, false, 0},
        // not finite, or past a float's range either way
        {"nan", false, false, false, 0},
        {"-nan", false, false, false, 0},
        {"inf", false, false, false, 0},
        {"-infinity", false, false, false, 0},
        {"1e39", false, false, false, 0},
        {"-1e309", false, false, false, 0},
        {"1e-50", false, false, false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t i = kUntouched;
        EXPECT_EQ(parseInt(c.text, &i), c.isInt) << '"' << c.text << '"';
        EXPECT_EQ(i, c.isInt ? static_cast<std::int32_t>(c.expected) : kUntouched) << '"' << c.text << '"';
        std::uint32_t u = kUntouched;
        EXPECT_EQ(parseUInt(c.text, &u), c.isUInt) << '"' << c.text << '"';
        EXPECT_EQ(u, c.isUInt ? static_cast<std::uint32_t>(c.expected) : std::uint32_t{kUntouched})
            << '"' << c.text << '"';
        float f = kUntouched;
        EXPECT_EQ(parseFloat(c.text, &f), c.isFloat) << '"' << c.text << '"';
        EXPECT_EQ(f, c.isFloat ? static_cast<float>(c.expected) : static_cast<float>(kUntouched))
            << '"' << c.text << '"';
    }
    std::int32_t i = 0;
    EXPECT_FALSE(parseInt(nullptr, &i));
    EXPECT_FALSE(parseInt("1", nullptr));
}

TEST(ParseNumberTest, PairsAndColours)
{
    struct Pair { const char* text; bool good; float x, y; };
    for (const Pair& c : {Pair{"1.5 -2", true, 1.5f, -2.0f}, Pair{" 100.000\t\n 200.000 ", true, 100.0f, 200.0f},
                          Pair{"3", false, 0, 0}, Pair{"1 2 3", false, 0, 0}, Pair{"1 nan", false, 0, 0},
                          Pair{"inf 1", false, 0, 0}, Pair{"1 2px", false, 0, 0}, Pair{"1e39 0", false, 0, 0},
                          Pair{"", false, 0, 0}}) {
        float x = 7.0f;
        float y = 7.0f;
        EXPECT_EQ(parseFloatPair(c.text, &x, &y), c.good) << '"' << c.text << '"';
        EXPECT_EQ(x, c.good ? c.x : 7.0f) << '"' << c.text << '"';
        EXPECT_EQ(y, c.good ? c.y : 7.0f) << '"' << c.text << '"';
    }
    struct Colour { const char* text; bool good; std::uint32_t value; };
    for (const Colour& c : {Colour{"0x80ffffff", true, 0x80FFFFFFu}, Colour{"FF00FF00", true, 0xFF00FF00u},
                            Colour{"0XaB", true, 0xABu}, Colour{" 0xffffffff\n", true, 0xFFFFFFFFu},
                            Colour{"0x100000000", false, 0}, Colour{"0xffgg", false, 0}, Colour{"-1", false, 0},
                            Colour{"0x", false, 0}, Colour{"0x-1", false, 0}, Colour{"", false, 0}}) {
        std::uint32_t value = 5u;
        EXPECT_EQ(parseHex(c.text, &value), c.good) << '"' << c.text << '"';
        EXPECT_EQ(value, c.good ? c.value : 5u) << '"' << c.text << '"';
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
