#include "StepManager.h"

#include "LogManager.h"
#include "PAStep.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

StepManager::StepManager() : mCurrent(mSteps.end()) {}

StepManager::~StepManager() = default;

void StepManager::load(TiXmlElement* root)
{
    if (root == nullptr)
        return;
    for (TiXmlElement* e = root->FirstChildElement("step"); e != nullptr; e = e->NextSiblingElement()) {
        auto step = std::make_unique<PAStep>();
        if (!step->load(e))
            continue;
        const std::int32_t id = step->mId;
        const bool current = mCurrent != mSteps.end() && mCurrent->first == id;
        // A later step of the same id replaces the earlier one.
        mSteps[id] = std::move(step);
        if (current)
            mCurrent = mSteps.find(id);
    }
}

void StepManager::startFirstStep()
{
    mCurrent = mSteps.begin();
    if (mCurrent != mSteps.end())
        mCurrent->second->start();
}

PAStep* StepManager::getCurrentStep() const
{
    return mCurrent != mSteps.end() ? mCurrent->second.get() : nullptr;
}

PAStep* StepManager::findStep(std::int32_t id) const
{
    const auto found = mSteps.find(id);
    return found != mSteps.end() ? found->second.get() : nullptr;
}

bool StepManager::isCurrentStepComplete() const
{
    const PAStep* step = getCurrentStep();
    return step != nullptr && step->isComplete();
}

PAStep* StepManager::advance()
{
    if (mCurrent == mSteps.end())
        return nullptr;
    mCurrent->second->finish();
    QOR_LOG_INFO("Step " << mCurrent->first << " complete");
    ++mCurrent;
    if (mCurrent == mSteps.end()) {
        QOR_LOG_WARN("No next step: the progression ends here");
        return nullptr;
    }
    mCurrent->second->start();
    return mCurrent->second.get();
}

void StepManager::saveState(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    element->SetValue("stepManager");
    if (const PAStep* step = getCurrentStep())
        xmlAddChildText(element, "currentStep", formatInt(step->mId));
}

void StepManager::loadState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    std::int32_t id = 0;
    if (XmlFieldReader(element).read("currentStep", &id) != XmlFieldReader::Result::Read) {
        QOR_LOG_WARN("Saved steps without a currentStep, current step kept");
        return;
    }
    const auto found = mSteps.find(id);
    if (found == mSteps.end()) {
        QOR_LOG_WARN("Saved current step names no step, current step kept, id: " << id);
        return;
    }
    mCurrent = found;
    // Its events hear from now on, and no other step's: a game started in
    // this run began the first step (its events would go on hearing), and
    // the saved one never began here, so it could never complete.
    for (const auto& [stepId, step] : mSteps)
        step->mLists.setReceiving(stepId == id);
}

} // namespace qor::pa
