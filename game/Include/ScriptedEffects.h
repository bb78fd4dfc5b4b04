#pragma once

#include "GameEffectEntry.h"

#include <span>

// Scripted effects of single scenes: the balloon that flies stage by stage
// as its padlocks open, a burst of flowers at an object, the introduction's
// prolog text, and an object that blinks by alpha steps until stopped.
namespace ScriptedEffects {

constexpr const char* kBalloonPath = "EffectBaloonPath";
constexpr const char* kFlowerParticles = "EffectFlowerParticles";
constexpr const char* kCutsceneIntroProlog = "EffectPlayCutsceneIntroProlog";
constexpr const char* kBlink = "EffectBlink";

constexpr const char* kBalloonSound = "_6_DY_Balloon";
constexpr const char* kFlowerEmitter = "Flower";
constexpr const char* kPrologText = "ci_prolog_text";
constexpr const char* kCaptionText = "ci_caption_text";
constexpr const char* kIntroLogic = "ci_logic";

std::span<const GameEffectEntry> effects();

} // namespace ScriptedEffects
