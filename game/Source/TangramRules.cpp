/*
 * Judges a seven-piece puzzle on three fixed levels with functions that keep no state between
 * calls. For a piece being placed, snapRotation settles its angle, nearestCorners finds the
 * closest pair of corners, and placePiece weighs that pair against the piece's place in the level
 * table. isFinished then compares the seven poses with the expected ones, wherever on the board
 * the figure was laid.
 */
#include "TangramRules.h"

#include <cmath>
#include <utility>

namespace TangramRules {

namespace {

// The put-down table of level 1 has pieces 1 and 4, and 2 and 5, in each
// other's places against its finish table; level 2 exchanges 1 and 4.
constexpr Level kLevels[3] = {
    {{{486.0f, 331.0f}, {534.284f, 319.284f}, {674.284f, 319.284f}, {594.284f, 319.284f},
      {634.284f, 339.284f}, {686.0f, 262.716f}, {554.284f, 375.853f}},
     {7, 2, 0, 0, 0, 1, 3},
     {{577.284f, 262.284f}, {617.284f, 282.284f}, {657.284f, 262.284f}, {469.0f, 274.0f},
      {517.284f, 262.284f}, {669.0f, 205.716f}, {537.284f, 318.853f}},
     {0, 0, 0, 7, 2, 1, 3}},
    {{{477.0f, 265.0f}, {434.574f, 335.711f}, {477.0f, 321.569f}, {533.568f, 378.137f},
      {491.142f, 392.279f}, {674.424f, 322.134f}, {618.421f, 349.853f}},
     {1, 3, 1, 1, 3, 3, 7},
     {{559.569f, 372.137f}, {460.574f, 329.711f}, {503.0f, 315.569f}, {503.0f, 259.0f},
      {517.142f, 386.279f}, {700.424f, 316.134f}, {644.421f, 343.853f}},
     {1, 3, 1, 1, 3, 3, 7}},
    {{{646.706f, 292.0f}, {581.853f, 303.716f}, {561.853f, 223.716f}, {477.0f, 292.0f},
      {581.853f, 342.916f}, {541.853f, 323.716f}, {561.853f, 400.284f}},
     {5, 2, 0, 3, 6, 2, 3},
     {{609.706f, 290.0f}, {544.853f, 301.716f}, {524.853f, 221.716f}, {440.0f, 290.0f},
      {544.853f, 341.716f}, {504.853f, 321.716f}, {524.853f, 398.284f}},
     {5, 2, 0, 3, 6, 2, 3}},
};

float length(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The angle is compared as it stands, without wrapping, so a pose just under its full period
// misses an expected step of 0. snapRotation returns angles already brought into range.
bool poseFits(const Pose& pose, Vector2 shift, Vector2 expected, int steps)
{
    return length(pose.position + shift - expected) <= kPositionTolerance &&
           std::fabs(pose.rotation - static_cast<float>(steps) * kStep) <= kRotationTolerance;
}

} // namespace

const Level* level(int number)
{
    return number >= 1 && number <= 3 ? &kLevels[number - 1] : nullptr;
}

int pieceNumber(const std::string& id)
{
    if (id.empty())
        return 0;
    const char last = id.back();
    return last >= '1' && last <= '7' ? last - '0' : 0;
}

// Rounds to the nearest step within the piece's own symmetry. With periodSteps 2 and a rotation of
// -0.1 steps, r becomes 1.9 steps, the nearest step is 2, and that whole period returns as 0.
float snapRotation(float rotation, int periodSteps)
{
    if (periodSteps <= 0)
        return rotation;
    const float period = static_cast<float>(periodSteps) * kStep;
    // Measured forwards within the period: a piece turned back a little is
    // near its last step, not mirrored onto the first.
    float r = std::fmod(rotation, period);
    if (r < 0.0f)
        r += period;
    int best = 0;
    float bestDistance = r;
    for (int i = 1; i <= periodSteps; ++i) {
        const float distance = std::fabs(r - static_cast<float>(i) * kStep);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    // A whole period looks like no turn at all, and the finish test wants it so.
    return best == periodSteps ? 0.0f : static_cast<float>(best) * kStep;
}

CornerSnap nearestCorners(std::span<const Vector2> held, std::span<const Vector2> fixed)
{
    CornerSnap snap;
    for (const Vector2& h : held)
        for (const Vector2& f : fixed) {
            const Vector2 d = f - h;
            const float distance = length(d);
            // The strict comparison keeps the first of two equally near pairs.
            if (distance < snap.distance) {
                snap.found = true;
                snap.distance = distance;
                snap.displacement = d;
            }
        }
    return snap;
}

Vector2 placeCorner(Vector2 position, float rotation, Vector2 hotspot, Vector2 size, Vector2 point)
{
    // Point and hotspot are fractions of the size: with hotspot 0.5, width 80 and point 1, the
    // corner lies 40 from the position before turning.
    const float x = (point.x - hotspot.x) * size.x;
    const float y = (point.y - hotspot.y) * size.y;
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    return {position.x + c * x - s * y, position.y + s * x + c * y};
}

Vector2 placePiece(const Level& level, int piece, Vector2 mouse, const CornerSnap& corners)
{
    float targetDistance = INFINITY;
    Vector2 target;
    if (piece >= 1 && piece <= kPieces) {
        target = level.target[piece - 1];
        targetDistance = length(mouse - target);
        // Pieces 1 and 4, and 2 and 5, may take each other's place, so the nearer target wins; 0
        // means no twin.
        static constexpr int kTwin[kPieces] = {4, 5, 0, 1, 2, 0, 0};
        if (const int twin = kTwin[piece - 1]) {
            const Vector2 twinTarget = level.target[twin - 1];
            const float twinDistance = length(mouse - twinTarget);
            if (twinDistance < targetDistance) {
                target = twinTarget;
                targetDistance = twinDistance;
            }
        }
    }
    // A tie goes to the corners. For a piece outside the table the distance stays infinite, which
    // leaves the corners or the bare mouse point.
    if (targetDistance < corners.distance)
        return target;
    return corners.found ? mouse + corners.displacement : mouse;
}

bool isFinished(const Level& level, std::span<const Pose, kPieces> poses)
{
    // Piece 7 anchors the figure: the shift brings it exactly onto its expected place, so the loop
    // below really tests just its angle.
    const Vector2 shift = level.expected[6] - poses[6].position;
    for (int piece : {3, 6, 7})
        if (!poseFits(poses[piece - 1], shift, level.expected[piece - 1], level.expectedSteps[piece - 1]))
            return false;
    for (auto [a, b] : {std::pair{1, 4}, std::pair{2, 5}}) {
        const Pose& pa = poses[a - 1];
        const Pose& pb = poses[b - 1];
        // Positions alone choose between the straight and the exchanged arrangement; the angles
        // are then held to that choice, as the two places may expect different steps.
        const bool inPlace = length(pa.position + shift - level.expected[a - 1]) <= kPositionTolerance &&
                             length(pb.position + shift - level.expected[b - 1]) <= kPositionTolerance;
        if (inPlace) {
            if (!poseFits(pa, shift, level.expected[a - 1], level.expectedSteps[a - 1]) ||
                !poseFits(pb, shift, level.expected[b - 1], level.expectedSteps[b - 1]))
                return false;
        } else if (!poseFits(pa, shift, level.expected[b - 1], level.expectedSteps[b - 1]) ||
                   !poseFits(pb, shift, level.expected[a - 1], level.expectedSteps[a - 1])) {
            return false;
        }
    }
    return true;
}

} // namespace TangramRules
