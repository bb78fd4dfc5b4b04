#include "EffectRegistry.h"

#include "ActionGraph.h"
#include "ActionManager.h"
#include "ActionMemory.h"
#include "Assert.h"
#include "LogManager.h"

#include <string_view>

namespace {

EffectRegistry* gInstance = nullptr;

std::string joinName(const char* name, const char* tag)
{
    std::string runName(name != nullptr ? name : "");
    if (tag != nullptr)
        runName += tag;
    return runName;
}

} // namespace

EffectRegistry* EffectRegistry::instance()
{
    if (gInstance == nullptr)
        gInstance = new EffectRegistry();
    return gInstance;
}

void EffectRegistry::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

void EffectRegistry::registerEffect(const char* name, Builder builder)
{
    QOR_ASSERT_VOID(name != nullptr && *name != '\0' && builder != nullptr);
    mBuilders.emplace(name, builder);
}

bool EffectRegistry::hasEffect(const char* name) const
{
    return name != nullptr && mBuilders.find(std::string_view(name)) != mBuilders.end();
}

void EffectRegistry::playEffect(const char* name, const char* tag, bool appendTag, Arguments* arguments,
                                std::uint32_t logicLayer)
{
    if (name == nullptr || *name == '\0')
        return;
    // The name comes from data: an unknown one is bad data, not a caller's slip.
    auto it = mBuilders.find(std::string_view(name));
    if (it == mBuilders.end()) {
        QOR_LOG_ERROR("Effect not registered, skipped: " << name);
        return;
    }
    // From the action memory: a play allocates nothing once warm.
    qor::ActionString runName(appendTag ? name : "");
    if (tag != nullptr)
        runName += tag;
    qor::ActionGraph* graph = it->second(runName.c_str(), arguments);
    if (graph == nullptr)
        return;
    if (qor::ActionManager::instance()->schedule(graph, runName.c_str(), logicLayer, true) == nullptr)
        delete graph; // an empty run name: nothing can hold the graph
}

void EffectRegistry::playEffect1(const char* name, const char* tag, void* p1)
{
    Arguments arguments{p1};
    playEffect(name, tag, true, &arguments, kDefaultLogicLayer);
}

void EffectRegistry::playEffect2(const char* name, const char* tag, void* p1, void* p2, std::uint32_t logicLayer)
{
    Arguments arguments{p1, p2};
    playEffect(name, tag, true, &arguments, logicLayer);
}

void EffectRegistry::playEffect3(const char* name, void* p1, void* p2, void* p3)
{
    Arguments arguments{p1, p2, p3};
    playEffect(name, "", true, &arguments, kDefaultLogicLayer);
}

void EffectRegistry::playEffect4(const char* name, const char* tag, void* p1, void* p2, void* p3, void* p4)
{
    Arguments arguments{p1, p2, p3, p4};
    playEffect(name, tag, true, &arguments, kDefaultLogicLayer);
}

void EffectRegistry::finishEffect(const char* name, const char* tag)
{
    finishEffectCategory(joinName(name, tag).c_str());
}

void EffectRegistry::stopEffect(const char* name, const char* tag)
{
    stopEffectCategory(joinName(name, tag).c_str());
}

bool EffectRegistry::isEffectPlaying(const char* name, const char* tag)
{
    return isEffectCategoryPlaying(joinName(name, tag).c_str());
}

void EffectRegistry::finishEffectCategory(const char* runName)
{
    qor::ActionManager::instance()->finishCategory(runName);
}

void EffectRegistry::stopEffectCategory(const char* runName)
{
    qor::ActionManager::instance()->removeCategory(runName);
}

bool EffectRegistry::isEffectCategoryPlaying(const char* runName)
{
    return qor::ActionManager::instance()->hasCategory(runName);
}

bool EffectRegistry::hasReleaseItemToInventoryEffect() const
{
    return hasEffect("EffectReleaseItemToInventory");
}
