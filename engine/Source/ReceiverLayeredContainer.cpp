/*
 * Files event receivers under their layer and in one collection of all, and updates both together;
 * the pointers are not owned.
 */
#include "ReceiverLayeredContainer.h"

#include "GraphicObject.h"

namespace qor {

void ReceiverLayeredContainer::addObject(GraphicObject* object, std::int32_t layer)
{
    if (object == nullptr)
        return;
    EventReceiver* receiver = object;
    LayerReceivers& entry = mLayerReceivers[layer];
    entry.insert(receiver);
    mAllReceivers.insert(receiver);
}

void ReceiverLayeredContainer::removeObject(GraphicObject* object)
{
    if (object == nullptr)
        return;
    EventReceiver* receiver = object;
    // Looks in the layer the object reports now, so that has to be the one it was added under.
    auto it = mLayerReceivers.find(static_cast<std::int32_t>(object->getLayer()));
    if (it != mLayerReceivers.end())
        it->second.erase(receiver);
    mAllReceivers.erase(receiver);
}

void ReceiverLayeredContainer::removeLayer(std::int32_t layer)
{
    auto it = mLayerReceivers.find(layer);
    if (it == mLayerReceivers.end())
        return;
    for (EventReceiver* receiver : it->second)
        mAllReceivers.erase(receiver);
    // The layer's entry stays in the map, empty.
    it->second.clear();
}

} // namespace qor
