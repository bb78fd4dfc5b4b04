#pragma once

#include "Vector2.h"

#include <span>
#include <string>

// The tangram's rules on plain numbers: the three levels' tables, the turn
// and corner snapping of a piece put down, and the finished-figure test. The
// callbacks feed them the items' positions; nothing here touches the game.
namespace TangramRules {

using qor::Vector2;

constexpr int kPieces = 7;
constexpr float kStep = 0.78539816339744830962f; // one turn step, pi / 4
constexpr float kCornerRadius = 30.0f;
constexpr float kPositionTolerance = 5.0f;
constexpr float kRotationTolerance = 0.06f;

struct Level {
    // Indexed by piece number - 1.
    Vector2 target[kPieces];       // where a piece put down snaps to, and skip lays it
    int solutionSteps[kPieces];    // the turn skip gives it
    Vector2 expected[kPieces];     // the finished figure, up to a shift of the whole
    int expectedSteps[kPieces];
};

// Levels 1 to 3; null for any other.
const Level* level(int number);

// The piece number 1 to 7 from the last character of an item id; 0 when the
// id does not end in one (not a tangram piece).
int pieceNumber(const std::string& id);

// The piece's own period in steps is `periodSteps`; the turn snaps to the
// nearest whole step within it, the full period counting as no turn. A
// period of 0 or less has no steps: the rotation is kept.
float snapRotation(float rotation, int periodSteps);

// The nearest pair of a held corner and a fixed corner strictly nearer than
// kCornerRadius (first pair wins a tie).
struct CornerSnap {
    bool found = false;
    float distance = kCornerRadius;
    Vector2 displacement; // from the held corner to the fixed one
};
CornerSnap nearestCorners(std::span<const Vector2> held, std::span<const Vector2> fixed);

// A polygon point (in units of the object's size, like its hotspot) placed
// at `position` turned by `rotation`.
Vector2 placeCorner(Vector2 position, float rotation, Vector2 hotspot, Vector2 size, Vector2 point);

// Where a piece put down at `mouse` goes: its target (or its twin's, when
// strictly nearer) if that is nearer than the corner pair, else corner to
// corner, else the mouse. Piece 0 has no target.
Vector2 placePiece(const Level& level, int piece, Vector2 mouse, const CornerSnap& corners);

struct Pose {
    Vector2 position;
    float rotation = 0.0f;
};
// Whether the seven poses (by piece number - 1) form the level's figure
// anywhere on screen; twins may stand in each other's places.
bool isFinished(const Level& level, std::span<const Pose, kPieces> poses);

} // namespace TangramRules
