// What the puzzle boards share: the swaps that bring a board to a
// configuration (numbers that repeat included), the number lists read and
// written as their saved games hold them, the numbers read from item names,
// and a refusal's one log line.

#include "BoardSupport.h"

#include "LogManager.h"
#include "RollerBufferAppender.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Numbers = std::vector<std::int32_t>;

struct SwapCase {
    const char* name;
    Numbers have;
    Numbers wanted;
    bool reachable;
};

class SwapsTest : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SwapsTest, BringTheBoardToTheConfigurationOrRefuse)
{
    const SwapCase& c = GetParam();
    EXPECT_EQ(BoardSupport::isRearrangement(c.have, c.wanted), c.reachable);
    const auto swaps = BoardSupport::swapsTo(c.have, c.wanted);
    ASSERT_EQ(swaps.has_value(), c.reachable);
    if (!swaps)
        return;
    Numbers board = c.have;
    for (const auto& [i, j] : *swaps) {
        ASSERT_LT(i, j);
        ASSERT_LT(j, board.size());
        std::swap(board[i], board[j]);
    }
    EXPECT_EQ(board, c.wanted);
    // No swap more than a place needs: each one settles its first place.
    EXPECT_LE(swaps->size(), c.have.empty() ? 0 : c.have.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, SwapsTest,
    ::testing::Values(SwapCase{"AlreadyThere", {1, 2, 3}, {1, 2, 3}, true},
                      SwapCase{"Empty", {}, {}, true},
                      SwapCase{"Reversed", {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}, true},
                      SwapCase{"OneStepRound", {4, 1, 2, 3}, {1, 2, 3, 4}, true},
                      // A later place that already holds its own number is left alone.
                      SwapCase{"RepeatedNumbers", {2, 1, 2, 1, 3}, {1, 2, 1, 2, 3}, true},
                      SwapCase{"AllAlike", {7, 7, 7}, {7, 7, 7}, true},
                      SwapCase{"OtherNumbers", {1, 2, 3}, {1, 2, 4}, false},
                      SwapCase{"RepeatCountDiffers", {1, 1, 2}, {1, 2, 2}, false},
                      SwapCase{"Shorter", {1, 2, 3}, {1, 2}, false},
                      SwapCase{"Longer", {1, 2}, {1, 2, 2}, false}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

TEST(BoardSupportTest, NumberListsReadAsTheyAreWritten)
{
    const Numbers values{0, -3, 12, std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max()};
    const std::string text = BoardSupport::joinNumbers(values);
    EXPECT_EQ(text, "0 -3 12 -2147483648 2147483647");
    Numbers read{9, 9};
    EXPECT_TRUE(BoardSupport::readNumbers("BoardSupportTest", text.c_str(), "numbers", &read));
    EXPECT_EQ(read, values);
    EXPECT_EQ(BoardSupport::joinNumbers({}), "");
}

TEST(BoardSupportTest, AWordThatIsNoNumberReadsAsZeroAndIsReported)
{
    Numbers read;
    EXPECT_FALSE(BoardSupport::readNumbers("BoardSupportTest", "4 four 6", "numbers", &read));
    EXPECT_EQ(read, (Numbers{4, 0, 6}));
    // A second read replaces the first, never appends to it.
    EXPECT_TRUE(BoardSupport::readNumbers("BoardSupportTest", "", "numbers", &read));
    EXPECT_TRUE(read.empty());
}

TEST(BoardSupportTest, SavedTextsKeepTheirElementWhenEmpty)
{
    TiXmlElement board("board");
    BoardSupport::appendText(&board, "notify-item", "");
    BoardSupport::appendText(&board, "cell-width", BoardSupport::formatFloat(16.0f));
    BoardSupport::appendText(&board, "offset", BoardSupport::formatFloat(-1.25f));
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    board.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()),
              "<board><notify-item></notify-item><cell-width>16.000</cell-width><offset>-1.250</offset></board>");
}

struct NameCase {
    const char* text;
    bool trailing;                // trailingNumber reads it
    std::int32_t trailingValue;
    bool pair;                    // numberPair reads it
    std::int32_t first;
    std::int32_t second;
};

// A name's numbers read only when they are whole numbers and nothing more:
// what does not read leaves the values as they were.
TEST(BoardSupportTest, NamesGiveTheirNumbersOnlyWhenWhole)
{
    const NameCase cases[] = {
        {"x_2", true, 2, false, 0, 0},
        {"lt_ring_12", true, 12, false, 0, 0},
        {"x_-1", true, -1, false, 0, 0},
        {"x_0", true, 0, false, 0, 0},
        {"3_4", true, 4, true, 3, 4},
        {"0_0", true, 0, true, 0, 0},
        {"-2_7", true, 7, true, -2, 7},
        {"x_2147483647", true, 2147483647, false, 0, 0},
        {"x_-2147483648", true, -2147483648LL, false, 0, 0},
        {"x_2147483648", false, 0, false, 0, 0}, // past the range
        {"x_2x", false, 0, false, 0, 0},
        {"x_ 2", false, 0, false, 0, 0},
        {"x_+2", false, 0, false, 0, 0},
        {"x_2 ", false, 0, false, 0, 0},
        {"x_", false, 0, false, 0, 0},
        {"x", false, 0, false, 0, 0},
        {"", false, 0, false, 0, 0},
        {"_", false, 0, false, 0, 0},
        {"_5", true, 5, false, 0, 0},
        {"3_4_5", true, 5, false, 0, 0},
        {"a_3_4", true, 4, false, 0, 0},
        {"3_", false, 0, false, 0, 0},
        {"3__4", true, 4, false, 0, 0},
        {" 3_4", true, 4, false, 0, 0},
        {"3_4x", false, 0, false, 0, 0},
        {"3x_4", true, 4, false, 0, 0},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        std::int32_t value = 99;
        EXPECT_EQ(BoardSupport::trailingNumber(c.text, &value), c.trailing);
        EXPECT_EQ(value, c.trailing ? c.trailingValue : 99);
        EXPECT_EQ(BoardSupport::trailingNumber(c.text), c.trailing ? c.trailingValue : 0);
        std::int32_t first = 98;
        std::int32_t second = 97;
        EXPECT_EQ(BoardSupport::numberPair(c.text, &first, &second), c.pair);
        EXPECT_EQ(first, c.pair ? c.first : 98);
        EXPECT_EQ(second, c.pair ? c.second : 97);
    }
}

// A refusal is logged once, with the board and the file when there is one;
// the board stays broken.
TEST(BoardSupportTest, ARefusalIsLoggedOnceWithTheFile)
{
    qor::RollerBufferAppender* buffer = qor::LogManager::instance()->getBufferAppender();
    const auto lines = [buffer](const std::string& text) {
        int count = 0;
        for (const std::string& line : buffer->getLines())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    };
    buffer->clear();
    bool broken = false;
    BoardSupport::refuse(&broken, "BoardSupportTest", "test", "bs_board", "boards.xml", "no tiles");
    BoardSupport::refuse(&broken, "BoardSupportTest", "test", "bs_board", "boards.xml", "no notify item");
    EXPECT_TRUE(broken);
    EXPECT_EQ(lines("The test board is disabled: no tiles, board: bs_board, file: boards.xml"), 1);
    EXPECT_EQ(lines("no notify item"), 0);

    bool built = false;
    BoardSupport::refuse(&built, "BoardSupportTest", "test", "bs_other", "", "no tiles");
    EXPECT_TRUE(built);
    EXPECT_EQ(lines("no tiles, board: bs_other"), 1);
    EXPECT_EQ(lines("bs_other, file:"), 0);
}

// Numbers read within bounds as "%d" and "%f" read them, so no extreme
// wraps into them: 4294967295 is past an int, never -1, and NaN, infinities
// and words are never numbers at all. Text after the number is passed over
// and noted.
TEST(BoardSupportTest, NumbersWithinBoundsNeverWrapIntoThem)
{
    const struct {
        const char* text;
        bool whole;       // a whole number from -5 to 10000
        std::int32_t value;
        bool number;      // a number from -5 to 100000
    } cases[] = {
        {"7", true, 7, true},          {"-5", true, -5, true},         {"10000", true, 10000, true},
        {"10001", false, 0, true},     {"-6", false, 0, false},        {"2.5", true, 2, true},
        {"12px", true, 12, true},      {"1e3", true, 1, true},         {"2147483647", false, 0, false},
        {"4294967295", false, 0, false}, {"4294967297", false, 0, false}, {"1e30", true, 1, false},
        {"nan", false, 0, false},      {"inf", false, 0, false},       {"-inf", false, 0, false},
        {"word", false, 0, false},     {"", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        std::int32_t whole = 99;
        EXPECT_EQ(BoardSupport::wholeWithin(c.text, -5, 10000, &whole), c.whole);
        EXPECT_EQ(whole, c.whole ? c.value : 99);
        float number = 99.0f;
        EXPECT_EQ(BoardSupport::numberWithin(c.text, -5.0f, 100000.0f, &number), c.number);
        if (!c.number) {
            EXPECT_EQ(number, 99.0f);
        }
    }
    std::uint32_t count = 3;
    EXPECT_FALSE(BoardSupport::wholeWithin("-1", 0, 10, &count));
    EXPECT_EQ(count, 3u);
}

// The bounds of an element: an absent child keeps its value and is no
// fault; the first number out of bounds is the reason kept, naming its
// element and value; nothing is logged by the reads.
TEST(BoardSupportTest, BoundsKeepTheFirstFaultWithItsElement)
{
    TiXmlDocument document("board.xml");
    document.Parse("<board><columns>3</columns><rows>4294967295</rows><size>1e30</size><at>4 nan</at>"
                   "<list>1 2 x 4</list><blank>  </blank></board>");
    const qor::XmlFieldReader fields(document.RootElement());
    qor::RollerBufferAppender* buffer = qor::LogManager::instance()->getBufferAppender();
    buffer->clear();
    BoardSupport::Bounds bounds(fields);
    using Result = BoardSupport::Bounds::Result;
    std::uint32_t columns = 0;
    EXPECT_EQ(bounds.read("columns", &columns, 1, 10), Result::Read);
    EXPECT_EQ(columns, 3u);
    std::int32_t missing = 5;
    EXPECT_EQ(bounds.read("missing", &missing, 1, 10), Result::Absent);
    EXPECT_EQ(bounds.read("blank", &missing, 1, 10), Result::Empty);
    EXPECT_EQ(missing, 5);
    EXPECT_TRUE(bounds.good());
    std::int32_t rows = 2;
    EXPECT_EQ(bounds.read("rows", &rows, 1, 10), Result::Unreadable);
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(bounds.good());
    EXPECT_EQ(bounds.why(), "element: rows, value: \"4294967295\", wanted: a whole number of at least 1 and at most 10");
    float size = 1.0f;
    EXPECT_EQ(bounds.read("size", &size, 0.0f, 100.0f), Result::Unreadable);
    qor::Vector2 at(1.0f, 2.0f);
    EXPECT_EQ(bounds.read("at", &at, 0.0f, 100.0f), Result::Unreadable);
    EXPECT_EQ(at, qor::Vector2(1.0f, 2.0f));
    std::vector<std::int32_t> list = {9};
    EXPECT_FALSE(bounds.words("list", "1 2 x 4", &list, 0, 10));
    EXPECT_EQ(list, std::vector<std::int32_t>{9});
    EXPECT_EQ(bounds.why().rfind("element: rows,", 0), 0u);
    EXPECT_TRUE(buffer->getLines().empty());

    BoardSupport::Bounds words(fields);
    EXPECT_TRUE(words.words("list", "1 2 3", &list, 0, 10));
    EXPECT_EQ(list, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_FALSE(words.words("list", "1 2 x 4", &list, 0, 10));
    EXPECT_EQ(words.why(), "element: list, value: \"x\", wanted: a whole number of at least 0 and at most 10 (word 3)");
}

} // namespace
