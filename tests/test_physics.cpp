// Physics objects and joints on the board fixture: bodies made where their
// sprites stand and moved, turned and reshaped with them, their places copied
// back each update; the once-only notice on overlapping the final position;
// the four joint kinds with their anchors and limits; joint records that go
// with their joints, so a scene built again registers its names again; the
// mouse joint made, moved (its body following) and let go, replaced by a
// second drag and forgotten when its body dies; the commands; saved objects
// given back before and after start; and data Box2D would abort on (shapes,
// joints, names) logged and mended instead.

#include "BoardFixture.h"

#include "MouseJointEffects.h"
#include "PhysicJointObject.h"
#include "PhysicManager.h"
#include "PhysicObject.h"

#include "EffectRegistry.h"
#include "LogManager.h"
#include "RollerBufferAppender.h"
#include "XmlReader.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace boardtest;
using qor::PhysicJointObject;
using qor::PhysicManager;
using qor::PhysicObject;

namespace {

// Builds one physics object definition in pixels. The extra elements come after the helper's own,
// so an element repeated there is the second of its name; std::to_string writes six decimals, so
// 64 goes out as 64.000000.
std::string physic(const std::string& id, float x, float y, float w, float h, const std::string& extra = "")
{
    return "<physic-object><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><position>" + std::to_string(x) + " " +
           std::to_string(y) + "</position><size>" + std::to_string(w) + " " + std::to_string(h) +
           "</size><layer>2</layer>" + extra + "</physic-object>";
}

// Object type 1 is Box2D's dynamic body, as the first test checks. The density gives the body its
// mass: a 64 x 64 object is 2 x 2 metres and weighs 4 at density 1. Objects defined without this
// text serve as static walls, tables and grounds.
std::string dynamicBody(const std::string& extra = "")
{
    return "<object-type>1</object-type><density>1</density><friction>0.5</friction>" + extra;
}

// An item pairs with the scene object of the same id. It starts in state 0 so that a notification
// shows as a change to 1; the events text goes inside the item as it stands.
std::string plainItem(const std::string& id, const std::string& events = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><state>0</state>" + events + "</item>";
}

// Reads the first fixture without checking it, so the body must have one and it must be a polygon.
// The vertices are copied out, which keeps the result valid after the object rebuilds its fixture.
std::vector<b2Vec2> polygonOf(const b2Body* body)
{
    const auto* shape = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
    return std::vector<b2Vec2>(shape->m_vertices, shape->m_vertices + shape->m_count);
}

// Looks for a corner anywhere in the list, because Box2D builds a hull from the given points and
// may store them in another order. The tolerance is in metres: 1e-5 is about 0.0003 pixels.
bool holds(const std::vector<b2Vec2>& points, float x, float y)
{
    for (const b2Vec2& p : points)
        if (std::fabs(p.x - x) < 1e-5f && std::fabs(p.y - y) < 1e-5f)
            return true;
    return false;
}

// Sets up the board with one sprite, the physics callbacks, the mouse joint effects and the
// elements a scene may use. Box2D results are compared in metres and sprite results in pixels, at
// 32 pixels to the metre.
class PhysicsTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        textures = {"TEX_grid"};
        sprites = {{"SPR_grid", "TEX_grid"}};
        registerCallbacks({PhysicObject::callbacks()});
        registerEffects({MouseJointEffects::effects()});
        registerBoard<PhysicObject>(PhysicObject::kElementName);
        // All four joint elements create the same class, which tells the kind from the element's
        // name. A joint element of another name gets an object but no b2Joint, as the joint-spring
        // case shows.
        for (const char* name : {"joint-distance", "joint-revolute", "joint-prismatic", "joint-pulley"})
            registerBoard<PhysicJointObject>(name);
        // Cleared last, so that the counts the tests take with logged() hold only lines written
        // after the set-up.
        qor::LogManager::instance()->getBufferAppender()->clear();
    }
    // The manager is destroyed after the base fixture has finished, since objects released there
    // may still have bodies and joints in its worlds. The next call of instance() makes a new one,
    // so no world or joint record passes from one test to the next.
    void TearDown() override
    {
        BoardFixture::TearDown();
        PhysicManager::destroyInstance();
    }

    // Looks the object up anew at each call. Tests that rebuild or restore the scene rely on this,
    // because a pointer kept from before would belong to the old object.
    PhysicObject* body(const char* id) const { return board<PhysicObject>(id); }
    PhysicJointObject* joint(const char* id) const { return board<PhysicJointObject>(id); }
    // Asks for the instance each time instead of keeping it, since TearDown and the saved game
    // test destroy it.
    static PhysicManager* physics() { return PhysicManager::instance(); }

    // Plays an effect on the subject directly, without going through the adventure's events. For
    // the create effect the parameter is the id of the ground object. The const_cast only fits the
    // literal to a char* parameter, so an effect must not write through it.
    void play(const char* effect, const char* subject, const char* parameter = "")
    {
        EffectRegistry::instance()->playEffect2(effect, subject, object(subject), const_cast<char*>(parameter), 2);
    }
    // Sets the place the platform reports for the pointer, in pixels, and sends no move event. The
    // mouse joint effects read it when they are played, so it has to be set before play().
    void pointerAt(float x, float y)
    {
        platform.mouseX = x;
        platform.mouseY = y;
    }
};

// ---- mirroring ------------------------------------------------------------------------

TEST_F(PhysicsTest, BodiesFollowTheirSpritesAndTheSpritesTheirBodies)
{
    // The box names no world and the other object does, which covers both ways a world is chosen.
    // The box stands at (64, 96), so its body belongs at (2, 3) metres.
    defineScene("", physic("ph_box", 64, 96, 64, 32, dynamicBody()) +
                        physic("ph_free", 0, 0, 10, 10, "<physic-world-id>elsewhere</physic-world-id>"));
    startBoard();
    step();
    PhysicObject* box = body("ph_box");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getBody(), nullptr);
    // Named after its scene; the one that names its world lives there.
    EXPECT_EQ(box->getWorldId(), kEngineScene);
    EXPECT_EQ(box->getWorld(), physics()->getWorld(kEngineScene));
    EXPECT_EQ(body("ph_free")->getWorld(), physics()->getWorld("elsewhere"));
    EXPECT_EQ(box->getBody()->GetType(), b2_dynamicBody);
    // The user data holds the address of the object, which is the way back from a b2Body to its
    // PhysicObject.
    EXPECT_EQ(box->getBody()->GetUserData().pointer, reinterpret_cast<uintptr_t>(box));
    EXPECT_FLOAT_EQ(box->getBody()->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(box->getBody()->GetPosition().y, 3.0f);

    // The unit square becomes the quad around the hotspot, in metres.
    std::vector<b2Vec2> points = polygonOf(box->getBody());
    // A 64 x 32 object is 2 x 1 metres, and with the hotspot in the middle it reaches 1 to each
    // side and 0.5 up and down. The count is asserted first so that a missing or extra corner is
    // reported on its own.
    ASSERT_EQ(points.size(), 4u);
    for (const auto& [x, y] : {std::pair{-1.0f, -0.5f}, {1.0f, -0.5f}, {1.0f, 0.5f}, {-1.0f, 0.5f}})
        EXPECT_TRUE(holds(points, x, y)) << x << " " << y;

    // The setters pass the new place to the body at once, with no update between: 320 / 32 = 10.
    // The angle is in radians on both sides and is not scaled.
    box->setPosition(320.0f, 96.0f);
    box->setRotation(0.5f);
    EXPECT_FLOAT_EQ(box->getBody()->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(box->getBody()->GetPosition().y, 3.0f);
    EXPECT_FLOAT_EQ(box->getBody()->GetAngle(), 0.5f);
    // The update copies the body's place back into the sprite. Had the setters changed the sprite
    // alone, this step would put the old place back.
    step();
    EXPECT_FLOAT_EQ(box->getX(), 320.0f);
    EXPECT_FLOAT_EQ(box->getY(), 96.0f);

    // The body moved on its own comes back into the sprite.
    box->getBody()->SetTransform(b2Vec2(4.0f, 5.0f), 0.25f);
    // The other direction: 4 x 32 = 128 and 5 x 32 = 160. Without the copy the sprite would stay
    // at (320, 96) while its body was elsewhere.
    step();
    EXPECT_FLOAT_EQ(box->getX(), 128.0f);
    EXPECT_FLOAT_EQ(box->getY(), 160.0f);
    EXPECT_FLOAT_EQ(box->getRotation(), 0.25f);

    // Hotspot, size and flips rebuild the one fixture.
    box->setHotspot(0.0f, 0.0f);
    // With the hotspot at the top left corner the quad runs from (0, 0) to (2, 1) instead of
    // around the origin. The points are read again because the earlier copy describes the replaced
    // fixture.
    points = polygonOf(box->getBody());
    EXPECT_TRUE(holds(points, 2.0f, 1.0f));
    EXPECT_TRUE(holds(points, 0.0f, 0.0f));
    // The flip mirrors the corners about the body origin, so x = 2 becomes -2 and y stays.
    // Flipping back has to restore the first shape, which shows that flips do not build up.
    box->setFlipHorizontal(true);
    EXPECT_TRUE(holds(polygonOf(box->getBody()), -2.0f, 1.0f));
    box->setFlipHorizontal(false);
    EXPECT_TRUE(holds(polygonOf(box->getBody()), 2.0f, 1.0f));
    // 32 pixels are one metre, so the far corner moves from (2, 1) to (1, 1).
    box->setSize(32.0f, 32.0f);
    EXPECT_TRUE(holds(polygonOf(box->getBody()), 1.0f, 1.0f));
    // A rebuild must remove the old fixture before adding the new one. Otherwise every setter call
    // would leave another shape on the body, adding to its mass and its contacts.
    EXPECT_EQ(box->getBody()->GetFixtureList()->GetNext(), nullptr);
}

// Without a collision polygon the box, and the circle, are centred at the
// quad's centre mirrored about the body origin, as the puzzles were laid
// out; a circle takes the hotspot (0.5, 0.5) at load.
TEST_F(PhysicsTest, BoxAndCircleCentresAndSizes)
{
    // The ball is given a hotspot of (0, 1) and a scale of (2, 1) on purpose: the hotspot must be
    // overridden at load, and the scaled size of 128 x 32 shows which side decides the radius.
    defineScene("", physic("ph_box", 100, 100, 64, 32, dynamicBody("<hotspot>0 0</hotspot>")) +
                        physic("ph_ball", 200, 100, 64, 32,
                               dynamicBody("<shape-type>1</shape-type><hotspot>0 1</hotspot><scale>2 1</scale>")));
    startBoard();
    step();
    PhysicObject* box = body("ph_box");
    // An object starts with the unit square as its polygon, so the polygon has to be emptied for
    // createFixtures to take the box branch.
    box->setCollisionPolygon({});
    box->createFixtures();
    std::vector<b2Vec2> points = polygonOf(box->getBody());
    // Hotspot (0, 0): centre (-1, -0.5), half extents (1, 0.5).
    EXPECT_TRUE(holds(points, -2.0f, -1.0f));
    // The polygon branch would place this quad from (0, 0) to (2, 1). The box branch mirrors its
    // centre from (1, 0.5) to (-1, -0.5), so the corners lie at (-2, -1) and (0, 0).
    EXPECT_TRUE(holds(points, 0.0f, 0.0f));

    PhysicObject* ball = body("ph_ball");
    EXPECT_FLOAT_EQ(ball->getHotspotX(), 0.5f);
    EXPECT_FLOAT_EQ(ball->getHotspotY(), 0.5f);
    const auto* circle = static_cast<const b2CircleShape*>(ball->getBody()->GetFixtureList()->GetShape());
    // GetType belongs to the base shape and may be asked whatever the shape is. It is asserted
    // before the radius and centre are read, since those are valid only for a circle.
    ASSERT_EQ(circle->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(circle->m_radius, 2.0f); // half of 128 wide, over 32
    // The centre hotspot leaves no offset between the quad's centre and the body origin, so the
    // circle sits on the body. With the hotspot of the definition it would lie off to one side.
    EXPECT_FLOAT_EQ(circle->m_p.x, 0.0f);
    EXPECT_FLOAT_EQ(circle->m_p.y, 0.0f);
}

// ---- notification ---------------------------------------------------------------------

TEST_F(PhysicsTest, NotifiesOnceOnTheFirstOverlapAndAgainOnlyWhenRearmed)
{
    // The notification needs both ids: ph_goal is the place to reach and ph_done the item whose
    // state becomes 1. The goal is a plain sprite, so the overlap is that of two board objects and
    // needs no second body.
    defineScene(plainItem("ph_box") + plainItem("ph_goal") + plainItem("ph_done"),
                physic("ph_box", 100, 100, 40, 40,
                       dynamicBody("<notify-item>ph_done</notify-item><final-position-item>ph_goal</final-position-item>")) +
                    "<sprite><id>ph_goal</id><sprite-id>SPR_grid</sprite-id><position>300 100</position>"
                    "<size>40 40</size></sprite>");
    startBoard();
    step();
    PhysicObject* box = body("ph_box");
    EXPECT_EQ(item("ph_done")->getState(), 0);
    // The box now spans 240 to 280 and the goal 280 to 320. One pixel further, at 261, the box
    // ends at 281 and the overlap is real.
    box->setPosition(260.0f, 100.0f); // edges touch: no overlap
    step();
    EXPECT_EQ(item("ph_done")->getState(), 0);
    box->setPosition(261.0f, 100.0f);
    step();
    EXPECT_EQ(item("ph_done")->getState(), 1);
    EXPECT_TRUE(box->isNotified());

    // The state is put back by hand, because a second notification would otherwise leave no trace:
    // it would only set 1 again. The box then leaves the goal and returns to give it the chance.
    item("ph_done")->setState(0);
    box->setPosition(100.0f, 100.0f);
    step();
    box->setPosition(300.0f, 100.0f);
    step();
    EXPECT_EQ(item("ph_done")->getState(), 0) << "a second overlap notified again";

    // The 0 clears the object's notified flag. The box still lies on the goal and is not moved, so
    // the next update alone notifies: the overlap is tested at each update, not on entering.
    callback("ActionFlowerPickSetNotified", "ph_box 0");
    step();
    EXPECT_EQ(item("ph_done")->getState(), 1);
}

TEST_F(PhysicsTest, OneNotifyIdAloneNeverNotifies)
{
    // The box stands exactly on ph_goal, so the missing final-position-item is the one thing that
    // can hold the notification back.
    defineScene(plainItem("ph_box") + plainItem("ph_goal") + plainItem("ph_done"),
                physic("ph_box", 300, 100, 40, 40, "<notify-item>ph_done</notify-item>") +
                    "<sprite><id>ph_goal</id><sprite-id>SPR_grid</sprite-id><position>300 100</position>"
                    "<size>40 40</size></sprite>");
    startBoard();
    step(3);
    EXPECT_EQ(item("ph_done")->getState(), 0);
    EXPECT_FALSE(body("ph_box")->isNotified());
}

// ---- joints ---------------------------------------------------------------------------

TEST_F(PhysicsTest, TheFourJointKindsGetTheirAnchorsAndLimits)
{
    // ph_b lies 64 pixels, or 2 metres, below ph_a, and ph_c lies lower still. All are 64 x 64, so
    // half an object is 1 metre, which keeps the anchors below easy to work out.
    const std::string bodies = physic("ph_a", 100, 100, 64, 64, dynamicBody()) +
                               physic("ph_b", 100, 164, 64, 64, dynamicBody()) +
                               physic("ph_c", 100, 200, 64, 64, dynamicBody());
    // The joints come first: each starts the bodies it needs itself.
    defineScene("", "<joint-distance><id>j_measured</id><joint-name>measured</joint-name><body1>ph_a</body1>"
                        "<body2>ph_b</body2><length>-1</length><body1-hotspot>0.5 0.5</body1-hotspot>"
                        "<body2-hotspot>0 0</body2-hotspot><frequency>0</frequency></joint-distance>"
                        "<joint-distance><id>j_zero</id><joint-name>zero</joint-name><body1>ph_a</body1>"
                        "<body2>ph_b</body2><length>0</length></joint-distance>"
                        "<joint-revolute><id>j_hinge</id><joint-name>hinge</joint-name><body1>ph_a</body1>"
                        "<body2>ph_b</body2><pivot-point>100 132</pivot-point><lower-angle>-45</lower-angle>"
                        "<upper-angle>45</upper-angle><enable-limit>1</enable-limit>"
                        "<collide-connected>1</collide-connected></joint-revolute>"
                        "<joint-prismatic><id>j_slide</id><joint-name>slide</joint-name><body1>ph_a</body1>"
                        "<body2>ph_b</body2><pivot-point>100 100</pivot-point><world-axis>0 1</world-axis>"
                        "<lower-translation>-32</lower-translation><upper-translation>64</upper-translation>"
                        "</joint-prismatic>"
                        "<joint-pulley><id>j_rope</id><joint-name>rope</joint-name><body1>ph_c</body1>"
                        "<body2>ph_b</body2><body1-hotspot>0.5 0</body1-hotspot><body2-hotspot>0.5 0.5</body2-hotspot>"
                        "<ground-anchor1>100 0</ground-anchor1><ground-anchor2>200 0</ground-anchor2>"
                        "<ratio>2</ratio></joint-pulley>" +
                        bodies);
    startBoard();
    step();
    auto* measured = static_cast<b2DistanceJoint*>(joint("j_measured")->getJoint());
    ASSERT_NE(measured, nullptr);
    // A negative length asks for the measured one. It is the distance between the two bodies, 64 /
    // 32 = 2, and not between the anchors: those are 1 metre apart in x and 3 in y, which would
    // give about 3.16.
    EXPECT_FLOAT_EQ(measured->GetLength(), 2.0f);
    EXPECT_FLOAT_EQ(measured->GetLocalAnchorA().x, 0.0f);
    // Hotspot (0.5, 0.5) is the middle of the first body. For the second, (0, 0) gives (1, 1),
    // because a distance joint takes the anchor as the body's centre less the hotspot: (0.5 - 0) x
    // 64 / 32 = 1.
    EXPECT_FLOAT_EQ(measured->GetLocalAnchorB().x, 1.0f);
    EXPECT_FLOAT_EQ(measured->GetLocalAnchorB().y, 1.0f);
    auto* zero = static_cast<b2DistanceJoint*>(joint("j_zero")->getJoint());
    ASSERT_NE(zero, nullptr);
    // Box2D raises a length of 0 to a small minimum, so the test asks for less than 0.01 and not
    // for 0. A result of 2 would mean that 0 had been taken as a request to measure.
    EXPECT_LT(zero->GetLength(), 0.01f) << "a length of 0 is not the measured one";

    auto* hinge = static_cast<b2RevoluteJoint*>(joint("j_hinge")->getJoint());
    ASSERT_NE(hinge, nullptr);
    // Angles are in degrees in the definition and in radians in Box2D: 45 degrees is a quarter of
    // pi, 0.785398.
    EXPECT_NEAR(hinge->GetLowerLimit(), -0.785398f, 1e-5f);
    EXPECT_NEAR(hinge->GetUpperLimit(), 0.785398f, 1e-5f);
    EXPECT_TRUE(hinge->IsLimitEnabled());
    // The definition sets collide-connected to 1, yet the built joint reports false. The element
    // does not reach a revolute joint, and existing scenes get this behaviour.
    EXPECT_FALSE(hinge->GetCollideConnected());
    // The pivot is a point of the scene in pixels, not relative to a body, so only the scale
    // applies: 132 / 32 = 4.125.
    EXPECT_FLOAT_EQ(hinge->GetAnchorA().y, 132.0f / 32.0f);

    auto* slide = static_cast<b2PrismaticJoint*>(joint("j_slide")->getJoint());
    ASSERT_NE(slide, nullptr);
    // Translations are pixels in the definition: -32 becomes -1 metre and 64 becomes 2.
    EXPECT_FLOAT_EQ(slide->GetLowerLimit(), -1.0f);
    EXPECT_FLOAT_EQ(slide->GetUpperLimit(), 2.0f);
    // The axis is given in world terms and Box2D stores it in the first body's. The two agree here
    // because ph_a is not rotated.
    EXPECT_FLOAT_EQ(slide->GetLocalAxisA().y, 1.0f);

    auto* rope = static_cast<b2PulleyJoint*>(joint("j_rope")->getJoint());
    ASSERT_NE(rope, nullptr);
    // Hotspot (0.5, 0) of the 64 x 64 object at (100, 200): (100, 168).
    EXPECT_FLOAT_EQ(rope->GetAnchorA().x, 3.125f);
    // A pulley counts the hotspot from the top left corner: 200 + (0 - 0.5) x 64 = 168, and 168 /
    // 32 = 5.25. The distance joint above uses the opposite sign, so the two anchor rules must not
    // be merged.
    EXPECT_FLOAT_EQ(rope->GetAnchorA().y, 5.25f);
    EXPECT_FLOAT_EQ(rope->GetRatio(), 2.0f);
    EXPECT_FLOAT_EQ(rope->GetGroundAnchorB().x, 200.0f / 32.0f);

    // Records are found by joint-name and not by the object's id, which is why the scene gives the
    // two different spellings.
    for (const char* name : {"measured", "zero", "hinge", "slide", "rope"})
        EXPECT_NE(physics()->findJoint(name), nullptr) << name;
    // The record keeps the body ids in the order of the definition, so body1 stays ph_c although
    // ph_b is listed before it in the scene.
    EXPECT_EQ(physics()->findJoint("rope")->body1Id, "ph_c");
}

// Saving a revolute joint writes its kind's values in order; they come back.
TEST_F(PhysicsTest, AJointSavesItsKindsValuesAndReadsThemBack)
{
    defineScene("", physic("ph_a", 100, 100, 64, 64, dynamicBody()) + physic("ph_b", 200, 100, 64, 64, dynamicBody()) +
                        "<joint-revolute><id>j_hinge</id><joint-name>hinge</joint-name><body1>ph_a</body1>"
                        "<body2>ph_b</body2><pivot-point>150 100</pivot-point><lower-angle>-30</lower-angle>"
                        "<upper-angle>60.1234</upper-angle><enable-motor>1</enable-motor></joint-revolute>");
    startBoard();
    step();
    TiXmlElement saved = save(joint("j_hinge"));
    EXPECT_STREQ(saved.Value(), "joint-revolute");
    std::vector<std::string> names;
    // Starts at joint-name, which skips what the base object writes ahead of it, and then takes
    // every later sibling. An element added to the saved form after that point therefore shows up
    // in the comparison.
    for (const TiXmlElement* e = saved.FirstChildElement("joint-name"); e != nullptr; e = e->NextSiblingElement())
        names.push_back(e->Value());
    // Just the values of a revolute joint are expected, in this order. Those the scene left out,
    // such as enable-limit and motor-speed, are written too; a length or a ratio would belong to
    // another kind.
    const std::vector<std::string> expected = {"joint-name", "body1", "body2", "pivot-point", "lower-angle",
                                               "upper-angle", "enable-limit", "max-motor-torque", "motor-speed",
                                               "enable-motor"};
    EXPECT_EQ(names, expected);
    // Numbers are saved with three decimals, so 60.1234 loses its last digit. The copy is compared
    // with 60.123 for that reason.
    EXPECT_STREQ(saved.FirstChildElement("upper-angle")->GetText(), "60.123");

    // The copy is loaded but never started, so it builds no Box2D joint and registers no name.
    // Started, it would compete with j_hinge for the name hinge.
    PhysicJointObject copy;
    copy.load(&saved);
    EXPECT_FLOAT_EQ(copy.getParameters().upperAngle, 60.123f);
    EXPECT_TRUE(copy.getParameters().enableMotor);
    EXPECT_EQ(copy.getJointName(), "hinge");

    // Given to the started joint (a restored game), the saved definition is
    // built again under the same name, not refused as taken.
    saved.FirstChildElement("upper-angle")->FirstChild()->SetValue("50.000");
    loadSaved({saved}, {});
    step();
    // The joint is fetched again after the restore, since the saved definition is built as a new
    // b2Joint.
    auto* hinge = static_cast<b2RevoluteJoint*>(joint("j_hinge")->getJoint());
    ASSERT_NE(hinge, nullptr);
    // 50 degrees times pi / 180 is about 0.872665. The edited value differs from the saved 60.123,
    // so the check fails if the old joint was simply kept.
    EXPECT_NEAR(hinge->GetUpperLimit(), 50.0f * 0.017453292f, 1e-5f);
    // One record and not two: the old joint's entry has to go before the new one registers, or the
    // new one would be refused as a duplicate.
    EXPECT_EQ(physics()->jointCount(), 1u);
    EXPECT_EQ(logged("name is taken"), 0);
}

// Records go with their joints: deleting a body takes its joint's record
// along, a scene built again registers its names again, and unnamed joints
// get names of their own.
TEST_F(PhysicsTest, JointRecordsGoWithTheirJointsAndUnnamedJointsGetNames)
{
    // One joint is named and two are not. Both unnamed ones join the same pair of bodies, so
    // nothing but a generated name can tell their records apart.
    const std::string scene = physic("ph_a", 100, 100, 64, 64, dynamicBody()) +
                              physic("ph_b", 200, 100, 64, 64, dynamicBody()) +
                              "<joint-distance><id>j_named</id><joint-name>tie</joint-name><body1>ph_a</body1>"
                              "<body2>ph_b</body2></joint-distance>"
                              "<joint-distance><id>j_first</id><body1>ph_a</body1><body2>ph_b</body2></joint-distance>"
                              "<joint-distance><id>j_second</id><body1>ph_a</body1><body2>ph_b</body2></joint-distance>";
    defineScene("", scene);
    startBoard();
    step();
    ASSERT_NE(joint("j_first")->getJoint(), nullptr);
    ASSERT_NE(joint("j_second")->getJoint(), nullptr);
    // If both were registered under the same empty name, the second would be refused as taken and
    // would have no joint.
    EXPECT_NE(joint("j_first")->getRegisteredName(), joint("j_second")->getRegisteredName());
    EXPECT_EQ(physics()->jointCount(), 3u);

    // The scene built again (a reload, a restored game): same names, no refusal.
    stopBoard();
    // Stopping the board must empty the records as well as the worlds. A leftover entry for tie
    // would make the second start refuse the same definition.
    EXPECT_EQ(physics()->jointCount(), 0u);
    startBoard();
    step();
    EXPECT_EQ(physics()->jointCount(), 3u);
    EXPECT_NE(joint("j_named")->getJoint(), nullptr);
    EXPECT_EQ(logged("name is taken"), 0);

    // A body deleted: its joints die with it and their records with them.
    qor::SceneManager::instance()->findById(kEngineScene)->removeObjectByIdLater("ph_b");
    step(); // the scene deletes what it let go at its update
    // Box2D destroys the joints of a body together with it. All three joints hang on ph_b, so none
    // may remain on record.
    EXPECT_EQ(physics()->jointCount(), 0u);
    // The joint object itself is still in the scene. It must have dropped its pointer, or it would
    // hold a joint Box2D has already freed.
    EXPECT_EQ(joint("j_named")->getJoint(), nullptr);
}

// ---- the mouse joint ------------------------------------------------------------------

TEST_F(PhysicsTest, TheMouseJointIsMadeMovesItsBodyAndIsLetGo)
{
    defineScene(plainItem("ph_box") + plainItem("ph_ground"),
                physic("ph_box", 320, 320, 64, 64, "<object-type>1</object-type><density>2</density>") +
                    physic("ph_ground", 512, 700, 1024, 20));
    startBoard();
    step();
    b2Body* box = body("ph_box")->getBody();
    pointerAt(330.0f, 310.0f); // grabbed 10 right of and 10 above the centre
    // The subject is the body to drag and the parameter names the ground body, which the mouse
    // joint needs as its first end.
    play(MouseJointEffects::kCreate, "ph_box", "ph_ground");
    b2MouseJoint* mouse = physics()->getMouseJoint();
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->GetBodyB(), box);
    EXPECT_EQ(mouse->GetBodyA(), body("ph_ground")->getBody());
    // The force limit grows with the mass, so heavy and light objects follow the pointer alike:
    // here 1000 x 8 = 8000.
    EXPECT_FLOAT_EQ(mouse->GetMaxForce(), 1000.0f * box->GetMass());
    EXPECT_FLOAT_EQ(box->GetMass(), 8.0f); // 2 x 2 metres at density 2
    EXPECT_FLOAT_EQ(mouse->GetTarget().x, 330.0f / 32.0f);
    // A stiffness of 0 would make the joint rigid instead of springy. It has to be worked out from
    // the bodies' masses, so the bodies must have their fixtures before the joint is made.
    EXPECT_GT(mouse->GetStiffness(), 0.0f);
    EXPECT_EQ(physics()->findJoint(PhysicManager::kMouseJointName)->body2Id, "ph_box");

    pointerAt(330.0f, 64.0f);
    play(MouseJointEffects::kUpdate, "ph_box");
    // The update effect moves the target at once, 64 / 32 = 2, while the sprite follows only with
    // the next step.
    EXPECT_FLOAT_EQ(mouse->GetTarget().y, 2.0f);
    // A single update brings the object exactly to its place. The comparisons below are exact for
    // that reason; they would not hold for a body still on its way to the target.
    step();
    // The grabbed point is under the pointer: the centre 10 left and 10 below.
    EXPECT_FLOAT_EQ(body("ph_box")->getX(), 320.0f);
    EXPECT_FLOAT_EQ(body("ph_box")->getY(), 74.0f);

    // A second drag replaces the first instead of failing on its name.
    pointerAt(400.0f, 100.0f);
    // The first joint is destroyed here, so the local pointer to it must not be used any more and
    // the manager is asked again below.
    play(MouseJointEffects::kCreate, "ph_box", "ph_ground");
    ASSERT_NE(physics()->getMouseJoint(), nullptr);
    EXPECT_FLOAT_EQ(physics()->getMouseJoint()->GetTarget().x, 12.5f) << "the first drag's joint stayed";
    EXPECT_EQ(physics()->jointCount(), 1u);
    EXPECT_EQ(logged("registered already"), 0);

    play(MouseJointEffects::kDelete, "ph_box");
    EXPECT_EQ(physics()->getMouseJoint(), nullptr);
    // Deleting again and updating with no joint at hand must both do nothing. A release or a move
    // can arrive when no drag is going on.
    play(MouseJointEffects::kDelete, "ph_box");
    play(MouseJointEffects::kUpdate, "ph_box");
    EXPECT_EQ(physics()->jointCount(), 0u);
    // Letting go must leave the dragged body enabled, or it would no longer take part in
    // collisions.
    EXPECT_TRUE(box->IsEnabled());
}

// A mouse joint whose body died is forgotten with it: no later release
// destroys it a second time (the sanitizer would see that).
TEST_F(PhysicsTest, AMouseJointDiesWithItsBody)
{
    // The dragged objects are no items: an item outliving its object is
    // not this test's matter.
    defineScene(plainItem("ph_ground"),
                physic("ph_box", 320, 320, 64, 64, dynamicBody()) + physic("ph_ground", 512, 700, 1024, 20) +
                    physic("ph_other", 600, 320, 64, 64, dynamicBody()));
    startBoard();
    step();
    play(MouseJointEffects::kCreate, "ph_box", "ph_ground");
    ASSERT_NE(physics()->getMouseJoint(), nullptr);
    qor::SceneManager::instance()->findById(kEngineScene)->removeObjectByIdLater("ph_box");
    step();
    // The manager keeps its own pointer to the mouse joint, and Box2D frees the joint along with
    // the body. The pointer therefore has to be cleared when the body dies, before anything else
    // asks for it.
    EXPECT_EQ(physics()->getMouseJoint(), nullptr);
    physics()->destroyMouseJoint();
    // A new drag shows that the name of the mouse joint became free too, and not just the pointer.
    play(MouseJointEffects::kCreate, "ph_other", "ph_ground");
    EXPECT_NE(physics()->getMouseJoint(), nullptr);
    play(MouseJointEffects::kDelete, "ph_other");
    EXPECT_EQ(physics()->jointCount(), 0u);
}

// The player's drag through the adventure's events: press on the block
// makes the joint, moves over the table move it, release lets go.
TEST_F(PhysicsTest, APressMoveAndReleaseDragTheObject)
{
    // Every effect has ph_box as its subject, also when an event of the table plays it. The create
    // effect alone takes a parameter, the ground.
    auto playOn = [](const char* effect, const char* parameter = "") {
        return std::string("<playEffect><itemId>ph_box</itemId><effectId>") + effect + "</effectId><parameters>" +
               parameter + "</parameters></playEffect>";
    };
    // The press is heard by the block, and the moves and the release by the table. The drag thus
    // goes on when the pointer gets ahead of the block.
    const std::string items =
        plainItem("ph_box", "<gameEvents><itemMouseClick><itemId>ph_box</itemId><gameActions>" +
                                playOn(MouseJointEffects::kCreate, "ph_table") +
                                "</gameActions></itemMouseClick></gameEvents>") +
        plainItem("ph_table", "<gameEvents><itemMouseOver><itemId>ph_table</itemId><gameActions>" +
                                  playOn(MouseJointEffects::kUpdate) +
                                  "</gameActions></itemMouseOver><itemMouseRelease><itemId>ph_table</itemId>"
                                  "<gameActions>" +
                                  playOn(MouseJointEffects::kDelete) +
                                  "</gameActions></itemMouseRelease></gameEvents>");
    // The table is 1024 x 768 around (512, 384), so it covers 0 to 1024 and 0 to 768, and every
    // point used below lies on it. It has no object type and serves as the fixed ground of the
    // joint.
    defineScene(items, physic("ph_table", 512, 384, 1024, 768, "<layer>9</layer>") +
                           physic("ph_box", 200, 200, 60, 60, dynamicBody("<layer>1</layer>")));
    startBoard();
    step();
    // Pressed at the block's very centre, so the grabbed point has no offset and the block's x
    // must equal the pointer's x later on.
    press(200.0f, 200.0f);
    step();
    ASSERT_NE(physics()->getMouseJoint(), nullptr);
    // Twenty moves of 10 pixels arrive before a single update. The last one decides, so the block
    // ends at 400 and does not lag behind.
    for (int x = 210; x <= 400; x += 10)
        move(static_cast<float>(x), 200.0f);
    step();
    EXPECT_FLOAT_EQ(body("ph_box")->getX(), 400.0f);
    release(400.0f, 200.0f);
    step();
    EXPECT_EQ(physics()->getMouseJoint(), nullptr);
    // The table still hears this move and plays the update effect, which finds no joint and leaves
    // the block alone.
    move(500.0f, 200.0f);
    step();
    EXPECT_FLOAT_EQ(body("ph_box")->getX(), 400.0f) << "the block followed the pointer after the release";
}

// ---- commands -------------------------------------------------------------------------

TEST_F(PhysicsTest, CommandsStopWakeAndPutToSleep)
{
    // ph_box is dynamic, ph_wall static, and ph_text no physics object at all, which gives one of
    // each case the commands can meet.
    defineScene(plainItem("ph_box") + plainItem("ph_wall") + plainItem("ph_text"),
                physic("ph_box", 100, 100, 64, 64, dynamicBody()) + physic("ph_wall", 300, 100, 64, 64) +
                    "<sprite><id>ph_text</id><sprite-id>SPR_grid</sprite-id><position>0 0</position></sprite>");
    startBoard();
    step();
    b2Body* box = body("ph_box")->getBody();
    box->SetLinearVelocity(b2Vec2(3.0f, 4.0f));
    box->SetAngularVelocity(2.0f);
    // The velocities are checked with no step between, so the command itself has to clear them.
    callback("ActionPhysicsRemoveObjectForces", "ph_box");
    EXPECT_FLOAT_EQ(box->GetLinearVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(box->GetAngularVelocity(), 0.0f);

    callback("ActionPhysicsSetActiveObject", "ph_box 0");
    // The second word is the flag: 0 puts the body to sleep, and no word at all wakes it.
    EXPECT_FALSE(box->IsAwake());
    callback("ActionPhysicsSetActiveObject", "ph_box");
    EXPECT_TRUE(box->IsAwake());
    box->SetAwake(false);
    callback("ActionPhysicsSetActiveObject", "ph_box maybe"); // not a flag: wakes, logged
    EXPECT_TRUE(box->IsAwake());
    EXPECT_EQ(logged("ActionPhysicsSetActiveObject", "maybe"), 1);

    // A static body is left alone; ids of no physics object are logged.
    callback("ActionPhysicsRemoveObjectForces", "ph_wall");
    callback("ActionPhysicsRemoveObjectForces", "ph_text");
    callback("ActionPhysicsSetActiveObject", "nowhere 1");
    EXPECT_EQ(logged("ActionPhysicsRemoveObjectForces", "ph_text"), 1);
    EXPECT_EQ(logged("ActionPhysicsSetActiveObject", "nowhere"), 1);
}

// ---- saved games ----------------------------------------------------------------------

TEST_F(PhysicsTest, ASavedObjectComesBackBeforeAndAfterStart)
{
    // Both orders run within one test, so each turn has to clean up what TearDown would otherwise
    // remove. The trace tells which order a failure belongs to.
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        defineScene("", physic("ph_box", 100, 100, 64, 32, dynamicBody("<fixed-rotation>1</fixed-rotation>")));
        startBoard();
        step();
        // Place and scale are changed away from the definition before saving. If the restore did
        // nothing, the rebuilt scene would show (100, 100) and scale 1.
        body("ph_box")->setPosition(256.0f, 128.0f);
        body("ph_box")->setScale(2.0f, 1.0f);
        const TiXmlElement saved = save(body("ph_box"));
        EXPECT_STREQ(saved.Value(), "physic-object");
        // The definition names no world. The saved one states the world the object actually lived
        // in, which is named after the scene.
        EXPECT_STREQ(saved.FirstChildElement("physic-world-id")->GetText(), kEngineScene);
        EXPECT_STREQ(saved.FirstChildElement("fixed-rotation")->GetText(), "1");
        EXPECT_STREQ(saved.FirstChildElement("density")->GetText(), "1.000");

        restore({saved}, {}, order);
        step();
        // The object is looked up after the restore, since a pointer from before it may belong to
        // an object that is gone.
        PhysicObject* box = body("ph_box");
        EXPECT_FLOAT_EQ(box->getX(), 256.0f);
        EXPECT_FLOAT_EQ(box->getBody()->GetPosition().x, 8.0f);
        EXPECT_TRUE(box->getBody()->IsFixedRotation());
        // The scaled object is 128 x 32 pixels, or 4 x 1 metres, so its corner lies at (2, 0.5).
        // With the scale lost it would be at (1, 0.5).
        EXPECT_TRUE(holds(polygonOf(box->getBody()), 2.0f, 0.5f)) << "the restored scale shapes the fixture";
        stopBoard();
        // Drops the worlds along with the manager, so the second order starts as empty as the
        // first.
        PhysicManager::destroyInstance();
    }
}

// ---- data Box2D would abort on --------------------------------------------------------

TEST_F(PhysicsTest, PolygonsBox2DWouldRefuseAreFoundBeforehand)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<b2Vec2> points;
        bool usable;
    };
    // Box2D takes 3 to 8 points, merges those nearly on top of each other and needs an area. The
    // welded points lie 0.001 metres apart and collapse into one, the repeated point leaves two,
    // and the sliver's area is 0.5 x 1 x 1e-7 = 5e-8, too little to divide by. The square out of
    // order passes because Box2D builds the hull itself.
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"square out of order", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true},
        {"eight points", {{2, 0}, {1.4f, 1.4f}, {0, 2}, {-1.4f, 1.4f}, {-2, 0}, {-1.4f, -1.4f}, {0, -2}, {1.4f, -1.4f}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points",
         {{2, 0}, {1.4f, 1.4f}, {0, 2}, {-1.4f, 1.4f}, {-2, 0}, {-1.4f, -1.4f}, {0, -2}, {1.4f, -1.4f}, {1.9f, -0.5f}},
         false},
        {"on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, false},
        {"welded together", {{0, 0}, {0.001f, 0}, {0, 0.001f}}, false},
        {"a point twice", {{0, 0}, {0, 0}, {1, 0}}, false},
        {"not a number", {{0, 0}, {nan, 0}, {0, 1}}, false},
        {"a sliver", {{0, 0}, {1, 0}, {0.5f, 1e-7f}}, false},
    };
    for (const Case& c : cases) {
        // Filled by the check with its reason, so that a failure tells which rule decided.
        std::string why;
        EXPECT_EQ(PhysicObject::usablePolygon(c.points, &why), c.usable) << c.name << ": " << why;
        // The accepted shapes go through Box2D itself. This keeps the check from being too
        // lenient, while the refused cases keep it from being too strict.
        if (c.usable) {
            b2PolygonShape shape;
            shape.Set(c.points.data(), static_cast<int32>(c.points.size())); // would abort if wrongly passed
            b2MassData mass;
            shape.ComputeMass(&mass, 1.0f);
            EXPECT_GT(mass.mass, 0.0f) << c.name;
        }
    }
}

TEST_F(PhysicsTest, BadShapesAndJointsAreLoggedAndNeverAbort)
{
    struct Shape {
        const char* id;
        std::string extra;
    };
    // ph_line has three points on one line, ph_two has two, ph_nine has nine, ph_nought has no
    // size, and ph_negative a density below 0. Each spoils a single thing, so each log line can be
    // traced to one object.
    const Shape shapes[] = {
        {"ph_line", "<size>40 40</size><collision-polygon>0 0 0.5 0.5 1 1</collision-polygon>"},
        {"ph_two", "<size>40 40</size><collision-polygon>0 0 1 1</collision-polygon>"},
        {"ph_nine", "<size>40 40</size><collision-polygon>0 0 0.5 0 1 0 1 0.5 1 1 0.5 1 0 1 0 0.5 0.1 0.1"
                    "</collision-polygon>"},
        {"ph_nought", "<size>0 0</size>"},
        {"ph_negative", "<size>40 40</size><density>-3</density>"},
    };
    std::string objects;
    for (const Shape& s : shapes)
        objects += "<physic-object><id>" + std::string(s.id) + "</id><sprite-id>SPR_grid</sprite-id>"
                   "<position>100 100</position><object-type>1</object-type>" + s.extra +
                   "<density>1</density></physic-object>"; // the first density given counts
    // Lacks its sprite-id and nothing else, which accounts for the single line about that element
    // counted below.
    objects += "<physic-object><id>ph_nosprite</id><position>10 10</position><size>4 4</size></physic-object>";
    // Lives in a world of its own, so that a joint and a mouse joint can be asked to connect
    // bodies of different worlds.
    objects += physic("ph_far", 500, 500, 40, 40, dynamicBody("<physic-world-id>far</physic-world-id>"));
    // Joints Box2D would abort on, or that name what is not there.
    objects += "<joint-revolute><id>j_self</id><body1>ph_line</body1><body2>ph_line</body2></joint-revolute>"
               "<joint-distance><id>j_worlds</id><body1>ph_line</body1><body2>ph_far</body2></joint-distance>"
               "<joint-distance><id>j_missing</id><body1>ph_line</body1><body2>ph_nowhere</body2></joint-distance>"
               "<joint-pulley><id>j_ratio</id><joint-name>pulley</joint-name><body1>ph_line</body1>"
               "<body2>ph_two</body2><ratio>0</ratio></joint-pulley>"
               "<joint-prismatic><id>j_axis</id><joint-name>axis</joint-name><body1>ph_line</body1>"
               "<body2>ph_two</body2><lower-translation>10</lower-translation>"
               "<upper-translation>-10</upper-translation></joint-prismatic>"
               "<joint-revolute><id>j_limits</id><joint-name>limits</joint-name><body1>ph_line</body1>"
               "<body2>ph_two</body2><lower-angle>30</lower-angle><upper-angle>-30</upper-angle></joint-revolute>"
               "<joint-distance><id>j_dup</id><joint-name>limits</joint-name><body1>ph_two</body1>"
               "<body2>ph_nine</body2></joint-distance>"
               "<joint-spring><id>j_kind</id></joint-spring>";
    defineScene("", objects);
    // Registered for this test alone. It lets an element of unknown kind reach PhysicJointObject,
    // whose own refusal is the thing under test.
    SceneObjectFactory::instance()->registerCreator("joint-spring",
                                                    []() -> qor::BasicObject* { return new PhysicJointObject(); });
    startBoard();
    // Two updates and not one: a problem reported again at each update would be counted twice and
    // break the exact counts below.
    step(2);

    // A refused polygon, size or density must still leave a body with a fixture, because a shape
    // of the object's own making takes its place.
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.id);
        ASSERT_NE(body(s.id), nullptr);
        ASSERT_NE(body(s.id)->getBody(), nullptr);
        EXPECT_NE(body(s.id)->getBody()->GetFixtureList(), nullptr);
    }
    EXPECT_EQ(logged("can't be a body's shape", "ph_line"), 1);
    EXPECT_EQ(logged("can't be a body's shape", "ph_two"), 1);
    EXPECT_EQ(logged("at most 8 points", "ph_nine"), 1);
    EXPECT_EQ(logged("no size a body can weigh", "ph_nought"), 1);
    EXPECT_EQ(logged("\"density\"", "ph_negative"), 1);
    EXPECT_EQ(logged("sprite-id"), 1);
    EXPECT_GE(logged("file: "), 5);

    EXPECT_EQ(joint("j_self")->getJoint(), nullptr);
    EXPECT_EQ(logged("both ends are one body"), 1);
    EXPECT_EQ(joint("j_worlds")->getJoint(), nullptr);
    EXPECT_EQ(logged("different worlds"), 1);
    EXPECT_EQ(joint("j_missing")->getJoint(), nullptr);
    EXPECT_EQ(logged("no physics object \"ph_nowhere\""), 1);
    // A value out of range is replaced and the joint is still built. Joints stay unbuilt when
    // their ends, their name or their kind cannot be used, as with j_self or j_dup.
    EXPECT_NE(joint("j_ratio")->getJoint(), nullptr);
    EXPECT_EQ(logged("\"ratio\" must be above 0"), 1);
    ASSERT_NE(joint("j_axis")->getJoint(), nullptr);
    EXPECT_EQ(logged("\"world-axis\" has no direction"), 1);
    // The limits came as 10 and -10. Box2D asserts that the lower one is not above the upper, so
    // they have to be in order before the joint is made.
    EXPECT_LE(static_cast<b2PrismaticJoint*>(joint("j_axis")->getJoint())->GetLowerLimit(),
              static_cast<b2PrismaticJoint*>(joint("j_axis")->getJoint())->GetUpperLimit());
    ASSERT_NE(joint("j_limits")->getJoint(), nullptr);
    EXPECT_EQ(logged("lower angle is above the upper one"), 1);
    // j_limits was built first and holds the name limits. The later joint is refused instead of
    // replacing it.
    EXPECT_EQ(joint("j_dup")->getJoint(), nullptr);
    EXPECT_EQ(logged("name is taken"), 1);
    EXPECT_EQ(joint("j_kind")->getJoint(), nullptr);
    EXPECT_EQ(logged("Not a joint element", "joint-spring"), 1);

    // A mouse joint asked for with the dragged body as its own ground, or a
    // ground of another world, is refused.
    play(MouseJointEffects::kCreate, "ph_line", "ph_line");
    play(MouseJointEffects::kCreate, "ph_line", "ph_far");
    // Both refusals must leave the manager with no mouse joint, so that a later update or delete
    // has nothing half made to work on.
    EXPECT_EQ(physics()->getMouseJoint(), nullptr);
}

// Every number of a physics object's and a joint's definition at the
// extremes: one out of its bounds is logged once with its element and file
// and replaced (a body at the origin or of one unit, a joint's default), so
// Box2D is never handed it; the bodies and joints are still built.
TEST_F(PhysicsTest, NumbersOutOfBoundsAreLoggedAndReplaced)
{
    // A definition that is good throughout and holds each element of the table below. One number
    // at a time is swapped, so whatever is logged comes from that number.
    const std::string objects =
        "<physic-object><id>ph_a</id><sprite-id>SPR_grid</sprite-id><position>100 100</position>"
        "<size>64 64</size><object-type>1</object-type><shape-type>0</shape-type><density>1</density>"
        "<friction>0.5</friction><restitution>0.2</restitution></physic-object>" +
        physic("ph_b", 100, 164, 64, 64, dynamicBody()) +
        "<joint-distance><id>j_d</id><joint-name>rod</joint-name><body1>ph_a</body1><body2>ph_b</body2>"
        "<body1-hotspot>0.5 0.5</body1-hotspot><body2-hotspot>0.5 0.5</body2-hotspot><frequency>4</frequency>"
        "<damping-ratio>0.5</damping-ratio><length>64</length></joint-distance>"
        "<joint-revolute><id>j_r</id><joint-name>hinge</joint-name><body1>ph_a</body1><body2>ph_b</body2>"
        "<pivot-point>100 132</pivot-point><lower-angle>-45</lower-angle><upper-angle>45</upper-angle>"
        "<max-motor-torque>10</max-motor-torque><motor-speed>1</motor-speed></joint-revolute>"
        "<joint-prismatic><id>j_p</id><joint-name>slide</joint-name><body1>ph_a</body1><body2>ph_b</body2>"
        "<world-axis>0 1</world-axis><lower-translation>-10</lower-translation>"
        "<upper-translation>10</upper-translation><max-motor-force>10</max-motor-force></joint-prismatic>"
        "<joint-pulley><id>j_u</id><joint-name>rope</joint-name><body1>ph_a</body1><body2>ph_b</body2>"
        "<ground-anchor1>100 0</ground-anchor1><ground-anchor2>200 0</ground-anchor2><ratio>1</ratio>"
        "<max-length1>300</max-length1><max-length2>300</max-length2></joint-pulley>";
    // The second field tells which number of an element is replaced: -1 where the element has just
    // one, 0 for the first of a pair and 1 for the second.
    const std::vector<NumberAt> numbers = {
        {"object-type", -1, {"0"}, true},
        {"shape-type", -1, {"0"}, true},
        {"density", -1, {"0"}, true},
        {"friction", -1, {"0"}, true},
        {"restitution", -1, {"0"}, true},
        {"position", 0, {"-1", "0"}, true},
        {"size", 1, {"0"}, true},
        {"body1-hotspot", 0, {"-1", "0"}, true},
        {"frequency", -1, {"-1", "0"}, true},
        {"damping-ratio", -1, {"-1", "0"}, true},
        {"length", -1, {"-1", "0"}, true},
        {"pivot-point", 1, {"-1", "0"}, true},
        {"lower-angle", -1, {"-1", "0"}, true},
        {"upper-angle", -1, {"-1", "0"}, true},
        {"max-motor-torque", -1, {"-1", "0"}, true},
        {"motor-speed", -1, {"-1", "0"}, true},
        {"world-axis", 0, {"-1", "0"}, true},
        {"lower-translation", -1, {"-1", "0"}, true},
        {"upper-translation", -1, {"-1", "0"}, true},
        {"max-motor-force", -1, {"-1", "0"}, true},
        {"ground-anchor1", 1, {"-1", "0"}, true},
        {"ratio", -1, {"-1", "0"}, true},
        {"max-length2", -1, {"-1", "0"}, true},
    };
    expectExtremes(
        numbers,
        [&](const NumberAt& at, const std::string& value) {
            defineScene("", withNumber(objects, at, value));
            startBoard();
            step(2);
            render();
            // The drag runs with the bad number in place, because the mass, the mouse joint's
            // force and the pointer offset are all worked out from the object's values.
            play(MouseJointEffects::kCreate, "ph_a", "ph_b");
            pointerAt(150.0f, 150.0f);
            play(MouseJointEffects::kUpdate, "ph_a");
            play(MouseJointEffects::kDelete, "ph_a");
            // Moves the object through its setter as well, which passes a place to the body apart
            // from the one read at load.
            body("ph_a")->setPosition(120.0f, 110.0f);
            step(2);
        },
        [this] {
            // Answers true when ph_a has no body or no shape. The tests run from the object to its
            // body to its fixture, so none is asked of a null pointer.
            return body("ph_a") == nullptr || body("ph_a")->getBody() == nullptr ||
                   body("ph_a")->getBody()->GetFixtureList() == nullptr;
        });
}

// A collision polygon whose words are no numbers or lie far past the body:
// one line names the element, its text and the file; the polygon stays the
// unit square, so the body is built as its box.
TEST_F(PhysicsTest, CollisionPolygonsThatDoNotReadAreLoggedAndTheBoxTaken)
{
    // Words that are no finite number, coordinates far beyond the unit square, an odd count that
    // leaves a point without its y, and a word that does not start as a number.
    for (const char* polygon : {"0 0 1 0 nan 1", "0 0 1 0 1 inf", "0 0 1e30 0 1 1", "0 0 2147483647 0 1 1",
                                "0 0 1 0 1", "0 0 1 0 1 x1"}) {
        SCOPED_TRACE(polygon);
        // Cleared on every turn, so that the count of 1 below belongs to this polygon alone.
        qor::LogManager::instance()->getBufferAppender()->clear();
        defineScene("", "<physic-object><id>ph_a</id><sprite-id>SPR_grid</sprite-id><position>100 100</position>"
                        "<size>40 40</size><object-type>1</object-type><density>1</density><collision-polygon>" +
                            std::string(polygon) + "</collision-polygon></physic-object>");
        startBoard();
        step(2);
        ASSERT_NE(body("ph_a"), nullptr);
        // Four points are the unit square the object starts with. A polygon read halfway must not
        // stay behind, so either all points are taken or none.
        EXPECT_EQ(body("ph_a")->getCollisionPolygon().size(), 4u);
        ASSERT_NE(body("ph_a")->getBody(), nullptr);
        const b2Fixture* fixture = body("ph_a")->getBody()->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
        EXPECT_EQ(box->m_count, 4);
        // The line has to quote the element's whole text, not just the word that failed, and name
        // the file in the same line.
        EXPECT_EQ(logged("element: physic-object/collision-polygon, value: \"" + std::string(polygon) + "\"",
                         "file: "),
                  1);
        // The bad polygon is dropped while reading, so the later shape check sees only the square
        // and has no second complaint.
        EXPECT_EQ(logged("can't be a body's shape"), 0);
        stopBoard();
    }
}

// The manager's joint-kind creators read a joint from the XML reader's
// current element, build it by the same rules, and register nothing.
TEST_F(PhysicsTest, TheJointKindCreatorsReadTheReadersElement)
{
    defineScene("", physic("ph_a", 100, 100, 64, 64, dynamicBody()) + physic("ph_b", 100, 164, 64, 64, dynamicBody()));
    startBoard();
    step();
    const auto& creators = physics()->getJointCreators();
    ASSERT_EQ(creators.size(), 4u);
    XmlReader* reader = XmlReader::instance();
    // The creators use names of their own: distance-joint and name here, where a scene has
    // joint-distance and joint-name.
    ASSERT_TRUE(reader->parse("<distance-joint><name>rod</name><body1>ph_a</body1><body2>ph_b</body2>"
                              "</distance-joint>"));
    PhysicManager::JointRecord record;
    // The creator fills the record it is handed and returns whether it built a joint. The joint
    // then stands in the world of its bodies.
    ASSERT_TRUE(creators.at("distance-joint")(&record));
    ASSERT_NE(record.joint, nullptr);
    EXPECT_EQ(record.name, "rod");
    // No length is given, so the measured one applies: from y 100 to y 164 is 64 pixels, or 2
    // metres.
    EXPECT_FLOAT_EQ(static_cast<b2DistanceJoint*>(record.joint)->GetLength(), 2.0f);
    // Building and registering are separate steps here: the caller gets the record, and the
    // manager does not know the name.
    EXPECT_EQ(physics()->findJoint("rod"), nullptr);

    // body2 is left out. The creator must return false and leave the joint pointer null, so a
    // caller can tell failure from either.
    ASSERT_TRUE(reader->parse("<revolute-joint><name>hinge</name><body1>ph_a</body1></revolute-joint>"));
    PhysicManager::JointRecord missing;
    EXPECT_FALSE(creators.at("revolute-joint")(&missing));
    EXPECT_EQ(missing.joint, nullptr);
    // The reader is shared, so the parsed text is dropped before another user finds it as the
    // current element.
    reader->reset();
}

} // namespace
