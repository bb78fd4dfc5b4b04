/*
 * Scrolls the texture of a sprite by an offset over time. start() records where the texture
 * rectangle begins, and update() sets it to that point plus the eased part of the offset. Both
 * vectors are saved, so a restored scroll keeps its original starting point.
 */
#include "ActionDisplaceTexture.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Sprite.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionDisplaceTexture::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mSprite = nullptr;
    mInitialOffset = mOffset = Vector2();
}

bool ActionDisplaceTexture::refersTo(const void* target) const
{
    // Compared as the GraphicObject part, because a void pointer carries no type: were that base
    // not at the front of Sprite, the two addresses would differ for the same object.
    return mSprite != nullptr && target == static_cast<const GraphicObject*>(mSprite);
}

void ActionDisplaceTexture::setup(Sprite* sprite, float x, float y, float duration, std::uint32_t interpolation,
                                  const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mSprite = sprite;
    mOffset = Vector2(x, y);
}

void ActionDisplaceTexture::start()
{
    InterpolatableAction::start();
    if (mSprite != nullptr) {
        float width = 0.0f;
        float height = 0.0f;
        // Only the corner is kept; the size is read because the call returns all four values, and
        // update() uses the sprite's own size instead.
        mSprite->getTextureRect(&mInitialOffset.x, &mInitialOffset.y, &width, &height);
    }
}

float ActionDisplaceTexture::update(float dt, bool force)
{
    if (mSprite == nullptr) {
        warnMissing("ActionDisplaceTexture", "sprite");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    // Worked out from the start and not from the last frame, so rounding does not build up: start
    // 10, offset 40 and an eased half give 30.
    const float x = mInitialOffset.x + ease(mOffset.x);
    const float y = mInitialOffset.y + ease(mOffset.y);
    mSprite->setCornerOffsets(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    mSprite->setTextureRect(x, y, mSprite->getWidth(), mSprite->getHeight());
    return used;
}

bool ActionDisplaceTexture::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloatPair(element, "initial-offset", &mInitialOffset.x, &mInitialOffset.y);
    readStateFloatPair(element, "offset", &mOffset.x, &mOffset.y);
    mSprite = targetAs<Sprite>(findObjectTarget(element));
    // Reported, but the load still succeeds; update() then ends the node.
    if (mSprite == nullptr)
        warnNotFound("ActionDisplaceTexture", element, "object-scene-id", "object-id");
    return true;
}

void ActionDisplaceTexture::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-displace-texture");
    appendStateText(element, "initial-offset", formatVector2(mInitialOffset.x, mInitialOffset.y));
    appendStateText(element, "offset", formatVector2(mOffset.x, mOffset.y));
    saveObjectTarget(element, mSprite);
}

} // namespace qor
