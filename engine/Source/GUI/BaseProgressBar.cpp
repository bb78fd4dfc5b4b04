/*
 * Draws a bar in three layers, background, progress and foreground, and leaves the middle one to
 * subclasses through renderProgress and updateProgress. Changes to the value, its direction or the
 * progress rectangle are stored first, then updateProgress works out the progress layer again. The
 * progress and foreground rectangles are kept in the bar's own units, and placeForeground turns
 * the latter into a sprite size and hotspot. A table of thresholds that never fall from one step
 * to the next maps a value to a frame. load makes the sprites first, because the size and the step
 * table can come from them.
 */
#include "GUI/BaseProgressBar.h"

#include "LogManager.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "Texture.h"
#include "WidgetHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>

namespace qor::gui {

BaseProgressBar::BaseProgressBar() = default;

BaseProgressBar::~BaseProgressBar()
{
    // Subclasses delete their own sprites in their destructors.
    BaseProgressBar::deleteSprites();
}

void BaseProgressBar::deleteSprites()
{
    // Sprites that are not owned are only forgotten, not deleted. Clearing the pointers in both
    // cases keeps a second call, or a later setSprites, from deleting them twice.
    if (mOwnsSprites) {
        delete mBackground;
        delete mForeground;
    }
    mBackground = nullptr;
    mForeground = nullptr;
}

void BaseProgressBar::collectSprites(std::vector<Sprite*>& sprites) const
{
    for (Sprite* sprite : {mBackground, mForeground})
        if (sprite != nullptr)
            sprites.push_back(sprite);
}

void BaseProgressBar::setSprites(const char* backgroundName, const char* foregroundName)
{
    if (mOwnsSprites) {
        delete mBackground;
        delete mForeground;
    }
    mBackground = widget::createSprite(backgroundName, "Progress bar");
    mForeground = foregroundName != nullptr ? widget::createSprite(foregroundName, "Progress bar") : nullptr;
    mOwnsSprites = true; // whatever is made here is ours to delete
    // This overwrites any earlier visibility choice, so setForegroundVisible has to come after
    // setSprites, as it does in load.
    mForegroundVisible = mForeground != nullptr;
    // A bar given no size of its own takes its background's.
    if (mBackground != nullptr && mSize == Vector2())
        mSize = mBackground->getSize();
    for (Sprite* sprite : {mBackground, mForeground})
        sharePlacement(sprite);
    // The foreground is left out because its size and hotspot are derived from mForegroundRect;
    // see placeForeground.
    share({Shared::Hotspot, Shared::Size}, mBackground);
    markChanged();
}

void BaseProgressBar::setSprites(const char* backgroundName, const char* foregroundName, const char* progressName)
{
    // Leaves the pointers null, so the delete in the two-name overload that follows has nothing
    // left to do.
    deleteSprites();
    BaseProgressBar::setSprites(backgroundName, foregroundName);
    const Sprite* progress = createProgressSprites(progressName);
    const Texture* texture = progress != nullptr ? progress->getTexture() : nullptr;
    // One step for each cell of the progress texture: 4 columns by 2 rows give 8 steps. Without a
    // sprite or texture the table is empty, and frameForValue then answers 0.
    setStepCount(texture != nullptr ? static_cast<std::uint32_t>(texture->getColumns() * texture->getRows()) : 0u);
    placeForeground();
    updateProgress();
    markChanged();
}

// The foreground sprite is optional and so not checked here. When the background is unknown the &&
// stops, and the progress sprite is not looked at.
bool BaseProgressBar::hasProgressSprites(TiXmlElement* element, const char* widgetName)
{
    return widget::hasKnownSprite(element, "sprite-id", widgetName) &&
           widget::hasKnownSprite(element, "progress-sprite", widgetName);
}

void BaseProgressBar::drawPart(Sprite* sprite, float x, float y) const
{
    // Set again at each draw, so a change of mColor shows without being passed on to the sprites.
    sprite->setColor(mColor);
    sprite->render(x, y);
}

void BaseProgressBar::render(float x, float y)
{
    if (!mVisible)
        return;
    SceneManager* scenes = SceneManager::instance();
    // The same test guards endMask below, so each beginMask has its partner. Keep the two
    // conditions alike, and add no return between them.
    if (mMask != nullptr && scenes != nullptr)
        scenes->beginMask(mMask);
    if (mBackgroundVisible && mBackground != nullptr)
        drawPart(mBackground, x, y);
    // Drawn between the two sprites, so the foreground can cover the edges of the progress layer.
    renderProgress(x, y);
    if (mForegroundVisible && mForeground != nullptr)
        drawPart(mForeground, x, y);
    if (mMask != nullptr && scenes != nullptr)
        scenes->endMask();
}

// ---- value and options -----------------------------------------------------------

void BaseProgressBar::setValue(float value)
{
    // NaN must not get through: comparisons with it are false, so frameForValue would run to the
    // last frame. Other values are stored as they are, with no clamping to the range 0 to 1.
    mValue = std::isnan(value) ? 0.0f : value;
    updateProgress();
    markChanged();
}

void BaseProgressBar::setInvertProgress(bool invert)
{
    mInvert = invert;
    updateProgress();
    markChanged();
}

void BaseProgressBar::setFlipProgress(bool flip)
{
    mFlip = flip;
    updateProgress();
    markChanged();
}

// ---- rectangles ------------------------------------------------------------------

void BaseProgressBar::resetProgressRect()
{
    // Takes the size as it is now; a later change of mSize does not alter the stored rectangle.
    setProgressRect(0.0f, 0.0f, mSize.x, mSize.y);
}

void BaseProgressBar::setProgressRect(float x, float y, float w, float h)
{
    mProgressRect = Rectangle{x, y, w, h};
    updateProgress();
    markChanged();
}

void BaseProgressBar::getProgressRect(Rectangle* rect) const
{
    if (rect != nullptr)
        *rect = mProgressRect;
}

void BaseProgressBar::getProgressRect(float* x, float* y, float* w, float* h) const
{
    Rectangle r = mProgressRect;
    if (x != nullptr)
        *x = r.x;
    if (y != nullptr)
        *y = r.y;
    if (w != nullptr)
        *w = r.w;
    if (h != nullptr)
        *h = r.h;
}

void BaseProgressBar::resetForegroundRect()
{
    setForegroundRect(0.0f, 0.0f, mSize.x, mSize.y);
}

void BaseProgressBar::setForegroundRect(float x, float y, float w, float h)
{
    mForegroundRect = Rectangle{x, y, w, h};
    placeForeground();
    markChanged();
}

void BaseProgressBar::getForegroundRect(Rectangle* rect) const
{
    if (rect != nullptr)
        *rect = mForegroundRect;
}

void BaseProgressBar::getForegroundRect(float* x, float* y, float* w, float* h) const
{
    Rectangle r = mForegroundRect;
    if (x != nullptr)
        *x = r.x;
    if (y != nullptr)
        *y = r.y;
    if (w != nullptr)
        *w = r.w;
    if (h != nullptr)
        *h = r.h;
}

// Finds the hotspot that makes the sprite turn about the same point as the bar, as a fraction of
// the sprite's own size. For a bar 200 wide with hotspot 0.5 the point lies at 100; a rectangle
// with x 0 and w 80 gives 100 / 80 = 1.25, a point outside the sprite.
Vector2 BaseProgressBar::hotspotFor(float x, float y, float w, float h) const
{
    // An empty sprite covers nothing; any hotspot will do, as long as it is
    // a number.
    return Vector2(widget::safeDivide(mSize.x * mHotspot.x - x, w, 0.0f),
                   widget::safeDivide(mSize.y * mHotspot.y - y, h, 0.0f));
}

void BaseProgressBar::placeForeground()
{
    if (mForeground == nullptr)
        return;
    const Rectangle& r = mForegroundRect;
    mForeground->setSize(r.w, r.h);
    mForeground->setHotspot(hotspotFor(r.x, r.y, r.w, r.h));
}

// ---- steps -----------------------------------------------------------------------

void BaseProgressBar::setStepCount(std::uint32_t n)
{
    // Spreads the steps evenly from 0: n = 4 gives 0, 0.25, 0.5 and 0.75. With n = 0 the loop does
    // not run, so nothing is divided by zero. Thresholds set by hand are lost.
    mThresholds.clear();
    mThresholds.reserve(n);
    float t = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i) {
        mThresholds.push_back(t);
        t += 1.0f / static_cast<float>(n);
    }
}

void BaseProgressBar::setStepThreshold(float value, std::uint32_t index)
{
    if (index >= mThresholds.size()) {
        QOR_LOG_ERROR("Progress bar step threshold outside the table refused, id: "
                      << mId << ", index: " << index << ", thresholds: " << mThresholds.size());
        return;
    }
    // Step 0 stays at 0, so small positive values always have a frame to fall in. A value of 0 is
    // ignored for the other steps too.
    if (value == 0.0f || index == 0)
        return;
    // Earlier steps are lowered and later ones raised to keep the table in order, which
    // frameForValue needs. From 0, 0.25, 0.5, 0.75, setting step 1 to 0.6 gives 0, 0.6, 0.6, 0.75.
    // Steps 1 and 2 now start together, so frame 1 is no longer chosen.
    for (std::uint32_t i = 1; i < index; ++i)
        if (mThresholds[i] > value)
            mThresholds[i] = value;
    for (std::size_t i = index + 1; i < mThresholds.size(); ++i)
        if (mThresholds[i] < value)
            mThresholds[i] = value;
    mThresholds[index] = value;
    updateProgress();
}

float BaseProgressBar::getStepThreshold(std::uint32_t index) const
{
    if (index >= mThresholds.size()) {
        QOR_LOG_ERROR("Progress bar step threshold outside the table, id: "
                      << mId << ", index: " << index << ", thresholds: " << mThresholds.size());
        return 0.0f;
    }
    return mThresholds[index];
}

// Returns the last step whose threshold is not above the value. With 0, 0.25, 0.5, 0.75 a value of
// 0.6 gives 2, and exactly 0.5 also gives 2. Negative values give 0, and values past the last
// threshold give the last step.
std::int32_t BaseProgressBar::frameForValue(float value) const
{
    std::int32_t frame = 0;
    for (std::size_t i = 0; i < mThresholds.size(); ++i) {
        if (mThresholds[i] > value)
            break;
        frame = static_cast<std::int32_t>(i);
    }
    return frame;
}

// ---- change hooks ----------------------------------------------------------------

void BaseProgressBar::collectPieces(Shared property, std::vector<GraphicObject*>& pieces) const
{
    // Placement goes to each sprite, but hotspot and size only to the background. The foreground
    // and progress layers get theirs from their rectangles, through onSharedChanged.
    if (isPlacement(property)) {
        std::vector<Sprite*> sprites;
        collectSprites(sprites);
        pieces.assign(sprites.begin(), sprites.end());
    } else if ((property == Shared::Hotspot || property == Shared::Size) && mBackground != nullptr) {
        pieces.push_back(mBackground);
    }
}

void BaseProgressBar::onSharedChanged(Shared property)
{
    if (property == Shared::Hotspot || property == Shared::Size) {
        placeForeground();
        updateProgress();
    }
}

void BaseProgressBar::collectPrefetchTextures(std::vector<Texture*>& textures) const
{
    std::vector<Sprite*> sprites;
    collectSprites(sprites);
    for (Sprite* sprite : sprites)
        sprite->collectPrefetchTextures(textures);
}

void BaseProgressBar::acquireResources()
{
    std::vector<Sprite*> sprites;
    collectSprites(sprites);
    for (Sprite* sprite : sprites)
        sprite->acquireResources();
}

void BaseProgressBar::releaseResources()
{
    std::vector<Sprite*> sprites;
    collectSprites(sprites);
    for (Sprite* sprite : sprites)
        sprite->releaseResources();
}

// ---- definition ------------------------------------------------------------------

void BaseProgressBar::replaceAll()
{
    // Runs the stored placement through the setters once more, now that loadProgress has run as
    // well.
    setPosition(mPosition);
    setHotspot(mHotspot);
    setRotation(mRotation);
    setSize(mSize);
    setScale(mScale);
}

void BaseProgressBar::loadBase(TiXmlElement* element)
{
    // The base fields come first because the two rectangle fallbacks below use mSize.
    GraphicObject::load(element);
    const XmlFieldReader fields(element);
    using Result = XmlFieldReader::Result;
    float value = 0.0f;
    if (fields.read("initial-value", &value) == Result::Read)
        setValue(value);
    bool flag = false;
    if (fields.read("flip-progress", &flag) == Result::Read)
        setFlipProgress(flag);
    if (fields.read("invert-progress", &flag) == Result::Read)
        setInvertProgress(flag);
    if (fields.read("background-visible", &flag) == Result::Read)
        setBackgroundVisible(flag);
    if (fields.read("foreground-visible", &flag) == Result::Read)
        setForegroundVisible(flag);
    float v[4] = {}; // used only when all four read
    if (fields.readNumbers("progress-rect", v, 4) == Result::Read)
        setProgressRect(v[0], v[1], v[2], v[3]);
    else
        resetProgressRect();
    if (fields.readNumbers("foreground-rect", v, 4) == Result::Read)
        setForegroundRect(v[0], v[1], v[2], v[3]);
    else
        resetForegroundRect();
}

void BaseProgressBar::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    setSprites(xmlChildText(element, "sprite-id"), xmlChildText(element, "foreground-sprite"),
               xmlChildText(element, "progress-sprite"));
    loadBase(element);
    loadProgress(element);
    replaceAll();
    // Repeated after replaceAll so that the foreground and progress layers end up fitted to the
    // final size and hotspot.
    placeForeground();
    updateProgress();
}

void BaseProgressBar::saveSprites(TiXmlElement* element, const Sprite* progress) const
{
    // An absent background is still written, as an empty element, while the other two sprites are
    // left out when null.
    xmlAddChildText(element, "sprite-id", mBackground != nullptr ? mBackground->getSpriteId() : "");
    if (mForeground != nullptr)
        xmlAddChildText(element, "foreground-sprite", mForeground->getSpriteId());
    if (progress != nullptr)
        xmlAddChildText(element, "progress-sprite", progress->getSpriteId());
}

void BaseProgressBar::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "base-progress-bar");
    xmlAddChildText(element, "initial-value", formatFloat(mValue));
    xmlAddChildText(element, "flip-progress", formatInt(mFlip ? 1 : 0));
    xmlAddChildText(element, "invert-progress", formatInt(mInvert ? 1 : 0));
    xmlAddChildText(element, "background-visible", formatInt(mBackgroundVisible ? 1 : 0));
    xmlAddChildText(element, "foreground-visible", formatInt(mForegroundVisible ? 1 : 0));
    char text[96];
    const Rectangle& p = mProgressRect;
    // Four numbers parted by spaces, the form loadBase reads back through readNumbers; anything
    // finer than three decimals is lost.
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", p.x, p.y, p.w, p.h);
    xmlAddChildText(element, "progress-rect", text);
    const Rectangle& f = mForegroundRect;
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", f.x, f.y, f.w, f.h);
    xmlAddChildText(element, "foreground-rect", text);
}

} // namespace qor::gui
