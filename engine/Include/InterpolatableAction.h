#pragma once

#include "ActionNode.h"
#include "Vector2.h"

#include <cstdint>
#include <span>

namespace qor {

// Easing kinds; the names are also the saved text.
enum InterpolationType : std::int32_t {
    INTERPOLATION_NONE = -1,
    LINEAR = 0,
    EASEIN = 1,
    EASEOUT = 2,
    EASEINOUT = 3,
    EASEMIDDLE = 4,
    BEZIER = 5,
};

// "LINEAR" ... "BEZIER"; "NONE" for -1 or any other value.
const char* interpolationName(std::int32_t type);
// Exact, case-sensitive; anything else gives -1.
std::int32_t interpolationFromName(const char* name);

// Base of every action that changes a value gradually over a duration. A
// subclass reads its start value at start, then in update calls this update
// first and applies start + ease(change). Not registered with the factory.
class InterpolatableAction : public ActionNode {
    QOR_ACTION(InterpolatableAction)
public:
    // Past this many control points a curve is cut (logged): the Bernstein
    // weights are exact integers only up to a bound.
    static constexpr std::uint32_t kMaxControlPoints = 64;

    InterpolatableAction() = default;
    ~InterpolatableAction() override;

    void reset() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;

    // The eased share of x at the current time fraction. Only the curve's
    // y coordinates count: its parameter is the time fraction itself.
    virtual float ease(float x);
    // Presets 1 to 4 use their own four points; LINEAR leaves the points as
    // they are; any other type takes the points given.
    virtual void setInterpolation(float duration, std::uint32_t type, const Vector2* points, std::uint32_t count);

    float getTimeFraction() const { return mTimeFraction; }
    float getDuration() const { return mDuration; }
    std::int32_t getInterpolation() const { return mInterpolation; }
    const Vector2& getResult() const { return mResult; }
    std::span<const Vector2> getControlPoints() const { return {mPoints, mPointCount}; }

protected:
    float mTimeFraction = 0.0f;
    float mDuration = 0.0f;
    std::int32_t mInterpolation = INTERPOLATION_NONE;
    Vector2 mResult;

private:
    // Replaces the curve's points with a copy of these (none when count is 0).
    void setControlPoints(const Vector2* points, std::uint32_t count);
    void releaseControlPoints();

    // A preset's shared table, or the action's own copy from the action
    // memory (recycled, so a pooled node still does not reach the heap):
    // a tween stays within two cache lines, and the common eases read one
    // table every tween shares.
    const Vector2* mPoints = nullptr;
    std::uint32_t mPointCount = 0;
    bool mOwnsPoints = false;
};

} // namespace qor
