#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

#include <string>

namespace qor {

class Sprite;

// Starts a sprite's animation when it starts and waits until the sprite has
// stopped playing; uses no time. Reports no target id.
class ActionWaitForAnimation : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionWaitForAnimation)
public:
    ActionWaitForAnimation() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Sprite* sprite, const char* animationId);
    bool refersTo(const void* target) const override;

private:
    Sprite* mSprite = nullptr;
    std::string mAnimationId;
};

} // namespace qor
