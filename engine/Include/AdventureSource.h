#pragma once

#include "Event.h"

namespace qor::pa {

class PAItem;
class PAScene;

// What fired an adventure event: the item or the scene itself, so receivers
// reach it without a cast or a look-up by id (ids are for the saved forms).
class AdventureSource {
public:
    PAItem* getItem() const { return mItem; }
    PAScene* getScene() const { return mScene; }
    void setSource(PAItem* item)
    {
        mItem = item;
        mScene = nullptr;
    }
    void setSource(PAScene* scene)
    {
        mItem = nullptr;
        mScene = scene;
    }
    // The source part of an adventure event; null for any other event.
    static const AdventureSource* of(const Event* event) { return dynamic_cast<const AdventureSource*>(event); }

protected:
    void clearSource()
    {
        mItem = nullptr;
        mScene = nullptr;
    }

private:
    PAItem* mItem = nullptr;
    PAScene* mScene = nullptr;
};

} // namespace qor::pa
