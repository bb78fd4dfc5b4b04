/*
 * Carries the target selection and effect id of an item effect through reset, XML and logging;
 * nothing is played here. Both load and save leave the targets' own fields to mTargets and handle
 * just the effect id themselves.
 */
#include "GameActionItemEffect.h"

#include "LogManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameActionItemEffect::reset()
{
    GameAction::reset();
    mTargets.reset();
    mEffectId.clear();
}

void GameActionItemEffect::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    mTargets.load(element);
    XmlFieldReader(element).read("effectId", &mEffectId);
}

void GameActionItemEffect::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    mTargets.save(element);
    xmlAddChildText(element, "effectId", mEffectId.c_str());
}

void GameActionItemEffect::logTargetAndEffect() const
{
    QOR_LOG_DEBUG("itemId: " << mTargets.itemId);
    QOR_LOG_DEBUG("effectId: " << mEffectId);
}

} // namespace qor::pa
