#pragma once

#include "Assert.h"
#include "Layer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <vector>

namespace qor {

class GraphicObject;

// Each object of the lists once, nulls left out, in the order first listed:
// owners delete in this order, so destructors with side effects run the same
// way every run (never in address order).
template <class T>
std::vector<T*> distinctInListOrder(std::initializer_list<const std::vector<T*>*> lists)
{
    std::vector<T*> result;
    std::unordered_set<T*> seen;
    for (const std::vector<T*>* list : lists)
        for (T* object : *list)
            if (object != nullptr && seen.insert(object).second)
                result.push_back(object);
    return result;
}

// Objects held in numbered layers. A smaller number is nearer the viewer:
// drawn later and offered input first. The layer list is sorted by number
// descending (unsigned), so walking it forwards goes farthest to nearest.
// Within a layer, later insertions draw on top. Never owns the objects.
template <class T>
class LayeredContainer {
public:
    using LayerList = std::vector<std::unique_ptr<Layer<T>>>;

    LayeredContainer() = default;
    LayeredContainer(const LayeredContainer&) = delete;
    LayeredContainer& operator=(const LayeredContainer&) = delete;
    virtual ~LayeredContainer() = default;

    virtual const LayerList& getLayers() const { return mLayers; }
    virtual const std::vector<T*>& getObjects() const { return mObjects; }

    virtual T* findById(const char* id) const
    {
        if (id == nullptr)
            return nullptr;
        for (T* object : mObjects)
            if (std::strcmp(object->getId(), id) == 0)
                return object;
        return nullptr;
    }

    // The object list of layer n, or null.
    virtual std::vector<T*>* getLayer(std::uint32_t n)
    {
        Layer<T>* layer = findLayer(n);
        return layer != nullptr ? &layer->mObjects : nullptr;
    }

    virtual bool contains(const T* object) const
    {
        QOR_ASSERT_RETURN(object != nullptr, false);
        for (const auto& layer : mLayers)
            if (std::find(layer->mObjects.begin(), layer->mObjects.end(), object) != layer->mObjects.end())
                return true;
        return false;
    }

    virtual bool contains(const char* id) const
    {
        QOR_ASSERT_RETURN(id != nullptr, false);
        for (const auto& layer : mLayers)
            for (const T* object : layer->mObjects)
                if (std::strcmp(object->getId(), id) == 0)
                    return true;
        return false;
    }

    // Whether layer `layer` exists.
    virtual bool contains(std::uint32_t layer) const { return findLayerConst(layer) != nullptr; }
    bool contains(int layer) const { return contains(static_cast<std::uint32_t>(layer)); }

    // The layer's record takes the number `index`; its objects keep their
    // own layer numbers.
    virtual void renumberLayer(std::uint32_t layer, std::uint32_t index)
    {
        QOR_ASSERT_VOID(contains(layer));
        QOR_ASSERT_VOID(!contains(index));
        findLayer(layer)->mNumber = index;
        sortLayers();
    }

    // The two records exchange numbers and places; objects keep their own
    // layer numbers.
    virtual void swapLayers(std::uint32_t layer1, std::uint32_t layer2)
    {
        QOR_ASSERT_VOID(contains(layer1));
        QOR_ASSERT_VOID(contains(layer2));
        auto first = findLayerIt(layer1);
        auto second = findLayerIt(layer2);
        std::swap((*first)->mNumber, (*second)->mNumber);
        std::iter_swap(first, second);
    }

    // Adding an object twice holds it twice.
    virtual void add(T* object, std::uint32_t n)
    {
        if (Layer<T>* layer = findLayer(n)) {
            layer->mObjects.push_back(object);
        } else {
            auto created = std::make_unique<Layer<T>>(n);
            created->mObjects.push_back(object);
            mLayers.push_back(std::move(created));
            sortLayers();
        }
        mObjects.push_back(object);
    }

    // Only the first layer holding the object is searched; an emptied layer
    // stays.
    virtual void remove(T* object)
    {
        for (auto& layer : mLayers) {
            auto& list = layer->mObjects;
            if (std::find(list.begin(), list.end(), object) != list.end()) {
                list.erase(std::remove(list.begin(), list.end(), object), list.end());
                break;
            }
        }
        eraseObject(object);
    }

    virtual T* removeById(const char* id)
    {
        if (id == nullptr)
            return nullptr;
        for (auto& layer : mLayers) {
            auto& list = layer->mObjects;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (std::strcmp((*it)->getId(), id) == 0) {
                    T* object = *it;
                    list.erase(it);
                    eraseObject(object);
                    return object;
                }
            }
        }
        return nullptr;
    }

    // The caller owns the returned record; null when there is no such layer.
    virtual std::unique_ptr<Layer<T>> removeLayer(std::uint32_t n)
    {
        auto it = findLayerIt(n);
        if (it == mLayers.end())
            return nullptr;
        for (T* object : (*it)->mObjects)
            eraseObject(object);
        std::unique_ptr<Layer<T>> record = std::move(*it);
        mLayers.erase(it);
        return record;
    }

    // The objects stay findable by id but are no longer updated or drawn.
    virtual void clearLayer(std::uint32_t n)
    {
        if (Layer<T>* layer = findLayer(n))
            layer->mObjects.clear();
    }

    virtual void moveToLayer(T* object, std::uint32_t n)
    {
        if (Layer<T>* layer = findLayer(n)) {
            auto& list = layer->mObjects;
            if (std::find(list.begin(), list.end(), object) != list.end())
                return;
        }
        remove(object);
        add(object, n);
    }

    // Farthest layer first; active objects only.
    virtual void update(float seconds)
    {
        for (const auto& layer : mLayers)
            for (T* object : layer->mObjects)
                if (object->isEnabled())
                    object->update(seconds);
    }

    virtual void render()
    {
        for (const auto& layer : mLayers)
            for (T* object : layer->mObjects)
                if (object->isVisible())
                    object->render();
    }

    // Every visible object in insertion order, offset by (x, y).
    void renderVisible(float x, float y)
    {
        for (T* object : mObjects)
            if (object->isVisible())
                object->render(x, y);
    }

    // The graphic object this container is (a frame), or null (a scene's
    // container). Parent chains are walked through it.
    virtual GraphicObject* asGraphicObject() { return nullptr; }

protected:
    Layer<T>* findLayer(std::uint32_t n)
    {
        auto it = findLayerIt(n);
        return it != mLayers.end() ? it->get() : nullptr;
    }
    const Layer<T>* findLayerConst(std::uint32_t n) const
    {
        for (const auto& layer : mLayers)
            if (layer->mNumber == n)
                return layer.get();
        return nullptr;
    }
    typename LayerList::iterator findLayerIt(std::uint32_t n)
    {
        return std::find_if(mLayers.begin(), mLayers.end(), [n](const auto& layer) { return layer->mNumber == n; });
    }
    void sortLayers()
    {
        std::stable_sort(mLayers.begin(), mLayers.end(),
                         [](const auto& a, const auto& b) { return a->mNumber > b->mNumber; });
    }
    void eraseObject(T* object) { mObjects.erase(std::remove(mObjects.begin(), mObjects.end(), object), mObjects.end()); }

    LayerList mLayers;
    std::vector<T*> mObjects; // every held object, in insertion order
};

} // namespace qor
