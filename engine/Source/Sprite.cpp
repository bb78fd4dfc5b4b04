/*
 * Draws a textured quad whose texture rectangle can step through the cells of a grid, by hand or
 * as a timed animation. update() counts down the time left for the current cell, and when it runs
 * out showCell() turns the next cell number into a texture rectangle. Drawing first makes sure the
 * texture handle is held and the corner colours are current. The change hooks keep the quad in
 * step with size, scale, flips, hotspot and colour. The texture is shared and held through one
 * counted use per sprite, while load() and save() carry the playback position across sessions.
 */
#include "Sprite.h"

#include "LogManager.h"
#include "SceneManager.h"
#include "SpriteQuad.h"
#include "StringHelpers.h"
#include "Texture.h"
#include "TextureRegistry.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qor {
namespace {

// Beyond this many steps in one update the outcome is computed rather than
// stepped through: a huge time step or a tiny frame time would otherwise
// spin (or never finish once the frame time falls below the float step).
std::size_t maxSteppedCells(std::size_t cells) { return cells * 2 + 8; }

// Seconds per cell: 25 fps gives 0.04. With an infinite frame time the countdown stays infinite
// whatever finite time is subtracted, so advance() returns early.
float frameTimeFor(float fps)
{
    // fps 0 (or a bad value) never advances.
    return fps > 0.0f && std::isfinite(fps) ? 1.0f / fps : std::numeric_limits<float>::infinity();
}

} // namespace

Sprite::Sprite(const char* textureId)
    : mInitialTextureId(textureId != nullptr ? textureId : "")
    , mTextureId(mInitialTextureId)
{
    mTexture = findTexture(textureId);
    if (mTexture == nullptr)
        QOR_LOG_ERROR("Sprite texture not registered, drawn without texture, texture: " << mTextureId);
    // The cell size has to be known first: the sprite's size, its texture rectangle and the quad
    // are all built from it.
    applyCellSizeFromTexture();
    setSize(mCellSize);
    mTexRectOffset = Vector2();
    mTexRectSize = mCellSize;
    mQuad = new SpriteQuad(0, 0.0f, 0.0f, mCellSize.x, mCellSize.y);
    setHotspot(mHotspot);
    updateQuadScale();
    mQuad->setTextureRect(0.0f, 0.0f, mCellSize.x, mCellSize.y);
    onRenderPropertiesChanged();
    markChanged();
}

// Without a texture the cell is simply the given size, so the quad scale starts out as plain
// mScale. Cell changes are ignored until setTexture() supplies a grid.
Sprite::Sprite(float width, float height)
{
    mCellSize = Vector2(width, height);
    setSize(mCellSize);
    mTexRectSize = mCellSize;
    mQuad = new SpriteQuad(0, 0.0f, 0.0f, width, height);
    setHotspot(mHotspot);
    updateQuadScale();
    mQuad->setTextureRect(0.0f, 0.0f, width, height);
    onRenderPropertiesChanged();
    markChanged();
}

Sprite::~Sprite()
{
    // The counted use must go back while mTexture is still known. The sprite owns its quad and
    // deletes it, but only borrows the texture.
    releaseResources();
    delete mQuad;
}

void Sprite::applyCellSizeFromTexture()
{
    // Without a texture the cell takes the object's own size, so size / cell is 1 and
    // updateQuadScale() leaves just mScale.
    if (mTexture != nullptr)
        mCellSize = Vector2(static_cast<float>(static_cast<unsigned>(mTexture->getCellWidth())),
                            static_cast<float>(static_cast<unsigned>(mTexture->getCellHeight())));
    else
        mCellSize = mSize;
}

// ---- hooks -----------------------------------------------------------------------

void Sprite::onHotspotChanged()
{
    markChanged();
    // The hotspot is a fraction of the cell, while the quad takes cell pixels: 0.5 on a 64 wide
    // cell gives 32. It therefore has to be passed on again whenever the cell size changes.
    if (mQuad != nullptr)
        mQuad->setHotspot(mHotspot.x * mCellSize.x, mHotspot.y * mCellSize.y);
}

void Sprite::onSizeChanged()
{
    markChanged();
    updateQuadScale();
}

void Sprite::onScaleChanged()
{
    markChanged();
    updateQuadScale();
}

void Sprite::onFlipHorizontalChanged()
{
    markChanged();
    updateQuadScale();
}

void Sprite::onFlipVerticalChanged()
{
    markChanged();
    updateQuadScale();
}

void Sprite::onColorChanged()
{
    markChanged();
    // This overwrites all four corners, so colours set for single corners are lost when the
    // sprite's colour changes.
    setVertexColor(mColor, -1);
}

void Sprite::onRenderPropertiesChanged()
{
    markChanged();
    if (mQuad == nullptr)
        return;
    QuadRenderState& state = mQuad->mQuad.state;
    state.sourceBlend = mProperties.sourceBlendFactor;
    state.destinationBlend = mProperties.destinationBlendFactor;
    state.textureOp = mProperties.textureEnvOperation;
    state.filter = mProperties.filteringMode;
    state.zWrite = mProperties.zWrite;
}

// Combines object scale and size into the factor that stretches one cell to the size on screen:
// scale 2, size 50 and a cell of 100 give 1. Must run again after a change to the scale, size,
// cell size or either flip.
void Sprite::updateQuadScale()
{
    // An empty cell has no scale rather than an infinite one.
    float x = mCellSize.x > 0.0f ? mScale.x * mSize.x / mCellSize.x : 0.0f;
    float y = mCellSize.y > 0.0f ? mScale.y * mSize.y / mCellSize.y : 0.0f;
    // A flip is a negative scale, which mirrors the quad about its hotspot.
    if (mFlipHorizontal)
        x = -x;
    if (mFlipVertical)
        y = -y;
    mQuadScale = Vector2(x, y);
}

// ---- texture and quad ------------------------------------------------------------

void Sprite::setTextureRect(float x, float y, float width, float height)
{
    // The sprite keeps its own copy of the rectangle, in texture pixels, for getTextureRect() and
    // save().
    mTexRectOffset = Vector2(x, y);
    mTexRectSize = Vector2(width, height);
    mQuad->setTextureRect(x, y, width, height);
    markChanged();
}

void Sprite::getTextureRect(float* x, float* y, float* width, float* height) const
{
    if (x != nullptr)
        *x = mTexRectOffset.x;
    if (y != nullptr)
        *y = mTexRectOffset.y;
    if (width != nullptr)
        *width = mTexRectSize.x;
    if (height != nullptr)
        *height = mTexRectSize.y;
}

void Sprite::setTexture(const char* textureId, bool resetRect)
{
    // Must come before mTexture changes, since the use is given back to the texture mTexture
    // points at. It also zeroes the handle, which makes the next draw acquire the new texture.
    releaseResources();
    if (textureId != nullptr) {
        mTextureId = textureId;
        mTexture = findTexture(textureId);
        if (mTexture == nullptr)
            QOR_LOG_ERROR("Sprite texture not registered, drawn without texture, texture: " << mTextureId);
    } else {
        mTextureId.clear();
        mTexture = nullptr;
        mQuad->setTexture(0);
    }
    applyCellSizeFromTexture();
    mQuad->setSize(mCellSize.x, mCellSize.y);
    setHotspot(mHotspot);
    // The object's size is kept, only the cell changed: a size of 64 with a new 32 pixel cell now
    // needs a scale of 2.
    updateQuadScale();
    if (resetRect)
        setTextureRect(0.0f, 0.0f, mCellSize.x, mCellSize.y);
    markChanged();
}

// Ignored without a texture; otherwise the eight values go to the quad as they are, after corner
// offsets have been switched on.
void Sprite::setCornerOffsets(float f0, float f1, float f2, float f3, float f4, float f5, float f6, float f7)
{
    if (mTexture == nullptr)
        return;
    const float factors[8] = {f0, f1, f2, f3, f4, f5, f6, f7};
    mQuad->enableCornerOffsets();
    mQuad->setCornerOffsets(factors);
}

void Sprite::enableCornerOffsets()
{
    mQuad->enableCornerOffsets();
}

// Only stores the colour, for one corner or for all four with -1. updateCornerColors() brings it
// to the quad at the next draw.
void Sprite::setVertexColor(std::uint32_t argb, std::int32_t corner)
{
    if (corner == -1) {
        for (std::uint32_t& c : mCornerColors)
            c = argb;
    } else if (corner >= 0 && corner < 4) {
        mCornerColors[corner] = argb;
    } else {
        QOR_LOG_WARN("Corner outside 0..3 ignored, sprite: " << mId << ", corner: " << corner);
    }
}

// ---- cells and animations --------------------------------------------------------

std::int64_t Sprite::gridColumns() const
{
    // At least 1, because showCell() and pickAlpha() divide by it.
    return mTexture != nullptr ? std::max<std::int64_t>(1, mTexture->getColumns()) : 1;
}

std::int64_t Sprite::cellCount() const
{
    if (mTexture == nullptr)
        return 1;
    return std::max<std::int64_t>(1, mTexture->getRows()) * gridColumns();
}

void Sprite::showCell(std::int32_t cell)
{
    if (mTexture == nullptr)
        return;
    // Recorded even when an animation picks the cell, so mFrame follows playback and pickAlpha()
    // tests the cell being shown.
    mFrame = cell;
    const std::uint64_t n = static_cast<std::uint32_t>(cell);
    const std::uint64_t columns = static_cast<std::uint64_t>(gridColumns());
    const float cellWidth = mCellSize.x;
    const float cellHeight = mCellSize.y;
    // Cells are numbered row by row. With 4 columns and 32 pixel cells, cell 5 is column 1, row 1,
    // so its rectangle starts at (32, 32).
    setTextureRect(static_cast<float>(n % columns) * cellWidth, static_cast<float>(n / columns) * cellHeight,
                   cellWidth, cellHeight);
    markChanged();
}

void Sprite::setFrame(std::int32_t frame)
{
    // While playing, the animation decides the cell, so a frame set by hand is dropped rather than
    // kept for later.
    if (mTexture == nullptr || mPlaying)
        return;
    // The clamp keeps the frame inside the grid: with 4 columns and 2 rows, 9 becomes 7 and -1
    // becomes 0. Capping the last cell at the 32-bit maximum keeps the cast below in range.
    const std::int64_t last = std::min<std::int64_t>(cellCount() - 1, std::numeric_limits<std::int32_t>::max());
    showCell(static_cast<std::int32_t>(std::clamp<std::int64_t>(frame, 0, last)));
}

void Sprite::addAnimation(const SpriteAnimation& animation, const char* name)
{
    if (name == nullptr)
        return;
    // A name already present keeps its old animation, since emplace does not overwrite. Either way
    // that name is selected next, which stops any playback.
    mAnimations.emplace(name, animation);
    setAnimation(name);
}

// Selects without starting: playback stops even if the same name is chosen again, and the shown
// cell stays until play(). Null or an unknown name leaves nothing selected.
void Sprite::setAnimation(const char* name)
{
    mPlaying = false;
    if (name == nullptr) {
        mCurrentAnimationId.clear();
        mCurrentAnimation = nullptr;
        markChanged();
        return;
    }
    auto it = mAnimations.find(name);
    if (it == mAnimations.end()) {
        QOR_LOG_ERROR("Unknown animation, none selected, sprite: " << mId << ", animation: " << name);
        mCurrentAnimationId.clear();
        mCurrentAnimation = nullptr;
        markChanged();
        return;
    }
    mCurrentAnimationId = it->first;
    // Points into mAnimations, so code that removes an entry must first clear this pointer if it
    // refers to that entry.
    mCurrentAnimation = &it->second;
    mFrameTime = frameTimeFor(it->second.fps);
    markChanged();
}

bool Sprite::setAnimationFps(const char* name, float fps)
{
    const auto it = name != nullptr ? mAnimations.find(name) : mAnimations.end();
    if (it == mAnimations.end())
        return false;
    it->second.fps = fps;
    // mFrameTime is a cached copy and must follow the selected animation. The running countdown is
    // left alone, so the new rate applies from the next cell on.
    if (mCurrentAnimation == &it->second)
        mFrameTime = frameTimeFor(fps);
    markChanged();
    return true;
}

void Sprite::play()
{
    if (mCurrentAnimation == nullptr || mCurrentAnimation->cells.empty())
        return;
    // Always restarts from the first cell, which gets one full frame time before advance() moves
    // on.
    mPlayIndex = 0;
    showCell(mCurrentAnimation->cells[0]);
    mNextFrameTime = mFrameTime;
    mPlaying = true;
    markChanged();
}

void Sprite::startBehaviors()
{
    BasicObject::startBehaviors();
    // The animation selected last wins over the default one. Once the default has been selected
    // here, it becomes the current one too.
    const std::string id = !mCurrentAnimationId.empty() ? mCurrentAnimationId : mDefaultAnimationId;
    if (id.empty())
        return;
    setAnimation(id.c_str());
    play();
}

void Sprite::update(float seconds)
{
    BasicObject::update(seconds);
    // The checks protect advance(), which reads the current animation and its cells without
    // testing them.
    if (mPlaying && mCurrentAnimation != nullptr && !mCurrentAnimation->cells.empty())
        advance(seconds);
    else
        mPlaying = false;
}

void Sprite::advance(float seconds)
{
    // A frame time that is not a positive number, or a broken countdown,
    // never advances.
    if (!(mFrameTime > 0.0f) || std::isnan(mNextFrameTime) || std::isnan(seconds))
        return;
    // The countdown may go below zero; the excess is time that belongs to later cells and is not
    // thrown away.
    mNextFrameTime -= seconds;
    if (mNextFrameTime > 0.0f)
        return;

    const std::vector<std::int32_t>& cells = mCurrentAnimation->cells;
    const std::int64_t count = static_cast<std::int64_t>(cells.size());
    const bool loops = mCurrentAnimation->loops();
    // Cells to move on by, counting the one just due. With a frame time of 0.1 and a countdown of
    // -0.25, floor(2.5) + 1 gives 3, which leaves 0.05 on the countdown.
    const double steps = std::floor(-static_cast<double>(mNextFrameTime) / mFrameTime) + 1.0;

    if (steps <= static_cast<double>(maxSteppedCells(cells.size()))) {
        // Bounds the loop when float rounding keeps the countdown from rising above zero in the
        // expected number of steps.
        std::size_t guard = maxSteppedCells(cells.size()) + 2;
        while (mNextFrameTime <= 0.0f && guard-- > 0) {
            mNextFrameTime += mFrameTime;
            if (!mPlaying)
                continue; // an ended animation consumes the rest of the time
            std::int64_t i = static_cast<std::int64_t>(mPlayIndex) + 1;
            // Wraps to the start: with 4 cells, index 3 steps to 4, which becomes 0.
            if (loops)
                i = ((i % count) + count) % count;
            // A one-shot animation ends on its last cell: the index and the picture stay there and
            // only the playing flag drops.
            if (!loops && i >= count) {
                mPlaying = false;
                continue;
            }
            i = std::max<std::int64_t>(i, 0);
            mPlayIndex = static_cast<std::int32_t>(i);
            showCell(cells[static_cast<std::size_t>(i)]);
        }
        if (mNextFrameTime > 0.0f)
            return;
    }

    // The outcome of stepping `steps` times, computed.
    const double index = std::clamp<double>(mPlayIndex, 0.0, static_cast<double>(count - 1));
    if (loops) {
        // Same result as stepping: 4 cells, index 1 and 22 steps give 23 mod 4, index 3.
        mPlayIndex = static_cast<std::int32_t>(std::fmod(index + steps, static_cast<double>(count)));
        showCell(cells[static_cast<std::size_t>(mPlayIndex)]);
    } else if (mPlaying) {
        // This many steps exceed twice the cell count, so a one-shot animation has certainly run
        // past its end.
        if (index < static_cast<double>(count - 1)) {
            mPlayIndex = static_cast<std::int32_t>(count - 1);
            showCell(cells.back());
        }
        mPlaying = false;
    }
    // The overshoot within the current frame: a countdown of -0.25 at 0.1 per frame leaves a rest
    // of 0.05, so 0.05 remains.
    const double rest = std::fmod(-static_cast<double>(mNextFrameTime), static_cast<double>(mFrameTime));
    mNextFrameTime = static_cast<float>(mFrameTime - rest);
    if (!(mNextFrameTime > 0.0f))
        mNextFrameTime = mFrameTime;
}

// ---- resources and drawing -------------------------------------------------------

void Sprite::collectPrefetchTextures(std::vector<Texture*>& textures) const
{
    if (mTexture != nullptr)
        textures.push_back(mTexture);
}

void Sprite::acquireResources()
{
    // A non-zero handle means this sprite already holds its use. Taking a second one would
    // unbalance the single release.
    if (mTexture == nullptr || mTextureHandle != 0)
        return;
    const TextureHandle handle = mTexture->acquireUse();
    if (handle == 0) {
        // The texture could not be made: hold no use, draw untextured.
        mTexture->releaseUse();
        return;
    }
    mTextureHandle = handle;
    mQuad->setTexture(handle);
}

void Sprite::releaseResources()
{
    if (mTexture == nullptr || mTextureHandle == 0)
        return;
    mTexture->releaseUse();
    mTextureHandle = 0;
}

// Called before each draw. It takes the use on first need, and afterwards only follows changes of
// the texture's handle.
void Sprite::ensureHandle()
{
    if (mTexture == nullptr)
        return;
    if (mTextureHandle == 0) {
        acquireResources();
        return;
    }
    // After a graphics reset the texture lost its handle: make a new one
    // under the same use.
    if (mTexture->getHandle() == 0)
        mTexture->createHandle();
    // Only the copied handle is replaced; the use already held carries over, so no further acquire
    // is made.
    if (mTexture->getHandle() != mTextureHandle && mTexture->getHandle() != 0) {
        mTextureHandle = mTexture->getHandle();
        mQuad->setTexture(mTextureHandle);
    }
}

void Sprite::updateCornerColors()
{
    SceneManager* scenes = SceneManager::instance();
    // White leaves colours unchanged when multiplied, so it stands for no tint, also when there is
    // no scene manager.
    const std::uint32_t tint = scenes != nullptr ? scenes->getTint() : 0xFFFFFFFFu;
    std::uint32_t colors[4];
    if (tint == 0xFFFFFFFFu) {
        std::copy(mCornerColors, mCornerColors + 4, colors);
    } else if (mColor == 0xFFFFFFFFu) {
        std::fill(colors, colors + 4, tint);
    } else {
        // Equal corners need just one multiplication, whose result is reused for the other three.
        const bool uniform = mCornerColors[0] == mCornerColors[1] && mCornerColors[1] == mCornerColors[2] &&
                             mCornerColors[2] == mCornerColors[3];
        colors[0] = multiplyArgb(tint, mCornerColors[0]);
        for (int i = 1; i < 4; ++i)
            colors[i] = uniform ? colors[0] : multiplyArgb(tint, mCornerColors[i]);
    }
    // The quad's vertices are written only when the result differs from the last one applied. Code
    // that changes vertex colours elsewhere would not be corrected here.
    if (std::equal(colors, colors + 4, mAppliedColors))
        return;
    for (int i = 0; i < 4; ++i) {
        mQuad->mQuad.vertices[i].colour = colors[i];
        mAppliedColors[i] = colors[i];
    }
}

void Sprite::render(float x, float y)
{
    if (!mVisible)
        return;
    ensureHandle();
    updateCornerColors();
    // Looked up once, so beginMask() and endMask() are either both called or both skipped.
    SceneManager* scenes = mMask != nullptr ? SceneManager::instance() : nullptr;
    if (scenes != nullptr)
        scenes->beginMask(mMask);
    mQuad->renderEx(mPosition.x + x, mPosition.y + y, mRotation, mQuadScale.x, mQuadScale.y);
    if (scenes != nullptr)
        scenes->endMask(mMask);
}

// Unlike render(), this ignores the sprite's own position and rotation and uses the given ones;
// the given scales multiply the sprite's scale and flips.
void Sprite::renderEx(float x, float y, float rotation, float hscale, float vscale)
{
    if (!mVisible)
        return;
    ensureHandle();
    updateCornerColors();
    SceneManager* scenes = mMask != nullptr ? SceneManager::instance() : nullptr;
    if (scenes != nullptr)
        scenes->beginMask(mMask);
    mQuad->renderEx(x, y, rotation, mQuadScale.x * hscale, mQuadScale.y * vscale);
    if (scenes != nullptr)
        scenes->endMask(mMask);
}

// ---- picking ---------------------------------------------------------------------

bool Sprite::pick(float x, float y, std::int32_t method)
{
    // A polygon test on a sprite without a collision polygon falls back to the texture's alpha.
    if (method == PICK_ALPHA || (method == PICK_POLYGON && !hasCollisionPolygon()))
        return pickAlpha(x, y);
    return GraphicObject::pick(x, y, method);
}

bool Sprite::pickAlpha(float x, float y)
{
    if (mTexture == nullptr)
        return false;
    // Undoes the drawing transform: move the point relative to the position, then rotate it back,
    // so that the sprite's edges line up with the axes.
    Vector2 p(x - mPosition.x, y - mPosition.y);
    p.rotate(-mRotation);
    const float w = mScale.x * mSize.x;
    const float h = mScale.y * mSize.y;
    // Mirroring about the hotspot moves the near edge: with a hotspot of 0.25, a flipped sprite
    // starts 0.75 of its width before its position.
    const float hx = mFlipHorizontal ? 1.0f - mHotspot.x : mHotspot.x;
    const float hy = mFlipVertical ? 1.0f - mHotspot.y : mHotspot.y;
    p = p + Vector2(hx * w, hy * h);
    const int cellWidth = static_cast<int>(mCellSize.x);
    const int cellHeight = static_cast<int>(mCellSize.y);
    // From displayed size to cell pixels: 60 across a width of 100 with a 50 pixel cell gives 30.
    const float u = p.x * static_cast<float>(cellWidth) / w;
    const float v = p.y * static_cast<float>(cellHeight) / h;
    // Written so that NaN (an object of size 0) also misses.
    if (!(u >= 0.0f && u < static_cast<float>(cellWidth) && v >= 0.0f && v < static_cast<float>(cellHeight)))
        return false;
    const std::int64_t columns = gridColumns();
    // Adds the cell's origin in the sheet: frame 5 of 4 columns with 32 pixel cells and u = 10
    // gives 42. The 64-bit sum is range checked before it is narrowed to int.
    const std::int64_t tx = (mFrame % columns) * cellWidth + static_cast<std::int64_t>(u);
    const std::int64_t ty = (mFrame / columns) * cellHeight + static_cast<std::int64_t>(v);
    if (tx < 0 || ty < 0 || tx > std::numeric_limits<int>::max() || ty > std::numeric_limits<int>::max())
        return false;
    return mTexture->isOpaqueAt(static_cast<int>(tx), static_cast<int>(ty));
}

// ---- definition ------------------------------------------------------------------

void Sprite::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::load(element);
    // Cleared first, so an id the element leaves out means none instead of keeping the previous
    // one.
    mCurrentAnimationId.clear();
    mDefaultAnimationId.clear();
    const XmlFieldReader fields(element);
    fields.read("animation-id", &mDefaultAnimationId);
    fields.read("current-animation-id", &mCurrentAnimationId);
    if (std::string texture; fields.read("texture-id", &texture) == XmlFieldReader::Result::Read)
        setTexture(texture.c_str(), true);
    const std::string selected = !mCurrentAnimationId.empty() ? mCurrentAnimationId : mDefaultAnimationId;
    if (!selected.empty()) {
        // Selecting and playing sets the index, frame time, countdown and cell to a fresh start.
        // The fields read below then override them, so this has to come first.
        setAnimation(selected.c_str());
        play();
    }

    // A record leaves a play index and a frame of 0 out (save() does): read
    // over a sprite moved on since (a journal after a full save), it goes
    // back to the first; a definition that leaves them out leaves them be.
    const bool record = SavedRecordRead::active();
    fields.read("playing", &mPlaying);
    if (!XmlFieldReader::isGiven(fields.read("play-index", &mPlayIndex)) && record)
        mPlayIndex = 0;
    float value = 0.0f;
    if (fields.read("frame-time", &value) == XmlFieldReader::Result::Read) {
        if (value > 0.0f)
            mFrameTime = value;
        else
            QOR_LOG_ERROR("\"frame-time\" must be positive, ignored, sprite: " << mId << ", value: " << value);
    }
    if (fields.read("next-frame-time", &value) == XmlFieldReader::Result::Read) {
        if (!std::isnan(value))
            mNextFrameTime = value;
        else
            QOR_LOG_ERROR("\"next-frame-time\" is not a number, ignored, sprite: " << mId);
    }
    if (!XmlFieldReader::isGiven(fields.read("frame", &mFrame)) && record)
        mFrame = 0;

    // Saved state must describe a playable position.
    const std::size_t cells = mCurrentAnimation != nullptr ? mCurrentAnimation->cells.size() : 0;
    if (mPlaying && cells == 0) {
        QOR_LOG_ERROR("\"playing\" without an animation to play, stopped, sprite: " << mId);
        mPlaying = false;
    }
    // An index outside the cells goes to the nearest end: with 4 cells, 9 becomes 3. advance()
    // relies on this range.
    if (cells > 0 && (mPlayIndex < 0 || static_cast<std::size_t>(mPlayIndex) >= cells)) {
        QOR_LOG_ERROR("\"play-index\" outside the animation, clamped, sprite: " << mId << ", index: " << mPlayIndex);
        mPlayIndex = mPlayIndex < 0 ? 0 : static_cast<std::int32_t>(cells - 1);
    }
    // Written as a negation so that a NaN countdown is replaced as well.
    if (mFrameTime > 0.0f && !(mNextFrameTime <= mFrameTime)) {
        QOR_LOG_ERROR("\"next-frame-time\" beyond one frame, clamped, sprite: " << mId);
        mNextFrameTime = mFrameTime;
    }

    // Starts from the current rectangle, so an element giving just the offset or just the size
    // keeps the other part.
    Vector2 offset = mTexRectOffset;
    Vector2 size = mTexRectSize;
    const bool offsetGiven = XmlFieldReader::isGiven(fields.read("tex-rect-offset", &offset));
    if (XmlFieldReader::isGiven(fields.read("tex-rect-size", &size)) || offsetGiven) {
        setTextureRect(offset.x, offset.y, size.x, size.y);
    } else {
        // With no rectangle given, it is derived from the frame.
        showCell(mFrame);
    }

    // Quad scale, hotspot, colours and render state are derived values, so they are rebuilt once
    // all the fields are in.
    updateQuadScale();
    onHotspotChanged();
    onColorChanged();
    onRenderPropertiesChanged();
}

void Sprite::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "sprite");
    xmlAddChildText(element, "sprite-id", mSpriteId.c_str());
    if (mTexture != nullptr && mTextureId != mInitialTextureId)
        xmlAddChildText(element, "texture-id", mTextureId.c_str());
    if (!mDefaultAnimationId.empty())
        xmlAddChildText(element, "animation-id", mDefaultAnimationId.c_str());
    if (!mCurrentAnimationId.empty())
        xmlAddChildText(element, "current-animation-id", mCurrentAnimationId.c_str());
    // Written even when 0: load() starts the selected animation by itself, and only this field
    // stops it again.
    xmlAddChildText(element, "playing", formatInt(mPlaying ? 1 : 0));
    if (mPlayIndex != 0)
        xmlAddChildText(element, "play-index", formatInt(mPlayIndex));
    if (mFrameTime != 0.0f)
        xmlAddChildText(element, "frame-time", formatFloat(mFrameTime));
    if (mNextFrameTime != 0.0f)
        xmlAddChildText(element, "next-frame-time", formatFloat(mNextFrameTime));
    if (mFrame != 0)
        xmlAddChildText(element, "frame", formatInt(mFrame));
    // Always written, so a rectangle that matches no cell survives; load() prefers it to the one
    // derived from the frame.
    xmlAddChildText(element, "tex-rect-offset", formatVector2(mTexRectOffset.x, mTexRectOffset.y));
    xmlAddChildText(element, "tex-rect-size", formatVector2(mTexRectSize.x, mTexRectSize.y));
}

void Sprite::saveState(TiXmlElement* element)
{
    // Goes straight to BasicObject and adds no texture, animation or rectangle fields, unlike
    // save().
    BasicObject::saveState(element);
    xmlSetName(element, "sprite");
}

} // namespace qor
