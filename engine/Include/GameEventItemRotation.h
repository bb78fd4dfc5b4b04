#pragma once

#include "GameEventReceiver.h"

#include <string>

namespace qor::pa {

// "itemRotation": fires when a watched item's rotation lies in an angle
// range or, with "mod" (the default), points into the sector between two
// directions. Limits are read in degrees and kept in radians. The actions
// inherit no item id.
class GameEventItemRotation final : public GameEventReceiver {
public:
    QOR_GAME_EVENT(GameEventItemRotation)

    bool handle(const Event* event) override;
    void load(TiXmlElement* element) override;
    void activate(PAItem* owner) override;
    void reset() override;

    // The test alone, on an angle in radians (before "not").
    bool angleMatches(float radians) const;

    std::string mItemId;
    std::string mTag;
    float mMinAngle = 0.0f;
    float mMaxAngle = 0.0f;
    bool mMod = false;
    bool mNot = false;

private:
    Event* mTemplate = nullptr; // names the event type to the tag registry
};

} // namespace qor::pa
