#include "ActionCategory.h"

#include "ActionElement.h"
#include "ActionGraph.h"
#include "ActionScheduler.h"
#include "ActionStateXml.h"
#include "LogManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {
namespace {

// The categories whose walk is under way on this thread, innermost first,
// linked through the walks' stack frames: a walk that changes nothing in a
// category leaves its lines clean in the cache.
struct WalkMark {
    const ActionCategory* category;
    const WalkMark* outer;
};
thread_local const WalkMark* gWalks = nullptr;

class ScopedWalk {
public:
    explicit ScopedWalk(const ActionCategory* category)
        : mMark{category, gWalks}
    {
        gWalks = &mMark;
    }
    ~ScopedWalk() { gWalks = mMark.outer; }
    ScopedWalk(const ScopedWalk&) = delete;
    ScopedWalk& operator=(const ScopedWalk&) = delete;

private:
    WalkMark mMark;
};

} // namespace

bool ActionCategory::isWalking() const
{
    for (const WalkMark* mark = gWalks; mark != nullptr; mark = mark->outer)
        if (mark->category == this)
            return true;
    return false;
}

ActionCategory::ActionCategory(std::string_view name)
    : mName(name.data(), name.size())
{
}

ActionCategory::~ActionCategory() = default;

ActionScheduler* ActionCategory::addScheduler(ActionGraph* graph, std::uint32_t logicLayer)
{
    if (!mRoomTaken) {
        mRoomTaken = true;
        auto* scheduler = ::new (static_cast<void*>(mSchedulerRoom)) ActionScheduler(graph, logicLayer);
        mElements.emplace_back(scheduler, true, true);
        return scheduler;
    }
    auto* scheduler = new ActionScheduler(graph, logicLayer);
    mElements.emplace_back(scheduler, true);
    return scheduler;
}

ActionScheduler* ActionCategory::getScheduler(std::size_t index) const
{
    return index < mElements.size() ? mElements[index].getScheduler() : nullptr;
}

void ActionCategory::update(float dt)
{
    {
        const ScopedWalk walk(this);
        // By index: an action may schedule into this very category meanwhile.
        for (std::size_t i = 0; i < mElements.size() && !mRemoved;) {
            ActionScheduler* scheduler = mElements[i].getScheduler();
            if (!scheduler->isFinished())
                scheduler->update(dt);
            if (mRemoved)
                break;
            if (scheduler->isFinished()) {
                // Deletes the scheduler with its element.
                mElements.erase(i);
            } else {
                ++i;
            }
        }
    }
    if (mFinishPending && !mRemoved) {
        mFinishPending = false;
        finishAll();
    }
}

void ActionCategory::finishAll()
{
    // A graph of this category is running right now (an action asked to
    // finish its own effect): forcing it from here would walk it twice.
    if (isWalking()) {
        mFinishPending = true;
        return;
    }
    {
        const ScopedWalk walk(this);
        for (std::size_t i = 0; i < mElements.size() && !mRemoved; ++i)
            mElements[i].getScheduler()->finishGraph();
    }
    mFinishPending = false;
}

void ActionCategory::finishChosen(const std::function<bool(const ActionGraph&)>& chosen)
{
    {
        const ScopedWalk walk(this);
        // By index: a forced callback may schedule into this very category.
        for (std::size_t i = 0; i < mElements.size() && !mRemoved; ++i) {
            ActionScheduler* scheduler = mElements[i].getScheduler();
            const ActionGraph* graph = scheduler->getGraph();
            if (!scheduler->isFinished() && !graph->isUpdating() && chosen(*graph))
                scheduler->finishGraph();
        }
    }
    // A forced callback asked for every graph of this category to end.
    if (mFinishPending && !mRemoved && !isWalking()) {
        mFinishPending = false;
        finishAll();
    }
}

void ActionCategory::setRunning(bool running)
{
    for (const ActionElement& element : mElements)
        element.getScheduler()->setRunning(running);
}

void ActionCategory::markRemoved()
{
    mRemoved = true;
    for (const ActionElement& element : mElements)
        element.getScheduler()->getGraph()->abort();
}

bool ActionCategory::hasTarget(const char* targetId) const
{
    for (const ActionElement& element : mElements) {
        if (element.getScheduler()->hasTarget(targetId))
            return true;
    }
    return false;
}

void ActionCategory::saveState(TiXmlElement* element) const
{
    element->SetValue("action-category");
    for (const ActionElement& item : mElements) {
        TiXmlElement* saved = appendStateElement(element, "action-element");
        appendStateText(saved, "weak-reference", formatInt(item.isWeakReference() ? 1 : 0));
        item.getScheduler()->saveState(appendStateElement(saved, "action-scheduler"));
    }
}

bool ActionCategory::loadState(const TiXmlElement* element)
{
    mElements.clear();
    if (element == nullptr)
        return false;
    for (const TiXmlElement* saved = element->FirstChildElement("action-element"); saved != nullptr;
         saved = saved->NextSiblingElement("action-element")) {
        bool weakReference = true;
        readStateBool(saved, "weak-reference", &weakReference);
        auto* scheduler = new ActionScheduler(nullptr, 2);
        if (!scheduler->loadState(findStateChild(saved, "action-scheduler"))) {
            QOR_LOG_ERROR("ActionCategory: saved scheduler without a graph skipped");
            delete scheduler;
            continue;
        }
        mElements.emplace_back(scheduler, weakReference);
    }
    return true;
}

} // namespace qor
