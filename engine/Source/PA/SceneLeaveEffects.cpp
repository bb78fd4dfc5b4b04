/*
 * Stops the never-ending effects tied to a scene that is being left. The scene's objects, items
 * and item ids are gathered first, and ActionTargetWatch turns the addresses into a list of
 * graphs. A category is then removed if it has a cyclic graph and is tied to the scene, either
 * through a listed graph or through its run name. Its sounds are stopped before the removal,
 * because their instances are read from the category's own nodes.
 */
#include "SceneLeaveEffects.h"

#include "ActionCategory.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "ActionPlaySound.h"
#include "ActionScheduler.h"
#include "ActionSoundVolume.h"
#include "ActionTargetWatch.h"
#include "ActionWaitForSound.h"
#include "EffectRegistry.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAScene.h"
#include "Scene.h"
#include "SoundManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qor::pa {
namespace {

// One cyclic graph is enough; null schedulers and schedulers without a graph are passed over, so
// an empty category gives false.
bool endless(const ActionCategory& category)
{
    for (std::size_t i = 0; i < category.size(); ++i)
        if (const ActionScheduler* scheduler = category.getScheduler(i))
            if (scheduler->getGraph() != nullptr && scheduler->getGraph()->hasCycle())
                return true;
    return false;
}

// Graphs are compared by address, so only the very graphs collected count, not equal ones.
bool holdsAny(const ActionCategory& category, const std::vector<const ActionGraph*>& graphs)
{
    for (std::size_t i = 0; i < category.size(); ++i)
        if (const ActionScheduler* scheduler = category.getScheduler(i))
            if (std::find(graphs.begin(), graphs.end(), scheduler->getGraph()) != graphs.end())
                return true;
    return false;
}

// The run name of an item's effect: a registered effect name followed by
// the item's id.
bool namedForItem(const std::string& runName, const std::vector<std::string>& itemIds)
{
    const EffectRegistry* effects = EffectRegistry::instance();
    // With the id "door7", the run name "glowdoor7" is cut after 9 - 5 = 4 characters and matches
    // only if "glow" is a registered effect. The strict size test rejects a name equal to the id
    // and keeps the subtraction from wrapping.
    for (const std::string& id : itemIds)
        if (runName.size() > id.size() && runName.compare(runName.size() - id.size(), id.size(), id) == 0
            && effects->hasEffect(runName.substr(0, runName.size() - id.size()).c_str()))
            return true;
    return false;
}

// A loop's sound plays on by itself once its node is gone, and so does one
// that a fade to silence was taking away.
void stopSounds(const ActionCategory& category)
{
    for (std::size_t i = 0; i < category.size(); ++i) {
        const ActionScheduler* scheduler = category.getScheduler(i);
        const ActionGraph* graph = scheduler != nullptr ? scheduler->getGraph() : nullptr;
        for (std::uint32_t id = 0; graph != nullptr && id < graph->getNodeIndexer(); ++id) {
            const ActionNode* node = graph->findNode(id);
            // Keeps this value for an id without a node, for other node types, and for a fade that
            // is done or ends above zero, say at 0.5; those sounds are left alone.
            std::uint32_t instance = SoundManager::kNoInstance;
            if (const auto* wait = dynamic_cast<const ActionWaitForSound*>(node))
                instance = wait->getSoundInstance();
            else if (const auto* play = dynamic_cast<const ActionPlaySound*>(node))
                instance = play->getSoundInstance();
            else if (const auto* fade = dynamic_cast<const ActionSoundVolume*>(node);
                     fade != nullptr && !fade->isDone() && fade->getFinalVolume() <= 0.0f)
                instance = fade->getKey();
            if (instance == SoundManager::kNoInstance)
                continue;
            SoundManager* sound = SoundManager::instance();
            // Two nodes may name the same instance, so it is looked up again before each stop.
            if (sound != nullptr && sound->hasInstance(instance))
                sound->stop(instance);
        }
    }
}

} // namespace

void stopEndlessEffectsOfScene(const PAScene& scene)
{
    const Scene* engine = scene.peekEngineScene();
    // Without an engine scene nothing is stopped, not even effects that the item ids alone would
    // match.
    if (engine == nullptr)
        return;
    ActionManager* actions = ActionManager::instance();
    std::vector<std::string> names;
    // The loop below removes categories, so it walks this list of names rather than the manager's
    // own container.
    actions->getCategoryNames(names);
    if (names.empty())
        return;
    // The scene itself and its cameras are left out: a transition's graph
    // holds them while it hides the scene, and it must finish its work.
    std::vector<const void*> targets(engine->getObjects().begin(), engine->getObjects().end());
    std::vector<std::string> itemIds;
    for (const auto& [id, item] : scene.getItems()) {
        // The cast to const void* gives the address of the complete object, which is the same
        // whichever base class a pointer to the item has.
        targets.push_back(dynamic_cast<const void*>(item.get()));
        if (const GraphicObject* object = item->peekGraphicObject())
            targets.push_back(object);
        itemIds.push_back(id);
    }
    std::vector<const ActionGraph*> graphs;
    ActionTargetWatch::collectEndlessGraphsReferringTo(targets, graphs);
    for (const std::string& name : names) {
        const ActionCategory* category = actions->findCategory(name.c_str());
        if (category == nullptr || !endless(*category)
            || (!holdsAny(*category, graphs) && !namedForItem(name, itemIds)))
            continue;
        QOR_LOG_COMPONENT("PAScene");
        QOR_LOG_INFO("Scene left, its endless effect stops: " << name << ", scene: " << scene.getId());
        stopSounds(*category);
        actions->removeCategory(name.c_str());
    }
}

} // namespace qor::pa
