#pragma once

#include "GraphicObject.h"
#include "SpriteAnimation.h"
#include "TextureHandle.h"

#include <cstdint>
#include <map>
#include <string>

class SpriteQuad;

namespace qor {

class Texture;

// A graphic object that shows one cell of a texture grid, stretched to its
// size, and steps through named animations. Draws through its own quad.
//
// State read from files is checked so that no update can hang or read
// outside the animation: a frame time that is not a positive number never
// advances, the play index is kept inside the cells, a grid without rows or
// columns counts as one cell, and one update does bounded work however large
// its time step is.
class Sprite : public GraphicObject {
    QOR_TYPE_ID(Sprite)
public:
    // Looks the id up in the texture registry; an unknown id leaves the
    // sprite without texture (logged).
    explicit Sprite(const char* textureId);
    // A texture-less sprite of that size.
    Sprite(float width, float height);
    ~Sprite() override;

    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "sprite"; }
    void saveState(TiXmlElement* element) override;
    // The object's start: behaviours, then the current animation (or the
    // default one) plays from its first cell.
    void startBehaviors() override;
    void update(float seconds) override;
    void collectPrefetchTextures(std::vector<Texture*>& textures) const override;
    void acquireResources() override;
    void releaseResources() override;
    TypeId getTypeId() const override { return sTypeId; }
    using GraphicObject::render;
    void render(float x, float y) override;
    void renderEx(float x, float y, float rotation, float hscale, float vscale) override;
    bool pick(float x, float y, std::int32_t method) override;

    void onHotspotChanged() override;
    void onSizeChanged() override;
    void onScaleChanged() override;
    void onFlipHorizontalChanged() override;
    void onFlipVerticalChanged() override;
    void onRenderPropertiesChanged() override;
    void onColorChanged() override;

    virtual void setTextureRect(float x, float y, float width, float height);
    virtual void getTextureRect(float* x, float* y, float* width, float* height) const;
    virtual void setTexture(const char* textureId, bool resetRect);
    virtual const char* getTextureId() const { return mTextureId.c_str(); }
    virtual void setCornerOffsets(float f0, float f1, float f2, float f3, float f4, float f5, float f6, float f7);
    virtual void enableCornerOffsets();
    // Corner -1 sets all four; 0 to 3 one of them (quad vertex order).
    virtual void setVertexColor(std::uint32_t argb, std::int32_t corner);
    virtual Vector2 getCellSize() const { return mCellSize; }
    virtual Vector2 getTextureRectOffset() const { return mTexRectOffset; }

    // Copies the record under the name (an existing name keeps its record)
    // and selects it, not playing.
    void addAnimation(const SpriteAnimation& animation, const char* name);
    // Selects an animation (null: none); stops playing; the cell stays.
    void setAnimation(const char* name);
    // Gives the named animation a new rate (frames per second), also when it
    // is the one selected; false when the sprite has no such animation.
    bool setAnimationFps(const char* name, float fps);
    void play();
    bool isPlaying() const { return mPlaying; }
    void stop()
    {
        mPlaying = false;
        markChanged();
    }
    // Clamped into the grid; ignored without texture or while playing.
    void setFrame(std::int32_t frame);
    // Shows a cell whatever the play state; ignored without texture.
    void showCell(std::int32_t cell);

    void setSpriteId(const char* id) { mSpriteId = id != nullptr ? id : ""; }
    const char* getSpriteId() const { return mSpriteId.c_str(); }
    std::int32_t getFrame() const { return mFrame; }
    std::int32_t getPlayIndex() const { return mPlayIndex; }
    float getNextFrameTime() const { return mNextFrameTime; }
    const char* getCurrentAnimationId() const { return mCurrentAnimationId.c_str(); }
    const SpriteAnimation* getCurrentAnimation() const { return mCurrentAnimation; }
    const std::map<std::string, SpriteAnimation>& getAnimations() const { return mAnimations; }
    Texture* getTexture() const { return mTexture; }
    TextureHandle getHeldHandle() const { return mTextureHandle; }
    Vector2 getQuadScale() const { return mQuadScale; }
    SpriteQuad* getQuad() const { return mQuad; }

protected:
    void updateQuadScale();
    // Number of cells of the texture grid; a grid without rows or columns
    // counts as one cell.
    std::int64_t cellCount() const;
    std::int64_t gridColumns() const;
    void ensureHandle();
    void updateCornerColors();
    bool pickAlpha(float x, float y);
    void advance(float seconds);
    void applyCellSizeFromTexture();

    SpriteQuad* mQuad = nullptr; // owned
    Texture* mTexture = nullptr; // borrowed from the texture registry
    TextureHandle mTextureHandle = 0;
    std::string mInitialTextureId;
    std::string mTextureId;
    Vector2 mCellSize;
    Vector2 mQuadScale{1.0f, 1.0f};
    Vector2 mTexRectOffset;
    Vector2 mTexRectSize;
    const SpriteAnimation* mCurrentAnimation = nullptr;
    std::map<std::string, SpriteAnimation> mAnimations;
    bool mPlaying = false;
    std::int32_t mFrame = 0;
    std::int32_t mPlayIndex = 0;
    float mFrameTime = 0.0f;
    float mNextFrameTime = 0.0f;
    std::string mSpriteId;
    std::uint32_t mCornerColors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::uint32_t mAppliedColors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::string mDefaultAnimationId;
    std::string mCurrentAnimationId;
};

} // namespace qor
