#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

namespace qor {

class GraphicObject;
class Scene;

// Takes an object out of a scene when it starts; the object stays alive,
// owned again by whoever had it removed.
class ActionRemoveObjectFromScene : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionRemoveObjectFromScene)
public:
    ActionRemoveObjectFromScene() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, Scene* scene);
    bool refersTo(const void* target) const override;

private:
    void apply();

    GraphicObject* mObject = nullptr;
    Scene* mScene = nullptr;
};

} // namespace qor
