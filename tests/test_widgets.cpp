// Sliders, input boxes and progress bars against a recording platform:
// the slider's press, drag and step-button tables under flips, rotation and
// scale; the input box's key sequences with dead-key accents, filters,
// limits and its saved state; the linear and circular progress tables and
// thresholds; loading and saving through the scene loader and the bad data
// cases.

#include "EventFactory.h"
#include "FontManager.h"
#include "FontTestFiles.h"
#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "GUI/CircularProgressBar.h"
#include "GUI/Frame.h"
#include "GUI/InputBox.h"
#include "GUI/LinearProgressBar.h"
#include "GUI/ScrollBar.h"
#include "GUI/SliderBar.h"
#include "GUI/SliderEvent.h"
#include "GUI/TextCanceledEvent.h"
#include "GUI/TextEnteredEvent.h"
#include "InstallFixture.h"
#include "KeyPressEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "Text.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::gui;

namespace {

// Knobs of three, two and one 16 by 16 cells; a progress strip of four 64 by
// 16 cells; a plain 32 by 32 picture for tracks, backgrounds and boxes.
const char* kTextures =
    "<textures>"
    "<texture><id>Three</id><resource-id>white</resource-id><rows>1</rows><columns>3</columns>"
    "<cell-width>16</cell-width><cell-height>16</cell-height><texture-width>64</texture-width>"
    "<texture-height>16</texture-height></texture>"
    "<texture><id>Two</id><resource-id>white</resource-id><rows>1</rows><columns>2</columns>"
    "<cell-width>16</cell-width><cell-height>16</cell-height><texture-width>32</texture-width>"
    "<texture-height>16</texture-height></texture>"
    "<texture><id>One</id><resource-id>white</resource-id><rows>1</rows><columns>1</columns>"
    "<cell-width>16</cell-width><cell-height>16</cell-height><texture-width>16</texture-width>"
    "<texture-height>16</texture-height></texture>"
    "<texture><id>Strip</id><resource-id>white</resource-id><rows>1</rows><columns>4</columns>"
    "<cell-width>64</cell-width><cell-height>16</cell-height><texture-width>256</texture-width>"
    "<texture-height>16</texture-height></texture>"
    "<texture><id>Plain</id><resource-id>white</resource-id><rows>1</rows><columns>1</columns>"
    "<cell-width>32</cell-width><cell-height>32</cell-height><texture-width>32</texture-width>"
    "<texture-height>32</texture-height></texture>"
    "</textures>";
// "btn" and "knob3" share the three-cell texture, which gives them a cell each for normal, hover
// and press; the two-cell and one-cell knobs have to make do with fewer.
const char* kSprites = "<sprites><sprite><id>knob3</id><texture>Three</texture></sprite>"
                       "<sprite><id>knob2</id><texture>Two</texture></sprite>"
                       "<sprite><id>knob1</id><texture>One</texture></sprite>"
                       "<sprite><id>strip</id><texture>Strip</texture></sprite>"
                       "<sprite><id>plain</id><texture>Plain</texture></sprite>"
                       "<sprite><id>btn</id><texture>Three</texture></sprite></sprites>";

// Parse errors are not checked here; a text without a usable root shows up as a null root element
// at the caller.
std::unique_ptr<TiXmlDocument> parse(const std::string& xml)
{
    auto doc = std::make_unique<TiXmlDocument>();
    doc->Parse(xml.c_str());
    return doc;
}

std::string print(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.CStr();
}

// The document dies when this returns, so the built object has to stand on its own. The result is
// null when the loader skips the element, which the bad-data tests rely on.
std::unique_ptr<GraphicObject> build(const std::string& xml)
{
    auto doc = parse(xml);
    return std::unique_ptr<GraphicObject>(createObjectFromElement(doc->RootElement()));
}

// Builds an object and hands it over as T, or returns null both when nothing was built and when
// the object is of another type.
template <class T>
std::unique_ptr<T> buildAs(const std::string& xml)
{
    std::unique_ptr<GraphicObject> object = build(xml);
    T* typed = dynamic_cast<T*>(object.get());
    // The object is still owned by the first pointer here, so one of the wrong type is deleted on
    // return.
    if (typed == nullptr)
        return nullptr;
    // Ownership is given up only once the cast has succeeded; without this both pointers would
    // delete the same object.
    object.release();
    return std::unique_ptr<T>(typed);
}

// What a listener heard on a widget's router.
struct Heard {
    std::vector<float> sliderValues;
    int entered = 0;
    int canceled = 0;
};
// Global because the listener is a plain function with no state of its own. SetUp clears it, and
// tests that run several cases clear it again before each one.
Heard gHeard;

// Sorts events by their type id, which makes the cast to SliderEvent valid. It returns false so
// that listening does not count as handling the event.
bool hear(EventReceiver*, const Event* event)
{
    if (event->getType() == SliderEvent::sTypeId)
        gHeard.sliderValues.push_back(static_cast<const SliderEvent*>(event)->mValue);
    else if (event->getType() == TextEnteredEvent::sTypeId)
        ++gHeard.entered;
    else if (event->getType() == TextCanceledEvent::sTypeId)
        ++gHeard.canceled;
    return false;
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gHeard = Heard();
        // A white picture 256 wide, as wide as the widest texture above, the strip of four cells
        // of 64.
        files.writePng("white.png", 256, 32, std::vector<std::uint32_t>(256 * 32, 0xFFFFFFFFu));
        // Besides setting up the font files this registers the picture under the resource id
        // "white", which the texture definitions name.
        const std::string fonts = setUpFixtureFont(files, {{"white", "white.png"}});
        loadTextureDefinitions(files.writeText("widget-textures.xml", kTextures).c_str());
        SpriteDefinitionManager::instance()->load(files.writeText("widget-sprites.xml", kSprites).c_str());
        // Emptied first so that the count of two on the next line covers this fixture's fonts
        // alone.
        FontManager::instance()->clear();
        ASSERT_EQ(FontManager::instance()->load(fonts.c_str()), 2);
        // The loader tests build widgets from their XML elements, so each kind has to be
        // registered before createObjectFromElement can make it.
        Button::registerSceneObjectType();
        SliderBar::registerSceneObjectType();
        InputBox::registerSceneObjectType();
        LinearProgressBar::registerSceneObjectType();
        CircularProgressBar::registerSceneObjectType();
        Frame::registerSceneObjectType();
    }
    void TearDown() override
    {
        // Widgets local to a test body are destroyed before this runs. Scenes go before the fonts
        // their objects may still use.
        SceneManager::instance()->deleteAllScenes();
        FontManager::instance()->clear();
        tearDownFixtureFont();
    }

    SceneTestFiles files;
    ScenePlatform platform;
};

// Makes a mouse event of type E at a point. The button is set for press and release events and
// ignored for moves, which is decided at compile time so that a type outside MouseButtonEvent
// needs no such field.
template <class E>
E pointer(float x, float y, std::int32_t button = 0)
{
    E event;
    event.mPosition = Vector2(x, y);
    if constexpr (std::is_base_of_v<MouseButtonEvent, E>)
        event.mButton = button;
    return event;
}

// A bar of 200 by 20 centred on (300, 100): x 200..400, y 90..110; the
// segment runs through its middle; a knob of 10 by 20.
std::unique_ptr<SliderBar> makeSlider(EventRouter* input)
{
    auto bar = std::make_unique<SliderBar>();
    // The order matters: resetPoints follows setSize because the segment is derived from the bar's
    // size, here (0, 10) to (200, 10). The value starts at 0.5, so the knob covers x 295 to 305.
    bar->setSprites("plain", "knob3");
    bar->setSize(200, 20);
    bar->setPosition(300, 100);
    bar->resetPoints();
    bar->setKnobSize(10, 20);
    bar->setInputRouter(input);
    // The bar is both sender and receiver here; the heard values end up in gHeard.
    bar->addListener(SliderEvent::sTypeId, bar.get(), &hear);
    return bar;
}

// ---- slider ------------------------------------------------------------------------------

TEST_F(WidgetTest, SliderPressTableMapsThePointToTheValueUnderFlipsRotationAndScale)
{
    // One press and its outcome: the value afterwards and the slider events it sent, in order.
    struct Case {
        const char* name;
        bool flip;
        float rotation;
        float scale;
        Vector2 press;
        std::int32_t button;
        float value;
        std::vector<float> events;
    };
    const float quarter = 1.5707963f;
    // The plain bar starts at x 200, so a press at 250 is 50 / 200 = 0.25, and 0.75 when flipped.
    // Turned a quarter about (300, 100) it runs from y 0 to 200, so y 150 gives 0.75. Scaled twice
    // it covers x 100 to 500, so 200 gives 100 / 400 = 0.25. A press on the knob, with the right
    // button or off the bar leaves 0.5 and sends nothing.
    const Case cases[] = {
        {"plain", false, 0, 1, {250, 100}, 0, 0.25f, {0.25f}},
        {"flipped", true, 0, 1, {250, 100}, 0, 0.75f, {0.75f}},
        {"turned a quarter", false, quarter, 1, {300, 150}, 0, 0.75f, {0.75f}},
        {"scaled twice", false, 0, 2, {200, 100}, 0, 0.25f, {0.25f}},
        {"on the knob", false, 0, 1, {302, 100}, 0, 0.5f, {}},
        {"right button", false, 0, 1, {250, 100}, 1, 0.5f, {}},
        {"off the bar", false, 0, 1, {250, 150}, 0, 0.5f, {}},
    };
    for (const Case& c : cases) {
        gHeard = Heard();
        EventRouter input;
        auto bar = makeSlider(&input);
        bar->setFlipHorizontal(c.flip);
        bar->setRotation(c.rotation);
        bar->setScale(c.scale, c.scale);
        // The pointer moves there before it presses, as a real mouse would, so hover state is up
        // to date when the press arrives.
        input.dispatch(pointer<MouseMoveEvent>(c.press.x, c.press.y));
        input.dispatch(pointer<MouseButtonPressEvent>(c.press.x, c.press.y, c.button));
        EXPECT_NEAR(bar->getValue(), c.value, 1e-4f) << c.name;
        ASSERT_EQ(gHeard.sliderValues.size(), c.events.size()) << c.name;
        for (std::size_t i = 0; i < c.events.size(); ++i)
            EXPECT_NEAR(gHeard.sliderValues[i], c.events[i], 1e-4f) << c.name;
        // A left press on the knob starts a drag although it sends no event. The name is wrapped
        // in a string so that the contents are compared, not the pointers.
        EXPECT_EQ(bar->isDragging(), c.button == 0 && c.name != std::string("off the bar")) << c.name;
    }
}

TEST_F(WidgetTest, SliderPressBeyondTheSecondPointGivesOneAndTheKnobFollowsTheMirroredSegment)
{
    EventRouter input;
    auto bar = makeSlider(&input);
    // The segment now covers x 220 to 380. A press at 395 is still on the bar but projects to (195
    // - 20) / 160, about 1.09, which is clamped to exactly 1.
    bar->setPoints(20, 10, 180, 10);
    input.dispatch(pointer<MouseButtonPressEvent>(395, 100));
    EXPECT_EQ(bar->getValue(), 1.0f);
    ASSERT_EQ(gHeard.sliderValues.size(), 1u);
    EXPECT_EQ(gHeard.sliderValues[0], 1.0f);

    // Flipped, value 0 sits at the mirrored first point (180, 10) of the
    // bar: the knob (x 375..385 where it is drawn) is hit there.
    bar->setFlipHorizontal(true);
    // Mirroring takes the first point from 20 to 200 - 20 = 180 in the bar, which is x 380 on the
    // screen.
    bar->setValue(0.0f);
    EXPECT_EQ(bar->getMirroredFirstPoint(), Vector2(180, 10));
    const Sprite& knob = *bar->getKnob();
    // The knob shares the bar's position and is moved along the segment by its hotspot, which may
    // lie far outside 0 to 1. When flipped the hotspot counts from the other side: 8.5 with a
    // width of 10 gives 300 - (1 - 8.5) * 10 = 375.
    const float left = 300.0f - (1.0f - knob.getHotspotX()) * knob.getSize().x;
    EXPECT_NEAR(left, 375.0f, 1e-3f);
    EXPECT_TRUE(bar->getKnob()->hitTest(380, 100));
    // x 220 is where the knob would stand without the mirroring.
    EXPECT_FALSE(bar->getKnob()->hitTest(220, 100));
    gHeard = Heard();
    // Ends the drag begun by the press at 395, so that the next press starts afresh.
    input.dispatch(pointer<MouseButtonReleaseEvent>(380, 100));
    input.dispatch(pointer<MouseButtonPressEvent>(380, 100)); // on the knob: no event
    EXPECT_TRUE(gHeard.sliderValues.empty());
}

TEST_F(WidgetTest, SliderDragSendsOneEventPerMoveAndNoneOnRelease)
{
    EventRouter input;
    auto bar = makeSlider(&input);
    input.dispatch(pointer<MouseMoveEvent>(300, 100));
    input.dispatch(pointer<MouseButtonPressEvent>(300, 100)); // on the knob
    EXPECT_TRUE(gHeard.sliderValues.empty());
    // Frame 2 is the press cell of a three-cell knob.
    EXPECT_EQ(bar->getKnob()->getFrame(), 2);
    input.dispatch(pointer<MouseMoveEvent>(300, 100)); // value unchanged, still sent
    // During a drag the point is projected onto the segment, so being 40 below the bar changes
    // nothing: (350 - 200) / 200 = 0.75.
    input.dispatch(pointer<MouseMoveEvent>(350, 140)); // off the bar: still dragging
    input.dispatch(pointer<MouseMoveEvent>(500, 100)); // past the end
    // One event for each of the three moves, even the first, which left the value at 0.5. The last
    // is clamped to 1.
    ASSERT_EQ(gHeard.sliderValues.size(), 3u);
    EXPECT_NEAR(gHeard.sliderValues[0], 0.5f, 1e-4f);
    EXPECT_NEAR(gHeard.sliderValues[1], 0.75f, 1e-4f);
    EXPECT_EQ(gHeard.sliderValues[2], 1.0f);
    input.dispatch(pointer<MouseButtonReleaseEvent>(500, 100));
    input.dispatch(pointer<MouseMoveEvent>(250, 100));
    // The release and the move after it add nothing, so the value stays where the drag left it.
    EXPECT_EQ(gHeard.sliderValues.size(), 3u);
    EXPECT_FALSE(bar->isDragging());
    EXPECT_EQ(bar->getValue(), 1.0f);
}

TEST_F(WidgetTest, SliderStepButtonsMoveTheValueWithoutAnEvent)
{
    EventRouter input;
    auto bar = makeSlider(&input);
    // Declared after the bar, so the buttons are destroyed first and the bar must forget them at
    // the end of the test.
    Button up("btn", &input);
    Button down("btn", &input);
    up.setPosition(500, 100);
    up.setSize(20, 20);
    down.setPosition(100, 100);
    down.setSize(20, 20);
    bar->setIncreaseButton(&up);
    bar->setDecreaseButton(&down);
    // Close enough to the top that one step of 0.1 would pass 1.
    bar->setValue(0.95f);
    // Each point gets a full click of move, press and release: twice on the increase button, once
    // on the decrease button.
    for (const Vector2& p : {Vector2(500, 100), Vector2(500, 100), Vector2(100, 100)}) {
        input.dispatch(pointer<MouseMoveEvent>(p.x, p.y));
        input.dispatch(pointer<MouseButtonPressEvent>(p.x, p.y));
        input.dispatch(pointer<MouseButtonReleaseEvent>(p.x, p.y));
    }
    EXPECT_NEAR(bar->getValue(), 0.9f, 1e-5f); // 0.95 + 0.1 is 1, stays 1, then - 0.1
    // SliderEvent reports the user's press or drag on the bar itself; a step changes the value
    // silently.
    EXPECT_TRUE(gHeard.sliderValues.empty());

    // A bar given another button stops listening to the first one.
    bar->setIncreaseButton(nullptr);
    EXPECT_FALSE(up.hasListener(ButtonClickEvent::sTypeId, bar.get()));
    EXPECT_TRUE(down.hasListener(ButtonClickEvent::sTypeId, bar.get()));
}

TEST_F(WidgetTest, ASliderDeletedBeforeItsStepButtonLeavesNoListenerBehind)
{
    EventRouter input;
    Button up("btn", &input);
    up.setPosition(500, 100);
    up.setSize(20, 20);
    auto bar = makeSlider(&input);
    bar->setIncreaseButton(&up);
    // The same button in both roles: letting go must undo each registration, not just one of them.
    bar->setDecreaseButton(&up);
    bar.reset();
    // Asks for listeners of this type from anyone, so nothing may be left over from either role.
    EXPECT_FALSE(up.hasListeners(ButtonClickEvent::sTypeId));
    // A click on the button now reaches nothing freed (ASan would stop here).
    input.dispatch(pointer<MouseMoveEvent>(500, 100));
    input.dispatch(pointer<MouseButtonPressEvent>(500, 100));
    input.dispatch(pointer<MouseButtonReleaseEvent>(500, 100));
    // The button still follows the pointer: the bar's leaving did not take
    // its input away.
    EXPECT_EQ(up.getState(), Button::STATE_HOVER);
}

TEST_F(WidgetTest, ASliderOutlivingItsStepButtonsForgetsThem)
{
    EventRouter input;
    auto bar = makeSlider(&input);
    {
        Button up("btn", &input);
        Button down("btn", &input);
        bar->setIncreaseButton(&up);
        bar->setDecreaseButton(&down);
    }
    // Null rather than dangling, so the destructor below finds nothing to unregister from.
    EXPECT_EQ(bar->getIncreaseButton(), nullptr);
    EXPECT_EQ(bar->getDecreaseButton(), nullptr);
    bar->setValue(0.5f);
    bar.reset(); // touches neither button (ASan would stop here)
}

TEST_F(WidgetTest, SliderKnobFramesFollowTheCellCount)
{
    struct Case {
        const char* knob;
        std::uint32_t hover;
        std::uint32_t press;
    };
    // A state uses the cell of its own number, or the last cell if there are fewer: press is state
    // 2, so it takes cell 2 of three, 1 of two and 0 of one.
    for (const Case& c : {Case{"knob3", 1, 2}, Case{"knob2", 1, 1}, Case{"knob1", 0, 0}}) {
        EventRouter input;
        auto bar = makeSlider(&input);
        bar->setSprites("plain", c.knob);
        // Given again after the new picture, so the knob covers 295 to 305 under the pointer
        // whatever size setSprites leaves it with.
        bar->setKnobSize(10, 20);
        EXPECT_EQ(bar->getKnobFrame(1), c.hover) << c.knob;
        EXPECT_EQ(bar->getKnobFrame(2), c.press) << c.knob;
        input.dispatch(pointer<MouseMoveEvent>(300, 100));
        EXPECT_EQ(bar->getKnob()->getFrame(), static_cast<std::int32_t>(c.hover)) << c.knob;
        input.dispatch(pointer<MouseButtonPressEvent>(300, 100));
        EXPECT_EQ(bar->getKnob()->getFrame(), static_cast<std::int32_t>(c.press)) << c.knob;
        input.dispatch(pointer<MouseButtonReleaseEvent>(300, 100));
        // Far away from the bar the knob must fall back to its normal cell 0.
        input.dispatch(pointer<MouseMoveEvent>(600, 600));
        EXPECT_EQ(bar->getKnob()->getFrame(), 0) << c.knob;
    }
}

TEST_F(WidgetTest, SliderLoadsSavesAndLoadsBackItsValueAndSegment)
{
    // No points are given and the initial value lies beyond the range: the segment must become the
    // full width at half height, and 1.5 must be clamped to 1.
    auto bar = buildAs<SliderBar>(
        "<slider-bar><id>volume</id><sprite-id>plain</sprite-id><slider-sprite>knob3</slider-sprite>"
        "<position>300 100</position><size>200 20</size><slider-size>10 20</slider-size>"
        "<initial-value>1.5</initial-value></slider-bar>");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getValue(), 1.0f);
    EXPECT_EQ(bar->getFirstPoint(), Vector2(0, 10));
    EXPECT_EQ(bar->getSecondPoint(), Vector2(200, 10));
    EXPECT_EQ(bar->getKnobSize(), Vector2(10, 20));
    EXPECT_EQ(bar->getKnobFrame(2), 2u);

    // A slanted segment away from the default, so that finding it after loading proves the points
    // were saved.
    bar->setPoints(10, 5, 190, 15);
    bar->setValue(0.25f);
    // The name is a dummy; save must replace it with the widget's own element name, or the loader
    // could not tell what to build.
    TiXmlElement saved("any");
    bar->save(&saved);
    EXPECT_STREQ(saved.Value(), "slider-bar");
    auto back = buildAs<SliderBar>(print(saved));
    ASSERT_NE(back, nullptr);
    // 0.25 is exact both in binary and in the text, so plain equality is fair here.
    EXPECT_EQ(back->getValue(), 0.25f);
    EXPECT_EQ(back->getFirstPoint(), Vector2(10, 5));
    EXPECT_EQ(back->getSecondPoint(), Vector2(190, 15));
    EXPECT_EQ(back->getPosition(), Vector2(300, 100));
    EXPECT_STREQ(back->getKnob()->getSpriteId(), "knob3");

    // Without a known picture the element is skipped.
    EXPECT_EQ(build("<slider-bar><sprite-id>plain</sprite-id><slider-sprite>nope</slider-sprite></slider-bar>"),
              nullptr);
    // The track picture is required as well as the knob's.
    EXPECT_EQ(build("<slider-bar><slider-sprite>knob3</slider-sprite></slider-bar>"), nullptr);

    // The event is made by name through the factory and goes back through release, not delete.
    Event* event = EventFactory::instance()->createByName("SliderEvent");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getType(), SliderEvent::sTypeId);
    EventFactory::instance()->release(event);
}

TEST_F(WidgetTest, SliderWithEqualEndsOrAnEmptyKnobNeverComputesANaN)
{
    EventRouter input;
    auto bar = makeSlider(&input);
    // With both ends in one place, projecting a point would divide by a length of zero; the value
    // must keep its 0.5 instead.
    bar->setPoints(50, 10, 50, 10);
    EXPECT_EQ(bar->getLength(), 0.0f);
    input.dispatch(pointer<MouseButtonPressEvent>(250, 100));
    input.dispatch(pointer<MouseMoveEvent>(260, 100));
    EXPECT_EQ(bar->getValue(), 0.5f);
    // How many events are sent is left open; each that is sent has to carry the unchanged value.
    for (float v : gHeard.sliderValues)
        EXPECT_EQ(v, 0.5f);
    // The knob's hotspot is its offset divided by its size, so a size of zero is the other place
    // where a division could go wrong.
    bar->setKnobSize(0, 0);
    bar->setValue(0.3f);
    EXPECT_TRUE(std::isfinite(bar->getKnob()->getHotspotX()));
    EXPECT_TRUE(std::isfinite(bar->getKnob()->getHotspotY()));
    // NaN passes through ordinary less-than and greater-than clamps because each comparison is
    // false, so it needs handling of its own; the result is 0.
    bar->setValue(std::nanf(""));
    EXPECT_EQ(bar->getValue(), 0.0f);
}

// ---- input box ---------------------------------------------------------------------------

struct Key {
    // The two halves of a key press: the key's code and the character it gives, 0 for keys such as
    // the arrows that give none.
    std::int32_t code;
    std::int32_t character;
};
constexpr std::int32_t kAccentKey = 222; // the apostrophe key, giving the acute accent here

// Turns a character into a key press. Letter keys carry the code of the capital, so 'e' becomes
// the code 'E' with the character 'e'; digits and capitals are their own code.
Key type(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (c >= 'a' && c <= 'z')
        return {c - 'a' + 'A', c};
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return {c, c};
    // Goes through unsigned char so that bytes from 0x80 up stay positive instead of being
    // sign-extended.
    return {192, u}; // some punctuation key
}

std::unique_ptr<InputBox> makeBox(EventRouter* input)
{
    auto box = std::make_unique<InputBox>();
    // The box must be initialised before its switches are used; they refuse to work until then.
    box->init("plain");
    box->setInputRouter(input);
    box->addListener(TextEnteredEvent::sTypeId, box.get(), &hear);
    box->addListener(TextCanceledEvent::sTypeId, box.get(), &hear);
    return box;
}

TEST_F(WidgetTest, InputBoxKeySequenceTable)
{
    // The starting state, the keys pressed and the outcome. Limits and cursor positions count
    // letters, not UTF-8 bytes.
    struct Case {
        const char* name;
        std::string start;
        std::int32_t cursor; // -1: at the end
        std::uint32_t limit;
        bool insert;
        bool enter;
        bool escape;
        std::vector<Key> keys;
        std::string text;
        std::int32_t endCursor;
        int entered;
        int canceled;
    };
    // The accent arrives as the Latin-1 byte 0xB4 and waits in the box for the next letter.
    const Key acute{kAccentKey, 0xB4};
    const Key left{InputBox::KEY_LEFT, 0};
    const Key home{InputBox::KEY_HOME, 0};
    const Key end{InputBox::KEY_END, 0};
    const Key back{InputBox::KEY_BACKSPACE, '\b'};
    const Key del{InputBox::KEY_DELETE, 0};
    const Key enterKey{InputBox::KEY_ENTER, '\r'};
    const Key escapeKey{InputBox::KEY_ESCAPE, 27};
    // An accent and a letter that combine become one letter: acute and e give the two bytes of é
    // with the cursor at 1. Pairs that do not combine are both typed, cursor at 2. Insert mode
    // overwrites, so "abc" at its limit of 3 can still become "xyc". The key code decides too:
    // code 108 with '+' types nothing. One literal is split before "b" because a hex escape would
    // otherwise swallow that letter.
    const Case cases[] = {
        {"acute then vowel", "", -1, 20, false, false, false, {acute, type('e')}, "\xC3\xA9", 1, 0, 0},
        {"acute then capital", "", -1, 20, false, false, false, {acute, type('Y')}, "\xC3\x9D", 1, 0, 0},
        {"acute then consonant", "", -1, 20, false, false, false, {acute, type('x')}, "\xC2\xB4x", 2, 0, 0},
        {"acute twice", "", -1, 20, false, false, false, {acute, acute}, "\xC2\xB4\xC2\xB4", 2, 0, 0},
        {"accent waits over a cursor key", "ab", -1, 20, false, false, false, {acute, left, type('e')},
         "a\xC3\xA9" "b", 2, 0, 0},
        {"grave key", "", -1, 20, false, false, false, {{192, '`'}, type('a')}, "\xC3\xA0", 1, 0, 0},
        {"tilde", "", -1, 20, false, false, false, {{192, '~'}, type('N')}, "\xC3\x91", 1, 0, 0},
        {"diaeresis", "", -1, 20, false, false, false, {{186, 0xA8}, type('y')}, "\xC3\xBF", 1, 0, 0},
        {"limit", "", -1, 3, false, false, false, {type('a'), type('b'), type('c'), type('d')}, "abc", 3, 0, 0},
        {"insert overwrites", "abc", 0, 3, true, false, false, {type('x'), type('y')}, "xyc", 2, 0, 0},
        {"insert at the end adds nothing", "abc", -1, 20, true, false, false, {type('z')}, "abc", 3, 0, 0},
        {"insert key toggles", "abc", 0, 20, false, false, false, {{InputBox::KEY_INSERT, 0}, type('x')}, "xbc", 1, 0, 0},
        {"backspace at the start", "ab", 0, 20, false, false, false, {back}, "ab", 0, 0, 0},
        {"delete at the end", "ab", -1, 20, false, false, false, {del}, "ab", 2, 0, 0},
        {"backspace at the end", "ab", -1, 20, false, false, false, {back}, "a", 1, 0, 0},
        {"delete at the start", "ab", 0, 20, false, false, false, {home, del}, "b", 0, 0, 0},
        {"backspace over a letter of two bytes", "\xC3\xA9x", 1, 20, false, false, false, {back}, "x", 0, 0, 0},
        {"home then end", "ab", 1, 20, false, false, false, {home, type('x'), end, type('y')}, "xaby", 4, 0, 0},
        {"enter disabled", "ab", -1, 20, false, false, false, {enterKey, type('c')}, "abc", 3, 0, 0},
        {"enter enabled stops typing", "ab", -1, 20, false, true, false, {enterKey, type('c')}, "ab", 2, 1, 0},
        {"escape disabled", "ab", -1, 20, false, false, false, {escapeKey}, "ab", 2, 0, 0},
        {"escape enabled", "ab", -1, 20, false, false, true, {escapeKey, type('c')}, "ab", 2, 0, 1},
        {"key outside the character keys", "", -1, 20, false, false, false, {{108, '+'}}, "", 0, 0, 0},
        {"character key without a character", "", -1, 20, false, false, false, {{96, 0}}, "", 0, 0, 0},
        {"tab is typed", "", -1, 20, false, false, false, {type('a'), {InputBox::KEY_TAB, '\t'}}, "a\t", 2, 0, 0},
    };
    for (const Case& c : cases) {
        gHeard = Heard();
        EventRouter input;
        auto box = makeBox(&input);
        // Set before the text, which is cut to the limit in force.
        box->setCharLimit(c.limit);
        box->setText(c.start.c_str());
        // setText leaves the cursor at the end, so -1 needs no call.
        if (c.cursor >= 0)
            box->setCursorIndex(c.cursor);
        box->setInsertMode(c.insert);
        box->setEnterEnabled(c.enter);
        box->setEscapeEnabled(c.escape);
        for (const Key& key : c.keys) {
            KeyPressEvent event;
            event.mKey = key.code;
            event.mCharacter = key.character;
            // Read before the dispatch, because an enabled enter or escape switches input off
            // while it is handled.
            const bool wasOn = box->isInputEnabled();
            EXPECT_EQ(input.dispatch(event), wasOn) << c.name; // every key is handled while input is on
        }
        EXPECT_EQ(std::string(box->getText()), c.text) << c.name;
        EXPECT_EQ(box->getCursorIndex(), c.endCursor) << c.name;
        EXPECT_EQ(gHeard.entered, c.entered) << c.name;
        EXPECT_EQ(gHeard.canceled, c.canceled) << c.name;
        // Either event ends the typing, which is why the "c" after enter does not appear.
        EXPECT_EQ(box->isInputEnabled(), c.entered == 0 && c.canceled == 0) << c.name;
        // The text object that is drawn must hold the same text as the box itself.
        EXPECT_STREQ(box->getTextObject().getText(), c.text.c_str()) << c.name;
    }
}

TEST_F(WidgetTest, InputBoxFiltersBothTypingAndSetText)
{
    // One pair of filters, a text set directly and keys typed after it, which both have to pass.
    struct Case {
        const char* name;
        const char* accept;
        const char* ignore;
        std::string set;
        std::string typed;
        std::string text;
    };
    // "a1b2" set under the digit filter leaves "12", and typing x and 3 makes "123". Composition
    // comes before the filter: with "e" as the accepted set, accent plus e is judged as é and
    // refused, although e alone would pass.
    const Case cases[] = {
        {"digits only", "0123456789", "", "a1b2", "x3", "123"},
        {"tab ignored", "", "\t", "a\tb", "\tc", "abc"},
        {"composed letter refused by the accept set", "e", "", "", "\xB4" "e", ""},
        {"composed letter accepted", "\xC3\xA9", "", "\xC3\xA9x", "\xB4" "e", "\xC3\xA9\xC3\xA9"},
        {"Latin-1 text is converted", "", "", "caf\xE9", "", "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        EventRouter input;
        auto box = makeBox(&input);
        // The filters go in before the text, since setText applies them as it stores.
        box->addAcceptCharacters(c.accept);
        box->addIgnoreCharacters(c.ignore);
        box->setText(c.set.c_str());
        // Each byte stands for one key press, so the accent is written as the single Latin-1 byte
        // 0xB4 here, not as UTF-8.
        for (char ch : c.typed) {
            KeyPressEvent event;
            const auto u = static_cast<unsigned char>(ch);
            event.mKey = u == '\t' ? InputBox::KEY_TAB : (u == 0xB4 ? kAccentKey : type(ch).code);
            event.mCharacter = u;
            input.dispatch(event);
        }
        EXPECT_EQ(std::string(box->getText()), c.text) << c.name;
    }

    EventRouter input;
    auto box = makeBox(&input);
    // Thirty letters against the default limit of 20, which ends at "t".
    box->setText("abcdefghijklmnopqrstuvwxyzABCD");
    EXPECT_EQ(std::string(box->getText()), "abcdefghijklmnopqrst");
    EXPECT_EQ(box->getCursorIndex(), 20);
    // Lowering the limit cuts the text already there and pulls the cursor back from 20 to 5, so it
    // does not point past the end.
    box->setCharLimit(5);
    EXPECT_EQ(std::string(box->getText()), "abcde");
    EXPECT_EQ(box->getCursorIndex(), 5);

    std::string set;
    // Repeats are dropped and the Latin-1 byte is stored as UTF-8: five bytes in, three distinct
    // letters out.
    InputBox::addUniqueCharacters("aab\xE9\xE9", set);
    EXPECT_EQ(set, "ab\xC3\xA9");
}

TEST_F(WidgetTest, InputBoxTablesHoldTheirCounts)
{
    // Pins the sizes of the tables, so a lost or doubled entry shows even if no key sequence above
    // uses it.
    EXPECT_EQ(InputBox::compositionCount(), 49u);
    EXPECT_EQ(InputBox::characterKeyCount(), 64u);
    EXPECT_FALSE(InputBox::isCharacterKey(108));
    EXPECT_TRUE(InputBox::isCharacterKey(226));
    struct Case {
        unsigned char letter;
        unsigned char accent;
        int composed; // -1: no composition
    };
    // Letters and results are Latin-1 codes. That set has ÿ at 0xFF but neither its capital nor a
    // y with grave, so those pairs must report no composition.
    for (const Case& c : {Case{'a', 0xB4, 0xE1}, Case{'E', 0x60, 0xC8}, Case{'n', 0x7E, 0xF1}, Case{'y', 0xA8, 0xFF},
                          Case{'O', 0x5E, 0xD4}, Case{'Y', 0xA8, -1}, Case{'y', 0x60, -1}, Case{'x', 0xB4, -1}}) {
        unsigned char composed = 0;
        EXPECT_EQ(InputBox::composeAccent(c.letter, c.accent, &composed), c.composed >= 0) << c.letter;
        // The output byte has a meaning only when the function reported success.
        if (c.composed >= 0) {
            EXPECT_EQ(composed, c.composed) << c.letter;
        }
    }
}

TEST_F(WidgetTest, InputBoxCursorStandsAfterTheTextBeforeIt)
{
    EventRouter input;
    auto box = makeBox(&input);
    box->setPosition(100, 50);
    box->setSize(200, 40);
    // With the hotspot in the corner the box's position is its top-left corner, which makes the
    // expected coordinates plain sums.
    box->setHotspot(0, 0);
    box->setFont("FNT_other");
    box->setHorizontalAlignment(0);
    const Vector2 at = box->getTextObject().getPosition();
    EXPECT_EQ(at, Vector2(100, 50));
    EXPECT_EQ(box->getCursorObject().getPosition(), at); // empty text

    // Moves the start of the text to (100 + 4, 50 + 20) = (104, 70).
    box->setTextOffset(4, 20);
    box->setText("AVB");
    box->setCursorIndex(2);
    // Measures "AV" as one string in the same font, so whatever the font does between the two
    // letters is part of the expected width.
    Text reference;
    reference.setFontByName("FNT_other");
    reference.setText("AV");
    const float before = reference.getTextWidth(false);
    // A width of zero would let the check below pass with a cursor that never moved.
    ASSERT_GT(before, 0.0f);
    EXPECT_FLOAT_EQ(box->getCursorObject().getPosition().x, 104 + before);
    EXPECT_FLOAT_EQ(box->getCursorObject().getPosition().y, 70);
}

TEST_F(WidgetTest, InputBoxSavesAndLoadsBackTextCursorAndAStoredAccentAsUtf8)
{
    EventRouter input;
    auto box = makeBox(&input);
    box->setFont("FNT_other");
    box->setText("caf\xC3\xA9s");
    // Between "caf" and the é: position 3 in letters, ahead of a letter that takes two bytes.
    box->setCursorIndex(3);
    KeyPressEvent accent;
    accent.mKey = kAccentKey;
    accent.mCharacter = 0xB4;
    input.dispatch(accent);
    // The accent is held apart from the text, so it has to be saved as a field of its own.
    ASSERT_EQ(box->getStoredAccentChar(), 0xB4);
    box->addIgnoreCharacters("#");

    TiXmlElement saved("any");
    box->save(&saved);
    const std::string xml = print(saved);
    // The waiting accent is kept as a Latin-1 byte; written out raw it would make the XML invalid
    // UTF-8.
    EXPECT_TRUE(Utf8Text::isValid(xml.c_str())) << xml;
    auto back = buildAs<InputBox>(xml);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->getText(), "caf\xC3\xA9s");
    EXPECT_EQ(back->getCursorIndex(), 3);
    EXPECT_EQ(back->getStoredAccentChar(), 0xB4);
    EXPECT_EQ(back->getIgnoreCharacters(), "#");
    // Compared by number, which shows that the saved font name was found again.
    EXPECT_EQ(back->getTextObject().getFontNumber(), FontManager::instance()->findFontNumber("FNT_other"));

    // The accent that was waiting composes after the restore.
    EventRouter input2;
    back->setInputRouter(&input2);
    KeyPressEvent e;
    e.mKey = 'E';
    e.mCharacter = 'e';
    input2.dispatch(e);
    // The new é goes in at the restored cursor, ahead of the one already there.
    EXPECT_STREQ(back->getText(), "caf\xC3\xA9\xC3\xA9s");
    // The box outlives the second router, which was declared later and is destroyed first, so it
    // has to be detached before that.
    back->setInputRouter(nullptr);
}

TEST_F(WidgetTest, InputBoxLoadsOptionalSwitchesAndRefusesBadData)
{
    // The extra elements added to a minimal input box and the three fields they may touch.
    struct Case {
        const char* name;
        std::string extra;
        bool enter;
        bool escape;
        unsigned char accent;
    };
    // Switches may be written "true" or "1", and both stay off when absent. A stored character
    // that is no accent is dropped to 0.
    const Case cases[] = {
        {"enter only", "<enable-enter>true</enable-enter>", true, false, 0},
        {"both", "<enable-enter>1</enable-enter><enable-escape>1</enable-escape>", true, true, 0},
        {"raw Latin-1 accent", "<stored-accent-char>\xB4</stored-accent-char>", false, false, 0xB4},
        {"not an accent", "<stored-accent-char>q</stored-accent-char>", false, false, 0},
    };
    for (const Case& c : cases) {
        auto box = buildAs<InputBox>("<input-box><id>name</id><sprite-id>plain</sprite-id>" + c.extra + "</input-box>");
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->isEnterEnabled(), c.enter) << c.name;
        EXPECT_EQ(box->isEscapeEnabled(), c.escape) << c.name;
        EXPECT_EQ(box->getStoredAccentChar(), c.accent) << c.name;
    }
    // The picture is required and must be known; otherwise no box is built.
    EXPECT_EQ(build("<input-box><id>x</id></input-box>"), nullptr);
    EXPECT_EQ(build("<input-box><sprite-id>nope</sprite-id></input-box>"), nullptr);

    // Before init the switches refuse (logged) and change nothing.
    AssertHandler previous = setAssertHandler([](const char*, const char*, int) {});
    // Made without init, which is the state being tested.
    InputBox raw;
    raw.setInputEnabled(false);
    raw.setEnterEnabled(true);
    // Input is on and enter is off by default, and the refused calls above must not have changed
    // that.
    EXPECT_TRUE(raw.isInputEnabled());
    EXPECT_FALSE(raw.isEnterEnabled());
    EXPECT_STREQ(raw.getText(), "");
    // Put back before the test ends because the handler is shared by the whole program. The checks
    // in between are EXPECTs, which do not return early and skip this.
    setAssertHandler(previous);

    for (const char* name : {"TextEnteredEvent", "TextCanceledEvent"}) {
        // Both events must be known to the factory under these names.
        Event* event = EventFactory::instance()->createByName(name);
        ASSERT_NE(event, nullptr) << name;
        EventFactory::instance()->release(event);
    }
}

TEST_F(WidgetTest, InputBoxCursorBlinksOnlyWhileInputIsOn)
{
    EventRouter input;
    auto box = makeBox(&input);
    EXPECT_TRUE(box->getCursorObject().isVisible());
    box->update(0.3f);
    EXPECT_TRUE(box->getCursorObject().isVisible());
    // 0.3 seconds leave the cursor visible and 0.6 in all hide it, so the change falls somewhere
    // between the two.
    box->update(0.3f);
    EXPECT_FALSE(box->getCursorObject().isVisible());
    box->setInputEnabled(false);
    // A full second would have brought the cursor back if it were still blinking.
    box->update(1.0f);
    EXPECT_FALSE(box->getCursorObject().isVisible());
}

// ---- progress bars -----------------------------------------------------------------------

// A bar of 120 by 30 centred on (100, 100), so its corner is (40, 85); the
// progress rectangle (10, 5, 100, 20) inside it.
const char* kLinearXml = "<linear-progress-bar><id>bar</id><sprite-id>plain</sprite-id>"
                         "<progress-sprite>strip</progress-sprite><position>100 100</position><size>120 30</size>"
                         "<progress-rect>10 5 100 20</progress-rect></linear-progress-bar>";

// The corner of a sprite relative to the bar's corner (unscaled, unturned).
Vector2 cornerIn(const GraphicObject& bar, const Sprite& sprite)
{
    // Size times hotspot is the distance from an object's position to its corner, and bar and
    // sprite share one position. The bar's is (60, 15); a sprite of 25 by 20 with hotspot (2, 0.5)
    // has (50, 10), so its corner lies at (10, 5) in the bar.
    const Vector2 barCorner(bar.getSize().x * bar.getHotspotX(), bar.getSize().y * bar.getHotspotY());
    return Vector2(barCorner.x - sprite.getSize().x * sprite.getHotspotX(),
                   barCorner.y - sprite.getSize().y * sprite.getHotspotY());
}

TEST_F(WidgetTest, LinearProgressTable)
{
    // The types are 0 for X, 1 for Y, 2 for both and -1 for none. The texture rectangle is x, y,
    // width and height in pixels of the strip.
    struct Case {
        const char* name;
        std::int32_t type;
        bool flip;
        bool invert;
        bool scaleTexture;
        float value;
        Vector2 size;
        Vector2 corner;
        float texture[4];
        std::int32_t frame;
    };
    // At 0.25 the 100-wide rectangle is filled to 25, in frame 1, whose cell starts at 64, showing
    // 16 of its 64 pixels. Flipped, the fill keeps the right end: 10 + 75 = 85, texture 64 + 48 =
    // 112. Inverted, the bar acts on 1 - 0.25 = 0.75, and the frame follows: 75 wide in frame 3,
    // from 192. Stretched shows the whole cell in the smaller size. Without a type the size stays
    // full and just the frame changes.
    const Case cases[] = {
        {"X quarter", 0, false, false, false, 0.25f, {25, 20}, {10, 5}, {64, 0, 16, 16}, 1},
        {"X quarter flipped", 0, true, false, false, 0.25f, {25, 20}, {85, 5}, {112, 0, 16, 16}, 1},
        {"X quarter inverted", 0, false, true, false, 0.25f, {75, 20}, {10, 5}, {192, 0, 48, 16}, 3},
        {"Y half", 1, false, false, false, 0.5f, {100, 10}, {10, 5}, {128, 0, 64, 8}, 2},
        {"Y half flipped", 1, true, false, false, 0.5f, {100, 10}, {10, 15}, {128, 8, 64, 8}, 2},
        {"XY half", 2, false, false, false, 0.5f, {50, 10}, {10, 5}, {128, 0, 32, 8}, 2},
        {"stretched", 0, false, false, true, 0.25f, {25, 20}, {10, 5}, {64, 0, 64, 16}, 1},
        {"no type", -1, false, false, false, 0.25f, {100, 20}, {10, 5}, {64, 0, 64, 16}, 1},
        {"frame at 0.6", 0, false, false, false, 0.6f, {60, 20}, {10, 5}, {128, 0, 38.4f, 16}, 2},
        {"frame at 0.6 inverted", 0, false, true, false, 0.6f, {40, 20}, {10, 5}, {64, 0, 25.6f, 16}, 1},
    };
    for (const Case& c : cases) {
        // A new bar for each row, so no switch carries over from the row before.
        auto bar = buildAs<LinearProgressBar>(kLinearXml);
        ASSERT_NE(bar, nullptr);
        bar->setProgressType(c.type);
        bar->setFlipProgress(c.flip);
        bar->setInvertProgress(c.invert);
        bar->setScaleTexture(c.scaleTexture);
        bar->setValue(c.value);
        // Size, hotspot, texture and frame are read together, since a fill that is right in one
        // and wrong in another would still be drawn wrongly.
        const Sprite& p = *bar->getProgressSprite();
        EXPECT_NEAR(p.getSize().x, c.size.x, 1e-4f) << c.name;
        EXPECT_NEAR(p.getSize().y, c.size.y, 1e-4f) << c.name;
        const Vector2 corner = cornerIn(*bar, p);
        EXPECT_NEAR(corner.x, c.corner.x, 1e-3f) << c.name;
        EXPECT_NEAR(corner.y, c.corner.y, 1e-3f) << c.name;
        float t[4];
        p.getTextureRect(&t[0], &t[1], &t[2], &t[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(t[i], c.texture[i], 1e-3f) << c.name << " texture " << i;
        EXPECT_EQ(p.getFrame(), c.frame) << c.name;
    }
}

TEST_F(WidgetTest, LinearBarAtZeroKeepsANumberForItsHotspot)
{
    auto bar = buildAs<LinearProgressBar>(kLinearXml); // the default value is 0
    ASSERT_NE(bar, nullptr);
    // At 0 the filled sprite has no width, no height or neither, depending on the type, and its
    // hotspot is an offset divided by that size.
    for (std::int32_t type : {0, 1, 2}) {
        bar->setProgressType(type);
        bar->setValue(0.0f);
        EXPECT_TRUE(std::isfinite(bar->getProgressSprite()->getHotspotX())) << type;
        EXPECT_TRUE(std::isfinite(bar->getProgressSprite()->getHotspotY())) << type;
    }
    // Rectangles of no size must not bring the division back by another way.
    bar->setProgressRect(0, 0, 0, 0);
    bar->setForegroundRect(0, 0, 0, 0);
    EXPECT_TRUE(std::isfinite(bar->getProgressSprite()->getHotspotX()));
    bar->setValue(std::nanf(""));
    EXPECT_EQ(bar->getValue(), 0.0f);
}

TEST_F(WidgetTest, CircularProgressTableInBothDirections)
{
    using C = std::array<float, 8>;
    // Four corners as x, y pairs from 0 to 1: top left, top right, bottom right, bottom left.
    const C whole{0, 0, 1, 0, 1, 1, 0, 1};
    const C left{0, 0, 0.5f, 0, 0.5f, 1, 0, 1};
    const C right{0.5f, 0, 1, 0, 1, 1, 0.5f, 1};
    // The quads listed are expected to be drawn with these corners; a quad missing from the list
    // must be hidden.
    struct Case {
        const char* name;
        bool flip;
        bool invert;
        float value;
        std::vector<std::pair<int, C>> drawn; // quad and its corners; the rest not drawn
    };
    // The cut starts at the top centre and goes clockwise, or counter-clockwise when flipped. It
    // moves evenly along the edge, reaching the corner at 0.125, so 0.1 stands at 0.5 + 0.1 * 4 =
    // 0.9 of the width. Inverted uses 1 - value and turns the other way: 0.75 inverted looks like
    // 0.25 counter-clockwise. The quad number matters too: the half left at 0.5 is quad 0
    // clockwise but quad 1 counter-clockwise.
    const Case cases[] = {
        {"0", false, false, 0.0f, {{0, whole}}},
        {"0.25: top-right quarter gone", false, false, 0.25f, {{0, {0.5f, 0.5f, 1, 0.5f, 1, 1, 0.5f, 1}}, {1, left}}},
        {"0.5: one half", false, false, 0.5f, {{0, left}}},
        {"0.75: top-left quarter left", false, false, 0.75f, {{0, {0, 0, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f}}}},
        {"1", false, false, 1.0f, {}},
        {"0.1", false, false, 0.1f, {{0, {0.5f, 0.5f, 0.9f, 0, 0.9f, 1, 0.5f, 1}}, {1, {0.9f, 0, 1, 0, 1, 1, 0.9f, 1}},
                                      {2, left}}},
        {"counter 0", true, false, 0.0f, {{0, whole}}},
        {"counter 0.25", true, false, 0.25f, {{0, {0, 0.5f, 0.5f, 0.5f, 0.5f, 1, 0, 1}}, {1, right}}},
        {"counter 0.5", true, false, 0.5f, {{1, right}}},
        {"counter 0.75", true, false, 0.75f, {{0, {0.5f, 0, 1, 0, 1, 0.5f, 0.5f, 0.5f}}}},
        {"counter 1", true, false, 1.0f, {}},
        {"inverted turns the other way", false, true, 0.75f, {{0, {0, 0.5f, 0.5f, 0.5f, 0.5f, 1, 0, 1}}, {1, right}}},
        {"inverted and flipped", true, true, 0.75f, {{0, {0.5f, 0.5f, 1, 0.5f, 1, 1, 0.5f, 1}}, {1, left}}},
    };
    for (const Case& c : cases) {
        auto bar = buildAs<CircularProgressBar>(
            "<circular-progress-bar><id>dial</id><sprite-id>plain</sprite-id><progress-sprite>strip</progress-sprite>"
            "<position>100 100</position><size>64 64</size><progress-rect>8 8 48 48</progress-rect>"
            "</circular-progress-bar>");
        ASSERT_NE(bar, nullptr);
        bar->setFlipProgress(c.flip);
        bar->setInvertProgress(c.invert);
        bar->setValue(c.value);
        // Starts with each of the three quads hidden; the rows mark those that should appear.
        std::vector<bool> expected(3, false);
        for (const auto& [quad, corners] : c.drawn) {
            expected[static_cast<std::size_t>(quad)] = true;
            for (int i = 0; i < 8; ++i)
                EXPECT_NEAR(bar->getQuadCorners(quad)[static_cast<std::size_t>(i)], corners[static_cast<std::size_t>(i)],
                            1e-5f)
                    << c.name << " quad " << quad << " corner value " << i;
        }
        for (int q = 0; q < 3; ++q) {
            EXPECT_EQ(bar->isQuadDrawn(q), expected[static_cast<std::size_t>(q)]) << c.name << " quad " << q;
            const Sprite& quad = *bar->getQuad(q);
            // A quad keeps the full size and place of the progress rectangle; what is cut away
            // shows in its corner values alone.
            EXPECT_EQ(quad.getSize(), Vector2(48, 48)) << c.name;
            EXPECT_EQ(cornerIn(*bar, quad), Vector2(8, 8)) << c.name;
            // The stored value picks the frame, invert or not.
            EXPECT_EQ(quad.getFrame(), bar->frameForValue(c.value)) << c.name;
        }
    }
}

TEST_F(WidgetTest, StepThresholdsClampNeighboursAndRefuseIndicesOutsideTheTable)
{
    auto bar = buildAs<LinearProgressBar>(kLinearXml);
    ASSERT_NE(bar, nullptr);
    // One step for each of the strip's four cells, which start at 0, 0.25, 0.5 and 0.75.
    ASSERT_EQ(bar->getStepCount(), 4u);
    // Raising step 1 to 0.9 lifts steps 2 and 3 with it, as 0.5 and 0.75 would otherwise lie below
    // it; the thresholds have to stay in rising order.
    bar->setStepThreshold(0.9f, 1);
    const float expected[] = {0, 0.9f, 0.9f, 0.9f};
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(bar->getStepThreshold(i), expected[i]) << i;
    // 4 is the first index outside the table; it and 1000 must leave the thresholds alone.
    bar->setStepThreshold(0.5f, 4);
    bar->setStepThreshold(0.5f, 1000);
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(bar->getStepThreshold(i), expected[i]) << i;
    EXPECT_EQ(bar->getStepThreshold(4), 0.0f);
    bar->setValue(0.8f);
    // 0.8 reaches step 0 alone. At 0.95 the last three thresholds are passed together and the
    // highest step wins, so the frame jumps from 0 to 3.
    EXPECT_EQ(bar->getProgressSprite()->getFrame(), 0);
    bar->setValue(0.95f);
    EXPECT_EQ(bar->getProgressSprite()->getFrame(), 3);
}

TEST_F(WidgetTest, ProgressBarsSaveAndLoadBackAndKeepTheirRectangles)
{
    auto bar = buildAs<LinearProgressBar>(
        "<linear-progress-bar><id>bar</id><sprite-id>plain</sprite-id><foreground-sprite>knob1</foreground-sprite>"
        "<progress-sprite>strip</progress-sprite><position>100 100</position><size>120 30</size>"
        "<progress-type>Y</progress-type><flip-progress>1</flip-progress><initial-value>0.4</initial-value>"
        "</linear-progress-bar>");
    ASSERT_NE(bar, nullptr);
    BaseProgressBar::Rectangle r;
    bar->getProgressRect(&r);
    EXPECT_EQ(r.w, 120.0f); // no "progress-rect": the whole bar
    // The rectangle was fixed when the bar was loaded and does not shrink with it.
    bar->setSize(60, 10);
    bar->getProgressRect(&r);
    EXPECT_EQ(r.w, 120.0f);
    EXPECT_TRUE(bar->isForegroundVisible());

    TiXmlElement saved("any");
    bar->save(&saved);
    EXPECT_STREQ(saved.Value(), "linear-progress-bar");
    auto back = buildAs<LinearProgressBar>(print(saved));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getProgressType(), LinearProgressBar::TYPE_Y);
    EXPECT_TRUE(back->isFlipProgress());
    EXPECT_FLOAT_EQ(back->getValue(), 0.4f);
    back->getProgressRect(&r);
    // The saved size is 60, so a width of 120 proves that the rectangle was written out rather
    // than taken from the bar's size again.
    EXPECT_EQ(r.w, 120.0f);
    EXPECT_STREQ(back->getForeground()->getSpriteId(), "knob1");
    // The filled sprite is worked out from type, rectangle and value, so equal sizes check the
    // three together.
    EXPECT_EQ(back->getProgressSprite()->getSize(), bar->getProgressSprite()->getSize());

    auto dial = buildAs<CircularProgressBar>(
        "<circular-progress-bar><id>dial</id><sprite-id>plain</sprite-id><progress-sprite>strip</progress-sprite>"
        "<size>64 64</size><invert-progress>1</invert-progress><initial-value>0.3</initial-value>"
        "</circular-progress-bar>");
    ASSERT_NE(dial, nullptr);
    TiXmlElement savedDial("any");
    dial->save(&savedDial);
    EXPECT_STREQ(savedDial.Value(), "circular-progress-bar");
    auto dialBack = buildAs<CircularProgressBar>(print(savedDial));
    ASSERT_NE(dialBack, nullptr);
    EXPECT_TRUE(dialBack->isInvertProgress());
    EXPECT_FLOAT_EQ(dialBack->getValue(), 0.3f);
    // The drawn quads depend on value and inversion, so equal flags show that both took effect
    // after loading, not merely that they were stored.
    for (int q = 0; q < 3; ++q)
        EXPECT_EQ(dialBack->isQuadDrawn(q), dial->isQuadDrawn(q)) << q;

    // New background and foreground only: the bar owns them (LeakSanitizer
    // checks) and keeps its progress sprite.
    back->setSprites("knob2", "knob3");
    EXPECT_STREQ(back->getBackground()->getSpriteId(), "knob2");
    EXPECT_NE(back->getProgressSprite(), nullptr);

    // Each kind needs both its background and its progress picture, and the shared base cannot be
    // built by name.
    EXPECT_EQ(build("<linear-progress-bar><sprite-id>plain</sprite-id></linear-progress-bar>"), nullptr);
    EXPECT_EQ(build("<circular-progress-bar><progress-sprite>strip</progress-sprite></circular-progress-bar>"),
              nullptr);
    EXPECT_EQ(build("<base-progress-bar><sprite-id>plain</sprite-id></base-progress-bar>"), nullptr);
}

// ---- pieces follow their widget ----------------------------------------------------------

// One property a widget hands on to its pieces: a change to a value no
// piece has yet, and whether a piece shows the widget's value.
struct Forwarded {
    // The name labels failures. Both functions are lambdas without captures, which is what lets
    // them be stored as plain pointers.
    const char* name;
    void (*change)(GraphicObject&);
    bool (*follows)(const GraphicObject& widget, const GraphicObject& piece);
};

const Forwarded kPosition{"position", [](GraphicObject& o) { o.setPosition(321.0f, 123.0f); },
                          [](const GraphicObject& w, const GraphicObject& p) { return p.getPosition() == w.getPosition(); }};
const Forwarded kScale{"scale", [](GraphicObject& o) { o.setScale(1.5f, 0.5f); },
                       [](const GraphicObject& w, const GraphicObject& p) { return p.getScale() == w.getScale(); }};
const Forwarded kRotation{"rotation", [](GraphicObject& o) { o.setRotation(0.7f); },
                          [](const GraphicObject& w, const GraphicObject& p) { return p.getRotation() == w.getRotation(); }};
// The flips are judged by the piece alone, since the change always turns them on.
const Forwarded kFlipH{"flip-h", [](GraphicObject& o) { o.setFlipHorizontal(true); },
                       [](const GraphicObject&, const GraphicObject& p) { return p.isFlippedHorizontally(); }};
const Forwarded kFlipV{"flip-v", [](GraphicObject& o) { o.setFlipVertical(true); },
                       [](const GraphicObject&, const GraphicObject& p) { return p.isFlippedVertically(); }};
const Forwarded kRender{"render", [](GraphicObject& o) { o.setRenderProperties(1, 2, 3, 1, true); },
                        [](const GraphicObject& w, const GraphicObject& p) {
                            return p.getRenderProperties() == w.getRenderProperties();
                        }};
const Forwarded kColor{"color", [](GraphicObject& o) { o.setColor(0x80402010u); },
                       [](const GraphicObject& w, const GraphicObject& p) { return p.getColor() == w.getColor(); }};
// Unequal and away from the centre, so that swapped coordinates or a default cannot pass for it.
const Forwarded kHotspot{"hotspot", [](GraphicObject& o) { o.setHotspot(0.25f, 0.75f); },
                         [](const GraphicObject& w, const GraphicObject& p) { return p.getHotspot() == w.getHotspot(); }};
const Forwarded kSize{"size", [](GraphicObject& o) { o.setSize(90.0f, 30.0f); },
                      [](const GraphicObject& w, const GraphicObject& p) { return p.getSize() == w.getSize(); }};

using Pieces = std::vector<const GraphicObject*>;

// Gives a bar's pieces by its real type; any other widget gets an empty list. The linear test bar
// has a foreground picture because a null piece fails the test.
Pieces progressSprites(GraphicObject& widget)
{
    Pieces pieces;
    if (auto* linear = dynamic_cast<LinearProgressBar*>(&widget))
        pieces = {linear->getBackground(), linear->getForeground(), linear->getProgressSprite()};
    if (auto* circular = dynamic_cast<CircularProgressBar*>(&widget))
        pieces = {circular->getBackground(), circular->getQuad(0), circular->getQuad(1), circular->getQuad(2)};
    return pieces;
}

// The same XML serves the forwarding test and the saved-form test, so a change here affects both.
const char* kLinearBar = "<linear-progress-bar><sprite-id>plain</sprite-id><foreground-sprite>knob1</foreground-sprite>"
                         "<progress-sprite>strip</progress-sprite><position>100 100</position><size>120 30</size>"
                         "<initial-value>0.5</initial-value></linear-progress-bar>";
const char* kCircularBar = "<circular-progress-bar><sprite-id>plain</sprite-id><progress-sprite>strip</progress-sprite>"
                           "<position>100 100</position><size>64 64</size><initial-value>0.5</initial-value>"
                           "</circular-progress-bar>";
const char* kSlider = "<slider-bar><sprite-id>plain</sprite-id><slider-sprite>knob3</slider-sprite>"
                      "<position>300 100</position><size>200 20</size><slider-size>10 20</slider-size></slider-bar>";
// Both bars, a decoration of two sprites, a background and one child.
const char* kFrame = "<frame><id>panel</id><position>200 200</position><size>200 100</size><decorated>1</decorated>"
                     "<corner-sprite-NW>knob1</corner-sprite-NW><side-sprite-N>knob2</side-sprite-N>"
                     "<background-sprite>plain</background-sprite><scroll-policy>3</scroll-policy>"
                     "<scrollbars><scrollbar><background-sprite>plain</background-sprite><handle-sprite>knob3"
                     "</handle-sprite><arrow-sprite>knob3</arrow-sprite></scrollbar></scrollbars>"
                     "<children><button><id>child</id><sprite-id>btn</sprite-id><position>200 200</position>"
                     "<size>40 20</size></button></children></frame>";

TEST_F(WidgetTest, EachPieceFollowsTheWidgetPropertiesItShares)
{
    // These cast without a check, so each lambda must be paired with its own kind of widget in the
    // cases below.
    auto scrollPieces = [](GraphicObject& w) -> Pieces {
        auto& bar = static_cast<ScrollBar&>(w);
        return {bar.getBackground(), bar.getHandle(), bar.getFirstArrow(), bar.getSecondArrow()};
    };
    auto sliderPieces = [](GraphicObject& w) -> Pieces {
        auto& bar = static_cast<SliderBar&>(w);
        return {bar.getTrack(), bar.getKnob()};
    };
    // Hotspot and size go to the track alone: the knob has a size of its own and uses its hotspot
    // to stand on the segment.
    auto sliderTrack = [](GraphicObject& w) -> Pieces { return {static_cast<SliderBar&>(w).getTrack()}; };
    auto progressBackground = [](GraphicObject& w) -> Pieces { return {static_cast<BaseProgressBar&>(w).getBackground()}; };
    // What the frame draws itself: background, the two decoration sprites given in kFrame and both
    // scroll bars.
    auto frameLook = [](GraphicObject& w) -> Pieces {
        auto& frame = static_cast<Frame&>(w);
        return {frame.getBackgroundSprite(), frame.getPieceSprite(Frame::NW), frame.getPieceSprite(Frame::N),
                frame.getHorizontalBar(), frame.getVerticalBar()};
    };
    // Adds the child, which shares the render properties but not the colour.
    auto frameAll = [&](GraphicObject& w) -> Pieces {
        Pieces pieces = frameLook(w);
        pieces.push_back(static_cast<Frame&>(w).findChildById("child"));
        return pieces;
    };
    auto frameChild = [](GraphicObject& w) -> Pieces { return {static_cast<Frame&>(w).findChildById("child")}; };
    // Built in code rather than from XML. The sprite names are given before buildPieces, which
    // needs them to make the pieces.
    auto scrollBar = [] {
        auto bar = std::make_unique<ScrollBar>(nullptr, ScrollBar::HORIZONTAL);
        bar->setSize(200, 16);
        bar->setBackgroundSpriteName("plain");
        bar->setHandleSpriteName("knob3");
        bar->setArrowSpriteName("knob3");
        bar->buildPieces();
        return std::unique_ptr<GraphicObject>(std::move(bar));
    };
    auto fromXml = [](const char* xml) { return [xml] { return build(xml); }; };

    struct Case {
        const char* kind;
        std::function<std::unique_ptr<GraphicObject>()> make;
        // A reference is enough because these constants live as long as the program.
        const Forwarded& property;
        std::function<Pieces(GraphicObject&)> followers;
        // Pieces that keep their own value.
        std::function<Pieces(GraphicObject&)> keepers = [](GraphicObject&) { return Pieces(); };
    };
    std::vector<Case> cases;
    for (const char* bar : {kLinearBar, kCircularBar}) {
        // Six properties reach every listed piece of a progress bar. Hotspot and size reach the
        // background alone, because the progress sprites use their own to show the value.
        for (const Forwarded* shared : {&kPosition, &kScale, &kRotation, &kFlipH, &kFlipV, &kRender})
            cases.push_back({bar, fromXml(bar), *shared, progressSprites});
        cases.push_back({bar, fromXml(bar), kHotspot, progressBackground});
        cases.push_back({bar, fromXml(bar), kSize, progressBackground});
    }
    for (const Forwarded* shared : {&kPosition, &kScale, &kRotation, &kFlipH, &kFlipV, &kRender})
        cases.push_back({"slider", fromXml(kSlider), *shared, sliderPieces});
    cases.push_back({"slider", fromXml(kSlider), kHotspot, sliderTrack});
    cases.push_back({"slider", fromXml(kSlider), kSize, sliderTrack});
    cases.push_back({"scroll bar", scrollBar, kRender, scrollPieces});
    cases.push_back({"scroll bar", scrollBar, kColor, scrollPieces});
    cases.push_back({"frame", fromXml(kFrame), kRender, frameAll});
    // Children are tinted while they are drawn instead.
    cases.push_back({"frame", fromXml(kFrame), kColor, frameLook, frameChild});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " / " + c.property.name);
        std::unique_ptr<GraphicObject> widget = c.make();
        ASSERT_NE(widget, nullptr);
        // Taken before the change, so the widget has to update its pieces in place; replacing one
        // would leave a dangling pointer here.
        const Pieces followers = c.followers(*widget);
        const Pieces keepers = c.keepers(*widget);
        // A plain object given the new value. Comparing the pieces with it first proves that they
        // do not have it already, without which the check after the change would say nothing.
        GraphicObject changed;
        c.property.change(changed);
        for (const GraphicObject* piece : followers) {
            ASSERT_NE(piece, nullptr);
            EXPECT_FALSE(c.property.follows(changed, *piece)) << "already there before the change";
        }
        c.property.change(*widget);
        for (std::size_t i = 0; i < followers.size(); ++i)
            EXPECT_TRUE(c.property.follows(*widget, *followers[i])) << "piece " << i;
        // The frame's child must not pick up the frame's colour.
        for (const GraphicObject* piece : keepers)
            EXPECT_FALSE(c.property.follows(*widget, *piece));
    }
}

// ---- saved forms ----------------------------------------------------------------------------

// What a widget saves, loaded back and saved again: the same bytes.
std::string saveOf(GraphicObject& widget)
{
    // The dummy name is replaced by the widget's own, so the text can be given straight back to
    // build.
    TiXmlElement saved("any");
    widget.save(&saved);
    return print(saved);
}

void expectStableSave(const std::string& xml)
{
    std::unique_ptr<GraphicObject> widget = build(xml);
    ASSERT_NE(widget, nullptr) << xml;
    // The first save is the yardstick, not the given XML, since saving may write defaults that the
    // input left out or spell a value differently.
    const std::string first = saveOf(*widget);
    std::unique_ptr<GraphicObject> back = build(first);
    ASSERT_NE(back, nullptr) << first;
    EXPECT_EQ(saveOf(*back), first);
}

TEST_F(WidgetTest, EveryWidgetKindSavesLoadsAndSavesTheSameBytes)
{
    // The short forms, where most fields keep their defaults.
    for (const char* xml : {kLinearBar, kCircularBar, kSlider, kFrame}) {
        SCOPED_TRACE(xml);
        expectStableSave(xml);
    }
    // Every field away from its default.
    const char* full[] = {
        "<button><id>b</id><sprite-id>btn</sprite-id><position>10 20</position><size>40 20</size>"
        "<togglable>1</togglable><current-state>toggled</current-state><horizontal-alignment>left"
        "</horizontal-alignment><state><id>hover</id><frame>2</frame><text><text>Go</text><literal>1</literal>"
        "<font>FNT_fixture</font><color>0xff102030</color><scale>0.5 0.5</scale></text></state></button>",
        "<slider-bar><id>s</id><sprite-id>plain</sprite-id><slider-sprite>knob2</slider-sprite><position>5 6</position>"
        "<size>100 10</size><slider-size>8 12</slider-size><first-point>10 2</first-point><second-point>90 8"
        "</second-point><initial-value>0.25</initial-value><flip-h>1</flip-h><rotation>0.5</rotation></slider-bar>",
        "<input-box><id>i</id><sprite-id>plain</sprite-id><position>50 50</position><size>120 20</size>"
        "<font>FNT_fixture</font><char-limit>8</char-limit><enable-enter>1</enable-enter><enable-escape>1"
        "</enable-escape><text-offset>4 10</text-offset><text>abc</text></input-box>",
        "<linear-progress-bar><id>l</id><sprite-id>plain</sprite-id><foreground-sprite>knob1</foreground-sprite>"
        "<progress-sprite>strip</progress-sprite><size>120 30</size><progress-type>XY</progress-type>"
        "<flip-progress>1</flip-progress><invert-progress>1</invert-progress><background-visible>0"
        "</background-visible><foreground-visible>1</foreground-visible><progress-rect>1 2 30 40</progress-rect>"
        "<foreground-rect>3 4 50 60</foreground-rect><initial-value>0.75</initial-value></linear-progress-bar>",
        "<circular-progress-bar><id>c</id><sprite-id>plain</sprite-id><progress-sprite>strip</progress-sprite>"
        "<size>64 64</size><invert-progress>1</invert-progress><initial-value>0.6</initial-value>"
        "<progress-rect>2 2 60 60</progress-rect></circular-progress-bar>",
        "<frame><id>f</id><position>100 100</position><size>80 60</size><decorated>1</decorated>"
        "<adjust-size>1</adjust-size><border-size-N>1</border-size-N><border-size-S>2</border-size-S>"
        "<border-size-E>3</border-size-E><border-size-W>4</border-size-W><corner-sprite-NW>knob1"
        "</corner-sprite-NW><corner-sprite-NE>knob1</corner-sprite-NE><corner-sprite-SE>knob1</corner-sprite-SE>"
        "<corner-sprite-SW>knob1</corner-sprite-SW><side-sprite-N>knob2</side-sprite-N><side-sprite-S>knob2"
        "</side-sprite-S><side-sprite-W>knob2</side-sprite-W><side-sprite-E>knob2</side-sprite-E>"
        "<corner-nw-hotspot>0.9 0.8</corner-nw-hotspot><side-e-hotspot>0.1 0.2</side-e-hotspot>"
        "<crop-content>0</crop-content><draggable>1</draggable><resizable>1</resizable>"
        "<scroll-policy>1</scroll-policy><hit-test-content-only>1</hit-test-content-only>"
        "<scroll-corner-sprite>knob1</scroll-corner-sprite><scrollbars><scrollbar><background-sprite>plain"
        "</background-sprite><handle-sprite>knob3</handle-sprite><arrow-sprite>knob2</arrow-sprite>"
        "<handle-normal-frame>2</handle-normal-frame><arrow-press-frame>0</arrow-press-frame></scrollbar>"
        "</scrollbars></frame>",
    };
    for (const char* xml : full) {
        SCOPED_TRACE(xml);
        expectStableSave(xml);
    }
}

// Every sprite the element names, at any depth.
void collectSpriteNames(const TiXmlElement* element, std::set<std::string>* names)
{
    // Walks the direct children and calls itself for each of them, so names inside scroll bars and
    // nested children are found as well.
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string name = child->Value();
        // Matches by a part of the element name, so "sprite-id", "handle-sprite" and
        // "corner-sprite-NW" all count. Elements without text of their own are passed over but
        // still searched inside.
        if (child->GetText() != nullptr && name.find("sprite") != std::string::npos)
            names->insert(child->GetText());
        collectSpriteNames(child, names);
    }
}

// The menu, the players' screen and the options screen hold every widget
// kind between them.
TEST_F(WidgetTest, TheSampleMenuWidgetsSaveLoadAndSaveTheSameBytes)
{
    // Owns the documents; the lists below point into them, so they have to live until the end of
    // the test.
    std::vector<std::unique_ptr<TiXmlDocument>> scenes;
    std::vector<const TiXmlElement*> lists;
    for (const char* path :
         {"../data/scenes/menu.xml", "../data/scenes/profiles.xml", "../data/scenes/menu_options.xml"}) {
        // The paths are relative, so the test has to be started from a folder beside "data".
        scenes.push_back(std::make_unique<TiXmlDocument>(path));
        ASSERT_TRUE(scenes.back()->LoadFile()) << path;
        const TiXmlElement* objects = scenes.back()->RootElement()->FirstChildElement("objects");
        ASSERT_NE(objects, nullptr) << path;
        lists.push_back(objects);
    }
    // The scenes' sprites and fonts, made of the fixture's pictures.
    std::set<std::string> sprites;
    for (const TiXmlElement* objects : lists)
        collectSpriteNames(objects, &sprites);
    std::string definitions = "<sprites>";
    // Each name gets the three-cell texture: the pictures themselves do not matter, just that the
    // sprite is known, because widgets with an unknown one are skipped.
    for (const std::string& name : sprites)
        definitions += "<sprite><id>" + name + "</id><texture>Three</texture></sprite>";
    SpriteDefinitionManager::instance()->load(files.writeText("menu-sprites.xml", definitions + "</sprites>").c_str());
    // The scenes ask for these two fonts by name; both are mapped to the fixture's one font.
    FontManager::instance()->load(
        files.writeText("menu-fonts.xml", "<fonts><font><id>FNT_main</id><fontResourceID>fontDesc</fontResourceID>"
                                          "<fontSpriteID>fontSheet</fontSpriteID></font><font><id>FNT_info</id>"
                                          "<fontResourceID>fontDesc</fontResourceID><fontSpriteID>fontSheet"
                                          "</fontSpriteID></font></fonts>")
            .c_str());
    const std::set<std::string> widgets{"frame", "button", "slider-bar", "input-box", "linear-progress-bar",
                                        "circular-progress-bar"};
    std::set<std::string> seen;
    // The frames' children on their own too: the buttons are only there.
    for (std::size_t i = 0; i < lists.size(); ++i) {
        for (const TiXmlElement* element = lists[i]->FirstChildElement(); element != nullptr;
             element = element->NextSiblingElement()) {
            // Scenes hold other objects too; those are not widgets and are left out.
            if (widgets.count(element->Value()) == 0)
                continue;
            seen.insert(element->Value());
            SCOPED_TRACE(print(*element));
            expectStableSave(print(*element));
            // Queues the children for a later round of the outer loop, so frames inside frames are
            // reached as well. This may move the vector's storage, which is why that loop counts
            // by index instead of holding an iterator.
            if (const TiXmlElement* children = element->FirstChildElement("children"))
                lists.push_back(children);
        }
    }
    // If a kind disappeared from the sample scenes, the loops above would quietly test less; this
    // makes it a failure.
    EXPECT_EQ(seen, widgets);
}

// ---- bad data ----------------------------------------------------------------------------

// A value that is there but cannot be read is one logged line naming the
// element, the value and the file; the field keeps its default and the rest
// of the widget loads.
TEST_F(WidgetTest, AnUnreadableWidgetFieldIsLoggedOnceAndKeepsItsDefault)
{
    // The XML with one unreadable field, the element path and value the log must name, and a check
    // that the field kept its default.
    struct Case {
        const char* xml;
        const char* element;
        const char* value;
        std::function<bool(GraphicObject&)> kept;
    };
    const std::string bars = "<scroll-policy>1</scroll-policy><scrollbars><scrollbar><background-sprite>plain"
                             "</background-sprite><handle-sprite>knob3</handle-sprite><arrow-sprite>knob3"
                             "</arrow-sprite><handle-hover-frame>second</handle-hover-frame></scrollbar></scrollbars>";
    // Held in a named string because the case below stores a pointer into it.
    const std::string frameWithBars = "<frame><size>80 60</size>" + bars + "</frame>";
    const Case cases[] = {
        {"<frame><size>80 60</size><decorated>maybe</decorated></frame>", "frame/decorated", "maybe",
         [](GraphicObject& o) { return !static_cast<Frame&>(o).isDecorated(); }},
        {"<frame><size>80 60</size><scroll-policy>many</scroll-policy></frame>", "frame/scroll-policy", "many",
         [](GraphicObject& o) { return static_cast<Frame&>(o).getScrollPolicy() == 0; }},
        {frameWithBars.c_str(), "scrollbar/handle-hover-frame", "second",
         [](GraphicObject& o) {
             return static_cast<Frame&>(o).getHorizontalBar()->getHandle()->getStateFrame(Button::STATE_HOVER) == 1;
         }},
        {"<slider-bar><sprite-id>plain</sprite-id><slider-sprite>knob3</slider-sprite><size>100 10</size>"
         "<initial-value>half</initial-value></slider-bar>",
         "slider-bar/initial-value", "half", [](GraphicObject& o) { return static_cast<SliderBar&>(o).getValue() == 0.5f; }},
        {"<linear-progress-bar><sprite-id>plain</sprite-id><progress-sprite>strip</progress-sprite><size>120 30</size>"
         "<progress-rect>1 2 x 4</progress-rect></linear-progress-bar>",
         "linear-progress-bar/progress-rect", "1 2 x 4",
         [](GraphicObject& o) {
             BaseProgressBar::Rectangle r;
             // "1 2 x 4" is refused as a whole: x stays 0 rather than taking the readable 1, and
             // the rectangle remains the full 120 by 30 bar.
             static_cast<BaseProgressBar&>(o).getProgressRect(&r);
             return r.x == 0.0f && r.w == 120.0f && r.h == 30.0f;
         }},
        {"<circular-progress-bar><sprite-id>plain</sprite-id><progress-sprite>strip</progress-sprite><size>64 64</size>"
         "<invert-progress>perhaps</invert-progress></circular-progress-bar>",
         "circular-progress-bar/invert-progress", "perhaps",
         [](GraphicObject& o) { return !static_cast<BaseProgressBar&>(o).isInvertProgress(); }},
        // A state named by data is never handed to the button unchecked.
        {"<button><sprite-id>btn</sprite-id><current-state>sideways</current-state></button>", "button/current-state",
         "sideways", [](GraphicObject& o) { return static_cast<Button&>(o).getState() == Button::STATE_NORMAL; }},
        {"<button><sprite-id>btn</sprite-id><state><id>hover</id><frame>top</frame></state></button>", "state/frame",
         "top", [](GraphicObject& o) { return static_cast<Button&>(o).getStateFrame(Button::STATE_HOVER) == 1; }},
        {"<button><sprite-id>btn</sprite-id><state><id>normal</id><text><text>Go</text><color>green</color></text>"
         "</state></button>",
         "text/color", "green",
         [](GraphicObject& o) {
             // The text keeps its default colour, opaque white.
             return static_cast<Button&>(o).getStateRecord(Button::STATE_NORMAL)->color == 0xFFFFFFFFu;
         }},
        {"<input-box><sprite-id>plain</sprite-id><size>100 20</size><char-limit>many</char-limit></input-box>",
         "input-box/char-limit", "many", [](GraphicObject& o) { return static_cast<InputBox&>(o).getCharLimit() == 20; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TiXmlDocument document;
        document.Parse(c.xml);
        // TinyXML keeps a document's file name as its value. Text parsed from memory has none, so
        // it is set here for the log line to name.
        document.SetValue("scenes/widgets.xml");
        // Throws away what was logged earlier, so the lines taken after loading belong to this
        // widget alone.
        takeLogLines();
        // Called directly instead of through build, which would parse a document of its own
        // without the file name.
        std::unique_ptr<GraphicObject> widget(createObjectFromElement(document.RootElement()));
        const std::vector<std::string> lines = takeLogLines();
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(c.kept(*widget));
        // One bad field gives exactly one line. The conditional keeps the message from reading the
        // first entry of an empty list.
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
        // The three parts are searched for separately, so the wording around them may change.
        for (const std::string& part : {"element: " + std::string(c.element), "value: \"" + std::string(c.value) + "\"",
                                        std::string("file: scenes/widgets.xml")})
            EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
    }
}

} // namespace
