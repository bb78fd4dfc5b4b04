#include "ActionManager.h"

#include "ActionCategory.h"
#include "ActionScheduler.h"
#include "ActionStateXml.h"
#include "Assert.h"
#include "LogManager.h"
#include "ThreadManager.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace qor {
namespace {

ActionManager* gInstance = nullptr;

std::string_view nameOf(const char* name)
{
    return name != nullptr ? std::string_view(name) : std::string_view();
}

} // namespace

ActionManager* ActionManager::instance()
{
    if (gInstance == nullptr)
        gInstance = new ActionManager();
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
    clear();
    if (ThreadManager* threads = ThreadManager::instance())
        threads->deleteLock(LockId::ActionCategories);
}

void ActionManager::retire(ActionCategory* category)
{
    if (mWalkDepth == 0) {
        delete category;
        return;
    }
    category->markRemoved();
    mRetired.push_back(category);
}

void ActionManager::endWalk()
{
    if (--mWalkDepth > 0)
        return;
    for (ActionCategory* category : mRetired)
        delete category;
    mRetired.clear();
    // Jobs may stop categories (now at once) and queue further jobs.
    for (std::size_t i = 0; i < mPassEndJobs.size(); ++i)
        mPassEndJobs[i].first(mPassEndJobs[i].second);
    mPassEndJobs.clear();
}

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

ActionScheduler* ActionManager::schedule(ActionGraph* graph, const char* name, std::uint32_t logicLayer,
                                         bool running)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    QOR_ASSERT_RETURN(name != nullptr && *name != '\0', nullptr);
    auto it = mCategories.find(std::string_view(name));
    if (it == mCategories.end())
        it = mCategories.emplace(name, new ActionCategory()).first;
    ActionScheduler* scheduler = it->second->addScheduler(graph, logicLayer);
    scheduler->setRunning(running);
    return scheduler;
}

void ActionManager::removeCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    auto it = mCategories.find(nameOf(name));
    if (it == mCategories.end())
        return;
    ActionCategory* category = it->second;
    if (mWalking && it == (mWalkAtRemoved ? mWalkNext : mWalkAt)) {
        mWalkNext = std::next(it);
        mWalkAtRemoved = true;
    }
    mCategories.erase(it);
    retire(category);
}

void ActionManager::pauseCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    auto it = mCategories.find(nameOf(name));
    if (it != mCategories.end())
        it->second->setRunning(false);
}

void ActionManager::resumeCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    auto it = mCategories.find(nameOf(name));
    if (it != mCategories.end())
        it->second->setRunning(true);
}

void ActionManager::finishCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    auto it = mCategories.find(nameOf(name));
    if (it == mCategories.end())
        return;
    // Forced actions run callbacks, which may remove this very category.
    beginWalk();
    it->second->finishAll();
    endWalk();
}

bool ActionManager::hasCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    return mCategories.find(nameOf(name)) != mCategories.end();
}

ActionCategory* ActionManager::findCategory(const char* name)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    auto it = mCategories.find(nameOf(name));
    return it != mCategories.end() ? it->second : nullptr;
}

void ActionManager::getCategoryNames(std::vector<std::string>& names)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    for (const auto& category : mCategories)
        names.emplace_back(category.first.data(), category.first.size());
}

std::size_t ActionManager::getCategoryCount()
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    return mCategories.size();
}

std::string ActionManager::findCategoryByTarget(const char* targetId)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    for (const auto& category : mCategories) {
        if (category.second->hasTarget(targetId))
            return std::string(category.first.data(), category.first.size());
    }
    return std::string();
}

void ActionManager::clear()
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    for (auto& category : mCategories)
        retire(category.second);
    mCategories.clear();
    // The pass under way, if any, must not go on into categories made later.
    if (mWalkDepth > 0)
        mPassInvalidated = true;
}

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

void ActionManager::takeStopRequests()
{
    {
        std::lock_guard<std::mutex> guard(mRequestMutex);
        if (mStopNames.empty() && mStopTargets.empty())
            return;
        mStopNames.swap(mStopNamesTaken);
        mStopTargets.swap(mStopTargetsTaken);
    }
    for (const std::string& name : mStopNamesTaken)
        removeCategory(name.c_str());
    for (const std::string& target : mStopTargetsTaken) {
        for (std::string name = findCategoryByTarget(target.c_str()); !name.empty();
             name = findCategoryByTarget(target.c_str()))
            removeCategory(name.c_str());
    }
    mStopNamesTaken.clear();
    mStopTargetsTaken.clear();
}

void ActionManager::update(float dt)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    QOR_ASSERT_VOID(mWalkDepth == 0);
    takeStopRequests();
    beginWalk();
    mPassInvalidated = false;
    // Walks by iterator; removeCategory moves the walk on when it takes out
    // the category being walked (or the one the walk moves to next). A
    // category added under a later name is updated in this pass, one under
    // an earlier (or the same) name from the next.
    mWalking = true;
    auto it = mCategories.begin();
    while (it != mCategories.end()) {
        ActionCategory* category = it->second;
        mWalkAt = it;
        mWalkAtRemoved = false;
        category->update(dt);
        if (mPassInvalidated)
            break;
        if (mWalkAtRemoved) {
            it = mWalkNext;
            continue;
        }
        if (!category->isRemoved() && category->isEmpty()) {
            it = mCategories.erase(it);
            delete category;
        } else {
            ++it;
        }
    }
    mWalking = false;
    endWalk();
}

void ActionManager::saveState(TiXmlElement* element)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    element->SetValue("action-categories");
    for (const auto& category : mCategories) {
        // Each category travels as compact text inside CDATA.
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        TiXmlElement saved("action-category");
        appendStateText(&saved, "id", category.first.c_str());
        category.second->saveState(appendStateElement(&saved, "action-category"));
        saved.Accept(&printer);
        TiXmlElement* data = appendStateElement(element, "categoryData");
        auto* text = new TiXmlText(printer.CStr());
        text->SetCDATA(true);
        data->LinkEndChild(text);
    }
}

bool ActionManager::loadState(const TiXmlElement* element)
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
        TiXmlDocument document;
        if (!parseXmlDocument(document, first->Value())) {
            QOR_LOG_ERROR("ActionManager: categoryData does not parse, skipped");
            continue;
        }
        const TiXmlElement* saved = document.FirstChildElement("action-category");
        const char* name = readStateText(saved, "id");
        if (saved == nullptr || name == nullptr) {
            QOR_LOG_ERROR("ActionManager: categoryData without an action-category id skipped");
            continue;
        }
        if (mCategories.find(std::string_view(name)) != mCategories.end()) {
            QOR_LOG_ERROR("ActionManager: category repeated, later one skipped, id: " << name);
            continue;
        }
        auto* category = new ActionCategory();
        if (const TiXmlElement* inner = findStateChild(saved, "action-category"))
            category->loadState(inner);
        mCategories.emplace(name, category);
    }
    return true;
}

} // namespace qor
