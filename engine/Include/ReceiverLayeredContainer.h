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
    struct CreationOrder {
        bool operator()(const EventReceiver* a, const EventReceiver* b) const
        {
            return a->getReceiverOrder() < b->getReceiverOrder();
        }
    };
    using OrderedReceivers = std::set<EventReceiver*, CreationOrder>;

    // One layer: its receivers in creation order, and the same receivers as
    // the membership set a router's dispatch takes.
    struct LayerReceivers {
        OrderedReceivers ordered;
        EventRouter::ReceiverSet members;
    };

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
