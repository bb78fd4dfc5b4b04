#pragma once

#include "EffectBuilder.h"
#include "GameEffectEntry.h"

#include <span>

// The HUD hint box held open until it is hidden, and its hide, which ends
// every running hint box.
namespace HintBoxEffects {

// The HUD's own hint box: only it has the waves and the sound wave.
constexpr const char* kHudBox = "HUD_BLK_BOX";
// The tag the message-box action plays boxes with.
constexpr const char* kBoxTag = "msgBoxEffect";

// The extended edition's hint button while a hint box shows: its picture
// changed now, with its sound. Nothing in the standard edition.
void showExtendedEditionButton(const char* owner);
// After `after`: the button's picture put back ("ActionXQChangeHintAfterBlkBox").
void restoreExtendedEditionButton(EffectBuilder& builder, std::uint32_t after);

std::span<const GameEffectEntry> effects();

} // namespace HintBoxEffects
