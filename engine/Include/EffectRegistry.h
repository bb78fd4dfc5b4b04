#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qor {
class ActionGraph;
}

// Named effects: each name maps to a builder that makes a fresh action graph
// for one play, which then runs as the action-manager category of its run
// name (the effect name followed by a tag, or the tag alone). An empty or
// unregistered name plays nothing. Main thread only.
class EffectRegistry {
public:
    using Arguments = std::vector<void*>;
    // Takes the run name and the effect's arguments; returns a new graph or
    // null. Builders first remove the category of their run name, so a
    // second play replaces the first.
    using Builder = qor::ActionGraph* (*)(const char* runName, Arguments* arguments);

    static constexpr std::uint32_t kDefaultLogicLayer = 2;

    static EffectRegistry* instance();
    static void destroyInstance();

    // A name already registered keeps its first builder.
    void registerEffect(const char* name, Builder builder);
    bool hasEffect(const char* name) const;

    void playEffect(const char* name, const char* tag, bool appendTag, Arguments* arguments,
                    std::uint32_t logicLayer = kDefaultLogicLayer);
    void playEffect1(const char* name, const char* tag, void* p1);
    void playEffect2(const char* name, const char* tag, void* p1, void* p2, std::uint32_t logicLayer);
    void playEffect3(const char* name, void* p1, void* p2, void* p3);
    void playEffect4(const char* name, const char* tag, void* p1, void* p2, void* p3, void* p4);

    // By effect name and tag (always appended).
    void finishEffect(const char* name, const char* tag);
    void stopEffect(const char* name, const char* tag);
    bool isEffectPlaying(const char* name, const char* tag);
    // By run name given whole.
    void finishEffectCategory(const char* runName);
    void stopEffectCategory(const char* runName);
    bool isEffectCategoryPlaying(const char* runName);

    bool hasReleaseItemToInventoryEffect() const;

    EffectRegistry(const EffectRegistry&) = delete;
    EffectRegistry& operator=(const EffectRegistry&) = delete;

private:
    EffectRegistry() = default;
    ~EffectRegistry() = default;

    std::map<std::string, Builder, std::less<>> mBuilders;
};
