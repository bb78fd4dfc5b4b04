// Frames drawn by the real platform on SDL's offscreen driver: a cropped
// frame cuts a child that reaches past its edge, an uncropped one does not,
// and the clip rectangle is whole again for what is drawn after the frame.
// The sample's small font reads as cleanly in a window that scales the game
// down as at its own size.

#include "Font.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "SolidSpriteRenderTest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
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

// The sample's tooltip font (font_info) drawn white on black, in a window of
// the game's size and in one that scales the game area down (a 1280 x 720
// screen's window): no stem of a small letter drops out of the scaled text
// ("The dcor", "siceways"), at whatever phase of the pixel grid it lies.
class SampleTextRenderTest : public PlatformTest {
protected:
    void SetUp() override {}

    // The ink (summed brightness) of each real pixel column of `text` drawn
    // at logical (x, y) for each x, a line apart, from the real column at
    // logical x on; `origins` get where logical x lies in real pixels.
    std::vector<std::vector<double>> inkColumns(int windowWidth, int windowHeight, const char* text,
                                                const std::vector<int>& xs, std::vector<double>* origins)
    {
        PlatformConfig config;
        config.screenWidth = windowWidth;
        config.screenHeight = windowHeight;
        config.logicalWidth = 1024;
        config.logicalHeight = 768;
        start(config);
        const std::string data = std::filesystem::absolute("../data").string();
        ResourceManager::instance()->loadResourceList(
            files
                .writeText("resources.xml", "<resources><resource><id>FNT_info_descriptor</id><url>" + data +
                                                "/fonts/font_info.fnt</url></resource><resource><id>IMG_font_info</id>"
                                                "<url>" + data + "/textures/font_info.png</url></resource></resources>")
                .c_str());
        loadTextureDefinitions(
            files
                .writeText("textures.xml",
                           "<textures><texture><id>TEX_font_info</id><resource-id>IMG_font_info</resource-id>"
                           "<rows>1</rows><columns>1</columns><cell-width>256</cell-width><cell-height>256</cell-height>"
                           "<texture-width>256</texture-width><texture-height>256</texture-height></texture></textures>")
                .c_str());
        SpriteDefinitionManager::instance()->load(
            files
                .writeText("sprites.xml",
                           "<sprites><sprite><id>SPR_font_info</id><texture>TEX_font_info</texture></sprite></sprites>")
                .c_str());
        std::vector<std::vector<double>> lines;
        {
            Font font("SPR_font_info", "FNT_info_descriptor");
            font.setColor(0xFFFFFFFFu);
            const double scale = static_cast<double>(windowWidth) / 1024.0;
            const int width = static_cast<int>(std::ceil(font.getTextWidth(text, true) * scale)) + 4;
            EXPECT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
            mPlatform->clearTarget(0xFF000000u);
            for (std::size_t i = 0; i < xs.size(); ++i)
                font.printText(static_cast<float>(xs[i]), 40.0f + 24.0f * static_cast<float>(i), 0.0f,
                               Font::ALIGN_LEFT, Font::ALIGN_TOP, text);
            for (std::size_t i = 0; i < xs.size(); ++i) {
                const int left = static_cast<int>(std::floor(xs[i] * scale));
                const int top = static_cast<int>(std::floor((36.0 + 24.0 * static_cast<double>(i)) * scale));
                const int height = static_cast<int>(std::ceil(22 * scale));
                origins->push_back(xs[i] * scale - left);
                const std::vector<std::uint32_t> pixels = mPlatform->readTargetPixels(left, top, width, height);
                std::vector<double>& columns = lines.emplace_back(static_cast<std::size_t>(width), 0.0);
                for (int row = 0; row < height; ++row)
                    for (int column = 0; column < width; ++column)
                        columns[static_cast<std::size_t>(column)] +=
                            ((pixels[static_cast<std::size_t>(row) * width + column] >> 8) & 0xFF) / 255.0;
            }
            mPlatform->finishScene();
        }
        SpriteDefinitionManager::instance()->clear();
        deleteAllTextures();
        ResourceManager::instance()->clear();
        stop();
        return lines;
    }

    SceneTestFiles files;
};

TEST_F(SampleTextRenderTest, SmallTextReadsAsCleanlyScaledDownAsAtItsOwnSize)
{
    constexpr double kScale = 960.0 / 1024.0;
    // Every phase of the scaled pixel grid against the letters.
    std::vector<int> xs;
    for (int x = 96; x < 112; ++x)
        xs.push_back(x);
    for (const char* text : {"The door to the tower", "Drag a row sideways"}) {
        std::vector<double> unscaledOrigins, origins;
        const std::vector<std::vector<double>> own = inkColumns(1024, 768, text, xs, &unscaledOrigins);
        const std::vector<std::vector<double>> scaled = inkColumns(960, 720, text, xs, &origins);
        ASSERT_EQ(own.size(), xs.size());
        ASSERT_EQ(scaled.size(), xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(xs[i]));
            const double stem = *std::max_element(own[i].begin(), own[i].end());
            ASSERT_GT(stem, 5.0) << "no text drawn";
            // Each stem of the unscaled text (a column holding at least half
            // of the fullest one's ink) leaves its ink, shrunk as the rows
            // are, in the scaled columns over it, nearly half of it in one at least
            // (sampling the nearest texel leaves a third where a stem drops out).
            for (std::size_t c = 0; c < own[i].size(); ++c) {
                if (own[i][c] < stem / 2)
                    continue;
                const double from = origins[i] + (static_cast<double>(c) - unscaledOrigins[i]) * kScale;
                double kept = 0;
                for (int k = std::max(0, static_cast<int>(std::floor(from)));
                     k < static_cast<int>(scaled[i].size()) && k < from + kScale; ++k)
                    kept = std::max(kept, scaled[i][static_cast<std::size_t>(k)]);
                EXPECT_GE(kept / (own[i][c] * kScale), 0.45)
                    << "the stem in column " << c << " (" << own[i][c] << ") left " << kept;
            }
        }
    }
}

} // namespace
