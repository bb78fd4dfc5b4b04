/*
 * Keeps one hint command's settings as plain fields, which a trigger copies into a pooled clone
 * queued for execution.
 */
#pragma once

#include "GameAction.h"

#include <cstdint>
#include <string>

namespace qor::pa {

// "addHint": adds or replaces a hint record of the hint manager.
class GameActionAddHint : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "addHint"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    // Passing the concrete type makes the clone's assignment copy the hint fields too; the pool
    // must yield this class for "addHint", since the cast is unchecked.
    void trigger() override { triggerClone(*this); }

    std::string mHintId;
    std::string mTextId;
    std::string mItemId;
    bool mShowPosition = false;
    bool mSpendHint = true;
    bool mIgnoreIfAddedAgain = true;
    bool mShowOnlyIfEmpty = false;
    std::uint32_t mPriority = 0;
};

} // namespace qor::pa
