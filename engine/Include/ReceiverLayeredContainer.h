#pragma once

#include "EventReceiver.h"
#include "EventRouter.h"

#include <cstdint>
#include <map>
#include <set>

namespace qor {

class GraphicObject;

// The receivers of a scene's or frame's objects, by layer, so that input can
// be offered one layer at a time. Receivers of one layer are kept in their
// creation order (never by address), so overlapping objects are offered an
// event in the same order on every run.
class ReceiverLayeredContainer {
public:
    // One layer's receivers, in creation order: also the include set a
    // router's dispatch takes.
    using LayerReceivers = EventRouter::ReceiverSet;

    void addObject(GraphicObject* object, std::int32_t layer);
    // Uses the object's own layer number, so call it before that is reset.
    void removeObject(GraphicObject* object);
    // Empties the layer's set; its map entry stays.
    void removeLayer(std::int32_t layer);

    // Ascending layer number: nearest first.
    const std::map<std::int32_t, LayerReceivers>& getLayerReceivers() const { return mLayerReceivers; }
    const EventRouter::ReceiverSet& getAllReceivers() const { return mAllReceivers; }

protected:
    std::map<std::int32_t, LayerReceivers> mLayerReceivers;
    EventRouter::ReceiverSet mAllReceivers;
};

} // namespace qor
