// What the whole-game scenarios read back: the drawn frame's pixels, and the
// game's state as a saved game must bring it back.
#pragma once

#include "Platform_Impl.h"
#include "Rect.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor {
class GraphicObject;
namespace pa {
class PAManager;
class PASceneManager;
} // namespace pa
} // namespace qor

namespace qor::scenarios {

// ---- the frame ----------------------------------------------------------------------

int channel(std::uint32_t argb, int shift);
std::string hex(std::uint32_t value);
std::string fixed2(double value);

// A rectangle of the logical screen as drawn, read back at once.
class LogicalPixels {
public:
    LogicalPixels(Platform_Impl* platform, float x, float y, float width, float height);
    // The pixel drawn at a logical point (the rectangle's edge past it).
    std::uint32_t at(float x, float y) const;

private:
    int screenX(float x) const;
    int screenY(float y) const;

    float mRatioX = 1.0f, mRatioY = 1.0f;
    int mMarginX = 0, mMarginY = 0;
    int mLeft = 0, mTop = 0, mWidth = 1, mHeight = 1;
    std::vector<std::uint32_t> mPixels;
};

// What a pixel of the logical screen looks like in the drawable.
std::uint32_t readLogicalPixel(Platform_Impl* platform, float x, float y);

// A rectangle in the drawable's pixels, right and bottom past its last pixel.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool intersects(const ScreenRect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};
// A rectangle of the logical screen as the drawable shows it.
ScreenRect screenRect(Platform_Impl* platform, float left, float top, float right, float bottom);
// Where an object is drawn: its size round its hotspot, its parents' places counted.
ScreenRect screenRectOf(Platform_Impl* platform, const GraphicObject* object);
// "left,top,right,bottom".
std::string printed(const ScreenRect& rect);

// Writes pixels (0xAARRGGBB, row by row) as an RGB PNG file.
void writePng(const std::string& file, int width, int height, const std::vector<std::uint32_t>& pixels);

double luminance(std::uint32_t argb);
// Whether two colours differ by more than a step in some channel.
bool differs(std::uint32_t a, std::uint32_t b);

// The box round a point that is read back, in logical pixels a side.
constexpr int kKeyBox = 64;
std::vector<std::uint32_t> readBox(Platform_Impl* platform, float cx, float cy);
// Pixels of two boxes that differ clearly in some channel.
int clearlyDifferent(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

// How a drawn button stands out from what is round it, on the frame: for
// each side (above, below, left, right), the contrast ratio (lighter + 0.05)
// / (darker + 0.05) between what most of a band a few pixels out shows and
// the button's darker or lighter part (a twentieth of its middle), whichever
// stands off more; the figure of its weakest side.
double contrastWithSurroundings(Platform_Impl* platform, const GraphicObject* button);

// Ink of a logical rectangle: the pixels whose largest channel difference
// from the background of their own row (the pixel at `referenceX`) reaches
// `threshold`, the rows they span and the first column that has any.
struct Ink {
    int pixels = 0;
    int top = 0;
    int bottom = -1;
    int left = 1 << 20;
    int rows() const { return bottom - top + 1; }
};

constexpr int kInkContrast = 80;

Ink inkIn(Platform_Impl* platform, const Rect& area, float referenceX, int threshold = kInkContrast);
// An object's bounds on the logical screen, its parents' places counted.
Rect worldBounds(const GraphicObject& object);

// ---- the game -----------------------------------------------------------------------

// An XML element as one line of text.
std::string printed(const TiXmlElement* element);

// The objectives the journal's list holds.
std::size_t objectiveCount();
// An item's graphic object, if it has one yet.
GraphicObject* itemObject(pa::PASceneManager* scenes, const char* id);
// What a saved game must bring back, one line each.
void reportGame(std::ostringstream& report, pa::PAManager* adventure, const std::string& prefix = "game");

// The open chest's ring flies to the inventory under this run, as this icon.
constexpr const char* kChestRewardRun = "EffectBringTaggedRewardToInventorychest_ring_spot";
constexpr const char* kChestRewardIcon = "EffectBringTaggedRewardToInventory_chest_ring";

} // namespace qor::scenarios
