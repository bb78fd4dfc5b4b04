#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

namespace qor {

class GraphicObject;
class Scene;

// The actions that put an object into a scene or take it out, once, when
// they start (or when a forced update finds them not done yet). They differ
// only in what they do to the pair and in their saved names.
class ActionObjectSceneChange : public ActionNode, public ActionTargetWatch {
public:
    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, Scene* scene);
    bool refersTo(const void* target) const override;

protected:
    // The action's name for the log and its element.
    ActionObjectSceneChange(const char* name, const char* element) : mName(name), mElement(element) {}

    virtual void change(GraphicObject& object, Scene& scene) = 0;

private:
    void apply();

    GraphicObject* mObject = nullptr;
    Scene* mScene = nullptr;
    const char* mName;
    const char* mElement;
};

} // namespace qor
