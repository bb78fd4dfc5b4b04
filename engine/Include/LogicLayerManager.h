#pragma once

#include "ObjectPool.h"
#include "PoolableObject.h"

#include <atomic>
#include <cstdint>
#include <map>

class TiXmlElement;

namespace qor {

// Numbered switches that gate the game's logic: effect schedulers, scene
// updates and game-action queues advance only while their layer is enabled.
// Layer 2, the default, exists from construction on. The map is read and
// changed only under lock 2026, since the save writer saves it on its thread.
class LogicLayerManager {
public:
    static constexpr std::uint32_t kDefaultLayer = 2;

    // One layer's switch. Atomic because callers flip it directly while the
    // save writer may be reading it.
    class LogicLayerData final : public PoolableObject {
    public:
        void onAcquire() override { mEnabled.store(true, std::memory_order_relaxed); }
        bool isEnabled() const { return mEnabled.load(std::memory_order_relaxed); }
        void setEnabled(bool enabled) { mEnabled.store(enabled, std::memory_order_relaxed); }

    private:
        std::atomic<bool> mEnabled{true};
    };

    static LogicLayerManager* instance();
    static void destroyInstance();

    virtual ~LogicLayerManager();
    // Replaces every layer with the saved ones; layer 2 is created first, so
    // it exists (enabled unless the save says otherwise). False for null.
    virtual bool loadState(const TiXmlElement* element);
    // Renames the element "logic-layers" and writes every layer in id order.
    virtual void saveState(TiXmlElement* element) const;

    // Get-or-create: a new layer starts enabled; a known one is unchanged.
    // The record stays valid while the generation is unchanged.
    LogicLayerData* addLayer(std::uint32_t id);
    // Changes whenever a record may have been let go (a clear, a load, a
    // manager made anew), so a caller that asks every frame may keep the
    // record it got and ask again only then. Never 0.
    static std::uint32_t generation() { return sGeneration.load(std::memory_order_relaxed); }
    // Creates the layer (enabled) when missing, like every user of layers.
    bool isLayerEnabled(std::uint32_t id);
    void setLayerEnabled(std::uint32_t id, bool enabled);
    bool hasLayer(std::uint32_t id) const;
    std::size_t layerCount() const;
    // Removes every layer, layer 2 included.
    void clear();

    LogicLayerManager(const LogicLayerManager&) = delete;
    LogicLayerManager& operator=(const LogicLayerManager&) = delete;

private:
    LogicLayerManager();

    static void nextGeneration() { sGeneration.fetch_add(1, std::memory_order_relaxed); }

    static inline std::atomic<std::uint32_t> sGeneration{1};
    ObjectPool<LogicLayerData> mRecordPool;
    std::map<std::uint32_t, LogicLayerData*> mLayers;
};

} // namespace qor
