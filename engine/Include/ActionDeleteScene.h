#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

namespace qor {

class Scene;

// Deletes a scene when it starts: it leaves the scene manager at once, and
// at the end of the action manager's pass the effects that act on it or on
// its objects are stopped and the scene is freed. Reports no target id.
class ActionDeleteScene : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionDeleteScene)
public:
    ActionDeleteScene() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Scene* scene);
    bool refersTo(const void* target) const override { return target != nullptr && target == mScene; }

    static void deleteScene(Scene* scene);

private:
    void apply();

    Scene* mScene = nullptr;
};

} // namespace qor
