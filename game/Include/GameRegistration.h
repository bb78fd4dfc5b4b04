#pragma once

#include "GameCallbackEntry.h"
#include "GameEffectEntry.h"
#include "SceneObjectFactory.h"

#include <cstddef>
#include <vector>

// The game's vocabulary: the scene-object element names, effect names and
// callback names the game data may use, three fixed ordered lists. At
// start-up each name is bound to what the modules offer (the providers, one
// array in GameRegistration.cpp); a name nobody offers yet is pending and is
// registered nowhere, so data naming it finds nothing, as with any unknown
// name. Names the modules offer beyond the lists (the sample's own effects)
// are registered after the lists, each once. Main thread, once, before the
// first frame.
namespace GameRegistration {

struct SceneObjectType {
    const char* name;
    SceneObjectFactory::Creator creator; // null while the class is missing
};

// One list bound: its entries in list order (a null function is pending),
// then the offered names that are not in it.
template <class Entry>
struct Table {
    std::vector<Entry> listed;
    std::vector<Entry> extras;
    std::size_t pending = 0;
    std::size_t bound() const { return listed.size() - pending; }
};

Table<SceneObjectType> sceneObjectTable();
Table<GameEffectEntry> effectTable();
Table<GameCallbackEntry> callbackTable();

// Everything the providers offer, in provider order, repeats included.
std::vector<GameEffectEntry> offeredEffects();
std::vector<GameCallbackEntry> offeredCallbacks();

// Each walks its table into its registry in order and logs one debug line
// with the counts.
void registerSceneObjectTypes();
void registerEffects();
void registerCallbacks();

} // namespace GameRegistration
