/*
 * Runs game actions when an item's rotation falls within an angle range, or outside it when mNot
 * is set. The limits are read in degrees and kept in radians, the unit in which angles are
 * compared. Once activate has subscribed to an item or a tag, handle passes the event's angle
 * through angleMatches, then applies the optional condition and runs the actions.
 */
#include "GameEventItemRotation.h"

#include "GameEventItemProperty.h"
#include "LogManager.h"
#include "RotationChangedEvent.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cmath>

namespace qor::pa {
namespace {

constexpr float kPi = 3.14159274f;
constexpr float kFullTurn = 6.28318548f;

// The sign tells the side: positive when b lies counterclockwise of a, negative when clockwise,
// zero when they are parallel.
float cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// Inside the triangle or on one of its edges (a flat triangle holds only
// its segment).
bool inTriangle(float px, float py, float ax, float ay, float bx, float by)
{
    // Each value places the point relative to one edge. Mixed signs mean it is outside; a zero
    // counts for neither side, which keeps the edges inside.
    const float d1 = cross(ax, ay, px, py);
    const float d2 = cross(bx - ax, by - ay, px - ax, py - ay);
    const float d3 = cross(-bx, -by, px - bx, py - by);
    const bool negative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool positive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    return !(negative && positive);
}

} // namespace

void GameEventItemRotation::reset()
{
    GameEventReceiver::reset();
    mItemId.clear();
    mTag.clear();
    mMinAngle = mMaxAngle = 0.0f;
    mMod = false;
    mNot = false;
    releaseKey(mTemplate);
}

void GameEventItemRotation::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("itemId", &mItemId);
    reader.read("tag", &mTag);
    for (auto [name, field] : {std::pair{"minAngle", &mMinAngle}, std::pair{"maxAngle", &mMaxAngle}}) {
        float degrees = 0.0f;
        // A limit that was not read keeps its value. 90 degrees is stored as about 1.5708.
        if (reader.read(name, &degrees) == XmlFieldReader::Result::Read)
            *field = degrees * kPi / 180.0f;
    }
    reader.read("mod", &mMod, true);
    reader.read("not", &mNot);
}

void GameEventItemRotation::activate(PAItem*)
{
    setReceiving(false);
    subscribeTyped(RotationChangedEvent::sTypeId, mItemId, mTag, &makePropertyCarrier<RotationChangedEvent>,
                   mTemplate);
}

bool GameEventItemRotation::angleMatches(float radians) const
{
    // A NaN would make the comparisons in inTriangle all false, and the point would then count as
    // inside.
    if (std::isnan(radians))
        return false;
    // Without mod the angle is not wrapped: for a range of 0 to 90 degrees, 370 fails here, while
    // the mod branch reduces it to 10 and matches.
    if (!mMod)
        return mMinAngle <= radians && radians <= mMaxAngle;
    // As a direction: the sector is the triangle of the origin and the two
    // limit directions at twice the unit length.
    const float a = std::fmod(radians, kFullTurn);
    // For limits 0 and 90 degrees the corners are (0,0), (2,0) and (0,2): 45 degrees gives three
    // positive signs and matches, 180 degrees gives mixed signs and does not.
    return inTriangle(std::cos(a), std::sin(a), 2.0f * std::cos(mMinAngle), 2.0f * std::sin(mMinAngle),
                      2.0f * std::cos(mMaxAngle), 2.0f * std::sin(mMaxAngle));
}

bool GameEventItemRotation::handle(const Event* event)
{
    if (event == nullptr || event->getType() != RotationChangedEvent::sTypeId)
        return false;
    mTriggered = angleMatches(static_cast<const RotationChangedEvent*>(event)->mAngle) != mNot;
    if (!mTriggered)
        return false;
    if (mCondition != nullptr) {
        mTriggered = passesCondition(nullptr);
        if (!mTriggered)
            return false;
    }
    logReceived("ItemRotation");
    QOR_LOG_COMPONENT("ItemRotation");
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG("itemId: " << mItemId);
        QOR_LOG_DEBUG("minAngle: " << formatFloat(mMinAngle));
        QOR_LOG_DEBUG("maxAngle: " << formatFloat(mMaxAngle));
        QOR_LOG_DEBUG("mod: " << (mMod ? 1 : 0));
        QOR_LOG_DEBUG("not: " << (mNot ? 1 : 0));
    }
    runActions();
    return false;
}

} // namespace qor::pa
