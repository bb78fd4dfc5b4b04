#pragma once

#include "GameEventReceiver.h"

#include <string>

namespace qor::pa {

class PadlockUsedEvent;

// "padlockUsed": fires when the padlock of its item (or of any item of its
// tag) takes a held key, optionally only that one key item; the actions
// inherit the locked item's id.
class GameEventPadlockUsed : public GameEventReceiver {
public:
    QOR_GAME_EVENT(GameEventPadlockUsed)

    bool handle(const Event* event) override;
    void load(TiXmlElement* element) override;
    void activate(PAItem* owner) override;
    void reset() override;

    std::string mItemId;
    std::string mTag;
    std::string mUsedItemId;
    PadlockUsedEvent* mTemplate = nullptr; // the tag registry's listening template
};

} // namespace qor::pa
