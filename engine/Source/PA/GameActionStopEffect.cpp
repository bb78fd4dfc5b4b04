/*
 * Stops one effect on a single item or on the items found by tag. execute first turns its targets
 * into a list of id strings and then makes the registry calls for each of them. An empty list
 * means no calls, and the action still finishes.
 */
#include "GameActionStopEffect.h"

#include "EffectRegistry.h"
#include "LogManager.h"
#include "PAItem.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <vector>

namespace qor::pa {

void GameActionStopEffect::reset()
{
    GameActionItemEffect::reset();
    mFinish = false;
}

void GameActionStopEffect::load(TiXmlElement* element)
{
    GameActionItemEffect::load(element);
    if (element == nullptr)
        return;
    XmlFieldReader(element).read("finish", &mFinish);
}

void GameActionStopEffect::save(TiXmlElement* element)
{
    GameActionItemEffect::save(element);
    if (element == nullptr)
        return;
    xmlAddChildText(element, "finish", formatInt(mFinish ? 1 : 0));
}

void GameActionStopEffect::execute()
{
    QOR_LOG_INFO("Executing Action StopEffect");
    QOR_LOG_COMPONENT("StopEffect");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        logTargetAndEffect();
    }
    mRunning = false;
    mFinished = false;
    // A single id is taken as written: the run may outlive its item.
    std::vector<std::string> tags;
    // Tags count only while the item id is empty. Otherwise singleId decides, with the inherited
    // id passed to it, and an empty answer adds nothing.
    if (mTargets.itemId.empty() && !mTargets.tags.empty()) {
        // The item pointers are needed just long enough to copy their ids; the registry is
        // addressed by id text.
        std::vector<PAItem*> items;
        mTargets.find(mInheritItemId, items);
        for (const PAItem* item : items)
            tags.push_back(item->getIdString());
    } else if (std::string id = mTargets.singleId(mInheritItemId); !id.empty()) {
        tags.push_back(std::move(id));
    }
    EffectRegistry* effects = EffectRegistry::instance();
    for (const std::string& tag : tags) {
        // Finishing is an extra step ahead of the stop and does not replace it: with the flag set,
        // both calls are made for the same effect and id.
        if (mFinish)
            effects->finishEffect(mEffectId.c_str(), tag.c_str());
        effects->stopEffect(mEffectId.c_str(), tag.c_str());
    }
    finish();
}

} // namespace qor::pa
