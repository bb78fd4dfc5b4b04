/*
 * Fades a graphic object's colour, alpha included, from what it is when the action starts to a
 * fixed ARGB target. setup() splits the target into float channels, start() reads the object's
 * colour and works out the change for each channel, and update() adds the eased part of that
 * change to the initial value. The change needs both ends, so it can't be worked out before
 * start(). All three sets of channels are saved, so a restored fade goes on from the colour it
 * began with.
 */
#include "ActionBlendColorTo.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace qor {
namespace {

const char* const kInitial[4] = {"initial-red", "initial-green", "initial-blue", "initial-alpha"};
const char* const kTarget[4] = {"target-red", "target-green", "target-blue", "target-alpha"};
const char* const kChange[4] = {"color-red", "color-green", "color-blue", "color-alpha"};

} // namespace

// Alpha is the top byte, then red, green and blue: 0x80FF4000 gives a = 128 / 255, r = 1, g = 64 /
// 255 and b = 0.
ActionBlendColorTo::Channels ActionBlendColorTo::split(std::uint32_t argb)
{
    Channels c;
    c.r = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f;
    c.g = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f;
    c.b = static_cast<float>(argb & 0xFFu) / 255.0f;
    c.a = static_cast<float>(argb >> 24) / 255.0f;
    return c;
}

void ActionBlendColorTo::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mObject = nullptr;
    mInitial = mTarget = mChange = Channels();
    mReserved = 0.0f;
}

void ActionBlendColorTo::setup(GraphicObject* object, std::uint32_t argb, float duration,
                               std::uint32_t interpolation, const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mObject = object;
    mTarget = split(argb);
}

void ActionBlendColorTo::start()
{
    InterpolatableAction::start();
    if (mObject != nullptr)
        mInitial = split(mObject->getColor());
    // The change is signed: red going from 1.0 to 0.25 gives -0.75, and an eased half of it puts
    // red at 0.625.
    mChange = {mTarget.r - mInitial.r, mTarget.g - mInitial.g, mTarget.b - mInitial.b, mTarget.a - mInitial.a};
}

float ActionBlendColorTo::update(float dt, bool force)
{
    // Without an object the fade ends on this update and reports no time used.
    if (mObject == nullptr) {
        warnMissing("ActionBlendColorTo", "object");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    // A curve may carry a channel past its end. Unclamped, 1.2 x 255 = 306 would not fit in eight
    // bits and would spill into the next channel when the bytes are packed below.
    auto channel = [this](float initial, float change) { return std::clamp(initial + ease(change), 0.0f, 1.0f); };
    const float r = channel(mInitial.r, mChange.r);
    const float g = channel(mInitial.g, mChange.g);
    const float b = channel(mInitial.b, mChange.b);
    const float a = channel(mInitial.a, mChange.a);
    if (!isDone()) {
        mObject->setColor(r, g, b, a);
        return used;
    }
    // The end lands on the target's bytes: truncating 64 / 255 x 255 would
    // give 63, and the colour would drift at every save and restore.
    auto byte = [](float value) { return static_cast<std::uint32_t>(std::lround(value * 255.0f)); };
    mObject->setColor((byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b));
    return used;
}

const char* ActionBlendColorTo::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionBlendColorTo::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    // The order red, green, blue, alpha here must match the name tables, since values and names
    // are paired by index.
    Channels* sets[3] = {&mInitial, &mTarget, &mChange};
    const char* const* names[3] = {kInitial, kTarget, kChange};
    for (int s = 0; s < 3; ++s) {
        float* values[4] = {&sets[s]->r, &sets[s]->g, &sets[s]->b, &sets[s]->a};
        for (int c = 0; c < 4; ++c)
            readStateFloat(element, names[s][c], values[c]);
    }
    // A missing object does not fail the load: the node is restored, and its next update() warns
    // and finishes it.
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionBlendColorTo", element, "object-scene-id", "object-id");
    return true;
}

void ActionBlendColorTo::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-blend-color-to");
    const Channels* sets[3] = {&mInitial, &mTarget, &mChange};
    const char* const* names[3] = {kInitial, kTarget, kChange};
    for (int s = 0; s < 3; ++s) {
        const float values[4] = {sets[s]->r, sets[s]->g, sets[s]->b, sets[s]->a};
        for (int c = 0; c < 4; ++c)
            appendStateText(element, names[s][c], formatFloat(values[c]));
    }
    appendStateText(element, "duration", formatFloat(mReserved));
    saveObjectTarget(element, mObject);
}

} // namespace qor
