#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

namespace qor {

class GraphicObject;
class Scene;

// Puts an object into layer 0 of a scene when it starts. The object leaves
// the container that held it first: it is moved, never held twice.
class ActionAddObjectToScene : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionAddObjectToScene)
public:
    ActionAddObjectToScene() = default;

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
