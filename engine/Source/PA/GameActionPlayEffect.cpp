#include "GameActionPlayEffect.h"

#include "EffectRegistry.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PASavingManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <vector>

namespace qor::pa {

void GameActionPlayEffect::reset()
{
    GameActionItemEffect::reset();
    mTargetItemId.clear();
    mParameters.clear();
    mBlockActionQueue = false;
}

void GameActionPlayEffect::load(TiXmlElement* element)
{
    GameActionItemEffect::load(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("parameters", &mParameters);
    reader.read("blockActionQueue", &mBlockActionQueue);
    // A queue saved while this action held it comes back holding it: the
    // run it waits for follows from the saved target, as when it started.
    mTargetItemId = mTargets.singleId(mInheritItemId);
}

void GameActionPlayEffect::save(TiXmlElement* element)
{
    GameActionItemEffect::save(element);
    if (element == nullptr)
        return;
    xmlAddChildText(element, "parameters", mParameters.c_str());
    xmlAddChildText(element, "blockActionQueue", formatInt(mBlockActionQueue ? 1 : 0));
}

void GameActionPlayEffect::execute()
{
    QOR_LOG_INFO("Executing Action PlayEffect");
    QOR_LOG_COMPONENT("PlayEffect");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        logTargetAndEffect();
        QOR_LOG_DEBUG("parameters: " << mParameters);
        QOR_LOG_DEBUG("blockActionQueue: " << (mBlockActionQueue ? 1 : 0));
    }
    mRunning = false;
    mFinished = false;
    mTargetItemId = mTargets.singleId(mInheritItemId);
    std::vector<PAItem*> items;
    mTargets.find(mInheritItemId, items);
    EffectRegistry* effects = EffectRegistry::instance();
    // Checked once for all the targets: one line for a name that does not
    // take an item's object and the parameters.
    if (!effects->fits(mEffectId.c_str(), EffectShape::SubjectWords, {getName(), mFile.c_str()}))
        items.clear();
    for (PAItem* item : items) {
        PASavingManager::instance()->markItemChanged(item);
        effects->playEffect2(mEffectId.c_str(), item->getIdString().c_str(), item->peekGraphicObject(),
                             const_cast<char*>(mParameters.c_str()), mLogicLayer);
    }
    if (mBlockActionQueue)
        mRunning = true;
    else
        finish();
}

void GameActionPlayEffect::update(float)
{
    if (!mRunning)
        return;
    if (!EffectRegistry::instance()->isEffectPlaying(mEffectId.c_str(), mTargetItemId.c_str()))
        finish();
}

} // namespace qor::pa
