// Progress bars drawn by the real platform on SDL's offscreen driver: a
// linear bar and a circular bar, each half filled, are read back pixel by
// pixel.

#include "GUI/CircularProgressBar.h"
#include "GUI/LinearProgressBar.h"
#include "SolidSpriteRenderTest.h"

#include <vector>

using namespace qor;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;

// The linear bar covers x 16..80, y 16..32 and fills along X; the circular
// one covers x 16..80, y 48..112 and is wiped clockwise from the top middle,
// so at one half only its left half remains.
const char* kScene = R"(<scene><enabled>1</enabled><visible>1</visible><objects>
  <linear-progress-bar><id>linear</id><sprite-id>solid</sprite-id><progress-sprite>solid</progress-sprite>
    <hotspot>0 0</hotspot><position>16 16</position><size>64 16</size><blend-color>0xffff0000</blend-color>
    <background-visible>0</background-visible><progress-type>X</progress-type><initial-value>0.5</initial-value>
  </linear-progress-bar>
  <circular-progress-bar><id>circular</id><sprite-id>solid</sprite-id><progress-sprite>solid</progress-sprite>
    <hotspot>0 0</hotspot><position>16 48</position><size>64 64</size><blend-color>0xffff0000</blend-color>
    <background-visible>0</background-visible><initial-value>0.5</initial-value>
  </circular-progress-bar>
</objects></scene>)";

class ProgressRenderTest : public SolidSpriteRenderTest {
protected:
    void SetUp() override
    {
        SolidSpriteRenderTest::SetUp();
        gui::LinearProgressBar::registerSceneObjectType();
        gui::CircularProgressBar::registerSceneObjectType();
    }
};

TEST_F(ProgressRenderTest, HalfFilledBarsOfEachKindShowHalf)
{
    const std::vector<std::uint32_t> pixels = drawScene(kScene);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSide * kSide));

    struct Case {
        int x, y;
        std::uint32_t colour;
        const char* why;
    };
    const Case cases[] = {
        {20, 24, kRed, "linear: the filled start"},
        {45, 24, kRed, "linear: just before the middle"},
        {52, 24, kBlack, "linear: just past the middle"},
        {76, 24, kBlack, "linear: the empty end"},
        {8, 24, kBlack, "linear: outside the bar"},
        {20, 52, kRed, "circular: top left"},
        {44, 108, kRed, "circular: bottom left, by the middle"},
        {52, 52, kBlack, "circular: top right, wiped"},
        {76, 108, kBlack, "circular: bottom right, wiped"},
        {48, 40, kBlack, "between the bars"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(colourNear(pixelAt(pixels, c.x, c.y), c.colour, 2, false))
            << c.why << " at " << c.x << ", " << c.y << std::hex << ": 0x" << pixelAt(pixels, c.x, c.y);
}

} // namespace
