#include "StepManager.h"

#include "GameEventManager.h"
#include "GameEventReceiver.h"
#include "LogManager.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PAStep.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>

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
    mJournaled = snapshot();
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

void StepManager::update()
{
    if (isCurrentStepComplete())
        advance();
    // An event that fired, or a step begun, reaches the journal: a game
    // continued from it would otherwise wait for an event that has fired
    // already and can't fire again (a padlock opened).
    std::vector<std::int32_t> now = snapshot();
    if (now == mJournaled)
        return;
    mJournaled = std::move(now);
    PAManager* manager = PAManager::peekInstance();
    if (PASavingManager* saving = manager != nullptr ? manager->getSavingManager() : nullptr)
        saving->markStepsChanged();
}

std::vector<std::int32_t> StepManager::snapshot() const
{
    std::vector<std::int32_t> state;
    if (const PAStep* step = getCurrentStep()) {
        state.push_back(step->mId);
        for (const GameEventReceiver* receiver : step->mLists.events)
            state.push_back(receiver->isTriggered() ? 1 : 0);
    }
    return state;
}

void StepManager::saveState(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    element->SetValue("stepManager");
    const PAStep* step = getCurrentStep();
    if (step == nullptr)
        return;
    xmlAddChildText(element, "currentStep", formatInt(step->mId));
    if (step->mLists.events.empty())
        return;
    TiXmlElement events("gameEvents");
    for (GameEventReceiver* receiver : step->mLists.events) {
        TiXmlElement one("gEv");
        receiver->saveState(&one);
        events.InsertEndChild(one);
    }
    element->InsertEndChild(events);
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
    // Its events as they were saved (by their number, like a rule's): one
    // that fired before the save may never fire again.
    const std::vector<GameEventReceiver*>& own = found->second->mLists.events;
    PAManager* manager = PAManager::peekInstance();
    GameEventManager* receivers = manager != nullptr ? manager->getGameEventManager() : nullptr;
    TiXmlElement* events = receivers != nullptr ? element->FirstChildElement("gameEvents") : nullptr;
    for (TiXmlElement* e = events != nullptr ? events->FirstChildElement("gEv") : nullptr; e != nullptr;
         e = e->NextSiblingElement("gEv")) {
        std::int32_t evId = -1;
        XmlFieldReader(e).read("evId", &evId);
        GameEventReceiver* receiver = receivers->getReceiver(evId);
        if (receiver != nullptr && std::find(own.begin(), own.end(), receiver) != own.end())
            receiver->loadState(e);
        else if (!receivers->isRestoreRefused())
            QOR_LOG_WARN("Saved step event names no event of the step, skipped, step: "
                         << id << ", evId: " << evId << ", file: " << XmlFieldReader::fileOf(e));
    }
    // Its events hear from now on, and no other step's: a game started in
    // this run began the first step (its events would go on hearing), and
    // the saved one never began here, so it could never complete. No other
    // step's event has fired in the loaded game: one fired in a game played
    // earlier in this run would complete its step the moment it begins.
    for (const auto& [stepId, step] : mSteps) {
        step->mLists.setReceiving(stepId == id);
        if (stepId != id)
            for (GameEventReceiver* receiver : step->mLists.events)
                receiver->clearTriggered();
    }
    mJournaled = snapshot();
}

} // namespace qor::pa
