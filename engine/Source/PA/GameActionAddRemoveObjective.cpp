/*
 * Adds an objective to a list or completes objectives in it, with the loaded fields choosing
 * which. A non-zero removeRandom comes first, then a text id means add, and with neither the
 * objective named by the id is completed. execute does its work in one call and finishes even when
 * there is no manager or list.
 */
#include "GameActionAddRemoveObjective.h"

#include "LogManager.h"
#include "ObjectiveListManager.h"
#include "PAManager.h"
#include "PAObjectiveList.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameActionAddRemoveObjective::reset()
{
    GameAction::reset();
    mId.clear();
    mTextId.clear();
    mObjectiveListId.clear();
    mRemoveRandom = 0;
    mRandomObjectivePosition = false;
    mOrderGroup = 0;
}

void GameActionAddRemoveObjective::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    for (auto [name, field] : {std::pair{"id", &mId}, std::pair{"textId", &mTextId},
                               std::pair{"objectiveListId", &mObjectiveListId}})
        reader.read(name, field);
    reader.read("removeRandom", &mRemoveRandom, 0);
    reader.read("randomObjectivePosition", &mRandomObjectivePosition, false);
    reader.read("orderGroup", &mOrderGroup, 0);
}

void GameActionAddRemoveObjective::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    xmlAddChildText(element, "id", mId.c_str());
    xmlAddChildText(element, "textId", mTextId.c_str());
    xmlAddChildText(element, "objectiveListId", mObjectiveListId.c_str());
    xmlAddChildText(element, "removeRandom", formatInt(mRemoveRandom));
    xmlAddChildText(element, "randomObjectivePosition", formatInt(mRandomObjectivePosition ? 1 : 0));
    xmlAddChildText(element, "orderGroup", formatInt(mOrderGroup));
}

void GameActionAddRemoveObjective::execute()
{
    QOR_LOG_INFO("Executing Action AddRemoveObjective");
    QOR_LOG_COMPONENT("AddRemoveObjective");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("id: " << mId);
        QOR_LOG_DEBUG("textId: " << mTextId);
        QOR_LOG_DEBUG("objectiveListId: " << mObjectiveListId);
        QOR_LOG_DEBUG("removeRandom: " << mRemoveRandom);
        QOR_LOG_DEBUG("randomObjectivePosition: " << (mRandomObjectivePosition ? 1 : 0));
    }
    mRunning = false;
    mFinished = false;
    // A null at any step of this chain ends as a null list, so one test below covers a missing
    // manager, a missing list manager and an unknown list id.
    PAManager* manager = PAManager::peekInstance();
    ObjectiveListManager* lists = manager != nullptr ? manager->getObjectiveLists() : nullptr;
    PAObjectiveList* list = lists != nullptr ? lists->getList(mObjectiveListId) : nullptr;
    // The list must already exist, also for adding: addObjective takes the list id, but it is not
    // called unless getList found that list.
    if (list != nullptr) {
        // The order of these tests decides between fields that are set together. With removeRandom
        // 2 and a text id, 2 is passed to completeRandomObjectives and the text id is ignored.
        if (mRemoveRandom != 0)
            list->completeRandomObjectives(mRemoveRandom);
        else if (!mTextId.empty())
            lists->addObjective(mObjectiveListId, mId.c_str(), mTextId.c_str(), mOrderGroup, mRandomObjectivePosition);
        else
            list->completeObjective(mId.c_str(), true, false);
    }
    finish();
}

} // namespace qor::pa
