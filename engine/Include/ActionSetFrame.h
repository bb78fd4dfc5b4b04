#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

namespace qor {

class Sprite;

// After a delay, shows one cell of a sprite (ignored by a sprite that plays
// an animation). Reports no target id.
class ActionSetFrame : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionSetFrame)
public:
    ActionSetFrame() = default;

    void reset() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Sprite* sprite, std::int32_t frame, float delay);
    bool refersTo(const void* target) const override;

private:
    Sprite* mSprite = nullptr;
    float mDelay = 0.0f;
    std::int32_t mFrame = 0;
};

} // namespace qor
