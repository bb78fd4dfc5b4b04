/*
 * Draws a textured rectangle whose inner grid points sway in a wave. The first update or render
 * while visible finds the texture and lays out the mesh; after that update moves the vertices and
 * render applies texture and colours and draws. The wave time and its tick are shared by all these
 * objects, so they sway in step. Colour changes are only noted in the corner colours and reach the
 * mesh at the next render.
 */
#include "DistortionObject.h"

#include "Assert.h"
#include "DistortionMesh.h"
#include "LogManager.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "StringHelpers.h"
#include "Texture.h"
#include "TextureRegistry.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qor {
namespace {

float gWaveTime = 0.0f;
// Counts the moves of the shared wave. Each object remembers the count it last saw, which is how a
// new frame is noticed.
std::uint64_t gWaveTick = 0;

BasicObject* createDistortionObject()
{
    return new DistortionObject();
}

std::int32_t parseAnimationType(const char* name)
{
    if (std::strcmp(name, "WATER") == 0)
        return DistortionObject::WATER;
    if (std::strcmp(name, "FLAG") == 0)
        return DistortionObject::FLAG;
    return -1;
}

} // namespace

DistortionObject::DistortionObject()
    : mMesh(new DistortionMesh())
    , mWaveTick(gWaveTick)
{
}

DistortionObject::~DistortionObject()
{
    // The use is counted by the first render that has a texture, so an object that was never drawn
    // has none to give back.
    if (mTexture != nullptr && mTextureUseCounted)
        mTexture->releaseUse();
    delete mMesh;
}

void DistortionObject::registerSceneObjectType()
{
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerCreator("distortion-object", &createDistortionObject);
}

float DistortionObject::getWaveTime()
{
    return gWaveTime;
}

// Restarts the time but not the tick, which the objects still compare with their own.
void DistortionObject::resetWaveTime()
{
    gWaveTime = 0.0f;
}

void DistortionObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::load(element);
    // A missing or unreadable field is logged and keeps its default, so
    // the object still runs.
    const XmlFieldReader fields(element);
    const XmlFieldReader::Need required = XmlFieldReader::Need::Required;
    // Cleared first, so a missing field does not leave the id of an earlier load.
    mTextureId.clear();
    fields.read("texture-id", &mTextureId, required);
    fields.read("rows-count", &mRowsCount, required);
    fields.read("cols-count", &mColumnsCount, required);
    fields.read("amplitude", &mAmplitude, required);
    fields.read("frequency", &mFrequency, required);
    // An unknown animation is kept as no animation.
    if (fields.readEnum("animation-type", &mAnimationType, &parseAnimationType) == XmlFieldReader::Result::Unreadable)
        mAnimationType = OTHER;
}

void DistortionObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "distortion-object");
    xmlAddChildText(element, "texture-id", mTextureId.c_str());
    xmlAddChildText(element, "rows-count", formatInt(mRowsCount));
    xmlAddChildText(element, "cols-count", formatInt(mColumnsCount));
    xmlAddChildText(element, "amplitude", formatFloat(mAmplitude));
    xmlAddChildText(element, "frequency", formatFloat(mFrequency));
    const char* type = "";
    if (mAnimationType == WATER)
        type = "WATER";
    else if (mAnimationType == FLAG)
        type = "FLAG";
    else
        QOR_CHECK(false);
    xmlAddChildText(element, "animation-type", type);
}

// Must run only once. The position is captured here, and render() draws at this captured place.
void DistortionObject::startBehaviors()
{
    QOR_ASSERT_VOID(!mInitialized);
    BasicObject::startBehaviors();
    mStartPosition = mPosition;
    mTexture = findTexture(mTextureId.c_str());
    // Zero differs from any real handle, so the first render hands the texture to the mesh.
    mTextureHandle = 0;
    // Comes before clear(), which places the vertices by the cell size set here.
    mMesh->setTextureRect(0.0f, 0.0f, mSize.x, mSize.y);
    mMesh->clear(0.5f);
    mInitialized = true;
}

void DistortionObject::advanceWave(float seconds)
{
    // A second update of this object since the wave last moved means a new
    // frame: the wave moves once, whichever object gets there first.
    if (mWaveTick >= gWaveTick) {
        ++gWaveTick;
        gWaveTime += seconds;
    }
    // Say two objects and the tick all stand at 0. The first update finds 0 >= 0 and moves the
    // wave to tick 1; the second object has 0 < 1 and only catches up. In the next frame the first
    // has 1 >= 1 and moves it again.
    mWaveTick = gWaveTick;
}

void DistortionObject::update(float seconds)
{
    // A hidden object neither moves the wave nor takes its tick.
    if (!mVisible)
        return;
    if (!mInitialized)
        startBehaviors();
    GraphicObject::update(seconds);
    advanceWave(seconds);
    const float t = gWaveTime;
    const float cw = mMesh->getCellWidth();
    const float ch = mMesh->getCellHeight();
    // Border vertices never move.
    const int lastRow = std::min(mRowsCount - 2, DistortionMesh::kRows - 2);
    // Limited by the mesh's own size as well as the loaded count, so vertex() is not asked for a
    // point outside the grid. With 10 columns in a mesh at least that wide, columns 1 to 8 move.
    const int lastColumn = std::min(mColumnsCount - 2, DistortionMesh::kColumns - 2);
    for (int r = 1; r <= lastRow; ++r) {
        for (int c = 1; c <= lastColumn; ++c) {
            QuadVertex& v = mMesh->vertex(r, c);
            // Each frame starts again from the resting place, so offsets do not add up over time.
            const float x = static_cast<float>(c) * cw;
            const float y = static_cast<float>(r) * ch;
            if (mAnimationType == WATER) {
                // The vertex circles its resting place with mAmplitude as radius. The integer
                // division gives neighbouring diagonals the same phase: r + c = 4 and 5 both yield
                // 2.
                const float a = t * mFrequency + static_cast<float>((r + c) / 2);
                v.x = x + std::cos(a) * mAmplitude;
                v.y = y + std::sin(a) * mAmplitude;
            } else if (mAnimationType == FLAG) {
                // The flag sways sideways only, in pairs of columns, at a fixed rate and reach;
                // the loaded amplitude and frequency are not used.
                const float a = t * 5.0f + static_cast<float>(c / 2);
                v.x = x + std::cos(a) * 15.0f;
                v.y = y;
                // The cosine plus 1 runs from 0 to 2, so the grey level runs from 0 to 70. At the
                // peak the colour is 0xFF464646.
                const auto g = static_cast<std::uint32_t>(
                    (std::cos(t * 5.0f + static_cast<float>((r + c) / 2)) + 1.0f) * 35.0f);
                v.colour = 0xFF000000u | g << 16 | g << 8 | g;
            } else {
                // Any other type gets a fixed circle of radius 5, again without amplitude and
                // frequency.
                const float a = t * 10.0f + static_cast<float>((r + c) / 2);
                v.x = x + std::cos(a) * 5.0f;
                v.y = y + std::sin(a) * 5.0f;
            }
        }
    }
}

void DistortionObject::render()
{
    if (!mVisible)
        return;
    if (!mInitialized)
        startBehaviors();
    if (mTexture != nullptr) {
        // Counted once per object, however often it is drawn; the destructor gives it back.
        if (!mTextureUseCounted) {
            mTexture->acquireUse();
            mTextureUseCounted = true;
        }
        // A texture without a handle gets one here. The handle can differ from the last draw, and
        // the mesh is told only then.
        const TextureHandle handle = mTexture->getHandle() != 0 ? mTexture->getHandle() : mTexture->createHandle();
        if (handle != mTextureHandle) {
            mTextureHandle = handle;
            mMesh->setTexture(handle);
        }
    }
    SceneManager* scenes = SceneManager::instance();
    const std::uint32_t tint = scenes != nullptr ? scenes->getTint() : 0xFFFFFFFFu;
    std::uint32_t colors[4];
    // A white tint changes nothing, so the corner colours are used as they are.
    if (tint == 0xFFFFFFFFu) {
        std::copy(mCornerColors, mCornerColors + 4, colors);
    } else if (mColor == 0xFFFFFFFFu) {
        std::fill(colors, colors + 4, tint);
    } else if (mCornerColors[0] == mCornerColors[1] && mCornerColors[1] == mCornerColors[2] &&
               mCornerColors[2] == mCornerColors[3]) {
        // Equal corners need one product instead of four.
        std::fill(colors, colors + 4, multiplyArgb(tint, mCornerColors[0]));
    } else {
        for (int i = 0; i < 4; ++i)
            colors[i] = multiplyArgb(mCornerColors[i], tint);
    }
    // Vertices are recoloured only when the result differs from what was last applied. Otherwise
    // the shading that update() gives a flag would be wiped at every draw.
    if (!std::equal(colors, colors + 4, mAppliedColors)) {
        for (QuadVertex& v : mMesh->mVertices)
            v.colour = colors[0];
        std::copy(colors, colors + 4, mAppliedColors);
    }
    // The start position is the centre, while the mesh draws from its top-left corner: centre 200
    // and size 100 start at 150.
    mMesh->render(mStartPosition.x - mSize.x * 0.5f, mStartPosition.y - mSize.y * 0.5f);
}

// Corner -1 sets all four corners, 0 to 3 a single one.
void DistortionObject::setVertexColor(std::uint32_t argb, std::int32_t corner)
{
    QOR_ASSERT_VOID(corner >= -1 && corner < 4);
    if (corner == -1)
        std::fill(mCornerColors, mCornerColors + 4, argb);
    else
        mCornerColors[corner] = argb;
}

void DistortionObject::onColorChanged()
{
    markChanged();
    // Replaces colours set for single corners before.
    setVertexColor(mColor, -1);
}

void DistortionObject::onRenderPropertiesChanged()
{
    markChanged();
    // The mesh draws all its cells through this one quad, so setting its state once covers the
    // whole grid.
    QuadRenderState& state = mMesh->mQuad.state;
    state.sourceBlend = mProperties.sourceBlendFactor;
    state.destinationBlend = mProperties.destinationBlendFactor;
    state.textureOp = mProperties.textureEnvOperation;
    state.filter = mProperties.filteringMode;
    state.zWrite = mProperties.zWrite;
}

} // namespace qor
