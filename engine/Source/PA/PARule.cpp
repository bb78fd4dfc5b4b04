/*
 * Runs a rule's actions when its events' conditions hold, and keeps the rule's state in XML. After
 * load or loadState has filled the rule, evaluate fires the actions once per fulfilment and
 * compares the state with the last recorded snapshot. A difference goes through markChanged to the
 * saving manager, whose next journal calls saveState.
 */
#include "PARule.h"

#include "GameEventManager.h"
#include "GameEventReceiver.h"
#include "LogManager.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

namespace {

GameEventManager* gameEventManager()
{
    PAManager* manager = PAManager::peekInstance();
    return manager != nullptr ? manager->getGameEventManager() : nullptr;
}

} // namespace

PARule::~PARule() { mLists.release(); }

void PARule::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("id", &mId);
    for (auto [name, flag] : {std::pair{"enabled", &mEnabled}, std::pair{"andLogic", &mAndLogic},
                              std::pair{"XQ", &mExtendedEdition}})
        reader.read(name, flag, false);
    GameEventManager* events = gameEventManager();
    // The extended flag is raised only while the lists load, so it does not carry over to whatever
    // is loaded next.
    if (events != nullptr)
        events->setLoadingExtended(mExtendedEdition);
    mLists.load(element);
    if (events != nullptr)
        events->setLoadingExtended(false);
    mLists.setReceiving(mEnabled);
    mJournaled = snapshot();
}

void PARule::setEnabled(bool enabled)
{
    mEnabled = enabled;
    mLists.setReceiving(enabled);
    markChanged();
}

void PARule::markChanged()
{
    PAManager* manager = PAManager::peekInstance();
    if (manager == nullptr || manager->isExtendedEdition() != mExtendedEdition)
        return;
    // Taken only past the edition check: a rule of the other edition keeps its old snapshot, so
    // its difference is still there at a later evaluation.
    mJournaled = snapshot();
    if (PASavingManager* saving = manager->getSavingManager())
        saving->markRuleChanged(mId.c_str());
}

std::vector<bool> PARule::snapshot() const
{
    // Order matters, as snapshots are compared position by position: enabled, armed, then the
    // events in list order. An enabled, armed rule with two events, the second triggered, gives 1,
    // 1, 0, 1.
    std::vector<bool> state;
    state.reserve(mLists.events.size() + 2);
    state.push_back(mEnabled);
    state.push_back(mCanRunActions);
    for (const GameEventReceiver* receiver : mLists.events)
        state.push_back(receiver->isTriggered());
    return state;
}

void PARule::evaluate()
{
    const bool condition = mLists.conditionHolds(mAndLogic);
    const bool partly = mAndLogic && mLists.anyTriggered();
    if (condition && mCanRunActions)
        mLists.triggerActions();
    // Re-arms only when an evaluation finds the condition false. Starting armed, results of true,
    // true, false, true run the actions at the first and fourth evaluation.
    mCanRunActions = !condition;
    // Any change of the armed state or of an event's state reaches the
    // journal, else a journaled load would re-arm a rule that has fired.
    if (partly || snapshot() != mJournaled)
        markChanged();
}

void PARule::saveState(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    element->SetValue("rule");
    xmlAddChildText(element, "id", mId.c_str());
    const std::pair<const char*, bool> flags[] = {
        {"enabled", mEnabled}, {"andLogic", mAndLogic}, {"canRunActions", mCanRunActions}, {"XQ", mExtendedEdition}};
    // A flag that is false gets no child element at all.
    for (const auto& [name, value] : flags)
        if (value)
            xmlAddChildText(element, name, "1");
    TiXmlElement events("gameEvents");
    for (GameEventReceiver* receiver : mLists.events) {
        TiXmlElement one("gEv");
        receiver->saveState(&one);
        // InsertEndChild stores a copy, so the local element may go out of scope.
        events.InsertEndChild(one);
    }
    element->InsertEndChild(events);
}

void PARule::loadState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    for (auto [name, flag] : {std::pair{"enabled", &mEnabled}, std::pair{"andLogic", &mAndLogic},
                              std::pair{"canRunActions", &mCanRunActions}, std::pair{"XQ", &mExtendedEdition}})
        reader.read(name, flag, false);
    GameEventManager* receivers = gameEventManager();
    TiXmlElement* events = element->FirstChildElement("gameEvents");
    if (events != nullptr && receivers != nullptr) {
        for (TiXmlElement* e = events->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            std::int32_t id = 0;
            XmlFieldReader(e).read("evId", &id);
            // Events are matched by id, not by position, and an id with no receiver is skipped.
            if (GameEventReceiver* receiver = receivers->getReceiver(id))
                receiver->loadState(e);
        }
    }
    // Taken last, so the state just loaded does not count as a change at the next evaluation.
    mJournaled = snapshot();
}

} // namespace qor::pa
