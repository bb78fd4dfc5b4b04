#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class GraphicObject;

// Moves an object by a translation: each update shifts it by the change of
// the eased offset since the last update, so concurrent moves add up.
class ActionMove : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionMove)
public:
    ActionMove() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override { return target == mObject; }

    GraphicObject* getObject() const { return mObject; }

protected:
    GraphicObject* mObject = nullptr;
    Vector2 mInitialPosition;
    Vector2 mLastPosition;
    Vector2 mTranslation;
};

} // namespace qor
