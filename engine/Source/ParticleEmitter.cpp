/*
 * Wraps a PyroParticles emitter as a graphic object that can be placed, scaled, tinted, masked,
 * loaded and saved. Time passed to update is cut into fixed steps, and each step moves the
 * particles and emits at a point chosen from the object's position, size, hotspot, flips and
 * rotation. Rendering passes the caller's offset, the tint and the particle limit to the wrapped
 * emitter. An optional sprite is drawn in place of the particles while the system does not allow
 * emission. Device objects can be made ahead by acquireResources or on the first draw, and
 * releaseResources drops them in both cases.
 */
#include "ParticleEmitter.h"

#include "LogManager.h"
#include "ParticleEmitterFactory.h"
#include "PyroParticles/PyroEmitter.h"
#include "PyroTexture.h"
#include "Random.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qor {
namespace {

// Float steps of 0.02 never add up exactly; without the slack an update of
// 0.05 s followed by one of 0.01 s could miss its step.
constexpr float kStepSlack = 1e-6f;
constexpr float kTwoPi = 6.2831855f;

// Accepts its bounds in either order, as a negative scale makes the emission width or height
// negative. Without a Random instance it returns the first bound, so points then fall on a fixed
// spot.
float randomBetween(float a, float b)
{
    Random* random = Random::instance();
    if (random == nullptr)
        return a;
    return a <= b ? random->rangeFloat(a, b) : random->rangeFloat(b, a);
}

// Takes one byte of an ARGB colour as 0 to 1: for 0x80FF0000, shift 24 gives 128 / 255, about
// 0.502, and shift 16 gives 1.
float channel(std::uint32_t argb, int shift)
{
    return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f;
}

} // namespace

// Takes ownership of the emitter, which the destructor deletes. It may be null; the methods that
// use it check for that.
ParticleEmitter::ParticleEmitter(PyroParticles::PyroEmitter* emitter, const char* emitterName)
    : mEmitter(emitter)
    , mEmitterName(emitterName != nullptr ? emitterName : "")
{
    setSize(1.0f, 1.0f);
    // The emitter's own colour is read before onColorChanged first overwrites it. These factors
    // stay the base for later colour changes; reading them again afterwards would multiply the
    // object's colour in twice.
    if (mEmitter != nullptr)
        mEmitter->GetColor(&mColorFactors[0], &mColorFactors[1], &mColorFactors[2], &mColorFactors[3]);
    onColorChanged();
}

ParticleEmitter::~ParticleEmitter()
{
    // Must come before the deletes, since it calls into both the sprite and the emitter.
    releaseResources();
    delete mSprite;
    delete mEmitter;
}

ParticleEmitter* ParticleEmitter::createFromElement(TiXmlElement* element)
{
    if (element == nullptr)
        return nullptr;
    const char* name = xmlChildText(element, "emitter-name");
    ParticleEmitterFactory* factory = ParticleEmitterFactory::instance();
    ParticleEmitter* emitter = name != nullptr ? factory->createEmitter(name) : nullptr;
    if (emitter == nullptr) {
        QOR_LOG_ERROR("Particle emitter not created, emitter: " << (name != nullptr ? name : "(none)"));
        return nullptr;
    }
    // Set before load, which then finds a sprite with the same id in place and does not create it
    // a second time.
    if (const char* sprite = xmlChildText(element, "sprite-id"))
        emitter->setSprite(sprite);
    emitter->load(element);
    return emitter;
}

// ---- properties ------------------------------------------------------------------

void ParticleEmitter::recomputeEmissionArea()
{
    mEmissionWidth = mSize.x * mScale.x;
    mEmissionHeight = mSize.y * mScale.y;
}

// Size and scale both feed the emission area, so each setter recomputes it after the base class
// has stored the new value. Code that changes mSize or mScale directly must do so too, or
// particles keep coming from the old area.
void ParticleEmitter::setSize(float width, float height)
{
    GraphicObject::setSize(width, height);
    recomputeEmissionArea();
}

void ParticleEmitter::setScale(float x, float y)
{
    GraphicObject::setScale(x, y);
    recomputeEmissionArea();
}

void ParticleEmitter::onColorChanged()
{
    markChanged();
    if (mEmitter == nullptr)
        return;
    // Each channel is scaled by the emitter's original one: alpha 0x80 with an original alpha of
    // 0.5 gives about 0.251.
    mEmitter->SetColor(channel(mColor, 16) * mColorFactors[0], channel(mColor, 8) * mColorFactors[1],
                       channel(mColor, 0) * mColorFactors[2], channel(mColor, 24) * mColorFactors[3]);
}

void ParticleEmitter::applyTint()
{
    SceneManager* scenes = SceneManager::instance();
    const std::uint32_t sceneTint = scenes != nullptr ? scenes->getTint() : 0xFFFFFFFFu;
    std::uint32_t tint = mColor;
    // White is the neutral tint, so the multiplication is needed only when both the scene tint and
    // the object's colour differ from it.
    if (sceneTint != 0xFFFFFFFFu)
        tint = mColor == 0xFFFFFFFFu ? sceneTint : multiplyArgb(sceneTint, mColor);
    // Called for each draw because the scene tint can change without this object being told; the
    // emitter hears of it only when the result differs from the last one.
    if (tint == mLastTint)
        return;
    mLastTint = tint;
    if (mEmitter != nullptr)
        mEmitter->SetTint(channel(tint, 16), channel(tint, 8), channel(tint, 0), channel(tint, 24));
}

// Replaces the sprite; null or an empty id leaves none. Resources are released while the old
// sprite still exists, and this also drops the emitter's device objects, which render makes again
// when needed.
void ParticleEmitter::setSprite(const char* spriteId)
{
    releaseResources();
    delete mSprite;
    mSprite = nullptr;
    mSpriteId = spriteId != nullptr ? spriteId : "";
    if (mSpriteId.empty()) {
        markChanged();
        return;
    }
    if (SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance())
        mSprite = definitions->createSprite(mSpriteId.c_str());
    // The id is kept even when creation fails, so save still writes it and a later load with the
    // same id tries again.
    if (mSprite == nullptr)
        QOR_LOG_ERROR("Particle emitter sprite not created, emitter: " << mId << ", sprite: " << mSpriteId);
    markChanged();
}

void ParticleEmitter::setParticleScale(float scale)
{
    if (mEmitter != nullptr)
        mEmitter->SetScale(scale);
    markChanged();
}

float ParticleEmitter::getParticleScale() const
{
    return mEmitter != nullptr ? mEmitter->GetScale() : 1.0f;
}

// Clears the leftover time along with the clock, so the restarted effect does not begin with part
// of a step from its earlier run.
void ParticleEmitter::reset()
{
    if (mEmitter != nullptr)
        mEmitter->Restart();
    mTime = 0.0f;
    mStepRemainder = 0.0f;
}

int ParticleEmitter::getParticleCount() const
{
    return mEmitter != nullptr ? mEmitter->GetNumParticles() : 0;
}

// ---- running ---------------------------------------------------------------------

Vector2 ParticleEmitter::chooseEmissionPoint()
{
    if (mIgnoreSizeArea)
        return mPosition;
    const float w = mEmissionWidth;
    const float h = mEmissionHeight;
    // The hotspot is a fraction of the area: at position (100, 50) with hotspot (0.5, 0.5) and an
    // area of 40 by 20, the corner is (80, 40).
    const float x0 = mPosition.x - mHotspot.x * w;
    const float y0 = mPosition.y - mHotspot.y * h;
    Vector2 point;
    if (mEllipticalEmission) {
        const float a = randomBetween(0.0f, kTwoPi);
        float rx = 0.0f;
        float ry = 0.0f;
        if (mPerimeterEmission) {
            // The outline uses the full width and height as radii, as the
            // data was authored against.
            rx = w;
            ry = h;
        } else {
            // The absolute value keeps the radii from going negative under a mirrored scale. Each
            // radius is drawn on its own, so points fill the inside instead of tracing one
            // outline.
            rx = randomBetween(0.0f, std::fabs(w) * 0.5f);
            ry = randomBetween(0.0f, std::fabs(h) * 0.5f);
        }
        const float cx = x0 + w * 0.5f;
        const float cy = y0 + h * 0.5f;
        // Both branches trace an ellipse with radii rx and ry around the centre; they differ only
        // in where the angle starts.
        if (rx >= ry)
            point = Vector2(cx + rx * std::cos(a), cy - ry * std::sin(a));
        else
            point = Vector2(cx - rx * std::sin(a), cy + ry * std::cos(a));
    } else if (mPerimeterEmission) {
        Random* random = Random::instance();
        switch (random != nullptr ? random->rangeInt(0, 4) : 0) {
        case 0:
            point = Vector2(x0 + randomBetween(0.0f, w), y0);
            break;
        case 1:
            point = Vector2(x0, y0 + randomBetween(0.0f, h));
            break;
        case 2:
            point = Vector2(x0 + w, y0 + randomBetween(0.0f, h));
            break;
        default:
            point = Vector2(x0 + randomBetween(0.0f, w), y0 + h);
            break;
        }
    } else {
        point = Vector2(x0 + randomBetween(0.0f, w), y0 + randomBetween(0.0f, h));
    }
    // Flips and rotation act on the offset from the position, not on the area's centre, and the
    // flips come first. With position (100, 50), the point (90, 45) has offset (-10, -5); a
    // horizontal flip makes it (10, -5), giving (110, 45).
    Vector2 offset = point - mPosition;
    if (mFlipHorizontal)
        offset.x = -offset.x;
    if (mFlipVertical)
        offset.y = -offset.y;
    if (mRotation != 0.0f)
        offset.rotate(mRotation);
    return mPosition + offset;
}

void ParticleEmitter::update(float seconds)
{
    if (mSprite != nullptr)
        mSprite->update(seconds);
    // Written as a negated comparison so that NaN is turned away too. An infinite time would never
    // leave the loop below, as subtracting a step from it changes nothing.
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
        return;
    mStepRemainder += seconds;
    // With steps of 0.02 s, an update of 0.05 s runs two steps and keeps 0.01 s; another 0.01 s
    // then completes the third.
    while (mStepRemainder >= kStep - kStepSlack) {
        if (mEmitter != nullptr) {
            mEmitter->Move(mTime, kStep);
            // Particles already alive keep moving while emission is not allowed; only new ones are
            // held back.
            if (mSystemAllowEmission) {
                const Vector2 point = chooseEmissionPoint();
                mEmitter->Emit(mTime, kStep, point.x, point.y, 0.0f, mEmitting);
            }
        }
        mTime += kStep;
        // The slack may let a step run slightly early, which would leave a tiny negative
        // remainder; it is raised to zero.
        mStepRemainder = std::max(0.0f, mStepRemainder - kStep);
    }
}

void ParticleEmitter::render(float x, float y)
{
    if (!mVisible)
        return;
    // The sprite needs mPosition added here. The particles do not, because their emission points
    // already contain it, so SetOffset below receives only x and y.
    if (mSprite != nullptr && !mSystemAllowEmission && mEmitting) {
        mSprite->render(mPosition.x + x, mPosition.y + y);
        return;
    }
    if (!mSystemAllowEmission || mEmitter == nullptr)
        return;
    mEmitter->SetOffset(x, y, 0.0f);
    if (mEmitter->GetNumParticles() == 0)
        return;
    if (!mEmitter->HasDeviceObjects())
        mEmitter->CreateDeviceObjects();
    // Fetched only when there is a mask, so a non-null pointer also means that beginMask was
    // called and endMask must follow. The early returns stay above this point to keep the pair
    // complete.
    SceneManager* scenes = mMask != nullptr ? SceneManager::instance() : nullptr;
    if (scenes != nullptr)
        scenes->beginMask(mMask);
    applyTint();
    // A positive limit draws about that many; 0 or less means no limit.
    if (mMaxParticles > 0)
        mEmitter->Render(mMaxParticles, mUniformDistribution);
    else
        mEmitter->Render();
    if (scenes != nullptr)
        scenes->endMask(mMask);
}

// ---- resources -------------------------------------------------------------------

void ParticleEmitter::collectPrefetchTextures(std::vector<Texture*>& textures) const
{
    if (mSprite != nullptr)
        mSprite->collectPrefetchTextures(textures);
    if (mEmitter == nullptr)
        return;
    // Every particle texture is the engine's, wrapped by the engine's device.
    std::vector<PyroParticles::PyroGraphics::ITexture*> layers;
    mEmitter->CollectTextures(layers);
    for (PyroParticles::PyroGraphics::ITexture* layer : layers)
        if (Texture* texture = static_cast<PyroParticles::PyroTexture*>(layer)->getTexture())
            textures.push_back(texture);
}

// The flag makes repeated calls harmless. releaseResources lowers it, so after setSprite the next
// call covers the new sprite as well.
void ParticleEmitter::acquireResources()
{
    if (mDeviceObjectsCreated)
        return;
    mDeviceObjectsCreated = true;
    if (mSprite != nullptr)
        mSprite->acquireResources();
    if (mEmitter != nullptr)
        mEmitter->CreateDeviceObjects();
}

void ParticleEmitter::releaseResources()
{
    if (mSprite != nullptr)
        mSprite->releaseResources();
    // Device objects made on first draw are let go too.
    if (mEmitter != nullptr)
        mEmitter->DestroyDeviceObjects();
    mDeviceObjectsCreated = false;
}

// ---- definition ------------------------------------------------------------------

void ParticleEmitter::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::load(element);
    const XmlFieldReader fields(element);
    if (float scale = 1.0f; fields.read("particle-scale", &scale) == XmlFieldReader::Result::Read)
        setParticleScale(scale);
    fields.read("ignore-size-area", &mIgnoreSizeArea);
    fields.read("perimeter-emission", &mPerimeterEmission);
    fields.read("elliptical-emission", &mEllipticalEmission);
    fields.read("emitting", &mEmitting);
    fields.read("max-particles", &mMaxParticles);
    fields.read("uniform-distribution", &mUniformDistribution);
    fields.read("system-allow-emission", &mSystemAllowEmission);
    // Creates the sprite only when there is none yet or the id differs, which keeps an existing
    // sprite and its state.
    if (std::string sprite; fields.read("sprite-id", &sprite) == XmlFieldReader::Result::Read) {
        if (mSprite == nullptr || mSpriteId != sprite)
            setSprite(sprite.c_str());
    }
    // Frame and animation are read only when a sprite exists to take them. The animation comes
    // second and starts playing at once.
    if (mSprite != nullptr) {
        if (fields.read("frame", &mFrame) == XmlFieldReader::Result::Read)
            mSprite->setFrame(mFrame);
        if (fields.read("animation-id", &mAnimationId) == XmlFieldReader::Result::Read) {
            mSprite->setAnimation(mAnimationId.c_str());
            mSprite->play();
        }
    }
    // The kit colour and the emission area follow what was read.
    setColor(mColor);
    setScale(mScale);
    setSize(mSize);
}

// Several settings are written only when they differ from one fixed value, such as a particle
// scale of 1 or emitting switched on. A new emitter must therefore start with those values, or a
// saved one would load differently.
void ParticleEmitter::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "particle-emitter");
    xmlAddChildText(element, "emitter-name", mEmitterName.c_str());
    if (getParticleScale() != 1.0f)
        xmlAddChildText(element, "particle-scale", formatFloat(getParticleScale()));
    if (!mIgnoreSizeArea)
        xmlAddChildText(element, "ignore-size-area", formatInt(0));
    if (mPerimeterEmission)
        xmlAddChildText(element, "perimeter-emission", formatInt(1));
    if (mEllipticalEmission)
        xmlAddChildText(element, "elliptical-emission", formatInt(1));
    if (!mEmitting)
        xmlAddChildText(element, "emitting", formatInt(0));
    xmlAddChildText(element, "max-particles", formatInt(mMaxParticles));
    if (!mUniformDistribution)
        xmlAddChildText(element, "uniform-distribution", formatInt(0));
    if (!mSystemAllowEmission)
        xmlAddChildText(element, "system-allow-emission", formatInt(0));
    if (!mSpriteId.empty()) {
        xmlAddChildText(element, "sprite-id", mSpriteId.c_str());
        // Saves the frame the sprite is showing now; if the sprite could not be created, the last
        // known frame is written instead.
        xmlAddChildText(element, "frame", formatInt(mSprite != nullptr ? mSprite->getFrame() : mFrame));
        xmlAddChildText(element, "animation-id", mAnimationId.c_str());
    }
}

} // namespace qor
