#pragma once

#include "GameEffectEntry.h"

#include <span>
#include <string>

// The effects of the two small games that have no board object, only items,
// and the skip bar every mini-game shows.
//
// Match-two: cards are items of one tag, state 1 when turned up; a card X
// pairs with the card "X_match" (and anything after). The check, played on the card just turned,
// turns both cards down after a delay when they differ; when they pair, it
// hides and disables both, plays the sound and hands them to the scene's
// "actionLeft" and "actionRight" show places (callback
// "ActionMatch2CorrectEffect"), which fade out. The logic item it is given
// is 3 while a pair is shown and 2 when that is over, and 1 once the last
// pair is found (the tag then holds three enabled items: the pair and one
// item of the board's own that is never a card).
//
// Whack-a-mole: a mole M rises from its box "M_box" to a target y and sinks
// back into it when clicked, each under a run of its own (effect name
// followed by M), so one mole's rise never hinders another's; pause and
// resume act on the runs of a tag's moles; reset puts a mole back into its
// box at once.
//
// The skip bar fills from a start to an end value over the mini-games' skip
// time ("MGSkipTime", plus "MGHardModeExtraSkipTime" in hard mode) and then
// sets its own item to the given state.
namespace MiniGameEffects {

constexpr const char* kCheckMatch2 = "EffectCheckMatch2";
constexpr const char* kMoleRise = "EffectInitializeWhackAMoleObject";
constexpr const char* kMoleSink = "EffectWhackAMoleOnMouse";
constexpr const char* kMolesPause = "EffectWhackAMolePause";
constexpr const char* kMolesResume = "EffectWhackAMoleResume";
constexpr const char* kMoleReset = "EffectResetWhackAMoleObject";
constexpr const char* kSkipBarFill = "EffectMGSkipProgressBarFill";

// Whether `matchId` is the match of the card `cardId`: that id followed by
// "_match" and anything after. Cut at its first "_match", an id whose prefix
// holds the word ("puzzles_match2_sun_match") would never find its card.
bool isMatchOf(const std::string& matchId, const std::string& cardId);
// Whether two cards form a pair: either is the other's match.
bool isPair(const std::string& clickedId, const std::string& otherId);

// The mini-games' skip wait in seconds for the current profile.
float skipSeconds();

std::span<const GameEffectEntry> effects();

} // namespace MiniGameEffects
