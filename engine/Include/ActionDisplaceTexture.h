#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class Sprite;

// Scrolls a sprite's texture rectangle by an offset; started again, it goes
// on from where the last run ended. Reports no target id.
class ActionDisplaceTexture : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionDisplaceTexture)
public:
    ActionDisplaceTexture() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Sprite* sprite, float x, float y, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override;

private:
    Sprite* mSprite = nullptr;
    Vector2 mInitialOffset;
    Vector2 mOffset;
};

} // namespace qor
