#pragma once

#include "GameEffectEntry.h"

#include <cstdint>
#include <span>

namespace qor {
class ParticleEmitter;
class Scene;
struct Vector2;
namespace pa {
class PAHintManager;
}
} // namespace qor

// The hint manager's state on the HUD: the particle that flies from the hint
// button to the hinted object, the button and its ready sparkle switching on
// and off, the recharge bar, and the clue sparkle moved onto a clue item.
// The pieces the black-box hints share with them are here too. Main thread.
namespace HintHudEffects {

// Children of the hint frame (the "HintFrame" option).
constexpr const char* kHintParticle = "hud_PAR_hint";
constexpr const char* kHintReady = "hud_PAR_hint_ready";
constexpr const char* kHintButton = "hud_hint_btn";
constexpr const char* kHintProgress = "hud_hint_progress";
// Items: the firefly's visibility marks the extended edition's HUD.
constexpr const char* kFirefly = "hud_firefly";
constexpr const char* kFireflyLight = "hud_firefly_light";
constexpr const char* kClueParticle = "HUD_hint_clue_par";
constexpr const char* kFlightPrefix = "EffectHintShowPrefix_";

std::span<const GameEffectEntry> effects();

// The charge is used: the ready sparkle stops, the button and its item are
// disabled and the recharge bar shows at 0. What the HUD lacks is logged
// and left out.
void spendHint(const char* owner, qor::pa::PAHintManager* hints);
// True when the firefly's object is shown; a HUD without the firefly is the
// standard edition's (logged).
bool isFireflyVisible(const char* owner);
void hideFireflyLight(const char* owner);
// The hint particle placed at the frame's origin and restarted; null when
// the HUD lacks it (logged).
qor::ParticleEmitter* restartHintParticle(const char* owner, qor::pa::PAHintManager* hints);
// A new emitter of that name in `scene` at `layer`, at `start`, restarted
// and not emitting, under `id`; null (logged) when no library has it.
qor::ParticleEmitter* addFlightEmitter(const char* owner, const char* emitterName, qor::Scene* scene,
                                       std::uint32_t layer, const qor::Vector2& start, const char* id);

} // namespace HintHudEffects
