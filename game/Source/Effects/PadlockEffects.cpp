/*
 * Shows and hides a padlock with its ring of keys, and plays a short turn and pulse on a glow
 * sprite. Each builder checks its arguments first and returns null when they are bad, then sets
 * the starting state on the objects directly and queues the timed changes in an EffectBuilder,
 * whose graph it releases to the caller. Hiding is done at once, so its graph gets no nodes.
 */
#include "PadlockEffects.h"

#include "ActionAlphaTo.h"
#include "ActionManager.h"
#include "ActionRotate.h"
#include "ActionScaleTo.h"
#include "EffectBuilder.h"
#include "InterpolatableAction.h"
#include "PAItemPadLock.h"
#include "Sprite.h"

#include <cmath>
#include <numbers>

namespace {

using qor::GraphicObject;
using qor::Vector2;
using KeyMap = qor::pa::PAItemPadLock::KeyMap;

constexpr float kPi = std::numbers::pi_v<float>;
// Shared by the lock's growth and fade and by the flights of the keys, so the whole show ends at
// one moment.
constexpr float kSeconds = 0.5f;

void show(GraphicObject* object)
{
    if (object != nullptr)
        object->setVisible(true);
}

void hide(GraphicObject* object)
{
    if (object != nullptr)
        object->setVisible(false);
}

Vector2 onCircle(const Vector2& centre, float radius, float angle)
{
    return Vector2(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
}

// From the graph start: the sprite moves to `end` (the offset taken from
// where it stands now) and scales to `scale`.
void flyIn(EffectBuilder& b, GraphicObject* sprite, const Vector2& end, float scale)
{
    if (sprite == nullptr)
        return;
    b.moveTo(sprite, end.x, end.y, kSeconds, qor::EASEOUT);
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionScaleTo>(sprite, scale, scale, kSeconds, qor::EASEOUT,
                                                                nullptr, 0u));
}

qor::ActionGraph* buildShow(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(PadlockEffects::kShow, arguments, "");
    auto* lock = args.subject<GraphicObject>("padlock != NULL");
    const auto* keys = args.at<const KeyMap>(1, "keys != NULL");
    if (!args.isGood())
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    lock->setVisible(true);
    lock->setScale(PadlockEffects::kLockStartScale, PadlockEffects::kLockStartScale);
    lock->setAlpha(0.0f);
    b.chain(EffectBuilder::kRoot,
            b.addNode<qor::ActionScaleTo>(lock, 1.0f, 1.0f, kSeconds, qor::EASEOUT, nullptr, 0u));
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionAlphaTo>(lock, 1.0f, kSeconds, qor::EASEOUT, nullptr, 0u));

    const Vector2 centre = lock->getPosition();
    // An empty map gives n = 0, but the division by n sits inside the loop, which then does not
    // run.
    const float n = static_cast<float>(keys->size());
    float i = 0.0f;
    for (const auto& entry : *keys) {
        GraphicObject* key = entry.second.mIconSprite;
        GraphicObject* cog = entry.second.mMarkerSprite;
        // Splits the full circle evenly: with four keys the second (i = 1) gets pi/2, so it starts
        // at angle 0 and ends at -3pi/4. The end angle lies 3pi/4 below the start angle whatever
        // the share.
        const float share = 2.0f * kPi * i / n;
        show(key);
        show(cog);
        // The turn follows the share, so each cog keeps the same angle to its spoke: this value
        // less the end angle below is pi/2 for every key.
        if (cog != nullptr)
            cog->setRotation(kPi / 4.0f - share);
        // Placed on the wide circle now, so every show starts from there.
        const Vector2 start = onCircle(centre, PadlockEffects::kStartRadius, kPi / 2.0f - share);
        for (GraphicObject* sprite : {key, cog})
            if (sprite != nullptr)
                sprite->setPosition(start);
        const Vector2 end = onCircle(centre, PadlockEffects::kEndRadius, -share - kPi / 4.0f);
        flyIn(b, key, end, PadlockEffects::kKeyEndScale);
        flyIn(b, cog, end, 1.0f);
        i += 1.0f;
    }
    return b.release();
}

qor::ActionGraph* buildHide(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(PadlockEffects::kHide, arguments, "");
    auto* lock = args.subject<GraphicObject>("padlock != NULL");
    const auto* keys = args.at<const KeyMap>(1, "keys != NULL");
    if (!args.isGood())
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    hide(lock);
    for (const auto& entry : *keys) {
        hide(entry.second.mIconSprite);
        hide(entry.second.mMarkerSprite);
    }
    // The category is matched by its literal name, so renaming it where those actions are started
    // means changing it here too.
    qor::ActionManager::instance()->removeCategory("EffectMoveInventoryhud_frame_inventory");
    return b.release();
}

qor::ActionGraph* buildUseItem(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(PadlockEffects::kUseItem, arguments, "");
    auto* glow = args.subject<GraphicObject>("sprite != NULL");
    if (!args.isGood())
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::None);
    glow->setScale(1.0f, 1.0f);
    // Half a turn in 0.4 s, beside two scale steps of 0.2 s each, so turn and pulse end together.
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionRotate>(glow, kPi, 0.4f, qor::EASEOUT, nullptr, 0u));
    const std::uint32_t shrink = b.addNode<qor::ActionScaleTo>(glow, 0.5f, 0.5f, 0.2f, qor::EASEOUT, nullptr, 0u);
    b.chain(EffectBuilder::kRoot, shrink);
    b.chain(shrink, b.addNode<qor::ActionScaleTo>(glow, 1.0f, 1.0f, 0.2f, qor::EASEIN, nullptr, 0u));
    return b.release();
}

constexpr GameEffectEntry kEffects[] = {
    {PadlockEffects::kShow, &buildShow, EffectShape::CodeOnly},
    {PadlockEffects::kHide, &buildHide, EffectShape::CodeOnly},
    {PadlockEffects::kUseItem, &buildUseItem, EffectShape::Subject},
};

} // namespace

std::span<const GameEffectEntry> PadlockEffects::effects()
{
    return kEffects;
}
