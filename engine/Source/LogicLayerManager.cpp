/*
 * Keeps an on/off switch for each numbered logic layer and saves and restores them as XML. Layers
 * come into being when first asked for, through addLayer, and their records are taken from a pool
 * that clear() returns them to. Access to the map goes through the ActionCategories lock, which
 * methods take again while already holding it, so that lock must stay re-entrant.
 */
#include "LogicLayerManager.h"

#include "ActionStateXml.h"
#include "Assert.h"
#include "LogManager.h"
#include "StringHelpers.h"
#include "ThreadManager.h"

#include <tinyxml.h>

namespace qor {
namespace {

LogicLayerManager* gInstance = nullptr;

} // namespace

LogicLayerManager* LogicLayerManager::instance()
{
    if (gInstance == nullptr)
        gInstance = new LogicLayerManager();
    return gInstance;
}

void LogicLayerManager::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

LogicLayerManager::LogicLayerManager()
{
    // Layers share the action categories' lock: the scheduler reads them
    // inside the action manager's update, which already holds it.
    if (ThreadManager* threads = ThreadManager::instance())
        threads->createLock(LockId::ActionCategories);
    nextGeneration();
    // Needs the lock created above, because addLayer takes it.
    addLayer(kDefaultLayer);
}

LogicLayerManager::~LogicLayerManager()
{
    clear();
    nextGeneration();
}

// Finds the layer or creates it. The record belongs to the pool and can be handed out again after
// clear(), so don't keep the pointer beyond that.
LogicLayerManager::LogicLayerData* LogicLayerManager::addLayer(std::uint32_t id)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    auto it = mLayers.find(id);
    if (it != mLayers.end())
        return it->second;
    LogicLayerData* record = mRecordPool.acquire();
    mLayers.emplace(id, record);
    return record;
}

// Asking about an unknown id adds that layer; use hasLayer to look without changing the map.
bool LogicLayerManager::isLayerEnabled(std::uint32_t id)
{
    return addLayer(id)->isEnabled();
}

void LogicLayerManager::setLayerEnabled(std::uint32_t id, bool enabled)
{
    addLayer(id)->setEnabled(enabled);
}

bool LogicLayerManager::hasLayer(std::uint32_t id) const
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    return mLayers.find(id) != mLayers.end();
}

std::size_t LogicLayerManager::layerCount() const
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    return mLayers.size();
}

void LogicLayerManager::clear()
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    for (auto& layer : mLayers)
        mRecordPool.release(layer.second);
    mLayers.clear();
    nextGeneration();
}

void LogicLayerManager::saveState(TiXmlElement* element) const
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    element->SetValue("logic-layers");
    for (const auto& layer : mLayers) {
        TiXmlElement* saved = appendStateElement(element, "logic-layer");
        appendStateText(saved, "layer", formatUInt(layer.first));
        appendStateText(saved, "state", formatInt(layer.second->isEnabled() ? 1 : 0));
    }
}

bool LogicLayerManager::loadState(const TiXmlElement* element)
{
    ThreadManager::ScopedLock lock(LockId::ActionCategories);
    // The old layers go before the element is checked, so a null element returns false and leaves
    // just the default layer.
    clear();
    addLayer(kDefaultLayer);
    QOR_ASSERT_RETURN(element != nullptr, false);
    for (const TiXmlElement* saved = element->FirstChildElement("logic-layer"); saved != nullptr;
         saved = saved->NextSiblingElement("logic-layer")) {
        std::uint32_t id = 0;
        if (!readStateUInt(saved, "layer", &id)) {
            QOR_LOG_COMPONENT("LogicLayerManager");
            QOR_LOG_ERROR("LogicLayerManager: saved logic-layer without a layer id skipped");
            continue;
        }
        // A saved layer counts as enabled unless its state says otherwise.
        bool enabled = true;
        readStateBool(saved, "state", &enabled);
        // addLayer returns the existing record for an id seen before, so the default layer takes
        // its saved state and the last of several equal ids wins.
        addLayer(id)->setEnabled(enabled);
    }
    return true;
}

} // namespace qor
