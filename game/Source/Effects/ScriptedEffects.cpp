/*
 * Builds the action graphs for four scripted effects: a balloon flown in stages, a burst of flower
 * particles, the intro's prolog text and a blinking object. Each builder reads its arguments,
 * creates nodes through an EffectBuilder, chains them from the root and hands the graph over with
 * release(). Part of the work happens at once, while the graph is built, such as item states,
 * emitters and starting alphas; the rest happens when the nodes run. The table at the end ties
 * each effect name to its builder and is what callers get.
 */
#include "ScriptedEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionDeleteObject.h"
#include "ActionMovePath.h"
#include "ActionParticleEmitting.h"
#include "ActionPlaySound.h"
#include "ActionSetFrame.h"
#include "ActionStopSound.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "Curve.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "Platform.h"
#include "Scene.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "Text.h"
#include "Vector2.h"

#include <string>
#include <vector>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;
using qor::pa::PAItem;

constexpr std::uint32_t kRoot = EffectBuilder::kRoot;

// Only logs; the caller decides whether to go on without the part or give up.
void logSkip(const char* owner, const std::string& what)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << ": " << what);
}

// A word past the end gives the fallback, so callers may ask for optional words without checking
// the count first.
float number(qor::WordListReader& words, std::size_t index, float fallback = 0.0f)
{
    float value = fallback;
    if (index < words.size())
        words.read(index, &value);
    return value;
}

std::string word(qor::WordListReader& words, std::size_t index)
{
    return index < words.size() ? words.getWords()[index] : std::string();
}

// ---- the balloon ---------------------------------------------------------

// Points a to b of the path, from a word "a-b"; empty (logged) when the
// word has no hyphen or the stretch does not fit the points.
std::vector<Vector2> stretch(const std::string& text, const std::vector<Vector2>& points)
{
    // The tests run in this order for a reason: the count comes before the ends are indexed, and a
    // < 0 and b < a come before the cast, so b cannot be negative when it becomes a size_t. With 5
    // points "0-2" fits, while "3-5" fails because 5 is not below 5.
    const std::vector<std::string> ends = splitString(text.c_str(), '-');
    std::int32_t a = 0;
    std::int32_t b = 0;
    if (ends.size() != 2 || !parseInt(ends[0].c_str(), &a) || !parseInt(ends[1].c_str(), &b) || a < 0 || b < a ||
        static_cast<std::size_t>(b) >= points.size()) {
        logSkip(ScriptedEffects::kBalloonPath, "the stretch \"" + text + "\" does not fit the " +
                                                   std::to_string(points.size()) +
                                                   " path points; the flight stops before it");
        return {};
    }
    // Both ends belong to the stretch, hence the + 1 for the exclusive end iterator: "1-3" gives
    // three points and "2-2" gives one.
    return std::vector<Vector2>(points.begin() + a, points.begin() + b + 1);
}

// A padlock whose item was not found counts as locked, so its stage is held back.
bool isOpen(const PAItem* padlock)
{
    return padlock != nullptr && !padlock->isLocked();
}

// Words 0 to 2 name the padlocks, word 3 the item hidden before the last flight, words 4 to 7 the
// stretches, and the x y pairs start at word 8. The state of the balloon's item counts the stages
// already flown, so a play goes on where the earlier one stopped.
ActionGraph* buildBalloonPath(const char* runName, EffectRegistry::Arguments* arguments)
{
    const char* owner = ScriptedEffects::kBalloonPath;
    EffectArguments args(owner, arguments, "four item ids, four stretches and path points");
    auto* balloon = args.subject<GraphicObject>();
    if (balloon == nullptr || !args.words().atLeast(8))
        return nullptr;
    // Made after the argument checks, so a play with unusable arguments returns before it touches
    // a run that is still going.
    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    qor::WordListReader& words = args.words();
    PAItem* padlocks[3] = {};
    for (int i = 0; i < 3; ++i)
        padlocks[i] = EffectObjects::item(owner, word(words, i).c_str());
    PAItem* hidden = EffectObjects::item(owner, word(words, 3).c_str());
    PAItem* flight = EffectObjects::item(owner, balloon->getId(), true);
    std::vector<Vector2> points;
    // Only full pairs are taken: 13 words leave 5 for coordinates, which gives two points and one
    // word over. The atLeast(8) above keeps the subtraction below from wrapping.
    for (std::size_t i = 8; i + 1 < words.size(); i += 2)
        points.emplace_back(number(words, i), number(words, i + 1));
    if ((words.size() - 8) % 2 != 0)
        logSkip(owner, "an odd count of coordinate words; the last one is left out");
    // Without the balloon's own item no stage can be counted.
    if (flight == nullptr)
        return b.release();
    // Shared by the two lambdas below: playSound stores the new instance here and stopSound reads
    // it while building, so each stopSound call has to follow the playSound of its own stage.
    std::uint32_t sound = qor::SoundManager::kNoInstance;

    std::vector<std::uint32_t> nodes;
    const auto fly = [&](const std::vector<Vector2>& path, float seconds) {
        nodes.push_back(b.addNode<qor::ActionMovePath>(balloon, path.data(), static_cast<std::uint32_t>(path.size()),
                                                       qor::CURVE_LINE, true, seconds, qor::LINEAR, nullptr, 0u));
    };
    // One instance per stage: the sound thread removes a played instance
    // once it is stopped, so a later stage could find it gone.
    const auto playSound = [&] {
        qor::SoundManager* sounds = qor::SoundManager::instance();
        sound = sounds != nullptr ? sounds->createInstanceByName(ScriptedEffects::kBalloonSound, 0)
                                  : qor::SoundManager::kNoInstance;
        auto* play = qor::ActionFactory::instance()->create<qor::ActionPlaySound>();
        play->setup(sound);
        nodes.push_back(b.add(play));
    };
    const auto stopSound = [&] { nodes.push_back(b.addNode<qor::ActionStopSound>(sound)); };

    // D's state is tested and moved while building, so one play can fly
    // several stages one after the other.
    for (int stage = 1; stage <= 2; ++stage) {
        // Stage 1 needs the first padlock open, stage 2 the first two. From state 0 with both
        // open, one play flies words 4 and 5 in a row; from state 1 it flies word 5 only.
        if (!isOpen(padlocks[0]) || (stage == 2 && !isOpen(padlocks[1])) || flight->getState() >= stage)
            continue;
        const std::vector<Vector2> path = stretch(word(words, 3 + stage), points);
        // The state stays below this stage, so the test for state 2 after the loop fails too and
        // no later stretch is flown out of order.
        if (path.empty())
            break;
        playSound();
        fly(path, 2.0f);
        stopSound();
        flight->setState(stage);
    }
    // Sees the state the loop has just written, so with all three padlocks open a single play can
    // run from state 0 to the landing.
    if (isOpen(padlocks[0]) && isOpen(padlocks[1]) && isOpen(padlocks[2]) && flight->getState() == 2) {
        const std::vector<Vector2> third = stretch(word(words, 6), points);
        // Both stretches are checked before anything is added, so the balloon never starts a third
        // flight it cannot finish. An empty third is passed on as it is, which avoids a second log
        // line.
        const std::vector<Vector2> last = third.empty() ? third : stretch(word(words, 7), points);
        if (!last.empty()) {
            playSound();
            fly(third, 3.4f);
            if (auto* sprite = dynamic_cast<qor::Sprite*>(flight->getGraphicObject()))
                nodes.push_back(b.addNode<qor::ActionSetFrame>(sprite, 1, 0.0f));
            if (GraphicObject* gone = hidden != nullptr ? hidden->getGraphicObject() : nullptr)
                nodes.push_back(b.addNode<qor::ActionVisible>(gone, false));
            fly(last, 2.0f);
            stopSound();
            // The parameter is the item's id and the state 4. The callback runs only after the
            // last flight, while state 3 is set below at once; a play in between finds neither a
            // stage below 3 nor state 2 and adds no flight.
            const std::string landed = flight->getIdString() + " 4";
            nodes.push_back(b.addNode<qor::ActionCallback>("ActionSetItemState", landed.c_str()));
            flight->setState(3);
        }
    }
    // The nodes run strictly in the order they were pushed, each waiting for the one before. With
    // no stage due the list is empty and the graph keeps its root alone.
    std::uint32_t after = kRoot;
    for (std::uint32_t node : nodes) {
        b.chain(after, node);
        after = node;
    }
    return b.release();
}

// ---- flowers, prolog, blink ----------------------------------------------

ActionGraph* buildFlowerParticles(const char* runName, EffectRegistry::Arguments* arguments)
{
    // The burst emits for 3 seconds, then the emitter stays 1 more second before the last node
    // deletes it.
    const char* owner = ScriptedEffects::kFlowerParticles;
    EffectArguments args(owner, arguments, "no words");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr)
        return nullptr;
    // A burst still running ends now: its emitter is deleted.
    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    qor::ParticleEmitterFactory* particles = qor::ParticleEmitterFactory::instance();
    qor::ParticleEmitter* emitter =
        particles != nullptr ? particles->createEmitter(ScriptedEffects::kFlowerEmitter) : nullptr;
    qor::Scene* scene = object->getScene();
    if (emitter == nullptr || scene == nullptr) {
        logSkip(owner, std::string(emitter == nullptr ? "no emitter \"" : "no scene holds the object for \"") +
                           ScriptedEffects::kFlowerEmitter + "\"; no flowers");
        // The emitter is not in a scene yet, so it is still owned here; when none was created,
        // deleting null does nothing.
        delete emitter;
        return b.release();
    }
    scene->add(emitter, 0);
    // Read once while building: the flowers stay where the object was, even if it moves during the
    // burst.
    emitter->setPosition(object->getPosition());
    const std::uint32_t on = b.addNode<qor::ActionParticleEmitting>(emitter, true);
    b.chain(kRoot, on);
    const std::uint32_t burst = b.addNode<qor::ActionWait>(3.0f);
    b.chain(on, burst);
    const std::uint32_t off = b.addNode<qor::ActionParticleEmitting>(emitter, false);
    b.chain(burst, off);
    // Gives particles already in the air time to fade; deleting the emitter right after switching
    // it off would cut them short.
    const std::uint32_t fade = b.addNode<qor::ActionWait>(1.0f);
    b.chain(off, fade);
    b.chain(fade, b.addNode<qor::ActionDeleteObject>(emitter));
    return b.release();
}

// Works without the prolog text as well: the wait and the state change stay in the graph, so the
// intro still moves on.
ActionGraph* buildCutsceneIntroProlog(const char* runName, EffectRegistry::Arguments*)
{
    const char* owner = ScriptedEffects::kCutsceneIntroProlog;
    if (auto* caption = dynamic_cast<qor::Text*>(EffectObjects::sceneObject(owner, ScriptedEffects::kCaptionText)))
        caption->setTextSource("", true);
    auto* prolog = dynamic_cast<qor::Text*>(EffectObjects::sceneObject(owner, ScriptedEffects::kPrologText));
    if (prolog != nullptr) {
        // Used when no platform can be acquired: the middle of a 1024 by 768 screen.
        Vector2 centre(512.0f, 384.0f);
        PlatformHolder holder;
        if (Platform* platform = acquirePlatform(&holder)) {
            centre = Vector2(static_cast<float>(platform->intState(Platform::kLogicalWidth)) / 2.0f,
                             static_cast<float>(platform->intState(Platform::kLogicalHeight)) / 2.0f);
            // Pairs with the acquire above and comes after both sizes are read, as the platform
            // must not be used past this point.
            platform->releaseReference();
        }
        prolog->setHotspot(0.5f, 0.5f);
        prolog->setPosition(centre);
        // Set now, not by a node, so the text is already invisible when the fade in starts.
        prolog->setAlpha(0.0f);
    }
    EffectBuilder b(runName, CategoryPolicy::None);
    std::uint32_t after = kRoot;
    if (prolog != nullptr) {
        after = b.addNode<qor::ActionAlphaTo>(prolog, 1.0f, 0.5f, qor::LINEAR, nullptr, 0u);
        b.chain(kRoot, after);
    }
    // With the text the state changes after 0.5 + 24 + 0.5 = 25 seconds, without it after 24.
    const std::uint32_t shown = b.addNode<qor::ActionWait>(24.0f);
    b.chain(after, shown);
    after = shown;
    if (prolog != nullptr) {
        after = b.addNode<qor::ActionAlphaTo>(prolog, 0.0f, 0.5f, qor::LINEAR, nullptr, 0u);
        b.chain(shown, after);
    }
    // Hangs on the last node added, so the state 2 is written only once the text has faded out.
    b.setStateByCallback(ScriptedEffects::kIntroLogic, 2, after);
    return b.release();
}

// Six words are the least: four times and one alpha pair. The words "0.5 0.2 1 1 0 1" fade to
// alpha 1 in 1 second, wait 0.5, fade to 0 in 1 second, wait 0.2 and start over.
ActionGraph* buildBlink(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(ScriptedEffects::kBlink, arguments,
                         "[a first wait,] waits after showing and hiding, show and hide durations and alpha pairs");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr || !args.words().atLeast(6))
        return nullptr;
    qor::WordListReader& words = args.words();
    // An odd count starts with a wait that comes before every cycle.
    const std::size_t offset = words.size() % 2;
    const float afterShow = number(words, offset);
    const float afterHide = number(words, offset + 1);
    const float show = number(words, offset + 2);
    const float hide = number(words, offset + 3);

    EffectBuilder b(runName, CategoryPolicy::None);
    std::uint32_t start = b.addNode<qor::ActionVisible>(object, true);
    b.chain(kRoot, start);
    if (offset == 1) {
        start = b.addNode<qor::ActionWait>(number(words, 0));
        // Chained to the root beside the visible node, so the object shows at once while the first
        // wait runs. As start now names the wait, the loop returns to it and not to the visible
        // node.
        b.chain(kRoot, start);
    }
    std::uint32_t last = start;
    // Taking the offset off leaves an even count of at least six, so the pairs are complete and
    // the loop runs at least once. Each pair holds the hiding alpha first and the showing alpha
    // second, which is why i + 1 is read before i.
    for (std::size_t i = offset + 4; i + 1 < words.size(); i += 2) {
        const std::uint32_t up = b.addNode<qor::ActionAlphaTo>(object, number(words, i + 1), show, qor::LINEAR,
                                                               nullptr, 0u);
        b.chain(last, up);
        const std::uint32_t shown = b.addNode<qor::ActionWait>(afterShow);
        b.chain(up, shown);
        const std::uint32_t down =
            b.addNode<qor::ActionAlphaTo>(object, number(words, i), hide, qor::LINEAR, nullptr, 0u);
        b.chain(shown, down);
        last = b.addNode<qor::ActionWait>(afterHide);
        b.chain(down, last);
    }
    // Closes the cycle after the last pair, so the graph does not end by itself; something outside
    // has to remove it.
    b.loopBack(last, start);
    return b.release();
}

// The shape has to agree with what the builder reads: the prolog ignores its arguments, the
// flowers take a subject only, and the other two take a subject and words.
constexpr GameEffectEntry kEffects[] = {
    {ScriptedEffects::kBalloonPath, &buildBalloonPath, EffectShape::SubjectWords},
    {ScriptedEffects::kFlowerParticles, &buildFlowerParticles, EffectShape::Subject},
    {ScriptedEffects::kCutsceneIntroProlog, &buildCutsceneIntroProlog, EffectShape::None},
    {ScriptedEffects::kBlink, &buildBlink, EffectShape::SubjectWords},
};

} // namespace

// The span points into a constant table of static lifetime, so callers may keep it.
std::span<const GameEffectEntry> ScriptedEffects::effects()
{
    return kEffects;
}
