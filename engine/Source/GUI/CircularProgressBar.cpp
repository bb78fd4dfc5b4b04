/*
 * Draws a progress value as a wipe that turns around the centre of the progress rectangle, using
 * up to three sprites whose corners are moved to outline what is left. updateProgress turns the
 * value, with its invert and flip settings, into corner offsets and a draw flag per sprite, and
 * renderProgress draws the flagged ones. A new value or rectangle therefore shows only after
 * updateProgress has run. The sprites come from one sprite name, and mOwnsSprites decides whether
 * the bar deletes them.
 */
#include "GUI/CircularProgressBar.h"

#include "SceneObjectFactory.h"
#include "Sprite.h"
#include "WidgetHelpers.h"
#include "XmlElements.h"

#include <tinyxml.h>

namespace qor::gui {
namespace {

using Corners = std::array<float, 8>;

// Corners are x, y pairs in the order top left, top right, bottom right, bottom left, as fractions
// of the rectangle with y growing downwards.
constexpr Corners kWhole = {0, 0, 1, 0, 1, 1, 0, 1};
constexpr Corners kLeftHalf = {0, 0, 0.5f, 0, 0.5f, 1, 0, 1};
constexpr Corners kRightHalf = {0.5f, 0, 1, 0, 1, 1, 0.5f, 1};

BasicObject* createCircularProgressBar(TiXmlElement* element)
{
    return BaseProgressBar::hasProgressSprites(element, "Circular progress bar") ? new CircularProgressBar() : nullptr;
}

} // namespace

void CircularProgressBar::registerSceneObjectType()
{
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerElementCreator("circular-progress-bar", &createCircularProgressBar);
}

CircularProgressBar::~CircularProgressBar()
{
    CircularProgressBar::deleteSprites();
}

void CircularProgressBar::deleteSprites()
{
    // The pointers are cleared even when the sprites belong to someone else, so a second call
    // finds nothing left to delete.
    for (Sprite*& quad : mQuads) {
        if (mOwnsSprites)
            delete quad;
        quad = nullptr;
    }
}

void CircularProgressBar::collectSprites(std::vector<Sprite*>& sprites) const
{
    BaseProgressBar::collectSprites(sprites);
    for (Sprite* quad : mQuads)
        if (quad != nullptr)
            sprites.push_back(quad);
}

Sprite* CircularProgressBar::createProgressSprites(const char* progressName)
{
    // The old pointers are overwritten here, so sprites the bar owns must go through deleteSprites
    // first. A failed creation leaves null, which the other methods skip.
    for (Sprite*& quad : mQuads) {
        quad = widget::createSprite(progressName, "Circular progress bar");
        sharePlacement(quad);
        if (quad != nullptr)
            quad->setSize(mProgressRect.w, mProgressRect.h);
    }
    return mQuads[0];
}

void CircularProgressBar::setProgressRect(float x, float y, float w, float h)
{
    mProgressRect = Rectangle{x, y, w, h};
    for (Sprite* quad : mQuads)
        if (quad != nullptr)
            quad->setSize(w, h);
    updateProgress();
}

void CircularProgressBar::setCorners(int quad, const Corners& c)
{
    mCorners[static_cast<std::size_t>(quad)] = c;
    if (Sprite* sprite = mQuads[static_cast<std::size_t>(quad)])
        sprite->setCornerOffsets(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
}

void CircularProgressBar::updateProgress()
{
    // v is the part wiped away, and d makes the wipe run anticlockwise. Inverting changes both:
    // without flip, a value of 0.25 takes away the top right quarter, while the inverted bar has v
    // = 0.75, runs anticlockwise and keeps just that quarter.
    const float v = mInvert ? 1.0f - mValue : mValue;
    const bool d = mInvert != mFlip;
    const Rectangle& r = mProgressRect;
    const Vector2 hotspot = hotspotFor(r.x, r.y, r.w, r.h);
    const std::int32_t frame = frameForValue(mValue);
    for (Sprite* quad : mQuads) {
        if (quad == nullptr)
            continue;
        quad->setSize(r.w, r.h);
        quad->setHotspot(hotspot);
        quad->setFrame(frame);
    }
    mDraw = {false, false, false};
    // The ends are whole and empty, continuing the wipe on either side.
    if (!(v > 0.0f)) {
        // The negated test also brings a NaN here, which shows the whole picture.
        setCorners(0, kWhole);
        mDraw[0] = true;
        return;
    }
    if (v >= 1.0f)
        return;
    auto use = [&](int quad, const Corners& c) {
        setCorners(quad, c);
        mDraw[static_cast<std::size_t>(quad)] = true;
    };
    // Clockwise from the top centre. Half an edge takes an eighth of the range and a full edge a
    // quarter, hence the factor 4 and the bounds at 0.125, 0.375, 0.625 and 0.875.
    if (!d) {
        if (v < 0.125f) {
            // At v = 0.0625, k is 0.75: quad 0 reaches from the centre line to k with its top left
            // corner pulled to the centre, quad 1 fills from k to the right edge, and quad 2 is
            // the untouched left half.
            const float k = 0.5f + 4.0f * v;
            use(0, {0.5f, 0.5f, k, 0, k, 1, 0.5f, 1});
            use(1, {k, 0, 1, 0, 1, 1, k, 1});
            use(2, kLeftHalf);
        } else if (v < 0.375f) {
            const float m = 4.0f * (v - 0.125f);
            use(0, {0.5f, 0.5f, 1, m, 1, 1, 0.5f, 1});
            use(1, kLeftHalf);
        } else if (v < 0.5f) {
            const float c = 1.0f - 4.0f * (v - 0.375f);
            use(0, {0.5f, 0.5f, c, 1, c, 1, 0.5f, 1});
            use(1, kLeftHalf);
        } else if (v == 0.5f) {
            use(0, kLeftHalf);
        } else if (v < 0.625f) {
            const float s = 0.5f - 4.0f * (v - 0.5f);
            use(0, {s, 0, 0.5f, 0, 0.5f, 0.5f, s, 1});
            use(1, {0, 0, s, 0, s, 1, 0, 1});
        } else if (v < 0.875f) {
            const float m = 1.0f - 4.0f * (v - 0.625f);
            use(0, {0, 0, 0.5f, 0, 0.5f, 0.5f, 0, m});
        } else {
            const float l = 4.0f * (v - 0.875f);
            use(0, {l, 0, 0.5f, 0, 0.5f, 0.5f, l, 0});
        }
        return;
    }
    // The mirror image, anticlockwise from the top centre: k now moves left, so v = 0.0625 gives
    // 0.25.
    if (v < 0.125f) {
        const float k = 0.5f - 4.0f * v;
        use(0, {k, 0, 0.5f, 0.5f, 0.5f, 1, k, 1});
        use(1, {0, 0, k, 0, k, 1, 0, 1});
        use(2, kRightHalf);
    } else if (v < 0.375f) {
        const float m = 4.0f * (v - 0.125f);
        use(0, {0, m, 0.5f, 0.5f, 0.5f, 1, 0, 1});
        use(1, kRightHalf);
    } else if (v < 0.5f) {
        const float c = 4.0f * (v - 0.375f);
        use(0, {c, 1, 0.5f, 0.5f, 0.5f, 1, c, 1});
        use(1, kRightHalf);
    } else if (v == 0.5f) {
        use(1, kRightHalf);
    } else if (v < 0.625f) {
        const float rr = 0.5f + 4.0f * (v - 0.5f);
        use(0, {0.5f, 0, rr, 0, rr, 1, 0.5f, 0.5f});
        use(1, {rr, 0, 1, 0, 1, 1, rr, 1});
    } else if (v < 0.875f) {
        const float m = 1.0f - 4.0f * (v - 0.625f);
        use(0, {0.5f, 0, 1, 0, 1, m, 0.5f, 0.5f});
    } else {
        const float h = 1.0f - 4.0f * (v - 0.875f);
        use(0, {0.5f, 0, h, 0, 0.5f, 0.5f, 0.5f, 0});
    }
}

void CircularProgressBar::renderProgress(float x, float y)
{
    // Every part takes the bar's colour, as the linear bar's do.
    for (std::size_t i = 0; i < mQuads.size(); ++i)
        if (mDraw[i] && mQuads[i] != nullptr)
            drawPart(mQuads[i], x, y);
}

void CircularProgressBar::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    BaseProgressBar::save(element);
    xmlSetName(element, "circular-progress-bar");
    saveSprites(element, mQuads[0]);
}

} // namespace qor::gui
