#include "QuadClip.h"

#include <algorithm>
#include <cmath>

namespace {

// A texture coordinate is linear over the quad when opposite corners sum
// alike; rounding of the sums is allowed for, nothing a texel would show.
bool linear(float a0, float a1, float a2, float a3)
{
    const float scale = std::max(1.0f, std::fabs(a0) + std::fabs(a2));
    return std::fabs((a0 + a2) - (a1 + a3)) <= 1e-6f * scale;
}

} // namespace

QuadClip clipQuad(const QuadVertex in[4], const float* view, float left, float top, float right, float bottom,
                  QuadVertex out[4])
{
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        const float x = in[i].x, y = in[i].y;
        xs[i] = view ? x * view[0] + y * view[4] + view[12] : x;
        ys[i] = view ? x * view[1] + y * view[5] + view[13] : y;
    }
    const float xMin = *std::min_element(xs, xs + 4), xMax = *std::max_element(xs, xs + 4);
    const float yMin = *std::min_element(ys, ys + 4), yMax = *std::max_element(ys, ys + 4);
    if (xMin >= left && xMax <= right && yMin >= top && yMax <= bottom)
        return QuadClip::Whole;
    if (std::max(xMin, left) >= std::min(xMax, right) || std::max(yMin, top) >= std::min(yMax, bottom))
        return QuadClip::Empty;

    // Edge 0-1 runs along x (then 1-2 along y) or along y (then 1-2 along x).
    const bool alongX = ys[0] == ys[1] && ys[2] == ys[3] && xs[1] == xs[2] && xs[3] == xs[0];
    const bool alongY = xs[0] == xs[1] && xs[2] == xs[3] && ys[1] == ys[2] && ys[3] == ys[0];
    if (!alongX && !alongY)
        return QuadClip::Unsuited;
    for (int i = 1; i < 4; ++i)
        if (in[i].colour != in[0].colour || in[i].z != in[0].z)
            return QuadClip::Unsuited;
    if (!linear(in[0].u, in[1].u, in[2].u, in[3].u) || !linear(in[0].v, in[1].v, in[2].v, in[3].v))
        return QuadClip::Unsuited;

    // Each corner moves to its nearest point inside; s runs along edge 0-1,
    // t along edge 0-3, and everything the quad carries moves with them.
    // Both spans are non-zero: the quad overlaps the rectangle on both axes.
    const float spanS = alongX ? xs[1] - xs[0] : ys[1] - ys[0];
    const float spanT = alongX ? ys[3] - ys[0] : xs[3] - xs[0];
    for (int i = 0; i < 4; ++i) {
        const float x = std::clamp(xs[i], left, right), y = std::clamp(ys[i], top, bottom);
        out[i] = in[i];
        if (x == xs[i] && y == ys[i])
            continue;
        const float ds = ((alongX ? x - xs[i] : y - ys[i])) / spanS;
        const float dt = ((alongX ? y - ys[i] : x - xs[i])) / spanT;
        auto move = [&](float QuadVertex::*field) {
            out[i].*field = in[i].*field + ds * (in[1].*field - in[0].*field) + dt * (in[3].*field - in[0].*field);
        };
        move(&QuadVertex::u);
        move(&QuadVertex::v);
        if (view) {
            move(&QuadVertex::x);
            move(&QuadVertex::y);
        } else {
            out[i].x = x;
            out[i].y = y;
        }
    }
    return QuadClip::Cut;
}
