#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor::pa {

class PAItem;

// Turns an adventure item to an angle through the item's own setter (which
// turns its object, marks it for saving and fires its rotation event).
class ActionPARotateTo : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionPARotateTo)
public:
    ActionPARotateTo() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(PAItem* item, float angle, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override { return target == mItem; }

private:
    PAItem* mItem = nullptr;
    float mInitialRotation = 0.0f;
    float mTargetRotation = 0.0f;
    float mRotation = 0.0f;
};

} // namespace qor::pa
