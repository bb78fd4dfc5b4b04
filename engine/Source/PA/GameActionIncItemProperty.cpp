#include "GameActionIncItemProperty.h"

#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PASavingManager.h"
#include "ParticleEmitter.h"
#include "StringHelpers.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <cstdio>
#include <vector>

namespace qor::pa {
namespace {

constexpr double kPi = 3.1415927410125732;

void readInt(TiXmlElement* element, const char* name, std::int32_t* field)
{
    if (const char* text = xmlChildText(element, name))
        std::sscanf(text, "%d", field);
}

void readFloat(TiXmlElement* element, const char* name, float* field)
{
    if (const char* text = xmlChildText(element, name))
        std::sscanf(text, "%f", field);
}

void mark(const PAItem* item)
{
    PASavingManager::instance()->markItemChanged(item);
}

// Offsets add without signed overflow.
std::int32_t add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace

void GameActionIncItemProperty::reset()
{
    GameAction::reset();
    mTargets.reset();
    mEnabled = mVisible = mLocked = mParticleEnabled = mParticleVisible = mFrame = mLayer = 0;
    mState = mPickable = mEmit = 0;
    mRotation = mX = mY = mAlpha = 0.0f;
}

void GameActionIncItemProperty::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    mTargets.load(element);
    readInt(element, "visible", &mVisible);
    readInt(element, "enabled", &mEnabled);
    readInt(element, "locked", &mLocked);
    readInt(element, "particleEnabled", &mParticleEnabled);
    readInt(element, "particleVisible", &mParticleVisible);
    readInt(element, "frame", &mFrame);
    readInt(element, "layer", &mLayer);
    float degrees = 0.0f;
    if (const char* text = xmlChildText(element, "rotation"); text != nullptr && std::sscanf(text, "%f", &degrees) == 1)
        mRotation = static_cast<float>(degrees * kPi / 180.0);
    readFloat(element, "x", &mX);
    readFloat(element, "y", &mY);
    readInt(element, "pickable", &mPickable);
    readFloat(element, "alpha", &mAlpha);
    readInt(element, "state", &mState);
    readInt(element, "emit", &mEmit);
}

void GameActionIncItemProperty::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    mTargets.save(element);
    for (auto [name, value] : {std::pair{"visible", mVisible}, std::pair{"enabled", mEnabled},
                               std::pair{"locked", mLocked}, std::pair{"particleEnabled", mParticleEnabled},
                               std::pair{"particleVisible", mParticleVisible}, std::pair{"frame", mFrame},
                               std::pair{"layer", mLayer}})
        xmlAddChildText(element, name, formatInt(value));
    xmlAddChildText(element, "rotation", formatFloat(static_cast<float>(mRotation * 180.0 / kPi)));
    xmlAddChildText(element, "x", formatFloat(mX));
    xmlAddChildText(element, "y", formatFloat(mY));
    xmlAddChildText(element, "pickable", formatInt(mPickable));
    xmlAddChildText(element, "alpha", formatFloat(mAlpha));
    xmlAddChildText(element, "state", formatInt(mState));
    xmlAddChildText(element, "emit", formatInt(mEmit));
}

void GameActionIncItemProperty::execute()
{
    mRunning = false;
    mFinished = false;
    QOR_LOG_INFO("Executing Action IncItemProperty");
    QOR_LOG_COMPONENT("IncItemProperty");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("itemId: " << mTargets.itemId);
        QOR_LOG_DEBUG("visible: " << mVisible);
        QOR_LOG_DEBUG("enabled: " << mEnabled);
        QOR_LOG_DEBUG("locked: " << mLocked);
        QOR_LOG_DEBUG("particleEnabled: " << mParticleEnabled);
        QOR_LOG_DEBUG("particleVisible: " << mParticleVisible);
        QOR_LOG_DEBUG("frame: " << mFrame);
        QOR_LOG_DEBUG("rotation: " << mRotation);
        QOR_LOG_DEBUG("x: " << mX);
        QOR_LOG_DEBUG("y: " << mY);
        QOR_LOG_DEBUG("pickable: " << mPickable);
        QOR_LOG_DEBUG("alpha: " << mAlpha);
    }
    std::vector<PAItem*> items;
    mTargets.find(mInheritItemId, items);
    for (PAItem* item : items)
        apply(item);
    finish();
}

void GameActionIncItemProperty::apply(PAItem* item) const
{
    GraphicObject* object = item->peekGraphicObject();
    if (mVisible != 0 && object != nullptr)
        item->setVisible(!object->isVisible());
    if (mEnabled != 0)
        item->setEnabled(!item->mEnabled);
    if (mLocked != 0)
        item->setLocked(!item->mLocked);
    if (mFrame != 0)
        item->advanceFrame(mFrame);
    if (mLayer != 0 && object != nullptr)
        item->setLayer(add(static_cast<std::int32_t>(object->getLayer()), mLayer));
    if (mRotation != 0.0f)
        item->setRotation(item->mRotation + mRotation);
    if (object != nullptr) {
        const float cx = object->getX();
        const float cy = object->getY();
        if (mX != 0.0f && mY != 0.0f)
            item->setPosition(cx + mX, cy + mY);
        else if (mX != 0.0f)
            item->setX(cx + mX);
        else if (mY != 0.0f)
            item->setY(cy + mY);
    }
    if (mPickable != 0) {
        item->mPickable = !item->mPickable;
        mark(item);
    }
    if (mAlpha != 0.0f) {
        mark(item);
        if (object != nullptr)
            object->setAlpha(object->getAlpha() + mAlpha);
    }
    if (mState != 0)
        item->setState(add(item->mState, mState));
    if (mEmit != 0) {
        mark(item);
        if (auto* emitter = dynamic_cast<ParticleEmitter*>(object))
            emitter->setEmitting(!emitter->isEmitting());
    }
}

} // namespace qor::pa
