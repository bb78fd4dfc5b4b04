#include "SampleEffects.h"

#include "EffectSteps.h"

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
#include "EffectSteps.h"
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

using Steps = EffectSteps;

GraphicObject* subject(EffectRegistry::Arguments* arguments)
{
    if (arguments == nullptr || arguments->empty())
        return nullptr;
    return static_cast<GraphicObject*>((*arguments)[0]);
}

ActionGraph* buildMovePath(const char* runName, EffectRegistry::Arguments* arguments)
{
    GraphicObject* orb = subject(arguments);
    if (orb == nullptr)
        return nullptr;
    Steps steps(runName);
    const Vector2 p = orb->getPosition();
    const Vector2 path[7] = {p, p + Vector2(-90, -170), p + Vector2(110, -220), p + Vector2(120, -90),
                             p + Vector2(130, 40), p + Vector2(-60, 140), p};
    auto* move = steps.make<qor::ActionMovePath>();
    move->setup(orb, path, 7, qor::CURVE_BEZIER, true, 1.6f, qor::LINEAR, nullptr, 0);
    steps.first(move);
    return steps.graph();
}

ActionGraph* buildFade(const char* runName, EffectRegistry::Arguments* arguments)
{
    GraphicObject* orb = subject(arguments);
    if (orb == nullptr)
        return nullptr;
    Steps steps(runName);
    auto* out = steps.make<qor::ActionAlphaTo>();
    out->setup(orb, 0.1f, 0.6f, qor::EASEINOUT, nullptr, 0);
    auto* in = steps.make<qor::ActionAlphaTo>();
    in->setup(orb, 1.0f, 0.6f, qor::EASEINOUT, nullptr, 0);
    steps.then(steps.first(out), in);
    return steps.graph();
}

ActionGraph* buildScalePulse(const char* runName, EffectRegistry::Arguments* arguments)
{
    GraphicObject* orb = subject(arguments);
    if (orb == nullptr)
        return nullptr;
    Steps steps(runName);
    auto* swell = steps.make<qor::ActionScaleTo>();
    swell->setup(orb, 1.6f, 1.6f, 0.2f, qor::EASEOUT, nullptr, 0);
    auto* settle = steps.make<qor::ActionScaleTo>();
    settle->setup(orb, 1.0f, 1.0f, 0.35f, qor::EASEIN, nullptr, 0);
    steps.then(steps.first(swell), settle);
    return steps.graph();
}

ActionGraph* buildMaskSweep(const char* runName, EffectRegistry::Arguments* arguments)
{
    GraphicObject* orb = subject(arguments);
    if (orb == nullptr || orb->getMask() == nullptr)
        return nullptr;
    Steps steps(runName);
    // The sweep moves by differences: a replay starts from the mask's home.
    orb->getMask()->setPosition(orb->getPosition());
    auto* left = steps.make<qor::ActionMoveMask>();
    left->setup(orb, -40.0f, 0.0f, 0.4f, qor::EASEOUT, nullptr, 0);
    auto* across = steps.make<qor::ActionMoveMask>();
    across->setup(orb, 80.0f, 0.0f, 0.8f, qor::EASEINOUT, nullptr, 0);
    auto* back = steps.make<qor::ActionMoveMask>();
    back->setup(orb, -40.0f, 0.0f, 0.4f, qor::EASEIN, nullptr, 0);
    steps.then(steps.then(steps.first(left), across), back);
    return steps.graph();
}

ActionGraph* buildSoundFade(const char* runName, EffectRegistry::Arguments* arguments)
{
    GraphicObject* orb = subject(arguments);
    if (orb == nullptr)
        return nullptr;
    Steps steps(runName);
    auto* play = steps.make<qor::ActionPlaySound>();
    play->setup(kTone, kSoundGroup);
    auto* fade = steps.make<qor::ActionSoundVolume>();
    fade->setup(play->getSoundInstance(), 0.0f, 1.4f, qor::EASEIN, nullptr, 0);
    auto* stop = steps.make<qor::ActionStopSound>();
    stop->setup(play->getSoundInstance());
    steps.then(steps.then(steps.first(play), fade), stop);
    auto* dim = steps.make<qor::ActionAlphaTo>();
    dim->setup(orb, 0.35f, 0.7f, qor::LINEAR, nullptr, 0);
    auto* light = steps.make<qor::ActionAlphaTo>();
    light->setup(orb, 1.0f, 0.7f, qor::LINEAR, nullptr, 0);
    steps.then(steps.first(dim), light);
    return steps.graph();
}

ActionGraph* buildShowScene(const char* runName, EffectRegistry::Arguments* arguments)
{
    if (arguments == nullptr || arguments->size() < 2 || (*arguments)[1] == nullptr)
        return nullptr;
    Steps steps(runName);
    const float delay = arguments->size() > 2 && (*arguments)[2] != nullptr ? *static_cast<float*>((*arguments)[2])
                                                                           : 3.0f;
    auto* wait = steps.make<qor::ActionWait>();
    wait->setup(delay);
    const std::uint32_t waited = steps.first(wait);
    if (auto* from = static_cast<qor::Scene*>((*arguments)[0])) {
        auto* hide = steps.make<qor::ActionSceneVisible>();
        hide->setup(from, false);
        steps.then(waited, hide);
    }
    auto* show = steps.make<qor::ActionSceneVisible>();
    show->setup(static_cast<qor::Scene*>((*arguments)[1]), true);
    steps.then(waited, show);
    return steps.graph();
}

// One orb of the scene: its click plays its effect with the orb as subject.
class OrbButton : public qor::EventReceiver {
public:
    OrbButton(GraphicObject* orb, const char* effect) : mOrb(orb), mEffect(effect) {}

    static bool onPress(qor::EventReceiver* receiver, const qor::Event*)
    {
        auto* button = static_cast<OrbButton*>(receiver);
        EffectRegistry::instance()->playEffect1(button->mEffect, button->mOrb->getId(), button->mOrb);
        return true;
    }

private:
    GraphicObject* mOrb;
    const char* mEffect;
};

// The orbs' receivers live as long as the program: the scene that holds
// the orbs is torn down before them.
std::vector<std::unique_ptr<OrbButton>>& buttons()
{
    static std::vector<std::unique_ptr<OrbButton>> list;
    return list;
}

} // namespace

std::span<const GameEffectEntry> SampleEffects::effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {kMovePath, &buildMovePath}, {kFade, &buildFade},           {kScalePulse, &buildScalePulse},
        {kMaskSweep, &buildMaskSweep}, {kSoundFade, &buildSoundFade}, {kShowScene, &buildShowScene},
    };
    return kAll;
}

qor::Scene* SampleEffects::loadEffectsScene(std::uint32_t layer)
{
    QOR_LOG_COMPONENT("Game");
    qor::Scene* scene = qor::SceneManager::instance()->loadScene(kScene, layer);
    if (scene == nullptr) {
        QOR_LOG_ERROR("The effects scene could not be loaded, scene: " << kScene);
        return nullptr;
    }
    scene->setId(kScene);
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
    scene->start();
    return scene;
}

void SampleEffects::showEffectsScene(qor::Scene* from, float delay)
{
    qor::Scene* to = qor::SceneManager::instance()->findById(kScene);
    if (to == nullptr)
        return;
    EffectRegistry::Arguments arguments{from, to, &delay};
    EffectRegistry::instance()->playEffect(kShowScene, kScene, true, &arguments);
}
