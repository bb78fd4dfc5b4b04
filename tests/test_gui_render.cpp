// Frames drawn by the real platform on SDL's offscreen driver: a cropped
// frame cuts a child that reaches past its edge, an uncropped one does not,
// and the clip rectangle is whole again for what is drawn after the frame.

#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "SolidSpriteRenderTest.h"

#include <string>
#include <vector>

using namespace qor;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

// The frame covers 32..96 on both axes; its child "red" covers x 76..116 and
// y 54..74, so its right part lies outside. "blue" is drawn later, right of
// the frame, at x 112..128, y 0..16.
std::string sceneXml(bool crop)
{
    return std::string(R"(<scene><enabled>1</enabled><visible>1</visible><objects>
      <frame><id>panel</id><position>64 64</position><size>64 64</size><layer>2</layer>
        <crop-content>)") +
           (crop ? "1" : "0") + R"(</crop-content>
        <children><sprite><sprite-id>solid</sprite-id><id>red</id><position>96 64</position><size>40 20</size>
          <blend-color>0xffff0000</blend-color></sprite></children>
      </frame>
      <sprite><sprite-id>solid</sprite-id><id>blue</id><hotspot>0 0</hotspot><position>112 0</position>
        <size>16 16</size><blend-color>0xff0000ff</blend-color><layer>1</layer></sprite>
    </objects></scene>)";
}

class FrameRenderTest : public SolidSpriteRenderTest {
protected:
    void SetUp() override
    {
        SolidSpriteRenderTest::SetUp();
        gui::Frame::registerSceneObjectType();
    }
    std::vector<std::uint32_t> draw(bool crop) { return drawScene(sceneXml(crop).c_str()); }
};

TEST_F(FrameRenderTest, CroppedFrameCutsAChildAtItsEdge)
{
    struct Case {
        bool crop;
        int x, y;
        std::uint32_t colour;
        const char* why;
    };
    const Case cases[] = {
        {true, 80, 64, kRed, "the child inside the frame"},
        {true, 94, 64, kRed, "just inside the frame's right edge"},
        {true, 98, 64, kBlack, "just outside: cut"},
        {true, 110, 64, kBlack, "the child's far end: cut"},
        {true, 120, 8, kBlue, "drawn after the frame: the clip is whole again"},
        {false, 98, 64, kRed, "uncropped: the child reaches past the edge"},
        {false, 110, 64, kRed, "uncropped: the child's far end"},
        {false, 120, 8, kBlue, "drawn after the frame"},
    };
    const std::vector<std::uint32_t> cropped = draw(true);
    const std::vector<std::uint32_t> uncropped = draw(false);
    for (const Case& c : cases) {
        const std::vector<std::uint32_t>& pixels = c.crop ? cropped : uncropped;
        EXPECT_TRUE(colourNear(pixelAt(pixels, c.x, c.y), c.colour, 2, false))
            << c.why << " at " << c.x << ", " << c.y;
    }
}

} // namespace
