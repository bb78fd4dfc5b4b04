#pragma once

#include "ActionMaskTarget.h"
#include "ActionNode.h"
#include "ActionTargetWatch.h"

#include <string>

namespace qor {

// Gives a scene's or an object's mask another texture in its first update.
// The texture id is saved too ("texture-id", after the target), so a node
// restored before it ran still sets it.
class ActionSetMask : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionSetMask)
public:
    ActionSetMask() = default;

    void reset() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override { return mTarget.targetId(); }
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Scene* scene, const char* textureId);
    virtual void setup(GraphicObject* object, const char* textureId);
    bool refersTo(const void* target) const override { return mTarget.refersTo(target); }

private:
    ActionMaskTarget mTarget;
    std::string mTextureId;
};

} // namespace qor
