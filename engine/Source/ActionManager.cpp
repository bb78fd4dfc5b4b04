/*
 * Keeps named categories of action schedulers in a list sorted by name and updates them in one
 * pass per call. While a walk is under way, a category taken out is only marked; when the
 * outermost walk ends, endWalk drops the marked slots, deletes their categories and runs the jobs
 * queued meanwhile. Work on the list is done under the ActionCategories lock. Stop requests take a
 * mutex of their own instead and are carried out at the start of the next update.
 */
#include "ActionManager.h"

#include "ActionCategory.h"
#include "ActionGraph.h"
#include "ActionScheduler.h"
#include "ActionStateXml.h"
#include "Assert.h"
#include "LogManager.h"
#include "ThreadManager.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <string_view>

namespace qor {
namespace {

ActionManager* gInstance = nullptr;

std::string_view nameOf(const char* name)
{
    // A string view must not be built from a null pointer, so null becomes the empty name.
    return name != nullptr ? std::string_view(name) : std::string_view();
}

} // namespace

ActionManager* ActionManager::instance()
{
    if (gInstance == nullptr)
        gInstance = new ActionManager();
    return gInstance;
}

// Makes nothing: null means that no manager has been asked for yet, or that it was destroyed.
ActionManager* ActionManager::peekInstance()
{
    return gInstance;
}

void ActionManager::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

ActionManager::ActionManager()
{
    if (ThreadManager* threads = ThreadManager::instance())
        threads->createLock(LockId::ActionCategories);
}

ActionManager::~ActionManager()
{
    // Has to come first, since clear takes the lock that is deleted next.
    clear();
    if (ThreadManager* threads = ThreadManager::instance())
        threads->deleteLock(LockId::ActionCategories);
}

// Binary search for the first slot whose name is not less than the given one, or the list's size
// if there is none. For "c" among "a", "c", "e" the range goes from 0..3 to 0..1 to 1..1 and the
// result is 1. Marked slots take part, as they keep their place in the order.
std::size_t ActionManager::lowerBound(std::string_view name) const
{
    std::size_t low = 0, high = mCategories.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (std::string_view(mCategories[middle].category->getName()) < name)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Returns the list's size when no live category has the name, which callers test with a less-than.
std::size_t ActionManager::indexOf(std::string_view name) const
{
    // A marked category may share its name with the live one made after it.
    for (std::size_t i = lowerBound(name);
         i < mCategories.size() && std::string_view(mCategories[i].category->getName()) == name; ++i)
        if (!mCategories[i].removed)
            return i;
    return mCategories.size();
}

void ActionManager::insert(ActionCategory* category)
{
    // Before a marked one of the same name: a name taken out and played
    // again during the pass runs from the next pass, as a new one would.
    const std::size_t index = lowerBound(category->getName());
    mCategories.insert(mCategories.begin() + static_cast<std::ptrdiff_t>(index), Slot{category, false});
    ++mLiveCount;
    // With slot 2 being updated the place is 3. An insert at index 1 shifts the current slot to 3,
    // so the place becomes 4 and the slot is not updated twice. An insert at index 3 lies ahead
    // and runs in this pass. Only update sets mWalking; finishing a category raises the depth but
    // has no place in the list.
    if (mWalking && index < mWalkNext)
        ++mWalkNext;
}

void ActionManager::takeOut(std::size_t index)
{
    ActionCategory* category = mCategories[index].category;
    // A marked category stops counting as live at once, though its slot stays.
    --mLiveCount;
    if (mWalkDepth == 0) {
        mCategories.erase(mCategories.begin() + static_cast<std::ptrdiff_t>(index));
        delete category;
        return;
    }
    // The category may be the very one whose update is still on the stack, so it keeps both its
    // slot and its memory until the outermost walk ends.
    mCategories[index].removed = true;
    ++mMarkedCount;
    // Lets update see, through the category itself, that it must not be taken out a second time.
    category->markRemoved();
    mRetired.push_back(category);
}

// Closes a beginWalk, and only the outermost one tidies up. The list is compacted before the
// categories are deleted and the jobs come last, so a job meets neither marked slots nor dead
// categories.
void ActionManager::endWalk()
{
    if (--mWalkDepth > 0)
        return;
    if (mMarkedCount > 0) {
        // Copying downwards keeps the order by name, on which lowerBound depends.
        std::size_t kept = 0;
        for (const Slot& slot : mCategories)
            if (!slot.removed)
                mCategories[kept++] = slot;
        mCategories.erase(mCategories.begin() + static_cast<std::ptrdiff_t>(kept), mCategories.end());
        mMarkedCount = 0;
    }
    for (ActionCategory* category : mRetired)
        delete category;
    mRetired.clear();
    // Jobs may stop categories (now at once) and queue further jobs.
    for (std::size_t i = 0; i < mPassEndJobs.size(); ++i)
        mPassEndJobs[i].first(mPassEndJobs[i].second);
    mPassEndJobs.clear();
}

// Outside a walk the job has already run when this returns; inside one it waits for the outermost
// endWalk. Either way it runs under the category lock.
void ActionManager::runAfterPass(PassEndJob job, void* argument)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    if (job == nullptr)
        return;
    if (mWalkDepth == 0)
        job(argument);
    else
        mPassEndJobs.emplace_back(job, argument);
}

// Adds the graph to the category of that name, which is made if there is none.
ActionScheduler* ActionManager::schedule(ActionGraph* graph, const char* name, std::uint32_t logicLayer,
                                         bool running)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    QOR_ASSERT_RETURN(name != nullptr && *name != '\0', nullptr);
    // A marked category is not found, so scheduling under a name taken out during this pass makes
    // a new category instead of reviving the old one.
    const std::size_t index = indexOf(name);
    ActionCategory* category = nullptr;
    if (index < mCategories.size()) {
        category = mCategories[index].category;
    } else {
        category = new ActionCategory(name);
        insert(category);
    }
    ActionScheduler* scheduler = category->addScheduler(graph, logicLayer);
    scheduler->setRunning(running);
    return scheduler;
}

// An unknown name does nothing. During a walk the category is only marked, so it outlives this
// call.
void ActionManager::removeCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    const std::size_t index = indexOf(nameOf(name));
    if (index < mCategories.size())
        takeOut(index);
}

void ActionManager::pauseCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    // findCategory takes the same lock again, so the lock has to let its holder in more than once.
    // Other methods here nest in the same way.
    if (ActionCategory* category = findCategory(name))
        category->setRunning(false);
}

void ActionManager::resumeCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    if (ActionCategory* category = findCategory(name))
        category->setRunning(true);
}

void ActionManager::finishCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    ActionCategory* category = findCategory(name);
    if (category == nullptr)
        return;
    // Forced actions run callbacks, which may remove this very category.
    beginWalk();
    // This may be called from an action while update is inside another category. The outer one is
    // put back afterwards, so that updatingCategoryName is right again.
    const ActionCategory* outer = mUpdating;
    mUpdating = category;
    category->finishAll();
    mUpdating = outer;
    endWalk();
}

void ActionManager::finishInCategory(const char* name, const std::function<bool(const ActionGraph&)>& chosen)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    ActionCategory* category = findCategory(name);
    // Calling an empty std::function would throw, so a missing choice finishes nothing.
    if (category == nullptr || !chosen)
        return;
    // The callbacks of finished actions may remove the category; inside a walk it is then marked
    // rather than deleted under finishChosen.
    beginWalk();
    const ActionCategory* outer = mUpdating;
    mUpdating = category;
    category->finishChosen(chosen);
    mUpdating = outer;
    endWalk();
}

bool ActionManager::hasCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    return indexOf(nameOf(name)) < mCategories.size();
}

// The lock is given up on return unless the caller holds it too, so the pointer is good only as
// long as the category is not taken out.
ActionCategory* ActionManager::findCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    const std::size_t index = indexOf(nameOf(name));
    return index < mCategories.size() ? mCategories[index].category : nullptr;
}

// Adds to the names already in the list, in sorted order.
void ActionManager::getCategoryNames(std::vector<std::string>& names)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    for (const Slot& slot : mCategories)
        if (!slot.removed)
            names.emplace_back(slot.category->getName().data(), slot.category->getName().size());
}

std::size_t ActionManager::getCategoryCount()
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    // The list's own size would also count categories that are marked but not yet erased.
    return mLiveCount;
}

// Gives the first live match in order of name, or an empty string if there is none.
std::string ActionManager::findCategoryByTarget(const char* targetId)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    for (const Slot& slot : mCategories) {
        if (!slot.removed && slot.category->hasTarget(targetId))
            return std::string(slot.category->getName().data(), slot.category->getName().size());
    }
    return std::string();
}

// Outside a walk everything is deleted at once; inside one it is marked and goes when the walk
// ends.
void ActionManager::clear()
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    if (mWalkDepth == 0) {
        for (const Slot& slot : mCategories)
            delete slot.category;
        mCategories.clear();
        mLiveCount = 0;
        return;
    }
    // takeOut erases nothing during a walk, so the indexes hold throughout the loop.
    for (std::size_t i = 0; i < mCategories.size(); ++i)
        if (!mCategories[i].removed)
            takeOut(i);
    // The pass under way must not go on into categories made later.
    mPassInvalidated = true;
}

// Does not take the category lock, so the caller need not wait for a pass to end. The category
// goes on until the next update begins.
void ActionManager::requestStopCategory(const char* name)
{
    if (name == nullptr || *name == '\0')
        return;
    std::lock_guard<std::mutex> guard(mRequestMutex);
    // Kept once: the writer asks every pass, maybe faster than frames run.
    if (std::find(mStopNames.begin(), mStopNames.end(), name) == mStopNames.end())
        mStopNames.emplace_back(name);
}

void ActionManager::requestStopCategoriesByTarget(const char* targetId)
{
    if (targetId == nullptr)
        return;
    std::lock_guard<std::mutex> guard(mRequestMutex);
    if (std::find(mStopTargets.begin(), mStopTargets.end(), targetId) == mStopTargets.end())
        mStopTargets.emplace_back(targetId);
}

// Carries out the requests gathered since the last update, names first and then targets.
void ActionManager::takeStopRequests()
{
    {
        std::lock_guard<std::mutex> guard(mRequestMutex);
        if (mStopNames.empty() && mStopTargets.empty())
            return;
        // Swapped out so that the mutex is free again while categories are removed. The lists
        // swapped in were emptied by the last call and keep their storage.
        mStopNames.swap(mStopNamesTaken);
        mStopTargets.swap(mStopTargetsTaken);
    }
    for (const std::string& name : mStopNamesTaken)
        removeCategory(name.c_str());
    for (const std::string& target : mStopTargetsTaken) {
        // Several categories may have the target. Each turn removes the one just found, so the
        // search comes up empty in the end.
        for (std::string name = findCategoryByTarget(target.c_str()); !name.empty();
             name = findCategoryByTarget(target.c_str()))
            removeCategory(name.c_str());
    }
    mStopNamesTaken.clear();
    mStopTargetsTaken.clear();
}

void ActionManager::prefetchAhead(std::size_t at) const
{
    // With thousands of effects the walk waits on memory, one pointer after
    // the other: category (with its first scheduler), graph, nodes. Each
    // stage here follows one pointer further on a slot whose previous stage
    // was asked for a few slots ago, so those loads overlap with the walk's
    // work. Only the lines the walk reads are asked for: the loads in flight
    // are few, and a needless one holds up the rest.
    constexpr std::size_t kStride = 2;
    // At slot 10 this asks for the category of slot 16, the graph of slot 14 and the nodes of slot
    // 12. Marked slots may be read too, as their categories live until the walk ends.
    const std::size_t count = mCategories.size();
    if (at + 3 * kStride < count)
        __builtin_prefetch(mCategories[at + 3 * kStride].category);
    if (at + 2 * kStride < count)
        if (const ActionScheduler* scheduler = mCategories[at + 2 * kStride].category->getScheduler(0))
            __builtin_prefetch(scheduler->getGraph());
    if (at + kStride < count)
        if (const ActionScheduler* scheduler = mCategories[at + kStride].category->getScheduler(0))
            scheduler->getGraph()->prefetchNodes();
}

// One pass over the live categories in order of name; a category left empty by its update is taken
// out.
void ActionManager::update(float dt)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    // A pass inside another walk is refused: there is only one walk place, and a nested pass would
    // overwrite it.
    QOR_ASSERT_VOID(mWalkDepth == 0);
    // Stands before beginWalk, so that stopped categories are deleted at once and get no further
    // update.
    takeStopRequests();
    beginWalk();
    mPassInvalidated = false;
    // Walks by index over the slots: a category taken out meanwhile is only
    // marked, and one inserted before the walk's place moves the place on.
    // A category added under a later name is updated in this pass, one under
    // an earlier (or the same) name from the next.
    mWalking = true;
    mWalkNext = 0;
    while (mWalkNext < mCategories.size()) {
        prefetchAhead(mWalkNext);
        // A copy, because the update below may insert categories and move the list's storage.
        const Slot slot = mCategories[mWalkNext++];
        if (slot.removed)
            continue;
        mUpdating = slot.category;
        // The category may be taken out by its own actions here. It is not deleted before endWalk,
        // so it can still be questioned below.
        slot.category->update(dt);
        mUpdating = nullptr;
        // The actions cleared the manager: what was in the list is marked, and categories added
        // since wait for the next pass.
        if (mPassInvalidated)
            break;
        // Still the slot before the walk's place.
        if (!slot.category->isRemoved() && slot.category->isEmpty())
            takeOut(mWalkNext - 1);
    }
    // Switched off before endWalk, whose jobs may insert categories when there is no longer a
    // place to keep.
    mWalking = false;
    endWalk();
}

// Empty when no category is being updated or finished.
std::string ActionManager::updatingCategoryName() const
{
    if (mUpdating == nullptr)
        return {};
    const ActionString& name = mUpdating->getName();
    return std::string(name.data(), name.size());
}

void ActionManager::saveState(TiXmlElement* element)
{
    saveState(element, {});
}

// Writes the live categories except those in the given list or kept out of all saves.
void ActionManager::saveState(TiXmlElement* element, const std::vector<std::string>& leftOut)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    element->SetValue("action-categories");
    for (const Slot& slot : mCategories) {
        const std::string_view name(slot.category->getName());
        if (slot.removed || keptOut(name, leftOut))
            continue;
        // Each category travels as compact text inside CDATA.
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        TiXmlElement saved("action-category");
        // The name stands outside the category's own state, so loading can turn a category down
        // before making it.
        appendStateText(&saved, "id", slot.category->getName().c_str());
        slot.category->saveState(appendStateElement(&saved, "action-category"));
        saved.Accept(&printer);
        TiXmlElement* data = appendStateElement(element, "categoryData");
        auto* text = new TiXmlText(printer.CStr());
        text->SetCDATA(true);
        // The element owns the text from here on and deletes it.
        data->LinkEndChild(text);
    }
}

namespace {

// The runs kept out of every save, named once by their owners.
std::mutex gUnsavedMutex;
std::vector<std::string>& unsavedRuns()
{
    static std::vector<std::string> runs; // under gUnsavedMutex
    return runs;
}

} // namespace

void ActionManager::keepOutOfSaves(std::string_view name)
{
    std::lock_guard<std::mutex> lock(gUnsavedMutex);
    std::vector<std::string>& runs = unsavedRuns();
    if (std::find(runs.begin(), runs.end(), name) == runs.end())
        runs.emplace_back(name);
}

bool ActionManager::keptOut(std::string_view name, const std::vector<std::string>& leftOut) const
{
    // Compares by content; the view need not end in a zero.
    const auto named = [name](const std::string& run) { return run == name; };
    if (std::any_of(leftOut.begin(), leftOut.end(), named))
        return true;
    std::lock_guard<std::mutex> lock(gUnsavedMutex);
    return std::any_of(unsavedRuns().begin(), unsavedRuns().end(), named);
}

bool ActionManager::loadState(const TiXmlElement* element)
{
    return loadState(element, {});
}

// Replaces all categories by the saved ones; the old ones are gone even when the element is null.
// A damaged, repeated or kept-out category is skipped and the rest still load, so true does not
// promise a full restore.
bool ActionManager::loadState(const TiXmlElement* element, const std::vector<std::string>& leftOut)
{
    QOR_LOG_COMPONENT("ActionManager");
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    clear();
    QOR_ASSERT_RETURN(element != nullptr, false);
    for (const TiXmlElement* data = element->FirstChildElement("categoryData"); data != nullptr;
         data = data->NextSiblingElement("categoryData")) {
        const TiXmlNode* first = data->FirstChild();
        if (first == nullptr || first->ToText() == nullptr) {
            QOR_LOG_ERROR("ActionManager: empty categoryData skipped");
            continue;
        }
        // Named after the saved game's file, then its category too.
        const std::string file = XmlFieldReader::fileOf(data);
        TiXmlDocument document;
        // Each category is a document of its own, so one that does not parse is lost alone.
        if (!parseXmlDocument(document, first->ValueStr(), file.c_str(), nullptr, XmlRoots::One, XmlReport::Log,
                              XmlBytes::Any)) {
            QOR_LOG_ERROR("ActionManager: categoryData does not parse, skipped, file: " << file);
            continue;
        }
        const TiXmlElement* saved = document.FirstChildElement("action-category");
        const char* name = readStateText(saved, "id");
        if (saved == nullptr || name == nullptr) {
            QOR_LOG_ERROR("ActionManager: categoryData without an action-category id skipped, file: " << file);
            continue;
        }
        document.SetValue((file + ", action category: " + name).c_str());
        // Written before it was kept out: its moment is gone.
        if (keptOut(name, leftOut)) {
            QOR_LOG_INFO("ActionManager: saved category not restored, id: " << name);
            continue;
        }
        // Categories that clear only marked are not found here, so a load during a walk can bring
        // back the same names.
        if (indexOf(name) < mCategories.size()) {
            QOR_LOG_ERROR("ActionManager: category repeated, later one skipped, id: " << name);
            continue;
        }
        auto* category = new ActionCategory(name);
        if (const TiXmlElement* inner = findStateChild(saved, "action-category"))
            category->loadState(inner);
        // Inserted by name, so the order of the saved data does not matter.
        insert(category);
    }
    return true;
}

} // namespace qor
