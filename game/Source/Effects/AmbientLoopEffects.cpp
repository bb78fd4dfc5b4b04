#include "AmbientLoopEffects.h"

#include "ActionAlphaTo.h"
#include "ActionPlayAnimation.h"
#include "ActionScaleTo.h"
#include "ActionSoundVolume.h"
#include "ActionStopSound.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "ActionWaitForSound.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "Random.h"
#include "SoundManager.h"
#include "Sprite.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;

constexpr std::uint32_t kRoot = EffectBuilder::kRoot;
// The longest a sequence waits for one of its sounds to end.
constexpr float kLongestSound = 3600.0f;
// The delays of the random animation, drawn once and repeated.
constexpr int kAnimationDelays = 10;
// The alphas of the random blink, drawn once and repeated.
constexpr int kBlinkAlphas = 5;

float number(qor::WordListReader& words, std::size_t index, float fallback = 0.0f)
{
    float value = fallback;
    words.read(index, &value);
    return value;
}

// A range given the wrong way round is logged and drawn between the same
// two values.
std::pair<float, float> ordered(const char* owner, const char* what, float low, float high)
{
    if (low <= high)
        return {low, high};
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << ": the least " << what << " " << low << " is above the greatest " << high
                        << ", they are taken the other way round");
    return {high, low};
}

// The old sounds of the group fade out while the new sequence starts at
// once: wait d0, play s0 to its end, wait d1, play s1, ... and over again.
ActionGraph* buildPlayMixGroup(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectPlayMixGroup";
    EffectArguments args(kOwner, arguments, "a group, a fade time, then pairs of a delay and a sound");
    if (!args.words().atLeast(2))
        return nullptr;
    qor::WordListReader& words = args.words();
    std::uint32_t group = 0;
    words.read(0, &group);
    const float fade = effectSeconds(kOwner, "the fade", number(words, 1));

    EffectBuilder b(runName, CategoryPolicy::Remove);
    std::vector<std::uint32_t> old;
    qor::SoundManager* sound = qor::SoundManager::instance();
    if (sound != nullptr)
        sound->getGroupInstances(group, old);
    for (std::uint32_t instance : old) {
        // Out of the group now: the new sequence's sounds are its only members.
        sound->removeFromGroup(instance, group);
        const std::uint32_t quiet =
            b.addNode<qor::ActionSoundVolume>(instance, 0.0f, fade, qor::LINEAR, nullptr, 0u);
        b.chain(kRoot, quiet);
        b.chain(quiet, b.addNode<qor::ActionStopSound>(instance));
    }
    // Only whole pairs count; a single word left at the end is ignored.
    const std::size_t pairs = (words.size() - 2) / 2;
    std::uint32_t first = kRoot;
    std::uint32_t previous = kRoot;
    for (std::size_t k = 0; k < pairs; ++k) {
        const std::size_t at = 2 + 2 * k;
        // A sound no definition has would end at once and be asked for again
        // in every lap: its pair is left out.
        const std::string& name = words.getWords()[at + 1];
        if (sound != nullptr && sound->findConfig(name.c_str()) == nullptr) {
            QOR_LOG_COMPONENT("Effects");
            QOR_LOG_ERROR(kOwner << " finds no sound \"" << name << "\"; its pair is left out");
            continue;
        }
        const std::uint32_t wait =
            b.addNode<qor::ActionWait>(effectSeconds(kOwner, "a delay", number(words, at)));
        b.chain(previous, wait);
        const std::uint32_t play = b.addNode<qor::ActionWaitForSound>(name.c_str(), group, kLongestSound);
        b.chain(wait, play);
        if (first == kRoot)
            first = wait;
        previous = play;
    }
    if (first != kRoot)
        b.loopBack(previous, first);
    return b.release();
}

ActionGraph* buildScaleTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectScaleTo";
    EffectArguments args(kOwner, arguments, "scale x, scale y, a duration and an easing number");
    auto* sprite = args.subject<GraphicObject>("sprite != NULL");
    if (sprite == nullptr || !args.words().atLeast(3))
        return nullptr;
    qor::WordListReader& words = args.words();
    std::int32_t easing = qor::LINEAR;
    if (words.size() == 4)
        words.read(3, &easing);
    if (easing < qor::LINEAR || easing > qor::EASEMIDDLE)
        easing = qor::LINEAR;
    const float seconds = effectSeconds(kOwner, "the scale", number(words, 2));
    EffectBuilder b(runName, CategoryPolicy::None);
    b.chain(kRoot, b.addNode<qor::ActionScaleTo>(sprite, number(words, 0), number(words, 1), seconds,
                                                 static_cast<std::uint32_t>(easing), nullptr, 0u));
    return b.release();
}

// From a to b and back once per period, for ever.
ActionGraph* buildScaleBetween(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectScaleBetween";
    EffectArguments args(kOwner, arguments, "two scales x y and a period");
    auto* sprite = args.subject<GraphicObject>("sprite != NULL");
    if (sprite == nullptr || !args.words().atLeast(5))
        return nullptr;
    qor::WordListReader& words = args.words();
    const float ax = number(words, 0, 1.3f);
    const float ay = number(words, 1, 1.3f);
    const float bx = number(words, 2, 0.7f);
    const float by = number(words, 3, 0.7f);
    const float half = effectSeconds(kOwner, "the period", number(words, 4, 1.0f)) / 2.0f;
    sprite->setScale(ax, ay);
    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t toB = b.addNode<qor::ActionScaleTo>(sprite, bx, by, half, qor::LINEAR, nullptr, 0u);
    b.chain(kRoot, toB);
    const std::uint32_t toA = b.addNode<qor::ActionScaleTo>(sprite, ax, ay, half, qor::LINEAR, nullptr, 0u);
    b.chain(toB, toA);
    b.loopBack(toA, toB);
    return b.release();
}

// Each start comes a drawn delay after the one before (a play does not wait
// for its animation); after the tenth the same delays repeat.
ActionGraph* buildPlayAnimationRandomly(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectPlayAnimationRandomly";
    EffectArguments args(kOwner, arguments, "an animation, a least and a greatest delay");
    auto* object = args.subject<GraphicObject>("sprite != NULL");
    if (object == nullptr || !args.words().exactly(3))
        return nullptr;
    auto* sprite = dynamic_cast<qor::Sprite*>(object);
    if (sprite == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": object \"" << object->getIdString() << "\" is not a sprite, nothing is played");
        return nullptr;
    }
    qor::WordListReader& words = args.words();
    const std::string animation = words.getWords()[0];
    const auto [least, greatest] = ordered(kOwner, "delay", effectSeconds(kOwner, "the least delay", number(words, 1)),
                                           effectSeconds(kOwner, "the greatest delay", number(words, 2)));
    float delays[kAnimationDelays];
    for (float& delay : delays)
        delay = Random::instance()->rangeFloat(least, greatest);

    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t start = b.addNode<qor::ActionWait>(0.0f);
    b.chain(kRoot, start);
    std::uint32_t previous = start;
    for (float delay : delays) {
        const std::uint32_t wait = b.addNode<qor::ActionWait>(delay);
        b.chain(previous, wait);
        previous = b.addNode<qor::ActionPlayAnimation>(sprite, animation.c_str(), 0.0f);
        b.chain(wait, previous);
    }
    b.loopBack(previous, start);
    return b.release();
}

// Shown once; then fades to five drawn alphas in turn, holding each, for
// ever. An initial delay, when given, is part of every lap.
ActionGraph* buildBlinkRandomly(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectBlinkRandomly";
    EffectArguments args(kOwner, arguments,
                         "an optional delay, a hold time, a fade time, a least and a greatest alpha");
    auto* object = args.subject<GraphicObject>("object != NULL");
    if (object == nullptr || !args.words().atLeast(4))
        return nullptr;
    qor::WordListReader& words = args.words();
    // An odd count starts with the delay.
    const bool delayed = words.size() % 2 == 1;
    const std::size_t at = delayed ? 1 : 0;
    const float hold = effectSeconds(kOwner, "the hold", number(words, at));
    const float fade = effectSeconds(kOwner, "the fade", number(words, at + 1));
    const auto [least, greatest] = ordered(kOwner, "alpha", number(words, at + 2), number(words, at + 3));

    EffectBuilder b(runName, CategoryPolicy::None);
    std::uint32_t start = b.addNode<qor::ActionVisible>(object, true);
    b.chain(kRoot, start);
    if (delayed) {
        start = b.addNode<qor::ActionWait>(effectSeconds(kOwner, "the delay", number(words, 0)));
        b.chain(kRoot, start);
    }
    std::uint32_t previous = start;
    for (int i = 0; i < kBlinkAlphas; ++i) {
        const float alpha = Random::instance()->rangeFloat(least, greatest);
        const std::uint32_t to = b.addNode<qor::ActionAlphaTo>(object, alpha, fade, qor::LINEAR, nullptr, 0u);
        b.chain(previous, to);
        previous = b.addNode<qor::ActionWait>(hold);
        b.chain(to, previous);
    }
    b.loopBack(previous, start);
    return b.release();
}

} // namespace

namespace AmbientLoopEffects {

std::span<const GameEffectEntry> effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {"EffectPlayMixGroup", &buildPlayMixGroup, EffectShape::Words},
        {"EffectScaleTo", &buildScaleTo, EffectShape::SubjectWords},
        {"EffectScaleBetween", &buildScaleBetween, EffectShape::SubjectWords},
        {"EffectPlayAnimationRandomly", &buildPlayAnimationRandomly, EffectShape::SubjectWords},
        {"EffectBlinkRandomly", &buildBlinkRandomly, EffectShape::SubjectWords},
    };
    return kAll;
}

} // namespace AmbientLoopEffects
