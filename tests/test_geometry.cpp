/*
 * Checks the 2D vector operations and the geometry helpers built around them against values worked
 * out by hand. Results that pass through the approximate square root get a relative tolerance of
 * 0.2 percent, while rotation, curve and centroid results go through expectNear with a tight
 * absolute one. Each test builds its own inputs, so the tests can run in any order.
 */
#include "Geometry.h"
#include "Vector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace qor;

constexpr float kPi = 3.14159265358979f;

void expectNear(const Vector2& actual, const Vector2& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(VectorTest, NormalizeIsWithinTheFastSqrtError)
{
    Vector2 v(3.0f, 4.0f);
    v.normalize();
    EXPECT_NEAR(v.x, 0.6f, 0.6f * 0.002f);
    EXPECT_NEAR(v.y, 0.8f, 0.8f * 0.002f);
    Vector2 zero;
    zero.normalize();
    // A zero vector has no direction, so normalize must leave exact zeros, not NaN from a division
    // by zero length.
    EXPECT_EQ(zero, Vector2(0.0f, 0.0f));
}

TEST(VectorTest, AnglesStayDefined)
{
    const Vector2 a(3.0f, 4.0f);
    EXPECT_NEAR(a.angle(), std::atan2(4.0f, 3.0f), 1e-6f);
    // The approximate normalisation puts the dot product of equal directions
    // off 1 (either side, up to a few thousandths); the angle must still be a
    // number and stay within that error. (2, 7) and (1, 35) land just above 1.
    for (const Vector2& v : {Vector2(3.0f, 4.0f), Vector2(1.0f, 0.0f), Vector2(2.0f, 7.0f), Vector2(1.0f, 35.0f)}) {
        const float same = v.angle(&v);
        EXPECT_FALSE(std::isnan(same));
        // The arc cosine is steep near 1: a dot product of 0.997 already gives about 0.077
        // radians, hence the wide tolerance. At right angles the slope is mild, so 0.01 is enough
        // below.
        EXPECT_NEAR(same, 0.0f, 0.1f);
        const Vector2 opposite = v * -1.0f;
        EXPECT_NEAR(v.angle(&opposite), kPi, 0.1f);
    }
    const Vector2 x(1.0f, 0.0f), y(0.0f, 2.0f);
    EXPECT_NEAR(x.angle(&y), kPi / 2.0f, 0.01f);
}

TEST(VectorTest, RotateAndCompare)
{
    Vector2 v(1.0f, 0.0f);
    v.rotate(kPi / 2.0f);
    expectNear(v, {0.0f, 1.0f});
    expectNear(rotatePointAround({2.0f, 1.0f}, {1.0f, 1.0f}, kPi), {0.0f, 1.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN differs from itself, so == must be false and != true even for identical operands.
    EXPECT_FALSE(Vector2(nan, 0.0f) == Vector2(nan, 0.0f));
    EXPECT_TRUE(Vector2(nan, 0.0f) != Vector2(nan, 0.0f));
}

TEST(GeometryTest, RectangleOverlap)
{
    struct Case { Rect4 a, b; bool overlap; };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false}, // sharing an edge
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true},      // inside
        {{0, 0, 10, 10}, {9, 9, 12, 12}, true},
        {{0, 0, 10, 10}, {11, 0, 12, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectanglesOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(rectanglesOverlap(c.b, c.a), c.overlap);
    }
}

TEST(GeometryTest, SegmentLength)
{
    EXPECT_NEAR(segmentLength({0, 0, 3, 4}), 5.0f, 5.0f * 0.002f);
    const float zero = segmentLength({1, 1, 1, 1});
    // Coincident end points must give a tiny positive length, so comparing the result with exactly
    // zero would not detect them.
    EXPECT_GT(zero, 0.0f);
    EXPECT_LT(zero, 1e-15f);
}

TEST(GeometryTest, CurvesHitTheirEndPoints)
{
    const Vector2 p0(0, 0), p1(1, 5), p2(4, 5), p3(6, 0);
    expectNear(bezierPoint4(p0, p1, p2, p3, 0.0f), p0);
    expectNear(bezierPoint4(p0, p1, p2, p3, 1.0f), p3);
    // At t = 0.5 the weights are 1, 3, 3, 1 over 8: x = (0 + 3 + 12 + 6) / 8 = 2.625.
    expectNear(bezierPoint4(p0, p1, p2, p3, 0.5f), {2.625f, 3.75f});
    const std::vector<Vector2> four = {p0, p1, p2, p3};
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        expectNear(bezierPointN(four, t), bezierPoint4(p0, p1, p2, p3, t));
    for (float t : {0.0f, 0.3f, 1.0f})
        expectNear(bezierPointN({{7, -2}}, t), {7, -2});
    expectNear(bezierPointN({}, 0.5f), {0, 0});
    // The curve runs from p1 to p2; p0 and p3 only shape the tangents.
    expectNear(catmullRomPoint(p0, p1, p2, p3, 0.0f), p1);
    expectNear(catmullRomPoint(p0, p1, p2, p3, 1.0f), p2);
}

TEST(GeometryTest, Centroid)
{
    expectNear(pointsCentroid({{0, 0}, {4, 0}, {4, 2}, {0, 2}}), {2, 1});
    // No points: a defined (0, 0) rather than 0 / 0.
    const Vector2 none = pointsCentroid({});
    EXPECT_EQ(none, Vector2(0.0f, 0.0f));
}

} // namespace
