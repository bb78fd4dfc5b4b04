#pragma once

#include "GraphicObject.h"
#include "TextureHandle.h"

#include <cstdint>
#include <string>

class DistortionMesh;
class TiXmlElement;

namespace qor {

class Texture;

// A texture drawn on a 16 × 16 grid whose inner vertices wave every frame,
// as water or a flag. The mesh stays where the object was when it started.
// Element "distortion-object".
//
// One wave time is shared by every distortion object and advances once per
// frame, however many objects there are: an object that updates a second
// time since the wave last advanced starts the next frame.
class DistortionObject : public GraphicObject {
public:
    enum AnimationType { WATER = 0, FLAG = 1, OTHER = -1 };

    DistortionObject();
    ~DistortionObject() override;

    // The game's registration of "distortion-object" with the scene-object factory.
    static void registerSceneObjectType();
    static float getWaveTime();
    static void resetWaveTime();

    TypeId getTypeId() const override { return GraphicObject::sTypeId; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "distortion-object"; }
    // The object's start (once): behaviours, start position, texture, mesh.
    void startBehaviors() override;
    void update(float seconds) override;
    // Only the render without an offset draws.
    void render(float, float) override {}
    void render() override;
    void onRenderPropertiesChanged() override;
    void onColorChanged() override;

    // Corner -1 sets all four; 0 to 3 one of them.
    virtual void setVertexColor(std::uint32_t argb, std::int32_t corner);

    bool isInitialized() const { return mInitialized; }
    std::int32_t getAnimationType() const { return mAnimationType; }
    DistortionMesh* getMesh() const { return mMesh; }
    Vector2 getStartPosition() const { return mStartPosition; }

private:
    void advanceWave(float seconds);

    DistortionMesh* mMesh; // owned
    Texture* mTexture = nullptr; // borrowed from the texture table
    TextureHandle mTextureHandle = 0;
    bool mTextureUseCounted = false;
    std::string mTextureId;
    std::int32_t mAnimationType = WATER;
    std::int32_t mRowsCount = 0;
    std::int32_t mColumnsCount = 0;
    Vector2 mStartPosition;
    float mAmplitude = 0.0f;
    float mFrequency = 0.0f;
    bool mInitialized = false;
    std::uint32_t mCornerColors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::uint32_t mAppliedColors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::uint64_t mWaveTick = 0;
};

} // namespace qor
