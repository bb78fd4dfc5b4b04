/*
 * Builds the action graphs for a set of sample effects and wires up a scene whose orbs play them
 * when pressed. The table from effects() pairs a name with a builder, which turns a run name and
 * an argument list into a graph, or into null when a needed argument is missing. setUpEffectsScene
 * looks the orbs up by id, so they must exist by then, and gives the ones it finds an OrbButton. A
 * press then goes through onPress to the registry with the orb as subject. showEffectsScene
 * instead packs two scenes and a delay into a list that buildShowScene reads back by position.
 */
#include "SampleEffects.h"

#include "EffectBuilder.h"
#include "EffectsGallery.h"

#include "ActionAlphaTo.h"
#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "ActionMoveMask.h"
#include "ActionMovePath.h"
#include "ActionPlaySound.h"
#include "ActionScaleTo.h"
#include "ActionSceneVisible.h"
#include "ActionSoundVolume.h"
#include "ActionStopSound.h"
#include "ActionWait.h"
#include "Curve.h"
#include "EffectRegistry.h"
#include "EventReceiver.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "Mask.h"
#include "MouseButtonPressEvent.h"
#include "Scene.h"
#include "SceneManager.h"

#include <memory>
#include <vector>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;

constexpr std::uint32_t kSoundGroup = 50;
constexpr const char* kTone = "SND_fx_tone";
constexpr std::uint32_t kRoot = EffectBuilder::kRoot;

ActionGraph* buildMovePath(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(SampleEffects::kMovePath, arguments, "no words");
    auto* orb = args.subject<GraphicObject>();
    if (orb == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    // The position is read while the graph is built, so the whole path is relative to where the
    // orb stands at that moment. The first and last points are both p, which brings the orb back
    // to its start. Points 2, 3 and 4 lie on one line, each (10, 130) on from the one before. The
    // count 7u passed below must match the array.
    const Vector2 p = orb->getPosition();
    const Vector2 path[7] = {p, p + Vector2(-90, -170), p + Vector2(110, -220), p + Vector2(120, -90),
                             p + Vector2(130, 40), p + Vector2(-60, 140), p};
    b.chain(kRoot, b.addNode<qor::ActionMovePath>(orb, path, 7u, qor::CURVE_BEZIER, true, 1.6f, qor::LINEAR,
                                                  nullptr, 0u));
    return b.release();
}

ActionGraph* buildFade(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(SampleEffects::kFade, arguments, "no words");
    auto* orb = args.subject<GraphicObject>();
    if (orb == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    // Both alphas are end values, not differences, so the orb finishes at 1.0 whatever alpha it
    // began with. Chained one after the other, the two halves take 1.2 s.
    const std::uint32_t out = b.addNode<qor::ActionAlphaTo>(orb, 0.1f, 0.6f, qor::EASEINOUT, nullptr, 0u);
    const std::uint32_t in = b.addNode<qor::ActionAlphaTo>(orb, 1.0f, 0.6f, qor::EASEINOUT, nullptr, 0u);
    b.chain(kRoot, out);
    b.chain(out, in);
    return b.release();
}

ActionGraph* buildScalePulse(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(SampleEffects::kScalePulse, arguments, "no words");
    auto* orb = args.subject<GraphicObject>();
    if (orb == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    // The quick swell takes 0.2 s and the slower return 0.35 s. The return aims at scale 1.0, not
    // at the scale the orb had before, so an orb laid out at another size would not get that size
    // back.
    const std::uint32_t swell = b.addNode<qor::ActionScaleTo>(orb, 1.6f, 1.6f, 0.2f, qor::EASEOUT, nullptr, 0u);
    const std::uint32_t settle = b.addNode<qor::ActionScaleTo>(orb, 1.0f, 1.0f, 0.35f, qor::EASEIN, nullptr, 0u);
    b.chain(kRoot, swell);
    b.chain(swell, settle);
    return b.release();
}

ActionGraph* buildMaskSweep(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(SampleEffects::kMaskSweep, arguments, "no words");
    auto* orb = args.subject<GraphicObject>();
    if (orb == nullptr)
        return nullptr;
    // Tested before the builder is created, because the code below uses the mask without another
    // check.
    if (orb->getMask() == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(SampleEffects::kMaskSweep << " needs an object with a mask, \"" << orb->getIdString()
                                                << "\" has none; nothing is built");
        return nullptr;
    }
    EffectBuilder b(runName, CategoryPolicy::Remove);
    // The sweep moves by differences: a replay starts from the mask's home.
    orb->getMask()->setPosition(orb->getPosition());
    // The three offsets must add up to zero: -40 + 80 - 40 = 0 puts the mask back at its home
    // after 1.6 s. Changing one of them means adjusting another.
    const std::uint32_t left = b.addNode<qor::ActionMoveMask>(orb, -40.0f, 0.0f, 0.4f, qor::EASEOUT, nullptr, 0u);
    const std::uint32_t across = b.addNode<qor::ActionMoveMask>(orb, 80.0f, 0.0f, 0.8f, qor::EASEINOUT, nullptr, 0u);
    const std::uint32_t back = b.addNode<qor::ActionMoveMask>(orb, -40.0f, 0.0f, 0.4f, qor::EASEIN, nullptr, 0u);
    b.chain(kRoot, left);
    b.chain(left, across);
    b.chain(across, back);
    return b.release();
}

ActionGraph* buildSoundFade(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(SampleEffects::kSoundFade, arguments, "no words");
    auto* orb = args.subject<GraphicObject>();
    if (orb == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    // Created by hand instead of through addNode, which returns just a node id: the fade and the
    // stop below need the action itself to get at its sound instance.
    auto* play = qor::ActionFactory::instance()->create<qor::ActionPlaySound>();
    play->setup(kTone, kSoundGroup);
    const std::uint32_t played = b.add(play);
    const std::uint32_t fade =
        b.addNode<qor::ActionSoundVolume>(play->getSoundInstance(), 0.0f, 1.4f, qor::EASEIN, nullptr, 0u);
    const std::uint32_t stop = b.addNode<qor::ActionStopSound>(play->getSoundInstance());
    b.chain(kRoot, played);
    b.chain(played, fade);
    // The stop follows the fade, since stopping any earlier would cut the tone off before its
    // volume reaches zero.
    b.chain(fade, stop);
    // A second branch from the root runs beside the sound. Its two steps of 0.7 s add up to the
    // 1.4 s of the volume fade, so the orb is bright again as the tone runs out; keep these times
    // in step.
    const std::uint32_t dim = b.addNode<qor::ActionAlphaTo>(orb, 0.35f, 0.7f, qor::LINEAR, nullptr, 0u);
    const std::uint32_t light = b.addNode<qor::ActionAlphaTo>(orb, 1.0f, 0.7f, qor::LINEAR, nullptr, 0u);
    b.chain(kRoot, dim);
    b.chain(dim, light);
    return b.release();
}

// [0] the scene to hide (or null), [1] the scene to show, [2] a pointer to
// the delay (3 s without it).
ActionGraph* buildShowScene(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(SampleEffects::kShowScene, arguments, "no words");
    // The scene to show is required. Finding it in the second place also means the list has a
    // first entry, which is read further down without a size check.
    auto* to = args.at<qor::Scene>(1, "scene != NULL");
    if (to == nullptr)
        return nullptr;
    // The entry is untyped, so the caller must pass the address of a float. The value is copied
    // here and the pointer is not kept by the graph.
    const float delay = arguments->size() > 2 && (*arguments)[2] != nullptr ? *static_cast<float*>((*arguments)[2])
                                                                           : 3.0f;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    const std::uint32_t waited = b.addNode<qor::ActionWait>(delay);
    b.chain(kRoot, waited);
    // Hiding and showing both hang on the same wait, so the scenes swap together. With a null
    // first entry only the showing is added.
    if (auto* from = static_cast<qor::Scene*>((*arguments)[0]))
        b.chain(waited, b.addNode<qor::ActionSceneVisible>(from, false));
    b.chain(waited, b.addNode<qor::ActionSceneVisible>(to, true));
    return b.release();
}

// One orb of the scene: its click plays its effect with the orb as subject.
class OrbButton : public qor::EventReceiver {
public:
    OrbButton(GraphicObject* orb, const char* effect) : mOrb(orb), mEffect(effect) {}

    static bool onPress(qor::EventReceiver* receiver, const qor::Event*)
    {
        // The cast holds because setUpEffectsScene registers this callback with an OrbButton as
        // its receiver.
        auto* button = static_cast<OrbButton*>(receiver);
        EffectRegistry::instance()->playEffect1(button->mEffect, button->mOrb->getId(), button->mOrb);
        return true;
    }

private:
    // Neither pointer is owned. The orb must outlive the last press, and the effect name must be a
    // string that stays in place, since the text is not copied.
    GraphicObject* mOrb;
    const char* mEffect;
};

// The orbs' receivers live as long as the program: the scene that holds
// the orbs is torn down before them.
std::vector<std::unique_ptr<OrbButton>>& buttons()
{
    // The list holds pointers, not the buttons themselves, so a button keeps its address when the
    // vector grows. The listeners were given that raw address.
    static std::vector<std::unique_ptr<OrbButton>> list;
    return list;
}

} // namespace

std::span<const GameEffectEntry> SampleEffects::effects()
{
    // Static storage keeps the returned span valid after the call. The order of entries within a
    // row is name, builder, shape.
    static constexpr GameEffectEntry kAll[] = {
        {kMovePath, &buildMovePath, EffectShape::Subject}, {kFade, &buildFade, EffectShape::Subject},           {kScalePulse, &buildScalePulse, EffectShape::Subject},
        {kMaskSweep, &buildMaskSweep, EffectShape::Subject}, {kSoundFade, &buildSoundFade, EffectShape::Subject}, {kShowScene, &buildShowScene, EffectShape::CodeOnly},
    };
    return kAll;
}

// Returns false only for a null scene; a missing orb is logged and skipped, and the rest still
// work. Call it once per scene, because it adds receivers and listeners without looking for
// earlier ones.
bool SampleEffects::setUpEffectsScene(qor::Scene* scene)
{
    QOR_LOG_COMPONENT("Game");
    if (scene == nullptr) {
        QOR_LOG_ERROR("The effects scene is missing, scene: " << kScene);
        return false;
    }
    scene->setVisible(false);
    // Hidden, it must not take the presses meant for the scenes beneath.
    scene->setReceiving(false);
    const std::pair<const char*, const char*> orbs[] = {
        {"fx_path", kMovePath}, {"fx_fade", kFade}, {"fx_pulse", kScalePulse},
        {"fx_mask", kMaskSweep}, {"fx_sound", kSoundFade},
    };
    for (const auto& [id, effect] : orbs) {
        GraphicObject* orb = scene->findObject(id);
        if (orb == nullptr) {
            QOR_LOG_ERROR("The effects scene lacks an orb, id: " << id);
            continue;
        }
        buttons().push_back(std::make_unique<OrbButton>(orb, effect));
        orb->addListener(qor::MouseButtonPressEvent::sTypeId, buttons().back().get(), &OrbButton::onPress);
    }
    EffectsGallery::attach(scene);
    // Started last, once the listeners and the gallery are in place. The scene stays hidden here;
    // the kShowScene effect is what makes it visible.
    scene->start();
    return true;
}

// Plays kShowScene, hiding a scene that may be null and showing the effects scene after the delay;
// does nothing if the effects scene cannot be found. The list and the delay live on this stack
// frame, so they must be read before playEffect returns.
void SampleEffects::showEffectsScene(qor::Scene* from, float delay)
{
    qor::Scene* to = qor::SceneManager::instance()->findById(kScene);
    if (to == nullptr)
        return;
    EffectRegistry::Arguments arguments{from, to, &delay};
    EffectRegistry::instance()->playEffect(kShowScene, kScene, true, &arguments);
}
