// What the puzzle boards share: the swaps that bring a board to a
// configuration (numbers that repeat included), and the number lists read
// and written as their saved games hold them.

#include "BoardSupport.h"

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

} // namespace
