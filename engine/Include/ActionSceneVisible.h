#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

#include <cstdint>

namespace qor {

class Scene;

// Shows or hides a whole scene by its plain visible flag; nothing is told.
// Reports no target id.
class ActionSceneVisible : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionSceneVisible)
public:
    ActionSceneVisible() = default;

    void reset() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Scene* scene, bool visible);
    bool refersTo(const void* target) const override;

private:
    Scene* mObject = nullptr;
    bool mValue = false;
};

} // namespace qor
