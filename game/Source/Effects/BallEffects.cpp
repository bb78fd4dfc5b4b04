/*
 * Builds the action graphs for a ball that rolls to a point, or rolls into a hole and vanishes.
 * Both builders first read the argument list into a Roll, then put the roll animation, the rolling
 * sound and the move side by side on the root. What follows the move hangs on the move's node, so
 * it waits for the ball to arrive. The rolling sound's instance is made while the graph is built
 * and passed from startRolling to stopRolling, which must get that same instance to silence it.
 * The table at the end hands both builders out by name.
 */
#include "BallEffects.h"

#include "CallbackLookup.h"
#include "EffectBuilder.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionMove.h"
#include "ActionPlayAnimation.h"
#include "ActionPlaySound.h"
#include "ActionStopSound.h"
#include "ActionVisible.h"
#include "LogManager.h"
#include "PASavingManager.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "Vector2.h"

#include <string>

namespace {

// One roll's arguments: target, time and board id are copied out of the list, while the ball stays
// a plain pointer that the graph's nodes go on using.
struct Roll {
    qor::Sprite* ball = nullptr;
    qor::Vector2 target;
    float seconds = 0.0f;
    std::string boardId;
};

// The four pointers; a short list or a null one is logged and builds nothing.
bool readRoll(const char* owner, EffectRegistry::Arguments* arguments, Roll* roll)
{
    // The null test comes first, since size() is read through the pointer; a null list is logged
    // as 0 arguments.
    if (arguments == nullptr || arguments->size() != 4) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(owner << " takes four arguments (objectList->size()==4), got "
                            << (arguments != nullptr ? arguments->size() : 0));
        return false;
    }
    EffectArguments list(owner, arguments, "");
    roll->ball = list.subject<qor::Sprite>("sprite != NULL");
    const auto* target = list.at<qor::Vector2>(1, "target != NULL");
    const auto* seconds = list.at<float>(2, "duration != NULL");
    const auto* boardId = list.at<const char>(3, "board id != NULL");
    // The ball may already be stored in the Roll when this fails, so a caller must not use the
    // Roll after false.
    if (roll->ball == nullptr || target == nullptr || seconds == nullptr || boardId == nullptr)
        return false;
    roll->target = *target;
    roll->seconds = effectSeconds(owner, "the roll", *seconds);
    roll->boardId = boardId;
    return true;
}

// Adds the node without chaining it: the caller decides what the sound follows.
std::uint32_t playSound(EffectBuilder& b, std::uint32_t instance)
{
    auto* play = qor::ActionFactory::instance()->create<qor::ActionPlaySound>();
    play->setup(instance);
    return b.add(play);
}

// Without a sound manager this gives kNoInstance, and the graph keeps its shape.
std::uint32_t createSound(const char* id)
{
    qor::SoundManager* sounds = qor::SoundManager::instance();
    return sounds != nullptr ? sounds->createInstanceByName(id, 0) : qor::SoundManager::kNoInstance;
}

// "_02_MG_balls_move" goes to 0 when a roll ends; a game without that item
// leaves the node out.
std::uint32_t rollEnded(EffectBuilder& b, std::uint32_t after)
{
    // Handing back the node it was given lets a caller chain on from the result either way.
    if (CallbackLookup::findItem(BallEffects::kMovingItem) == nullptr)
        return after;
    return b.setStateByCallback(BallEffects::kMovingItem, 0, after);
}

// The journal waits while a ball rolls, so no pass holds it half-way; the
// hold goes with the roll's category, whether the roll ends or is stopped.
void holdJournal(const char* runName)
{
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance())
        saving->holdWhileRunning(runName);
}

std::uint32_t startRolling(EffectBuilder& b, const Roll& roll)
{
    // A ball without this animation still moves and sounds.
    if (roll.ball->getAnimations().count(BallEffects::kRollAnimation) != 0)
        b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionPlayAnimation>(roll.ball, BallEffects::kRollAnimation, 0.0f));
    const std::uint32_t rolling = createSound(BallEffects::kRollingSound);
    b.chain(EffectBuilder::kRoot, playSound(b, rolling));
    return rolling;
}

// Both nodes hang on the same parent, so neither waits for the other; the callback's node is
// returned for chaining.
std::uint32_t stopRolling(EffectBuilder& b, const Roll& roll, std::uint32_t rolling, std::uint32_t after)
{
    b.chain(after, b.addNode<qor::ActionStopSound>(rolling));
    // Ball id, a space, board id: "ball1" and "board" give "ball1 board".
    const std::string stop = std::string(roll.ball->getId()) + " " + roll.boardId;
    const std::uint32_t stopAnimation = b.addNode<qor::ActionCallback>("ActionStopAnimation", stop.c_str());
    b.chain(after, stopAnimation);
    return stopAnimation;
}

qor::ActionGraph* buildMoveBall(const char* runName, EffectRegistry::Arguments* arguments)
{
    Roll roll;
    if (!readRoll(BallEffects::kMoveBall, arguments, &roll))
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::None);
    const qor::Vector2 from = roll.ball->getPosition();
    const float dx = roll.target.x - from.x;
    const float dy = roll.target.y - from.y;
    // A ball already at its target gets no sound, move or journal hold, only the state reset. The
    // test is exact, so the smallest offset still takes the full time.
    if (dx == 0.0f && dy == 0.0f) {
        rollEnded(b, EffectBuilder::kRoot);
        return b.release();
    }
    holdJournal(runName);
    const std::uint32_t rolling = startRolling(b, roll);
    const std::uint32_t edge = createSound(BallEffects::kEdgeSound);
    // The move takes an offset, not a position: from (100, 50) to (160, 50) it is given 60 and 0.
    const std::uint32_t move = b.addNode<qor::ActionMove>(roll.ball, dx, dy, roll.seconds, qor::EASEINOUT, nullptr, 0u);
    b.chain(EffectBuilder::kRoot, move);
    b.chain(move, playSound(b, edge));
    const std::uint32_t stopped = stopRolling(b, roll, rolling, move);
    // Hung on the stop callback, so the state changes only after the animation was told to stop.
    rollEnded(b, stopped);
    return b.release();
}

// Unlike buildMoveBall it has no early way out for a zero distance: a ball already over the hole
// must still drop and fade.
qor::ActionGraph* buildMoveBallInHole(const char* runName, EffectRegistry::Arguments* arguments)
{
    Roll roll;
    if (!readRoll(BallEffects::kMoveBallInHole, arguments, &roll))
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::None);
    const qor::Vector2 from = roll.ball->getPosition();
    holdJournal(runName);
    const std::uint32_t rolling = startRolling(b, roll);
    const std::uint32_t drop = createSound(BallEffects::kHoleSound);
    const std::uint32_t move = b.addNode<qor::ActionMove>(roll.ball, roll.target.x - from.x, roll.target.y - from.y,
                                                          roll.seconds, qor::EASEINOUT, nullptr, 0u);
    b.chain(EffectBuilder::kRoot, move);
    const std::uint32_t fade = b.addNode<qor::ActionAlphaTo>(roll.ball, 0.0f, 0.5f, qor::LINEAR, nullptr, 0u);
    b.chain(move, fade);
    b.chain(fade, b.addNode<qor::ActionVisible>(roll.ball, false));
    // On the move, not the fade, so the drop is heard as the ball begins to fade.
    b.chain(move, playSound(b, drop));
    stopRolling(b, roll, rolling, move);
    // Waits for the fade, so the state goes to 0 half a second after the ball arrives.
    rollEnded(b, fade);
    return b.release();
}

} // namespace

std::span<const GameEffectEntry> BallEffects::effects()
{
    // Static, because the returned span only points at the table.
    static constexpr GameEffectEntry kAll[] = {
        {kMoveBall, &buildMoveBall, EffectShape::CodeOnly},
        {kMoveBallInHole, &buildMoveBallInHole, EffectShape::CodeOnly},
    };
    return kAll;
}
