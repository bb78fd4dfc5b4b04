#pragma once

#include <cstdint>
#include <map>
#include <memory>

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
    PAStep* getCurrentStep() const;
    PAStep* findStep(std::int32_t id) const;
    std::size_t getStepCount() const { return mSteps.size(); }

    // "stepManager" with "currentStep" (none while no step is current).
    void saveState(TiXmlElement* element) const;
    // Makes the saved step current without running it; a missing or
    // unknown "currentStep" is logged and leaves the current step alone.
    void loadState(TiXmlElement* element);

private:
    std::map<std::int32_t, std::unique_ptr<PAStep>> mSteps;
    std::map<std::int32_t, std::unique_ptr<PAStep>>::iterator mCurrent;
};

} // namespace qor::pa
