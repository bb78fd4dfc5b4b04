/*
 * Changes properties of the target items relative to their present values: on/off properties are
 * inverted and numeric ones have an offset added. execute collects the targets first and then
 * calls apply for each. Zero in a field means the property is left alone.
 */
#include "GameActionIncItemProperty.h"

#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PASavingManager.h"
#include "ParticleEmitter.h"

#include <vector>

namespace qor::pa {
namespace {

// Offsets add without signed overflow.
std::int32_t add(std::int32_t a, std::int32_t b)
{
    // The sum is formed unsigned, where overflow wraps: 2147483647 plus 1 gives -2147483648
    // instead of undefined behaviour.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace

void GameActionIncItemProperty::reset()
{
    GameAction::reset();
    mTargets.reset();
    // Zero is the no-change value that apply tests for, so a reset action alters nothing.
    mProps.reset(0, 0.0f);
}

void GameActionIncItemProperty::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    mTargets.load(element);
    mProps.load(element);
}

void GameActionIncItemProperty::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    mTargets.save(element);
    mProps.save(element, 0.0f, nullptr);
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
        mProps.logParameters();
    }
    std::vector<PAItem*> items;
    mTargets.find(mInheritItemId, items);
    for (PAItem* item : items)
        apply(item);
    finish();
}

void GameActionIncItemProperty::apply(PAItem* item) const
{
    // Used where a missing or unsuitable object rules out the setter, so that the item is still
    // recorded as changed.
    auto mark = [item] { PASavingManager::instance()->markItemChanged(item); };
    GraphicObject* object = item->peekGraphicObject();
    const ItemPropertyFields& p = mProps;
    // For the on/off properties any non-zero value inverts once: 2 does the same as 1 and does not
    // switch back.
    if (p.visible != 0 && object != nullptr)
        item->setVisible(!object->isVisible());
    if (p.enabled != 0)
        item->setEnabled(!item->isEnabled());
    if (p.locked != 0)
        item->setLocked(!item->isLocked());
    if (p.frame != 0)
        item->advanceFrame(p.frame);
    // The layer is taken as signed so that a negative offset moves the item down: layer 5 with
    // offset -2 gives 3.
    if (p.layer != 0 && object != nullptr)
        item->setLayer(add(static_cast<std::int32_t>(object->getLayer()), p.layer));
    if (p.rotation != 0.0f)
        item->setRotation(item->getRotation() + p.rotation);
    if (object != nullptr) {
        // Both coordinates are read before anything moves, and a change on both axes goes out as
        // one setPosition call.
        const float cx = object->getX();
        const float cy = object->getY();
        if (p.x != 0.0f && p.y != 0.0f)
            item->setPosition(cx + p.x, cy + p.y);
        else if (p.x != 0.0f)
            item->setX(cx + p.x);
        else if (p.y != 0.0f)
            item->setY(cy + p.y);
    }
    if (p.pickable != 0)
        item->setPickable(!item->isPickable());
    if (p.alpha != 0.0f) {
        if (object != nullptr)
            item->setAlpha(object->getAlpha() + p.alpha);
        else
            mark();
    }
    if (p.state != 0)
        item->setState(add(item->getState(), p.state));
    if (p.emit != 0) {
        // The cast gives null for a missing object as well as for one that is not an emitter, so
        // both cases end in mark.
        if (auto* emitter = dynamic_cast<ParticleEmitter*>(object))
            item->setEmitting(!emitter->isEmitting());
        else
            mark();
    }
}

} // namespace qor::pa
