#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TiXmlElement;

namespace qor::pa {

class PAStep;

// The story's ordered steps (ascending id) and the current one. After the
// last step completes there is no current step and the progression ends.
class StepManager {
public:
    StepManager();
    ~StepManager();

    void load(TiXmlElement* root);
    // Makes the first step current and begins it.
    void startFirstStep();
    bool isCurrentStepComplete() const;
    // Ends the current step and begins the next; the new current step, or
    // null when none follows (logged).
    PAStep* advance();
    // Once a frame: advances past a complete step, then records with the
    // saving manager a current step or event state that changed since it
    // last did, so the next journals hold it until the next full save.
    void update();
    PAStep* getCurrentStep() const;
    PAStep* findStep(std::int32_t id) const;
    std::size_t getStepCount() const { return mSteps.size(); }

    // "stepManager" with "currentStep" and, when it has events, the current
    // step's events' states ("gameEvents", one "gEv" each, as a rule writes
    // them); none while no step is current.
    void saveState(TiXmlElement* element) const;
    // Makes the saved step current without running it and gives its events
    // their saved states (an older save without them leaves them as they
    // are); a missing or unknown "currentStep" is logged and leaves the
    // current step alone, a state naming no event of the step is logged
    // and skipped.
    void loadState(TiXmlElement* element);

private:
    // The current step's id and its events' triggered flags; empty with no
    // current step.
    std::vector<std::int32_t> snapshot() const;

    std::map<std::int32_t, std::unique_ptr<PAStep>> mSteps;
    std::map<std::int32_t, std::unique_ptr<PAStep>>::iterator mCurrent;
    std::vector<std::int32_t> mJournaled; // the snapshot last recorded or loaded
};

} // namespace qor::pa
