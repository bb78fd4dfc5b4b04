/*
 * Turns what the platform drew and what the game holds into plain values that scenarios print or
 * compare. Callers give logical coordinates; LogicalPixels maps them to the drawable by scale and
 * letterbox margin and copies the covering rectangle, and the box, contrast and ink measurements
 * sample that copy. It is a snapshot, so each frame looked at needs a new one. The last part asks
 * the adventure's managers for scenes, items and objectives, and writes a missing item as 0 or -1
 * instead of failing.
 */
#include "ScenarioReading.h"

#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAObjectiveList.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "GraphicObject.h"
#include "ObjectiveListManager.h"
#include "Scene.h"
#include "Sprite.h"
#include "Text.h"

#include <stb/stb_image_write.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qor::scenarios {

// ---- the frame ----------------------------------------------------------------------

int channel(std::uint32_t argb, int shift)
{
    // With shift 8, 0xFF336699 becomes 0xFF3366 and the mask leaves 0x66. The result is signed so
    // that callers can subtract two channels.
    return static_cast<int>((argb >> shift) & 0xFFu);
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

std::string fixed2(double value)
{
    char text[32];
    // Two decimals hide float noise: 0.2499 and 0.2501 both print as 0.25.
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

LogicalPixels::LogicalPixels(Platform_Impl* platform, float x, float y, float width, float height)
{
    // Scale and margin must be fetched first, since screenX() and screenY() below use them.
    platform->logicalToScreenScale(&mRatioX, &mRatioY);
    platform->letterboxMargin(&mMarginX, &mMarginY);
    mLeft = screenX(x);
    mTop = screenY(y);
    // The + 1 takes in the pixel under the far edge: at scale 1.25 without margin, x 100 and width
    // 10 cover columns 125 to 137, so 13. A zero width still reads one column.
    mWidth = std::max(1, screenX(x + width) - mLeft + 1);
    mHeight = std::max(1, screenY(y + height) - mTop + 1);
    // One read back for the whole rectangle: a read stalls the pipeline.
    mPixels = platform->readTargetPixels(mLeft, mTop, mWidth, mHeight);
}

int LogicalPixels::screenX(float x) const
{
    return mMarginX + static_cast<int>(x * mRatioX);
}

int LogicalPixels::screenY(float y) const
{
    return mMarginY + static_cast<int>(y * mRatioY);
}

std::uint32_t LogicalPixels::at(float x, float y) const
{
    // Uses the constructor's mapping, then clamps, so a point outside the rectangle gives its
    // nearest edge pixel.
    const int column = std::clamp(screenX(x) - mLeft, 0, mWidth - 1);
    const int row = std::clamp(screenY(y) - mTop, 0, mHeight - 1);
    const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(mWidth) + column;
    // Gives 0 if the read back returned fewer pixels than asked for.
    return index < mPixels.size() ? mPixels[index] : 0u;
}

std::uint32_t readLogicalPixel(Platform_Impl* platform, float x, float y)
{
    // The zero size becomes a single pixel. Each call is a read back of its own, so loops over an
    // area do better with one LogicalPixels.
    return LogicalPixels(platform, x, y, 0.0f, 0.0f).at(x, y);
}

ScreenRect screenRect(Platform_Impl* platform, float left, float top, float right, float bottom)
{
    float ratioX = 1.0f, ratioY = 1.0f;
    int marginX = 0, marginY = 0;
    platform->logicalToScreenScale(&ratioX, &ratioY);
    platform->letterboxMargin(&marginX, &marginY);
    // Edges are rounded here, where LogicalPixels truncates. Rectangles that share a logical edge
    // get the same drawable edge, so intersects() does not count them as overlapping.
    return {marginX + static_cast<int>(std::lround(left * ratioX)), marginY + static_cast<int>(std::lround(top * ratioY)),
            marginX + static_cast<int>(std::lround(right * ratioX)),
            marginY + static_cast<int>(std::lround(bottom * ratioY))};
}

ScreenRect screenRectOf(Platform_Impl* platform, const GraphicObject* object)
{
    const float width = object->getWidth() * object->getScaleX();
    const float height = object->getHeight() * object->getScaleY();
    // The hotspot is a fraction of the size: at x 300, width 100 and hotspot 0.5 the left edge is
    // 250. Only this corner goes through localToWorld(); the size carries the object's own scale
    // alone.
    const Vector2 corner = object->localToWorld(object->getX() - width * object->getHotspotX(),
                                                object->getY() - height * object->getHotspotY());
    return screenRect(platform, corner.x, corner.y, corner.x + width, corner.y + height);
}

std::string printed(const ScreenRect& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

void writePng(const std::string& file, int width, int height, const std::vector<std::uint32_t>& pixels)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(pixels.size() * 3);
    // Red, green, blue is the byte order the PNG writer expects; alpha is dropped.
    for (std::uint32_t p : pixels)
        for (int shift : {16, 8, 0})
            rgb.push_back(static_cast<unsigned char>(p >> shift));
    // The last argument is the bytes in a row. Rows are packed, so `pixels` must hold at least
    // width * height values.
    stbi_write_png(file.c_str(), width, height, 3, rgb.data(), width * 3);
}

double luminance(std::uint32_t argb)
{
    // Relative luminance: each sRGB channel is made linear, then weighted. The weights add up to
    // 1, so black gives 0, white 1 and the grey 0x808080 about 0.22.
    double sum = 0.0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    const int shifts[3] = {16, 8, 0};
    for (int i = 0; i < 3; ++i) {
        const double c = channel(argb, shifts[i]) / 255.0;
        sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

bool differs(std::uint32_t a, std::uint32_t b)
{
    // Alpha is ignored and one step is tolerated as rounding: 0xFF000000 and 0xFF010101 count as
    // the same, 0xFF020202 does not.
    for (int shift : {0, 8, 16})
        if (std::abs(channel(a, shift) - channel(b, shift)) > 1)
            return true;
    return false;
}

std::vector<std::uint32_t> readBox(Platform_Impl* platform, float cx, float cy)
{
    const float left = cx - kKeyBox / 2;
    const float top = cy - kKeyBox / 2;
    const LogicalPixels pixels(platform, left, top, kKeyBox, kKeyBox);
    std::vector<std::uint32_t> box;
    // Row by row, always kKeyBox * kKeyBox values, so two boxes can be compared index by index in
    // clearlyDifferent().
    for (int y = 0; y < kKeyBox; ++y)
        for (int x = 0; x < kKeyBox; ++x)
            box.push_back(pixels.at(left + x, top + y));
    return box;
}

double contrastRatio(double a, double b)
{
    // The order of the arguments does not matter. Black against white gives 1.05 / 0.05 = 21,
    // equal values give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double contrastWithSurroundings(Platform_Impl* platform, const GraphicObject* button)
{
    // The object's position is taken as its middle, which suits a button with a centred hotspot.
    const Vector2 centre = button->localToWorld(button->getX(), button->getY());
    const Vector2 half = button->getSize() * 0.5f;
    const float outX = half.x + 8.0f;
    const float outY = half.y + 8.0f;
    const LogicalPixels pixels(platform, centre.x - outX, centre.y - outY, 2 * outX, 2 * outY);
    // The middle of the button, and a band a few pixels out on each side
    // (above, below, left, right): a button often straddles an edge, with
    // a page on one side and the scene on the other.
    std::vector<double> inside;
    std::vector<double> sides[4];
    for (float dy = -outY; dy <= outY; dy += 1.0f)
        for (float dx = -outX; dx <= outX; dx += 1.0f) {
            const double value = luminance(pixels.at(centre.x + dx, centre.y + dy));
            const float x = std::abs(dx);
            const float y = std::abs(dy);
            // For a button 100 wide, columns up to 30 from the centre are its middle and 53 to 58
            // a side band. What lies between, and the corners, is left out, so the button's border
            // blurs neither figure.
            if (x <= half.x * 0.6f && y <= half.y * 0.6f)
                inside.push_back(value);
            else if (y >= half.y + 3.0f && x <= half.x)
                sides[dy < 0 ? 0 : 1].push_back(value);
            else if (x >= half.x + 3.0f && y <= half.y)
                sides[dx < 0 ? 2 : 3].push_back(value);
        }
    const auto quantile = [](std::vector<double> values, double q) {
        // `values` is a copy, so the reordering stays in here. It must not be empty; for 101
        // values and q 0.05 the index is 5.
        const auto at = values.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(values.size() - 1));
        std::nth_element(values.begin(), at, values.end());
        return *at;
    };
    // The button's darker and lighter parts (a twentieth of its middle each
    // at least: a face, a cross, a label) and what most of each side shows.
    // It stands out where one of its parts stands off that side; the figure
    // is that of its weakest side.
    const double dark = quantile(inside, 0.05);
    const double light = quantile(inside, 0.95);
    double weakest = 1e9;
    for (const std::vector<double>& side : sides)
        if (!side.empty()) {
            const double around = quantile(side, 0.5);
            // With dark 0, light 1 and surroundings 0.2 the ratios are 5 and 4.2, so this side
            // counts as 5.
            weakest = std::min(weakest, std::max(contrastRatio(dark, around), contrastRatio(light, around)));
        }
    return weakest;
}

int clearlyDifferent(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(channel(a[i], shift) - channel(b[i], shift)) > 48) {
                ++count;
                // Counts a pixel once, however many of its channels differ.
                break;
            }
    return count;
}

Ink inkIn(Platform_Impl* platform, const Rect& area, float referenceX, int threshold)
{
    Ink ink;
    // The area and its reference column read back at once.
    const float left = std::min(area.left, referenceX);
    // Widened to reach `referenceX`, which may lie outside the area; otherwise at() would clamp it
    // to the area's edge.
    const LogicalPixels frame(platform, left, area.top, std::max(area.right, referenceX) - left, area.bottom - area.top);
    for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom); ++y) {
        // Taken anew for each row, so a background that changes from top to bottom is not counted
        // as ink.
        const std::uint32_t background = frame.at(referenceX, static_cast<float>(y));
        for (int x = static_cast<int>(area.left); x < static_cast<int>(area.right); ++x) {
            const std::uint32_t p = frame.at(static_cast<float>(x), static_cast<float>(y));
            int difference = 0;
            for (int shift : {16, 8, 0})
                difference = std::max(difference, std::abs(channel(p, shift) - channel(background, shift)));
            if (difference < threshold)
                continue;
            // Rows are walked downwards, so the first ink pixel fixes the top and the latest one
            // the bottom. Without ink, top 0 and bottom -1 make rows() 0.
            if (ink.pixels++ == 0)
                ink.top = y;
            ink.bottom = y;
            ink.left = std::min(ink.left, x);
        }
    }
    return ink;
}

Rect worldBounds(const GraphicObject& object)
{
    Rect bounds;
    object.getBounds(&bounds);
    // Two opposite corners describe the result only while the object's parents shift or scale it
    // without turning it.
    const Vector2 topLeft = object.localToWorld(bounds.left, bounds.top);
    const Vector2 bottomRight = object.localToWorld(bounds.right, bounds.bottom);
    bounds.left = topLeft.x;
    bounds.top = topLeft.y;
    bounds.right = bottomRight.x;
    bounds.bottom = bottomRight.y;
    return bounds;
}

// ---- the game -----------------------------------------------------------------------

std::string printed(const TiXmlElement* element)
{
    TiXmlPrinter printer;
    // Drops indentation and line breaks, so an element fits one report line and two elements can
    // be compared as strings.
    printer.SetStreamPrinting();
    element->Accept(&printer);
    return printer.CStr();
}

std::size_t objectiveCount()
{
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    // 0 can mean no adventure, no such list or an empty list.
    pa::PAObjectiveList* list = adventure != nullptr ? adventure->getObjectiveLists()->getList("OBJ_journal") : nullptr;
    return list != nullptr ? list->getObjectives().size() : 0;
}

GraphicObject* itemObject(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes->findItem(id, false);
    return item != nullptr ? item->peekGraphicObject() : nullptr;
}

void reportGame(std::ostringstream& report, pa::PAManager* adventure, const std::string& prefix)
{
    pa::PASceneManager* scenes = adventure->getSceneManager();
    std::string shown;
    // A scene without an engine scene yet counts as not shown.
    for (const auto& [layer, scene] : scenes->getScenesByLayer())
        if (const Scene* engine = scene->peekEngineScene(); engine != nullptr && engine->isVisible())
            shown += scene->getId() + ",";
    report << prefix << "Scenes=" << shown << "\n";
    std::string entries;
    for (const auto& [id, entry] : adventure->getInventory()->getEntries())
        entries += id + ",";
    report << prefix << "Inventory=" << entries << "\n";
    std::string objectives;
    if (pa::PAObjectiveList* list = adventure->getObjectiveLists()->getList("OBJ_journal"))
        for (const pa::PAObjectiveList::Objective& objective : list->getObjectives())
            objectives += objective.mId + (objective.mComplete ? ":done," : ":open,");
    report << prefix << "Objectives=" << objectives << "\n";
    pa::PAItem* chest = scenes->findItem("chest", false);
    pa::PAItem* torch = scenes->findItem("torch", false);
    // 0 also stands for a missing chest; the frame below is -1 when the chest or its sprite is
    // missing.
    report << prefix << "ChestLocked=" << (chest != nullptr && chest->isLocked()) << "\n";
    report << prefix << "ChestFrame=" << (chest != nullptr && chest->getSprite() != nullptr ? chest->getSprite()->getFrame() : -1)
           << "\n";
    report << prefix << "Torch=" << (torch != nullptr ? torch->getState() : -1) << " frame="
           << (torch != nullptr && torch->getSprite() != nullptr ? torch->getSprite()->getFrame() : -1) << "\n";
}

} // namespace qor::scenarios
