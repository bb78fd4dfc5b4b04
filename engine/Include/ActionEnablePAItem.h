#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

#include <cstdint>

namespace qor::pa {

class PAItem;

// Enables or disables an adventure item through its own setter (which also
// switches its object and events, marks it for saving and fires its event).
class ActionEnablePAItem : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionEnablePAItem)
public:
    ActionEnablePAItem() = default;

    void reset() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(PAItem* item, bool enabled);
    bool refersTo(const void* target) const override;

private:
    PAItem* mObject = nullptr;
    bool mValue = false;
};

} // namespace qor::pa
