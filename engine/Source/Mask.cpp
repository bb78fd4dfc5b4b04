/*
 * Draws a textured quad whose blend factors leave the colour as it is. setTextureMask looks the
 * texture up, takes a use of it and builds the quad; render scales that quad to the wanted size,
 * and dropTexture undoes it all. A nonzero mHeldHandle means that this mask holds one use of the
 * texture, and the code that acquires and releases must keep it that way. When the handle can't be
 * made, the quad is still built and render tries again.
 */
#include "Mask.h"

#include "LogManager.h"
#include "SpriteQuad.h"
#include "StringHelpers.h"
#include "Texture.h"
#include "TextureRegistry.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <cstring>

namespace qor {

Mask::~Mask()
{
    dropTexture();
}

void Mask::dropTexture()
{
    delete mQuad;
    mQuad = nullptr;
    // Released only when a use is held, otherwise the texture's count would drop without a
    // matching acquire.
    if (mTexture != nullptr && mHeldHandle != 0)
        mTexture->releaseUse();
    mHeldHandle = 0;
    mTexture = nullptr;
    mCellWidth = 0.0f;
    mCellHeight = 0.0f;
}

void Mask::setTextureMask(const char* textureId)
{
    const char* id = textureId != nullptr ? textureId : "";
    if (mTextureId == id)
        return;
    dropTexture();
    // Stored before the lookup, so save() still writes the id of a texture that wasn't found.
    mTextureId = id;
    if (textureId == nullptr || *textureId == '\0')
        return;

    mTexture = findTexture(textureId);
    if (mTexture == nullptr) {
        QOR_LOG_ERROR("Mask texture not registered, the mask draws nothing, id: " << textureId);
        return;
    }
    mCellWidth = static_cast<float>(mTexture->getCellWidth());
    mCellHeight = static_cast<float>(mTexture->getCellHeight());
    if (mCellWidth <= 0.0f || mCellHeight <= 0.0f) {
        // A texture declared without cells is one cell of its own size.
        mCellWidth = static_cast<float>(mTexture->getWidth());
        mCellHeight = static_cast<float>(mTexture->getHeight());
    }
    mHeldHandle = mTexture->acquireUse();
    if (mHeldHandle == 0)
        mTexture->releaseUse(); // could not be made: hold no use, retry on render
    mQuad = new SpriteQuad(mHeldHandle, 0.0f, 0.0f, mCellWidth, mCellHeight);
    mQuad->mQuad.state.sourceBlend = 1;      // zero
    mQuad->mQuad.state.destinationBlend = 2; // one: the colour stays as it is
}

void Mask::resetSize()
{
    // Without a quad the cell size is zero, and the mask would lose the size it has.
    if (mQuad != nullptr)
        setSize(mCellWidth, mCellHeight);
}

void Mask::render()
{
    if (mQuad == nullptr || mTexture == nullptr || mCellWidth <= 0.0f || mCellHeight <= 0.0f)
        return;
    // The quad is one cell large, so a cell 100 wide with size 50 and scale 2 gives a factor of 1.
    float hscale = mScale.x * mSize.x / mCellWidth;
    float vscale = mScale.y * mSize.y / mCellHeight;
    if (mFlipHorizontal)
        hscale = -hscale;
    if (mFlipVertical)
        vscale = -vscale;
    // A zero scale is a degenerate quad that writes nothing; the quad would
    // take a zero vertical scale for "same as horizontal".
    if (hscale == 0.0f || vscale == 0.0f)
        return;

    if (mHeldHandle == 0) {
        mHeldHandle = mTexture->acquireUse();
        if (mHeldHandle == 0) {
            mTexture->releaseUse();
            return;
        }
    } else if (mTexture->getHandle() == 0) {
        mTexture->createHandle(); // lost with a graphics reset; same use
    }
    // A zero handle isn't taken over: it would mark the use as not held, and dropTexture would
    // then never release it.
    if (mTexture->getHandle() != mHeldHandle && mTexture->getHandle() != 0)
        mHeldHandle = mTexture->getHandle();
    if (mQuad->mQuad.texture != mHeldHandle)
        mQuad->setTexture(mHeldHandle);

    // The hotspot is a fraction of the cell: 0.5 on a cell 64 wide is 32.
    mQuad->setHotspot(mHotspot.x * mCellWidth, mHotspot.y * mCellHeight);
    mQuad->renderEx(mPosition.x, mPosition.y, mRotation, hscale, vscale);
}

void Mask::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    BaseGraphicPropertiesInterface::load(element);
    const XmlFieldReader fields(element);
    // Without a readable id the mask keeps the texture it has.
    if (std::string id; fields.read("texture-mask-id", &id) == XmlFieldReader::Result::Read)
        setTextureMask(id.c_str());
    fields.read("invert", &mInverted);
}

void Mask::save(TiXmlElement* element)
{
    // A mask without a texture id leaves the element untouched.
    if (element == nullptr || mTextureId.empty())
        return;
    BaseGraphicPropertiesInterface::save(element);
    xmlSetName(element, "mask");
    xmlAddChildText(element, "texture-mask-id", mTextureId.c_str());
    if (mInverted)
        xmlAddChildText(element, "invert", formatInt(1));
}

} // namespace qor
