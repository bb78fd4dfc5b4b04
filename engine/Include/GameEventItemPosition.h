#pragma once

#include "GameEventReceiver.h"

#include <string>

namespace qor::pa {

// "itemPosition": fires when a watched item's position lies in a box (each
// axis tested only when one of its bounds is given), or, with an area item,
// when the watched item's rectangle overlaps the area item's. Moving either
// re-runs the test. The actions inherit the tested item's id.
class GameEventItemPosition final : public GameEventReceiver {
public:
    QOR_GAME_EVENT(GameEventItemPosition)

    bool handle(const Event* event) override;
    void load(TiXmlElement* element) override;
    void activate(PAItem* owner) override;
    void reset() override;

    std::string mItemId;
    std::string mTag;
    std::string mAreaItemId;
    bool mXRange = false;
    bool mYRange = false;
    float mXMinValue = 0.0f;
    float mYMinValue = 0.0f;
    float mXMaxValue = 0.0f;
    float mYMaxValue = 0.0f;
    bool mNot = false;

private:
    bool overlapsArea(PAItem* area, PAItem* item) const;
    void fireFor(const PAItem& item);

    Event* mTemplate = nullptr; // names the event type to the tag registry
};

} // namespace qor::pa
