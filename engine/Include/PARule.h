#pragma once

#include "EventReceiver.h"
#include "GameEventList.h"

#include <string>
#include <vector>

class TiXmlElement;

namespace qor::pa {

// A standing condition: fires its actions on the evaluation that first
// finds all (andLogic) or any of its events triggered, and re-arms only
// after an evaluation finds the condition false.
class PARule : public EventReceiver {
public:
    PARule() = default;
    ~PARule() override;
    PARule(const PARule&) = delete;
    PARule& operator=(const PARule&) = delete;

    // "id", "enabled", "andLogic", "XQ" and the two lists, then
    // `setEnabled` with the value read.
    void load(TiXmlElement* element);
    void evaluate();
    void setEnabled(bool enabled);
    // Records the rule with the saving manager when it belongs to the
    // running edition.
    void markChanged();

    void saveState(TiXmlElement* element) const;
    // The flags and the events' saved states; receiving switches are kept.
    void loadState(TiXmlElement* element);

    std::string mId;
    bool mEnabled = false;
    bool mAndLogic = false;
    bool mCanRunActions = true;
    bool mExtendedEdition = false;
    GameEventList mLists;

private:
    // The armed flag and every event's triggered flag, to see changes
    // that happened between evaluations.
    std::vector<bool> snapshot() const;
    std::vector<bool> mJournaled;
};

} // namespace qor::pa
