#pragma once

#include "GraphicObject.h"

#include <cstdint>
#include <string>

class TiXmlElement;

namespace PyroParticles {
class PyroEmitter;
}

namespace qor {

class Sprite;

// A graphic object that runs one particle-kit emitter: the kit moves in fixed
// steps of 0.02 s, particles are emitted at the position or over the
// object's rectangle or ellipse (filled or its outline, mirrored and rotated
// with the object), the object's colour and the scene tint pass to the kit,
// and the kit draws through the engine's particle device. Without emission
// allowed, an optional sprite stands in. Element "particle-emitter".
class ParticleEmitter : public GraphicObject {
    QOR_TYPE_ID(ParticleEmitter)
public:
    static constexpr float kStep = 0.02f;

    // Takes ownership of the kit emitter (made by ParticleEmitterFactory).
    ParticleEmitter(PyroParticles::PyroEmitter* emitter, const char* emitterName);
    ~ParticleEmitter() override;

    // What the scene loader does with a "particle-emitter" element: the
    // emitter named by "emitter-name", its "sprite-id" sprite, then its own
    // definition. Null (logged) when no library holds the name.
    static ParticleEmitter* createFromElement(TiXmlElement* element);

    TypeId getTypeId() const override { return sTypeId; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "particle-emitter"; }
    void update(float seconds) override;
    void collectPrefetchTextures(std::vector<Texture*>& textures) const override;
    void acquireResources() override;
    void releaseResources() override;
    using GraphicObject::render;
    void render(float x, float y) override;
    void onColorChanged() override;
    using BaseGraphicPropertiesInterface::setScale;
    using BaseGraphicPropertiesInterface::setSize;
    void setSize(float width, float height) override;
    void setScale(float x, float y) override;

    virtual void applyTint();
    virtual void setSprite(const char* spriteId);
    virtual void setParticleScale(float scale);
    virtual float getParticleScale() const;
    virtual void setIgnoreSizeArea(bool ignore)
    {
        mIgnoreSizeArea = ignore;
        markChanged();
    }
    virtual bool getIgnoreSizeArea() const { return mIgnoreSizeArea; }
    virtual void setPerimeterEmission(bool perimeter)
    {
        mPerimeterEmission = perimeter;
        markChanged();
    }
    virtual bool getPerimeterEmission() const { return mPerimeterEmission; }
    virtual void setEllipticalEmission(bool elliptical)
    {
        mEllipticalEmission = elliptical;
        markChanged();
    }
    virtual bool getEllipticalEmission() const { return mEllipticalEmission; }
    virtual void setEmitting(bool emitting)
    {
        mEmitting = emitting;
        markChanged();
    }
    virtual bool isEmitting() const { return mEmitting; }
    virtual void setSystemAllowEmission(bool allow)
    {
        mSystemAllowEmission = allow;
        markChanged();
    }
    virtual bool getSystemAllowEmission() const { return mSystemAllowEmission; }
    // The kit emitter restarts; time and step remainder back to 0.
    virtual void reset();
    // 0 or less draws every particle; a positive limit about that many.
    virtual void setMaxParticles(std::int32_t count)
    {
        mMaxParticles = count;
        markChanged();
    }
    virtual std::int32_t getMaxParticles() const { return mMaxParticles; }
    virtual int getParticleCount() const;
    virtual void setUniformDistribution(bool uniform)
    {
        mUniformDistribution = uniform;
        markChanged();
    }
    virtual bool getUniformDistribution() const { return mUniformDistribution; }
    virtual const char* getEmitterName() const { return mEmitterName.c_str(); }

    // The point one emission step uses (the engine's random generator).
    Vector2 chooseEmissionPoint();

    float getTime() const { return mTime; }
    float getStepRemainder() const { return mStepRemainder; }
    Vector2 getEmissionSize() const { return Vector2(mEmissionWidth, mEmissionHeight); }
    std::uint32_t getLastTint() const { return mLastTint; }
    Sprite* getSprite() const { return mSprite; }
    PyroParticles::PyroEmitter* getKitEmitter() const { return mEmitter; }

private:
    void recomputeEmissionArea();

    PyroParticles::PyroEmitter* mEmitter; // owned
    Sprite* mSprite = nullptr;            // owned
    std::string mSpriteId;
    std::string mAnimationId;
    std::int32_t mFrame = 0;
    float mTime = 0.0f;
    float mStepRemainder = 0.0f;
    bool mIgnoreSizeArea = true;
    bool mEllipticalEmission = false;
    bool mPerimeterEmission = false;
    bool mEmitting = true;
    bool mSystemAllowEmission = true;
    std::int32_t mMaxParticles = -1;
    bool mUniformDistribution = true;
    float mColorFactors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float mEmissionWidth = 0.0f;
    float mEmissionHeight = 0.0f;
    std::uint32_t mLastTint = 0xFFFFFFFFu;
    bool mDeviceObjectsCreated = false;
    std::string mEmitterName;
};

} // namespace qor
