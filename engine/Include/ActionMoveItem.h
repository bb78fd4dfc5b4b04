#pragma once

#include "ActionTargetWatch.h"
#include "ActionTargets.h"
#include "InterpolatableAction.h"

namespace qor {

class ActionItem;

// Moves an adventure item by a translation through the item's own setter,
// which marks it for saving and fires its position event; shifts by
// differences like ActionMove. Reports no target id.
class ActionMoveItem : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionMoveItem)
public:
    ActionMoveItem() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(ActionItem* item, float x, float y, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override
    {
        return mItem != nullptr && target == ItemTarget::address(mItem);
    }

private:
    ActionItem* mItem = nullptr;
    Vector2 mInitialPosition;
    Vector2 mLastPosition;
    Vector2 mTranslation;
};

} // namespace qor
