#pragma once

#include "BaseGraphicPropertiesInterface.h"
#include "TextureHandle.h"

#include <string>

class SpriteQuad;
class TiXmlElement;

namespace qor {

class Texture;

// A stencil shape for a graphic object or a whole scene: a placed, rotated
// and scaled quad of a texture, drawn into the stencil buffer only (blend
// zero / one, so no colour changes; the alpha test keeps transparent texels
// out). The scene manager's beginMask / endMask do the stencil work; an
// inverted mask lets drawing through outside the shape instead of inside.
class Mask : public BaseGraphicPropertiesInterface {
public:
    Mask() = default;
    Mask(const Mask&) = delete;
    Mask& operator=(const Mask&) = delete;
    // Deletes the quad and gives the texture use back.
    ~Mask() override;

    // Reads the base properties, "texture-mask-id" and "invert".
    void load(TiXmlElement* element) override;
    // Nothing without a texture id; else the base properties, the name
    // "mask", "texture-mask-id" and "invert" (only when inverted).
    void save(TiXmlElement* element) override;

    // The same id again changes nothing. An id that is not registered keeps
    // the id (so it is saved back) but leaves the mask without texture: it
    // draws nothing. Null drops the texture and the id.
    virtual void setTextureMask(const char* textureId);
    // The size becomes the texture's cell size (nothing without texture).
    virtual void resetSize();
    // Draws the quad at the mask's place (the caller set the stencil state).
    virtual void render();
    virtual void setInverted(bool inverted) { mInverted = inverted; }
    virtual bool isInverted() const { return mInverted; }

    const char* getTextureId() const { return mTextureId.c_str(); }
    Texture* getTexture() const { return mTexture; }
    SpriteQuad* getQuad() const { return mQuad; }
    float getCellWidth() const { return mCellWidth; }
    float getCellHeight() const { return mCellHeight; }

private:
    void dropTexture();

    SpriteQuad* mQuad = nullptr; // owned
    Texture* mTexture = nullptr; // borrowed from the texture registry
    TextureHandle mHeldHandle = 0; // non-zero while this mask holds a use
    std::string mTextureId;
    float mCellWidth = 0.0f;
    float mCellHeight = 0.0f;
    bool mInverted = false;
};

} // namespace qor
