#include "GameActionSetItemProperty.h"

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

// A value only when the child has text that begins with a number.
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

void readText(TiXmlElement* element, const char* name, std::string* field)
{
    if (const char* text = xmlChildText(element, name))
        *field = text;
}

void mark(const PAItem* item)
{
    PASavingManager::instance()->markItemChanged(item);
}

} // namespace

void GameActionSetItemProperty::reset()
{
    GameAction::reset();
    mTargets.reset();
    mEnabled = mVisible = mLocked = mParticleEnabled = mParticleVisible = mFrame = mLayer = -1;
    mRotation = mX = mY = mAlpha = kNotGiven;
    mPickable = mLocationId = mState = mEmit = mBlockPick = -1;
    mPriorityGiven = false;
    mPriority = 0;
    mCursorId.clear();
    mSceneTooltipTextId.clear();
}

void GameActionSetItemProperty::load(TiXmlElement* element)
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
    readInt(element, "locationId", &mLocationId);
    readInt(element, "state", &mState);
    readInt(element, "emit", &mEmit);
    readText(element, "cursorId", &mCursorId);
    readText(element, "sceneTooltipTextId", &mSceneTooltipTextId);
    readInt(element, "blockPick", &mBlockPick);
    if (const char* text = xmlChildText(element, "priority")) {
        mPriorityGiven = true;
        mPriority = 0;
        std::sscanf(text, "%u", &mPriority);
    }
}

void GameActionSetItemProperty::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    auto writeFloat = [element](const char* name, float value) {
        xmlAddChildText(element, name, value == kNotGiven ? "" : formatFloat(value));
    };
    mTargets.save(element);
    for (auto [name, value] : {std::pair{"visible", mVisible}, std::pair{"enabled", mEnabled},
                               std::pair{"locked", mLocked}, std::pair{"particleEnabled", mParticleEnabled},
                               std::pair{"particleVisible", mParticleVisible}, std::pair{"frame", mFrame},
                               std::pair{"layer", mLayer}})
        xmlAddChildText(element, name, formatInt(value));
    writeFloat("rotation", mRotation == kNotGiven ? kNotGiven : static_cast<float>(mRotation * 180.0 / kPi));
    writeFloat("x", mX);
    writeFloat("y", mY);
    xmlAddChildText(element, "pickable", formatInt(mPickable));
    writeFloat("alpha", mAlpha);
    xmlAddChildText(element, "locationId", formatInt(mLocationId));
    xmlAddChildText(element, "state", formatInt(mState));
    xmlAddChildText(element, "emit", formatInt(mEmit));
    xmlAddChildText(element, "cursorId", mCursorId.c_str());
    xmlAddChildText(element, "sceneTooltipTextId", mSceneTooltipTextId.c_str());
    xmlAddChildText(element, "blockPick", formatInt(mBlockPick));
    // Only a given priority is written: a restored action must not set the
    // item's hint priority it never meant to set.
    if (mPriorityGiven)
        xmlAddChildText(element, "priority", formatUInt(mPriority));
}

void GameActionSetItemProperty::execute()
{
    mRunning = false;
    mFinished = false;
    QOR_LOG_INFO("Executing Action SetItemProperty");
    QOR_LOG_COMPONENT("SetItemProperty");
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
        QOR_LOG_DEBUG("priority: " << mPriority);
    }
    std::vector<PAItem*> items;
    mTargets.find(mInheritItemId, items);
    for (PAItem* item : items)
        apply(item);
    finish();
}

void GameActionSetItemProperty::apply(PAItem* item) const
{
    GraphicObject* object = item->peekGraphicObject();
    if (mVisible != -1)
        item->setVisible(mVisible == 1);
    if (mEnabled != -1)
        item->setEnabled(mEnabled == 1);
    if (mLocked != -1)
        item->setLocked(mLocked == 1);
    if (mFrame != -1)
        item->setFrame(mFrame);
    if (mLayer != -1)
        item->setLayer(mLayer);
    if (mRotation != kNotGiven)
        item->setRotation(mRotation);
    if (mX != kNotGiven && mY != kNotGiven)
        item->setPosition(mX, mY);
    else if (mX != kNotGiven)
        item->setX(mX);
    else if (mY != kNotGiven)
        item->setY(mY);
    if (mPickable != -1) {
        item->mPickable = mPickable == 1;
        mark(item);
    }
    if (mAlpha != kNotGiven) {
        mark(item);
        if (object != nullptr)
            object->setAlpha(mAlpha);
    }
    if (mLocationId != -1)
        item->setLocationId(mLocationId);
    if (mState != -1)
        item->setState(mState);
    if (mEmit != -1) {
        mark(item);
        if (auto* emitter = dynamic_cast<ParticleEmitter*>(object))
            emitter->setEmitting(mEmit == 1);
    }
    if (!mCursorId.empty()) {
        item->mCursorId = mCursorId;
        mark(item);
    }
    if (!mSceneTooltipTextId.empty())
        item->setSceneTooltipTextId(mSceneTooltipTextId.c_str());
    if (mBlockPick != -1) {
        item->mBlockPick = mBlockPick != 0;
        if (object != nullptr)
            object->setTransparentPick(mBlockPick == 0);
        mark(item);
    }
    if (mPriorityGiven)
        item->setPriority(mPriority);
}

} // namespace qor::pa
