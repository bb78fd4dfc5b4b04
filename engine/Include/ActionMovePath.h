#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class Curve;
class GraphicObject;

// Moves an object along a curve: each update shifts it by the change of the
// curve's point at the time fraction (the easing does not shape the path;
// the curve's progress table decides the speed). Owns its curve.
class ActionMovePath : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionMovePath)
public:
    ActionMovePath() = default;
    ~ActionMovePath() override;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, const Vector2* path, std::uint32_t pathCount, std::int32_t curveType,
                       bool flag, float duration, std::uint32_t interpolation, const Vector2* points,
                       std::uint32_t count);
    bool refersTo(const void* target) const override { return target == mObject; }

    // Replaces the curve with a built one of that kind; another kind leaves
    // the action without a curve.
    void setCurve(std::int32_t curveType, const Vector2* path, std::uint32_t pathCount);
    const Curve* getCurve() const { return mCurve; }

private:
    GraphicObject* mObject = nullptr;
    Vector2 mLastPosition;
    Curve* mCurve = nullptr; // owned
};

} // namespace qor
