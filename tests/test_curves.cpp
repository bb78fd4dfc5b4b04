// Curves: segments, progress tables, points by progress, saved form, and
// hostile saved curves.

#include "BezierCurve.h"
#include "CatmullRomCurve.h"
#include "Curve.h"
#include "LineSegmentCurve.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

using namespace qor;

namespace {

// Builds a ready curve for the tests. The normalise flag is set before build() so that the
// progress table is computed under it: with points (0, 0), (10, 0), (30, 0) the middle entry is
// 1/3 when normalised and 0.5 when not.
std::unique_ptr<Curve> make(std::int32_t type, const std::vector<Vector2>& points, bool normalize = true)
{
    std::unique_ptr<Curve> curve;
    switch (type) {
    case CURVE_LINE: curve = std::make_unique<LineSegmentCurve>(points.data(), points.size()); break;
    case CURVE_BEZIER: curve = std::make_unique<BezierCurve>(points.data(), points.size()); break;
    // CURVE_CATMULL has no case of its own, so an unrecognised type also gives a Catmull-Rom curve
    // rather than a null pointer.
    default: curve = std::make_unique<CatmullRomCurve>(points.data(), points.size()); break;
    }
    curve->setNormalizeProgress(normalize);
    curve->build();
    return curve;
}

struct PointCase {
    float progress;
    Vector2 expected;
};

// One row of the table test. The table holds one entry more than the curve has segments, entry i
// being the progress at which segment i starts, so a curve without segments still has the single
// entry 0.
struct CurveCase {
    const char* name;
    std::int32_t type;
    std::vector<Vector2> points;
    bool normalize;
    std::vector<float> table;
    std::vector<PointCase> samples;
};

class CurveTable : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveTable, TableAndPointsByProgress)
{
    const CurveCase& c = GetParam();
    auto curve = make(c.type, c.points, c.normalize);
    // Stops the test on a size mismatch, because the loop below indexes the curve's table by the
    // expected size.
    ASSERT_EQ(curve->getSegmentProgress().size(), c.table.size());
    for (std::size_t i = 0; i < c.table.size(); ++i)
        EXPECT_NEAR(curve->getSegmentProgress()[i], c.table[i], 1e-6f) << "entry " << i;
    for (const PointCase& s : c.samples) {
        const Vector2 p = curve->pointAt(s.progress);
        EXPECT_NEAR(p.x, s.expected.x, 1e-3f) << "at " << s.progress;
        EXPECT_NEAR(p.y, s.expected.y, 1e-3f) << "at " << s.progress;
    }
}

// Two cubic segments sharing the fourth point, (10, 0). The second is the first turned half a
// circle about that point, so both have the same length.
const std::vector<Vector2> kSeven = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, -10}, {20, -10}, {20, 0}};

// In LineNormalised the lengths are 10 and 20 of 30, so the second segment starts at 1/3 and
// progress 2/3 lies halfway along it, at x = 10 + 0.5 * 20 = 20. Progress 1.1 is not clamped to
// the end (30, 0) but gives the zero vector, as does a curve with no segment. Four Catmull-Rom
// points make one segment, running from the second point to the third.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveTable,
    ::testing::Values(
        CurveCase{"LineNormalised", CURVE_LINE, {{0, 0}, {10, 0}, {30, 0}}, true, {0.0f, 1.0f / 3.0f, 1.0f},
                  {{1.0f / 3.0f, {10, 0}}, {2.0f / 3.0f, {20, 0}}, {0.0f, {0, 0}}, {1.0f, {30, 0}},
                   {-0.1f, {0, 0}}, {1.1f, {0, 0}}}},
        CurveCase{"LineEqual", CURVE_LINE, {{0, 0}, {10, 0}, {30, 0}}, false, {0.0f, 0.5f, 1.0f},
                  {{0.5f, {10, 0}}, {0.75f, {20, 0}}}},
        CurveCase{"CatmullFour", CURVE_CATMULL, {{0, 0}, {10, 0}, {20, 5}, {30, 0}}, true, {0.0f, 1.0f},
                  {{0.0f, {10, 0}}, {1.0f, {20, 5}}}},
        CurveCase{"CatmullThreeHasNoSegment", CURVE_CATMULL, {{0, 0}, {10, 0}, {20, 5}}, true, {0.0f},
                  {{0.0f, {0, 0}}, {0.5f, {0, 0}}, {1.0f, {0, 0}}}},
        CurveCase{"LineOnePointHasNoSegment", CURVE_LINE, {{4, 4}}, true, {0.0f}, {{0.0f, {0, 0}}}},
        CurveCase{"LineNoPoint", CURVE_LINE, {}, true, {0.0f}, {{0.5f, {0, 0}}}},
        CurveCase{"BezierTooFew", CURVE_BEZIER, {{0, 0}, {1, 1}, {2, 2}}, true, {0.0f}, {{0.5f, {0, 0}}}}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

TEST(CurveTest, BezierOfSevenPointsHasTwoSegmentsMeetingAtPointThree)
{
    auto curve = make(CURVE_BEZIER, kSeven);
    ASSERT_EQ(curve->getSegmentCount(), 2u);
    ASSERT_EQ(curve->getSegmentProgress().size(), 3u);
    const float boundary = curve->getSegmentProgress()[1];
    EXPECT_NEAR(boundary, 0.5f, 1e-6f); // the two halves mirror each other
    // The boundary belongs to both segments, so whichever one is chosen has to give the shared
    // point (10, 0).
    const Vector2 p = curve->pointAt(boundary);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_EQ(curve->pointAt(1.0f), Vector2(20, 0));
    // The ends are 20 apart, and the control polygon has six legs of 10, which gives the upper
    // limit of 60.
    EXPECT_GT(curve->getLength(), 20.0f); // between the straight line and the control polygon
    EXPECT_LT(curve->getLength(), 60.0f);
}

TEST(CurveTest, SavedCurveLoadsIntoAFreshCurveOfTheSameKind)
{
    auto curve = make(CURVE_BEZIER, kSeven);
    // Set so that the check after loading can show that the granularity travels with the saved
    // form. The curve is built again so that the saved table matches it.
    curve->setSegmentGranularity(7);
    curve->build();
    TiXmlElement saved("x");
    curve->saveState(&saved);
    // Saving also renames the element it is given, here from "x" to the name of the curve's kind.
    EXPECT_STREQ(saved.Value(), "bezier-curve");
    ASSERT_NE(saved.FirstChildElement("segment-progress"), nullptr);

    // Four points make a single Bezier segment, so the two segments and three table entries found
    // later must come from the saved form.
    const Vector2 placeholder[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    BezierCurve loaded(placeholder, 4);
    loaded.build();
    ASSERT_TRUE(loaded.loadState(&saved));
    EXPECT_EQ(loaded.getSegmentCount(), 2u);
    EXPECT_EQ(loaded.getSegmentGranularity(), 7u);
    EXPECT_EQ(loaded.getPoints().size(), kSeven.size());
    ASSERT_EQ(loaded.getSegmentProgress().size(), 3u);
    // The tolerance is wider than for a built table because the progress has passed through text.
    EXPECT_NEAR(loaded.getSegmentProgress()[1], curve->getSegmentProgress()[1], 5e-4f);
    // Comparing a second save as text also covers saved values that have no check of their own
    // above.
    TiXmlElement again("x");
    loaded.saveState(&again);
    TiXmlPrinter a, b;
    saved.Accept(&a);
    again.Accept(&b);
    EXPECT_STREQ(a.CStr(), b.CStr());
}

// Saved curves whose counts disagree are refused and read nothing outside
// their points (the run is under AddressSanitizer).
TEST(CurveTest, HostileSavedCurvesAreRefusedWithoutReadingOutOfBounds)
{
    const char* hostile[] = {
        // a table for nine segments over the placeholder points
        "<curve><num-segments>9</num-segments><segment-progress><progress>0</progress><progress>0.1</progress>"
        "<progress>0.2</progress><progress>0.3</progress><progress>0.4</progress><progress>0.5</progress>"
        "<progress>0.6</progress><progress>0.7</progress><progress>0.8</progress><progress>1</progress>"
        "</segment-progress></curve>",
        // the right count but a table that goes backwards
        "<curve><num-segments>3</num-segments><points><point>0 0</point><point>1 0</point><point>2 0</point>"
        "<point>3 0</point></points><segment-progress><progress>0</progress><progress>0.9</progress>"
        "<progress>0.2</progress><progress>1</progress></segment-progress></curve>",
        // a lying segment count with a short table
        "<curve><num-segments>4000000000</num-segments><segment-progress><progress>0</progress>"
        "</segment-progress></curve>",
        // points taken away under a table for three segments
        "<curve><points></points></curve>",
        // a point or a progress that is no number
        "<curve><num-segments>3</num-segments><points><point>0 0</point><point>1 nan</point><point>2 0</point>"
        "<point>3 0</point></points><segment-progress><progress>0</progress><progress>0.3</progress>"
        "<progress>0.6</progress><progress>1</progress></segment-progress></curve>",
        "<curve><num-segments>3</num-segments><points><point>0 0</point><point>1 0</point><point>2 0</point>"
        "<point>3 0</point></points><segment-progress><progress>0</progress><progress>x0.3</progress>"
        "<progress>0.6</progress><progress>1</progress></segment-progress></curve>",
        "<curve><num-segments>3</num-segments><points><point>0 0</point><point>1 x5</point><point>2 0</point>"
        "<point>3 0</point></points><segment-progress><progress>0</progress><progress>0.3</progress>"
        "<progress>0.6</progress><progress>1</progress></segment-progress></curve>",
    };
    const Vector2 placeholder[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const char* xml : hostile) {
        TiXmlDocument doc;
        doc.Parse(xml);
        // The curve starts valid with three segments, so the checks below show that a refused load
        // empties it instead of keeping its earlier state.
        LineSegmentCurve curve(placeholder, 4);
        curve.build();
        EXPECT_FALSE(curve.loadState(doc.RootElement())) << xml;
        EXPECT_EQ(curve.getSegmentCount(), 0u);
        // The values near the ends matter for the nine-segment table: 0.95 falls in its last
        // segment, which would need a ninth and tenth point where only four exist.
        for (float p : {0.0f, 0.05f, 0.5f, 0.95f, 1.0f})
            EXPECT_EQ(curve.pointAt(p), Vector2()) << xml;
    }
}

TEST(CurveTest, EmptyRangeGivesTheSegmentStart)
{
    // Segment 0 owns no progress at all (two equal entries).
    const char* xml = "<curve><num-segments>2</num-segments><points><point>2 0</point><point>5 0</point>"
                      "<point>9 0</point></points><segment-progress><progress>0</progress><progress>0</progress>"
                      "<progress>1</progress></segment-progress></curve>";
    TiXmlDocument doc;
    doc.Parse(xml);
    const Vector2 placeholder[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    LineSegmentCurve curve(placeholder, 4);
    curve.build();
    // Equal neighbouring entries are accepted; only a table that goes backwards is refused.
    ASSERT_TRUE(curve.loadState(doc.RootElement()));
    // Segment 0 spans progress 0 to 0, so a position within it cannot be found by dividing by its
    // width; its start point is given instead.
    EXPECT_EQ(curve.pointAt(0.0f), Vector2(2, 0));
    // Segment 1 owns the whole range, so 0.5 is halfway from x = 5 to x = 9, which is 7.
    EXPECT_EQ(curve.pointAt(0.5f), Vector2(7, 0));
}

} // namespace
