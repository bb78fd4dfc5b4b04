#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

#include <string>

namespace qor {

class Sprite;

// After a delay, selects a sprite's animation and starts it; done then,
// without waiting for the animation. Reports no target id.
class ActionPlayAnimation : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionPlayAnimation)
public:
    ActionPlayAnimation() = default;

    void reset() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Sprite* sprite, const char* animationId, float delay);
    bool refersTo(const void* target) const override;

private:
    Sprite* mSprite = nullptr;
    float mDelay = 0.0f;
    std::string mAnimationId;
};

} // namespace qor
