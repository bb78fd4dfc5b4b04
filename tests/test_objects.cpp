// Basic and graphic objects: property load/save, picking, hover, input
// subscription, layered containers and the saving manager's records.

#include "Behavior.h"
#include "BehaviorFactory.h"
#include "EventFactory.h"
#include "GraphicObject.h"
#include "LayeredContainer.h"
#include "LogManager.h"
#include "Mask.h"
#include "MouseButtonPressEvent.h"
#include "MouseEnterEvent.h"
#include "MouseLeaveEvent.h"
#include "MouseMoveEvent.h"
#include "MouseOverEvent.h"
#include "ReceiverLayeredContainer.h"
#include "RollerBufferAppender.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SceneObjectFactory.h"
#include "SceneTestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace qor;

namespace {

// The returned document owns the whole tree, so a test keeps it in a local for as long as it uses
// RootElement() or any text pointer taken from it. The parse result is not checked here: malformed
// text shows up later, as a missing root or child.
std::unique_ptr<TiXmlDocument> parse(const std::string& xml)
{
    auto doc = std::make_unique<TiXmlDocument>();
    doc->Parse(xml.c_str());
    return doc;
}

// Stream printing leaves out the indentation and line breaks, so two elements compare as one flat
// string and a mismatch can come only from names, attributes, values or their order.
std::string print(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}

// Keeps document order and repeated names, so a comparison with a literal list also pins the order
// in which save writes its elements. Text and comment nodes are skipped.
std::vector<std::string> childNames(const TiXmlElement& element)
{
    std::vector<std::string> names;
    for (const TiXmlElement* c = element.FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
        names.push_back(c->Value());
    return names;
}

// The lines logged since the last call.
std::vector<std::string> takeLines()
{
    // The lines are copied before the buffer is cleared, so the result stays valid. Several tests
    // call this and drop the result, to throw away lines from earlier steps before the load they
    // want to measure.
    RollerBufferAppender* buffer = LogManager::instance()->getBufferAppender();
    std::vector<std::string> lines = buffer->getLines();
    buffer->clear();
    return lines;
}

// Returns null both for a missing child and for one without text. The text belongs to the element,
// so it must not be used after the element is gone. EXPECT_STREQ accepts null, so an absent child
// fails the check and does not crash.
const char* childText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    return child != nullptr && child->GetText() != nullptr ? child->GetText() : nullptr;
}

// Counts change reports.
class CountingObject : public GraphicObject {
public:
    int reports = 0;
    // Borrowed and optional. Objects that share one vector write their ids into it in the order
    // they are rendered, which is how the container test observes drawing order.
    std::vector<std::string>* renderLog = nullptr;
    // Forwards to the base after counting, so the object still reports its change to the saving
    // manager as a plain one does.
    void markChanged() override
    {
        ++reports;
        GraphicObject::markChanged();
    }
    using GraphicObject::render;
    // Replaces the drawing and does not call the base: the id in the log stands for the draw. The
    // using line above keeps the other render overloads visible, which this override would
    // otherwise hide.
    void render(float, float) override
    {
        if (renderLog != nullptr)
            renderLog->push_back(getIdString());
    }
};

// A container that is itself a graphic object, as GUI frames are.
class ContainerObject : public GraphicObject, public LayeredContainer<GraphicObject> {
public:
    GraphicObject* asGraphicObject() override { return this; }
    using GraphicObject::render;
    using GraphicObject::update;
    // Both steps are needed: the first puts the child in layer 0 for drawing and lookup, the
    // second gives it the parent link by which a change in the child can be filed under this
    // object.
    void adopt(GraphicObject* child)
    {
        add(child, 0);
        child->setParent(this);
    }
};

class ObjectsTest : public ::testing::Test {
protected:
    // The saving manager is a singleton, so its state would leak from one test to the next. Saving
    // is turned off before the lists are cleared, so nothing can be recorded in between. TearDown
    // runs the same steps, after the locals of the test body have been destroyed.
    void SetUp() override
    {
        SavingManager::instance()->setSavingEnabled(false);
        SavingManager::instance()->clearChangedObjects();
        SavingManager::instance()->clearRemovedObjects();
    }
    void TearDown() override { SetUp(); }
};

// ---- property interfaces ---------------------------------------------------------

TEST_F(ObjectsTest, LoadsTheExampleDefinition)
{
    auto doc = parse("<sprite><id>door</id><position>100.000 200.000</position><size>64.000 32.000</size>"
                     "<source-blend-factor>SRC_ALPHA</source-blend-factor>"
                     "<destination-blend-factor>ONE</destination-blend-factor>"
                     "<blend-color>0x80ffffff</blend-color></sprite>");
    GraphicObject object;
    // Both flags start out wrong on purpose. The definition names neither, so finding them true
    // afterwards proves that load puts a missing flag back to its default and does not leave the
    // old value.
    object.setVisible(false);
    object.setEnabled(false);
    object.load(doc->RootElement());
    EXPECT_STREQ(object.getId(), "door");
    EXPECT_TRUE(object.isEnabled());
    EXPECT_TRUE(object.isReceiving());
    EXPECT_TRUE(object.isVisible());
    EXPECT_EQ(object.getPosition(), Vector2(100, 200));
    EXPECT_EQ(object.getSize(), Vector2(64, 32));
    EXPECT_EQ(object.getScale(), Vector2(1, 1));
    EXPECT_EQ(object.getHotspot(), Vector2(0.5f, 0.5f));
    // The names are turned into codes: SRC_ALPHA reads as 5 and ONE as 2. The other render
    // properties are not named in this definition.
    EXPECT_EQ(object.getSourceBlendFactor(), 5);
    EXPECT_EQ(object.getDestinationBlendFactor(), 2);
    EXPECT_EQ(object.getColor(), 0x80FFFFFFu);
}

TEST_F(ObjectsTest, SaveWritesOnlyWhatDiffersFromTheDefaults)
{
    // save names the element itself and writes id, position, size and layer even when they hold
    // defaults. Everything else is left out until it differs, so a reader of a record has to know
    // what an absent element means.
    GraphicObject object;
    object.setId("plain");
    TiXmlElement element("");
    object.save(&element);
    EXPECT_STREQ(element.Value(), "graphic-object");
    EXPECT_EQ(childNames(element), (std::vector<std::string>{"id", "position", "size", "layer"}));

    // Visible and enabled are on by default, so they appear in a record only when off, as the text
    // 0.
    object.setVisible(false);
    object.setEnabled(false);
    TiXmlElement hidden("");
    object.save(&hidden);
    EXPECT_STREQ(childText(hidden, "visible"), "0");
    EXPECT_STREQ(childText(hidden, "enabled"), "0");
}

TEST_F(ObjectsTest, EveryPropertySurvivesASaveAndLoad)
{
    // Nearly every field gets a value unlike its default, so one that is dropped by save or
    // ignored by load cannot pass unnoticed. Fractions such as 0.25 and 0.5 are exact in binary
    // and short in decimal, so the text form loses nothing.
    GraphicObject original;
    original.setId("lamp");
    original.setPosition(12.5f, -3.25f);
    original.setRotation(0.75f);
    original.setSize(40, 20);
    original.setScale(2, 0.5f);
    original.setHotspot(0.25f, 1);
    original.flip(true, true);
    original.setVisible(false);
    original.setEnabled(false);
    original.setRenderProperties(2, 9, 3, 1, true);
    original.setColor(0x12345678u);
    original.setPickMethod(GraphicObject::PICK_OBB);
    original.setTransparentPick(false);
    original.setCollisionPolygon({{0, 0}, {0.5f, 0.25f}, {1, 1}});
    original.setLayer(7);
    original.setMask("MASK_tex");

    TiXmlElement first("");
    original.save(&first);
    GraphicObject copy;
    copy.load(&first);
    TiXmlElement second("");
    copy.save(&second);
    // Comparing the two records covers every element that save writes. It cannot notice a property
    // that save leaves out both times, which is why the getters are checked one by one below.
    EXPECT_EQ(print(first), print(second));

    EXPECT_EQ(copy.getPosition(), Vector2(12.5f, -3.25f));
    EXPECT_FLOAT_EQ(copy.getRotation(), 0.75f);
    EXPECT_TRUE(copy.isFlippedHorizontally());
    EXPECT_TRUE(copy.isFlippedVertically());
    EXPECT_FALSE(copy.isVisible());
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_EQ(copy.getRenderProperties(), (RenderProperties{2, 9, 3, 1, true}));
    EXPECT_EQ(copy.getColor(), 0x12345678u);
    EXPECT_EQ(copy.getPickMethod(), GraphicObject::PICK_OBB);
    EXPECT_FALSE(copy.isTransparentPick());
    EXPECT_EQ(copy.getCollisionPolygon().size(), 3u);
    EXPECT_EQ(copy.getLayer(), 7u);
    ASSERT_NE(copy.getMask(), nullptr);
    EXPECT_STREQ(copy.getMask()->getTextureId(), "MASK_tex");
}

TEST_F(ObjectsTest, FlipElementsInvertTheCurrentFlag)
{
    // A true flip element toggles the flag and does not set it. Starting from true, one load gives
    // false; starting from false, two loads go true and then false again. Reading the same
    // definition twice is therefore not the same as reading it once.
    auto doc = parse("<o><flip-h>true</flip-h></o>");
    GraphicObject flipped;
    flipped.setFlipHorizontal(true);
    flipped.load(doc->RootElement());
    EXPECT_FALSE(flipped.isFlippedHorizontally());

    GraphicObject twice;
    twice.load(doc->RootElement());
    twice.load(doc->RootElement());
    EXPECT_FALSE(twice.isFlippedHorizontally());
}

TEST_F(ObjectsTest, UnknownRenderNamesKeepTheDefaultAndAreLogged)
{
    struct Case {
        const char* xml;
        RenderProperties expected;
    };
    const Case cases[] = {
        {"<o><source-blend-factor>src_alpha</source-blend-factor></o>", {5, 6, 0, 0, false}},
        {"<o><destination-blend-factor>ONE_PLUS</destination-blend-factor></o>", {5, 6, 0, 0, false}},
        {"<o><filtering-mode>LINEAR</filtering-mode></o>", {5, 6, 0, 0, false}},
        {"<o><texture-env-operation>MULTIPLY</texture-env-operation></o>", {5, 6, 0, 0, false}},
        {"<o><source-blend-factor>ONE</source-blend-factor><filtering-mode>ANISOTROPIC</filtering-mode>"
         "<texture-env-operation>ADD</texture-env-operation><z-write>1</z-write></o>",
         {2, 6, 4, 3, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto doc = parse(c.xml);
        GraphicObject object;
        // Starts from values that differ from the defaults, so the expected 5, 6, 0, 0 prove that
        // load goes back to the defaults when a name is missing or unreadable, and does not keep
        // what the object had.
        object.setRenderProperties(9, 9, 2, 2, false);
        // Earlier cases leave their lines in the log, so the check compares counts from before and
        // after the load. The first case needs this most: 5 is both the default and the code of
        // SRC_ALPHA, so only the log shows that the lower-case name was refused.
        const int before = countLogLines("Unreadable name ignored, element: o/");
        object.load(doc->RootElement());
        EXPECT_EQ(object.getRenderProperties(), c.expected);
        // Derived from the expected values: the four rows with an unreadable name end with source
        // factor 5 and no z-write. The last row, with 2 and true, has readable names throughout
        // and must add no line.
        const bool bad = c.expected.sourceBlendFactor == 5 && !c.expected.zWrite;
        EXPECT_EQ(countLogLines("Unreadable name ignored, element: o/") > before, bad);
    }
}

TEST_F(ObjectsTest, RenderCodesOutsideTheirTablesNeverStick)
{
    GraphicObject object;
    object.setSourceBlendFactor(-1);
    object.setDestinationBlendFactor(12);
    object.setFilteringMode(4);
    object.setTextureEnvOperation(-1);
    // Each argument is checked by itself. Source factor 0 is refused and reads back as 5,
    // destination 2 is accepted, 5 and -3 both read back as 0, and the z-write flag is taken as
    // given. One bad code does not discard the good ones beside it.
    object.setRenderProperties(0, 2, 5, -3, true);
    EXPECT_EQ(object.getRenderProperties(), (RenderProperties{5, 2, 0, 0, true}));

    // A blend mode replaces the whole set of properties, not just the two factors: mode 3 also
    // clears the z-write flag that was on, and mode 4 turns it on again.
    object.setBlendMode(3);
    EXPECT_EQ(object.getRenderProperties(), (RenderProperties{5, 6, 4, 0, false}));
    object.setBlendMode(4);
    EXPECT_EQ(object.getRenderProperties(), (RenderProperties{5, 2, 0, 0, true}));
}

// The fields every object shares, each given a value that is no number of
// its kind or lies out of its range: one line names the element and the
// file, and the field keeps its default. Values at the ends of a range read.
// A value the number forms read with text after the number, or a flag that
// is neither 0 nor 1, is read, with one warning of the same shape.
TEST_F(ObjectsTest, SharedFieldsOutOfRangeAreLoggedOnceAndKeepTheirDefault)
{
    using Show = std::string (*)(const GraphicObject&);
    struct Field {
        const char* element;
        // Turns the field into text, so floats, flags, layers and polygons fit in one table. It is
        // a plain function pointer, so the lambdas below must not capture anything. std::to_string
        // prints a float with six decimals, hence expected values such as 1.000000.
        Show show;
        std::vector<const char*> bad;
        std::vector<std::pair<const char*, std::string>> good; // text, what the field then shows
        std::vector<std::pair<const char*, std::string>> loose = {}; // read with a warning
    };
    const Show position = [](const GraphicObject& o) { return std::to_string(o.getX()) + " " + std::to_string(o.getY()); };
    const Show size = [](const GraphicObject& o) { return std::to_string(o.getWidth()) + " " + std::to_string(o.getHeight()); };
    const Show hotspot = [](const GraphicObject& o) {
        return std::to_string(o.getHotspotX()) + " " + std::to_string(o.getHotspotY());
    };
    const Show scale = [](const GraphicObject& o) { return std::to_string(o.getScaleX()) + " " + std::to_string(o.getScaleY()); };
    const Show rotation = [](const GraphicObject& o) { return std::to_string(o.getRotation()); };
    const Show layer = [](const GraphicObject& o) { return std::to_string(o.getLayer()); };
    const Show visible = [](const GraphicObject& o) { return std::to_string(o.isVisible()); };
    const Show enabled = [](const GraphicObject& o) { return std::to_string(o.isEnabled()); };
    const Show flipH = [](const GraphicObject& o) { return std::to_string(o.isFlippedHorizontally()); };
    const Show transparent = [](const GraphicObject& o) { return std::to_string(o.isTransparentPick()); };
    const Show polygon = [](const GraphicObject& o) {
        std::string text;
        for (const Vector2& p : o.getCollisionPolygon())
            text += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
        return text;
    };
    const Show colour = [](const GraphicObject& o) { return std::to_string(o.getColor()); };
    // Ways for a pair to fail: a part that is not finite, a part out of range, a second number
    // that is missing, and text where a number should start. In "1px 2" the letters stand before
    // the second number, so the pair cannot be completed.
    const std::vector<const char*> notPairs = {"nan 1", "1 inf", "1e30 0", "0 -1e30", "1", "1px 2", "a b"};
    // Once two numbers have been read the rest is ignored with a warning, so both a third number
    // and letters stuck to the second one give 1 and 2.
    const std::vector<std::pair<const char*, std::string>> loosePairs = {{"1 2 3", "1.000000 2.000000"},
                                                                         {"1 2px", "1.000000 2.000000"}};
    const std::vector<const char*> notFlags = {"4294967295", "nan", "yes", "x1"};
    // Flags are read as whole numbers, and any non-zero result counts as on. "1e30" stops at the e
    // and gives 1, and "0x1" stops at the x and gives 0. By contrast 4294967295 is refused as too
    // large.
    const std::vector<std::pair<const char*, std::string>> looseFlags = {
        {"-1", "1"}, {"2", "1"}, {"1e30", "1"}, {"0x1", "0"}};
    // The same text may fall into different columns for different fields: 1e30 is out of range for
    // a rotation, but a layer reads whole numbers and takes the leading 1. Layers end at
    // 2147483647. Colours are shown in decimal: 0x80ffffff is 2164260863, and 0xffgg stops at the
    // g, leaving 0xff, which is 255.
    const Field fields[] = {
        {"position", position, notPairs, {{"-1000000 1000000", "-1000000.000000 1000000.000000"}, {" 12\n-3 ", "12.000000 -3.000000"}}, loosePairs},
        {"size", size, notPairs, {{"64.000 32.000", "64.000000 32.000000"}}, loosePairs},
        {"hotspot", hotspot, notPairs, {{"0 1.0e-3", "0.000000 0.001000"}}, loosePairs},
        {"scale", scale, notPairs, {{"-1 2", "-1.000000 2.000000"}}, loosePairs},
        {"rotation", rotation, {"nan", "-inf", "1e30"}, {{"-3.5", "-3.500000"}}, {{"1.5rad", "1.500000"}}},
        {"layer", layer, {"-1", "2147483648", "4294967295", "nan"}, {{"2147483647", "2147483647"}, {"+7", "7"}},
         {{"1e30", "1"}, {"3.0", "3"}}},
        {"visible", visible, notFlags, {{"0", "0"}, {"FALSE", "0"}}, looseFlags},
        {"enabled", enabled, notFlags, {{"0", "0"}}, looseFlags},
        {"flip-h", flipH, notFlags, {{"1", "1"}}, looseFlags},
        {"transparent-pick", transparent, notFlags, {{"0", "0"}}, looseFlags},
        {"collision-polygon", polygon, {"0 0 1", "0 0 1 nan", "0 0 1e30 1", "0 0 1 x1"}, {{"0 0 2 0 1 1", "0.000000,0.000000 2.000000,0.000000 1.000000,1.000000 "}},
         {{"0 0 1 1x", "0.000000,0.000000 1.000000,1.000000 "}}},
        {"blend-color", colour, {"0x1ffffffff", "-1", "red"}, {{"0x80ffffff", "2164260863"}}, {{"0xffgg", "255"}}},
    };
    for (const Field& f : fields) {
        // Taken from a fresh object and not written into the table, so the test follows if a
        // default changes.
        const std::string defaults = f.show(GraphicObject());
        // A fresh object loaded from a definition giving the field that text.
        const auto loaded = [&f](const char* value) {
            TiXmlDocument document;
            document.Parse(("<sprite><id>o</id><" + std::string(f.element) + ">" + value + "</" + f.element +
                            "></sprite>")
                               .c_str());
            // TinyXML keeps the file name as the value of the document. Text parsed from memory
            // has none, so it is set by hand to give the log line a file to name.
            document.SetValue("scenes/hall.xml");
            // Drops everything logged so far. The caller's own takeLines, right after this
            // returns, then holds just what this one load wrote.
            takeLines();
            GraphicObject object;
            object.load(document.RootElement());
            return f.show(object);
        };
        for (const char* value : f.bad) {
            SCOPED_TRACE(std::string(f.element) + " = \"" + value + "\"");
            EXPECT_EQ(loaded(value), defaults);
            const std::vector<std::string> lines = takeLines();
            // Has to be an ASSERT, because the loop below reads lines[0]. The exact count also
            // catches a value that is reported twice, once by the number reader and again by the
            // field.
            ASSERT_EQ(lines.size(), 1u);
            for (const std::string& part : {"element: sprite/" + std::string(f.element) + ", value: \"" + value + "\"",
                                            std::string("file: scenes/hall.xml")})
                EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
        }
        for (const auto& [value, shown] : f.good) {
            SCOPED_TRACE(std::string(f.element) + " = \"" + value + "\"");
            EXPECT_EQ(loaded(value), shown);
            // A value at the end of its range, or with plain whitespace and line breaks around its
            // numbers, must be read in silence; a warning here would flood the log for valid data.
            EXPECT_TRUE(takeLines().empty());
        }
        for (const auto& [value, shown] : f.loose) {
            SCOPED_TRACE(std::string(f.element) + " = \"" + value + "\"");
            EXPECT_EQ(loaded(value), shown);
            const std::vector<std::string> lines = takeLines();
            ASSERT_EQ(lines.size(), 1u);
            for (const std::string& part : {std::string("WARN - "),
                                            "element: sprite/" + std::string(f.element) + ", value: \"" + value + "\"",
                                            std::string("file: scenes/hall.xml")})
                EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
        }
    }
}

// A saved record leaves a turn of 0 and a scale of 1 out: read over an
// object turned and scaled since (a journal replayed after an older one),
// it stands the object upright at its size; a data definition that leaves
// them out leaves them be; a value that does not read keeps the current one.
TEST_F(ObjectsTest, ASavedRecordReadOverATurnedObjectStandsItUprightAtItsSize)
{
    // An object that was never turned or scaled, so its record contains neither element. The two
    // checks on the printed text make sure of that; without them the rest of the test would prove
    // nothing.
    GraphicObject upright;
    upright.setId("tile");
    TiXmlElement record("sprite");
    upright.save(&record);
    TiXmlPrinter printer;
    record.Accept(&printer);
    ASSERT_EQ(std::string(printer.CStr()).find("<rotation>"), std::string::npos) << printer.CStr();
    ASSERT_EQ(std::string(printer.CStr()).find("<scale>"), std::string::npos) << printer.CStr();

    GraphicObject turned;
    turned.setRotation(-0.4f);
    turned.setScale(1.5f, 0.5f);
    // Read as a data definition, with no SavedRecordRead alive: the missing elements leave the
    // turn of -0.4 and the scale as they are.
    turned.load(&record);
    EXPECT_EQ(turned.getRotation(), -0.4f);
    EXPECT_EQ(turned.getScale(), Vector2(1.5f, 0.5f));
    {
        // While this object lives, load treats its input as a saved record, where a missing
        // element means the default. The braces matter: the mode ends with the scope, and a load
        // after it reads as a definition again.
        const SavedRecordRead reading;
        turned.load(&record);
    }
    EXPECT_EQ(turned.getRotation(), 0.0f);
    EXPECT_EQ(turned.getScale(), Vector2(1.0f, 1.0f));

    TiXmlDocument damaged;
    damaged.Parse("<sprite><id>tile</id><rotation>nan</rotation><scale>x y</scale></sprite>");
    turned.setRotation(-0.4f);
    turned.setScale(1.5f, 0.5f);
    takeLines();
    // Lives to the end of the test, so the damaged text is read as a saved record. The elements
    // are present but unreadable, which is not the same as missing: the current turn and scale
    // stay and are not reset.
    const SavedRecordRead reading;
    turned.load(damaged.RootElement());
    EXPECT_EQ(turned.getRotation(), -0.4f);
    EXPECT_EQ(turned.getScale(), Vector2(1.5f, 0.5f));
    // One line for the rotation and one for the scale.
    EXPECT_EQ(takeLines().size(), 2u);
}

// The flips and the hotspot of every object over every record, each read
// once and twice. A saved record (the writer leaves an unflipped side and a
// hotspot of 0.5, 0.5 out) gives the object the looks it was saved with,
// whatever the object showed and however often it is read (a journal over
// the object the data made, or over an older journal); a data definition
// inverts the flips it names and keeps a hotspot it leaves out.
TEST_F(ObjectsTest, ARecordSetsTheFlipsAndHotspotItWasSavedWithADefinitionInvertsThem)
{
    // A starting or saved appearance. Between them the four rows hold every combination of the two
    // flips, and hotspots both equal to the default, which save leaves out, and different from it.
    struct Looks {
        const char* name;
        bool h, v;
        Vector2 hotspot;
    };
    const Looks looks[] = {
        {"plain", false, false, {0.5f, 0.5f}},
        {"mirrored", true, false, {0.5f, 0.5f}},
        {"upside down, foot held", false, true, {0.25f, 1.0f}},
        {"both, corner held", true, true, {0.0f, 0.0f}},
    };
    const auto made = [](GraphicObject* object, const Looks& l) {
        object->setFlipHorizontal(l.h);
        object->setFlipVertical(l.v);
        object->setHotspot(l.hotspot);
    };
    // Each look is read over each look, itself included, once and twice: 4 x 4 x 2 = 32
    // combinations. Reading twice is what separates setting a flip from toggling it.
    for (const Looks& live : looks)
        for (const Looks& saved : looks)
            for (int reads : {1, 2}) {
                SCOPED_TRACE(std::string(live.name) + " read " + std::to_string(reads) + "x from " + saved.name);
                GraphicObject source;
                made(&source, saved);
                TiXmlElement record("o");
                source.save(&record);

                GraphicObject restored;
                made(&restored, live);
                {
                    // As a saved record the result depends only on the saved look. A mirrored
                    // object that reads the plain record becomes unmirrored although the record
                    // says nothing of flips, and its second read changes nothing.
                    const SavedRecordRead reading;
                    for (int i = 0; i < reads; ++i)
                        restored.load(&record);
                }
                EXPECT_EQ(restored.isFlippedHorizontally(), saved.h);
                EXPECT_EQ(restored.isFlippedVertically(), saved.v);
                EXPECT_EQ(restored.getHotspot(), saved.hotspot);

                GraphicObject defined;
                made(&defined, live);
                for (int i = 0; i < reads; ++i)
                    defined.load(&record);
                // Without the guard, each read toggles the flips that the record names, so an even
                // number of reads cancels out. Live mirrored and saved mirrored gives false after
                // one read and true after two. If the record names no flip, the live value stays.
                const bool odd = reads % 2 == 1;
                EXPECT_EQ(defined.isFlippedHorizontally(), live.h != (saved.h && odd));
                EXPECT_EQ(defined.isFlippedVertically(), live.v != (saved.v && odd));
                // A record saved with the hotspot 0.5, 0.5 has no such element, so as a definition
                // it leaves the live hotspot alone. Any other saved hotspot is set outright,
                // however often it is read.
                EXPECT_EQ(defined.getHotspot(), record.FirstChildElement("hotspot") != nullptr ? saved.hotspot
                                                                                              : live.hotspot);
            }
    // A value that does not read keeps the object's own, logged.
    auto damaged = parse("<o><flip-h>sideways</flip-h><hotspot>x y</hotspot></o>");
    GraphicObject kept;
    // Both flips start on so that the two cases can be told apart: the horizontal one is present
    // but unreadable and stays, while the vertical one is missing and goes back to off.
    kept.setFlipHorizontal(true);
    kept.setFlipVertical(true);
    kept.setHotspot(0.0f, 1.0f);
    takeLines();
    {
        const SavedRecordRead reading;
        kept.load(damaged->RootElement());
    }
    EXPECT_TRUE(kept.isFlippedHorizontally());
    EXPECT_FALSE(kept.isFlippedVertically()); // left out: unflipped
    EXPECT_EQ(kept.getHotspot(), Vector2(0.0f, 1.0f));
    EXPECT_FALSE(takeLines().empty());
}

TEST_F(ObjectsTest, ColoursAreClampedBeforePacking)
{
    GraphicObject object;
    // Float channels run from 0 to 1 and alpha is full when left out. The product is cut, not
    // rounded: 0.5 x 255 = 127.5 becomes 0x7F. The packed order is alpha, red, green, blue from
    // the top byte down.
    object.setColor(1.0f, 0.5f, 0.0f);
    EXPECT_EQ(object.getColor(), 0xFFFF7F00u);
    // Integer arguments pick the overload with channels from 0 to 255. Clamping comes before
    // packing, since 300 needs nine bits and would spill into the next channel: it becomes 0xFF,
    // and -5 becomes 0.
    object.setColor(300, -5, 128, 255);
    EXPECT_EQ(object.getColor(), 0xFFFF0080u);
    // The float form clamps too: 2 becomes full red and -1 becomes 0. NaN passes no ordinary range
    // comparison, so it needs its own outcome, which is 0.
    object.setColor(2.0f, -1.0f, NAN, 0.5f);
    EXPECT_EQ(object.getColor(), 0x7FFF0000u);
    // Replaces the top byte alone, clamped to 255; the red left by the previous call stays.
    object.setAlpha(1000);
    EXPECT_EQ(object.getColor(), 0xFFFF0000u);

    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    const Case cases[] = {{"0x80ffffff", 0x80FFFFFFu}, {"80FF0000", 0x80FF0000u}, {"zz", 0xFFFFFFFFu},
                          {"-1", 0xFFFFFFFFu},         {"0x1FFFFFFFF", 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto doc = parse(std::string("<o><blend-color>") + c.text + "</blend-color></o>");
        // A colour that is neither the default nor any expected result. Unreadable text must
        // therefore give 0xFFFFFFFF, the default, and not this previous colour. The second case
        // shows that hexadecimal digits are read without the 0x prefix too.
        object.setColor(0x01020304u);
        object.load(doc->RootElement());
        EXPECT_EQ(object.getColor(), c.expected);
    }
}

TEST_F(ObjectsTest, MoveReportsOnce)
{
    CountingObject object;
    object.setPosition(1, 1);
    // Setting the position reports as well, so the count restarts here. A move that set x and y
    // separately would report twice and could queue needless work for the saving manager.
    object.reports = 0;
    object.move(10, -5);
    EXPECT_EQ(object.getPosition(), Vector2(11, -4));
    EXPECT_EQ(object.reports, 1);
}

class CountingBehavior : public Behavior {
public:
    std::string tag;
    int updates = 0;
    void load(TiXmlElement* element) override
    {
        // The tag tells apart two behaviours with the same id, so the test can see which one
        // findBehavior returns.
        if (const TiXmlElement* t = element->FirstChildElement("tag"))
            tag = t->GetText();
    }
    void update(float) override { ++updates; }
};

TEST_F(ObjectsTest, BehavioursAreCreatedOnlyForRegisteredTypes)
{
    // An id without a registered creator is passed over: the object loads and simply has no
    // behaviours.
    auto doc = parse("<o><id>x</id><behavior><id>nothing</id></behavior></o>");
    GraphicObject none;
    none.load(doc->RootElement());
    EXPECT_FALSE(none.hasBehaviors());

    // The factory is a singleton, so this registration outlives the test. The creator returns a
    // new object, made once for each behaviour element that is loaded.
    BehaviorFactory::instance()->registerCreator("counting", []() -> Behavior* { return new CountingBehavior; });
    auto doc2 = parse("<o><id>x</id><behavior><id>counting</id><tag>a</tag></behavior>"
                      "<other><id>counting</id><tag>b</tag></other></o>");
    GraphicObject object;
    object.load(doc2->RootElement());
    ASSERT_EQ(object.getBehaviors().size(), 2u); // every sibling after the first behaviour is one
    // The cast is valid because the creator registered for this id makes nothing but
    // CountingBehavior. Two behaviours share the id, and the tag "a" shows that the first in
    // document order is returned.
    auto* first = static_cast<CountingBehavior*>(object.findBehavior("counting"));
    EXPECT_EQ(first->tag, "a");
    EXPECT_EQ(first->getOwner(), &object);
    object.update(0.1f);
    // A disabled object does not pass updates on to its behaviours, so of the two calls only the
    // first is counted.
    object.setEnabled(false);
    object.update(0.1f);
    EXPECT_EQ(first->updates, 1);
}

// ---- picking ---------------------------------------------------------------------

TEST_F(ObjectsTest, BoundsOfARotatedObject)
{
    // The hotspot is in the middle by default, so the box reaches half the size to each side: 200
    // - 50 = 150 to 250 across and 100 - 25 = 75 to 125 down.
    GraphicObject object;
    object.setSize(100, 50);
    object.setPosition(200, 100);
    Rect bounds;
    object.getBounds(&bounds);
    EXPECT_TRUE(bounds.valid);
    EXPECT_FLOAT_EQ(bounds.left, 150);
    EXPECT_FLOAT_EQ(bounds.top, 75);
    EXPECT_FLOAT_EQ(bounds.right, 250);
    EXPECT_FLOAT_EQ(bounds.bottom, 125);
    // A quarter turn swaps the half extents, giving 175 to 225 across and 50 to 150 down. The same
    // Rect is passed in again and ends up narrower, so getBounds overwrites it and does not extend
    // it. The tolerance allows for float sine and cosine.
    object.setRotation(static_cast<float>(M_PI / 2));
    object.getBounds(&bounds);
    EXPECT_NEAR(bounds.left, 175, 1e-3);
    EXPECT_NEAR(bounds.top, 50, 1e-3);
    EXPECT_NEAR(bounds.right, 225, 1e-3);
    EXPECT_NEAR(bounds.bottom, 150, 1e-3);
}

TEST_F(ObjectsTest, PickMethodsTable)
{
    // Polygon points are fractions of the object's size, not pixels. With the box at 150, 75 and a
    // size of 100 x 50, the point 160, 80 is 0.1, 0.2 and lies inside, while 240, 120 is 0.9, 0.9
    // and lies beyond the slanted side.
    const std::vector<Vector2> triangle{{0, 0}, {1, 0}, {0, 1}};
    struct Case {
        const char* what;
        float rotation;
        bool flipH;
        Vector2 hotspot;
        bool useTriangle;
        std::int32_t method;
        float x, y;
        bool hit;
    };
    const float quarter = static_cast<float>(M_PI / 2);
    // With hotspot 0, 0 a flip moves the box from 200..300 to 100..200, but the triangle keeps its
    // shape. The point 190, 140 is then 0.9, 0.8 and misses; a mirrored triangle would see 0.1,
    // 0.8 and be hit. Edges count as inside for the box method, as the two corner rows show.
    const Case cases[] = {
        {"aabb corner top-left", 0, false, {0.5f, 0.5f}, false, 0, 150, 75, true},
        {"aabb corner bottom-right", 0, false, {0.5f, 0.5f}, false, 0, 250, 125, true},
        {"aabb just outside", 0, false, {0.5f, 0.5f}, false, 0, 250.01f, 100, false},
        {"rotated aabb inside the turned box", quarter, false, {0.5f, 0.5f}, false, 0, 180, 145, true},
        {"rotated aabb outside the turned box", quarter, false, {0.5f, 0.5f}, false, 0, 240, 100, false},
        {"rotated obb hit", quarter, false, {0.5f, 0.5f}, false, 1, 200, 140, true},
        {"rotated obb miss", quarter, false, {0.5f, 0.5f}, false, 1, 240, 100, false},
        {"default polygon equals obb", quarter, false, {0.5f, 0.5f}, false, 3, 200, 140, true},
        {"default polygon misses like obb", quarter, false, {0.5f, 0.5f}, false, 3, 240, 100, false},
        {"triangle hit", 0, false, {0.5f, 0.5f}, true, 3, 160, 80, true},
        {"triangle miss inside the box", 0, false, {0.5f, 0.5f}, true, 3, 240, 120, false},
        {"flipped triangle moves left of the hotspot", 0, true, {0, 0}, true, 3, 110, 105, true},
        {"flipped triangle is not mirrored", 0, true, {0, 0}, true, 3, 190, 140, false},
        {"unflipped triangle at that point misses", 0, false, {0, 0}, true, 3, 110, 105, false},
        {"alpha never hits a plain object", 0, false, {0.5f, 0.5f}, false, 2, 200, 100, false},
        {"unknown method never hits", 0, false, {0.5f, 0.5f}, false, -1, 200, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphicObject object;
        object.setSize(100, 50);
        object.setPosition(200, 100);
        object.setHotspot(c.hotspot);
        object.setRotation(c.rotation);
        object.setFlipHorizontal(c.flipH);
        if (c.useTriangle)
            object.setCollisionPolygon(triangle);
        EXPECT_EQ(object.pick(c.x, c.y, c.method), c.hit);
    }

    // A pick method name that is not known is stored as -1 and does not fall back to a default. No
    // method has that number, so the object cannot be picked at all.
    auto doc = parse("<o><pick-method>PICK_CIRCLE</pick-method><size>10 10</size></o>");
    GraphicObject unknown;
    unknown.load(doc->RootElement());
    EXPECT_EQ(unknown.getPickMethod(), -1);
    EXPECT_FALSE(unknown.hitTest(0, 0));
}

TEST_F(ObjectsTest, PolygonSavedOnlyWhenChanged)
{
    // Loading leaves the default polygon in place, and save writes a polygon only once it has been
    // changed. This keeps records short and lets an absent element mean the default shape.
    auto doc = parse("<o><id>a</id><pick-method>PICK_AABB</pick-method></o>");
    GraphicObject object;
    object.load(doc->RootElement());
    TiXmlElement saved("");
    object.save(&saved);
    EXPECT_EQ(saved.FirstChildElement("collision-polygon"), nullptr);
    EXPECT_STREQ(childText(saved, "pick-method"), "PICK_AABB");
    EXPECT_STREQ(childText(saved, "layer"), "0");

    object.setCollisionPolygon({{0, 0}, {1, 0}, {0.5f, 1}});
    TiXmlElement changed("");
    object.save(&changed);
    // The points are written as one flat list of x and y with three decimals, the same form that
    // load reads back in pairs.
    EXPECT_STREQ(childText(changed, "collision-polygon"), "0.000 0.000 1.000 0.000 0.500 1.000");
}

// ---- hover and input subscription ------------------------------------------------

struct EventLog : public EventReceiver {
    std::vector<TypeId> types;
    // Static because listeners are registered as a receiver together with a plain function. The
    // cast holds only if the receiver passed to addListener is an EventLog. Returning false leaves
    // the event unhandled, so logging never changes who else gets it.
    static bool record(EventReceiver* receiver, const Event* event)
    {
        static_cast<EventLog*>(receiver)->types.push_back(event->getType());
        return false;
    }
};

// Works for any event type that has an mPosition. The event comes from the factory and must be
// given back to it, so the result of the dispatch is stored first and the event is not touched
// after the release.
template <class E>
bool send(EventRouter& router, float x, float y)
{
    E* event = EventFactory::instance()->create<E>();
    event->mPosition = Vector2(x, y);
    const bool handled = router.dispatch(*event);
    EventFactory::instance()->release(event);
    return handled;
}

TEST_F(ObjectsTest, PressListenerSubscribesMoveAndPressAndHoverEventsFollow)
{
    EventRouter input;
    GraphicObject object;
    object.setSize(10, 10);
    object.setPosition(5, 5);
    object.setInputRouter(&input);
    EXPECT_FALSE(object.hearsHandled());

    EventLog log;
    // This one listener makes the object subscribe to both moves and presses on the router. Enter,
    // leave and over are not sent by the router here: the object derives them from the moves it
    // hears.
    object.addListener(MouseButtonPressEvent::sTypeId, &log, &EventLog::record);
    for (TypeId t : {MouseEnterEvent::sTypeId, MouseLeaveEvent::sTypeId, MouseOverEvent::sTypeId})
        object.addListener(t, &log, &EventLog::record);
    EXPECT_TRUE(input.hasListener(MouseMoveEvent::sTypeId, &object));
    EXPECT_TRUE(input.hasListener(MouseButtonPressEvent::sTypeId, &object));
    EXPECT_TRUE(object.hearsHandled());

    // The object covers 0 to 10 both ways. The first move inside gives enter and then over, a
    // further move inside gives over alone, and the move to 50, 50 gives leave without an over.
    send<MouseMoveEvent>(input, 5, 5);
    EXPECT_EQ(log.types, (std::vector<TypeId>{MouseEnterEvent::sTypeId, MouseOverEvent::sTypeId}));
    log.types.clear();
    send<MouseMoveEvent>(input, 6, 6);
    EXPECT_EQ(log.types, (std::vector<TypeId>{MouseOverEvent::sTypeId}));
    log.types.clear();
    EXPECT_FALSE(send<MouseButtonPressEvent>(input, 6, 6)); // transparent by default
    EXPECT_EQ(log.types, (std::vector<TypeId>{MouseButtonPressEvent::sTypeId}));
    log.types.clear();
    send<MouseMoveEvent>(input, 50, 50);
    EXPECT_EQ(log.types, (std::vector<TypeId>{MouseLeaveEvent::sTypeId}));

    // The enter, leave and over listeners are still registered, yet both subscriptions go: they
    // hang on the press listener, so an object without one gets no more hover events.
    object.removeListener(MouseButtonPressEvent::sTypeId, &log);
    EXPECT_FALSE(input.hasListener(MouseMoveEvent::sTypeId, &object));
    EXPECT_FALSE(input.hasListener(MouseButtonPressEvent::sTypeId, &object));
    EXPECT_FALSE(object.hearsHandled());
    object.setInputRouter(nullptr);
}

TEST_F(ObjectsTest, OpaqueObjectHidesThePressAndTheOneBelowLosesItsHover)
{
    EventRouter input;
    GraphicObject below; // created first, so offered first
    GraphicObject above;
    EventLog belowLog;
    for (GraphicObject* o : {&below, &above}) {
        o->setSize(10, 10);
        o->setPosition(5, 5);
        o->setInputRouter(&input);
    }
    below.addListener(MouseButtonPressEvent::sTypeId, &belowLog, &EventLog::record);
    below.addListener(MouseLeaveEvent::sTypeId, &belowLog, &EventLog::record);
    // Both objects write to the same log on purpose. If the press reached the second one as well,
    // the log would hold two entries instead of one.
    above.addListener(MouseButtonPressEvent::sTypeId, &belowLog, &EventLog::record);
    send<MouseMoveEvent>(input, 5, 5);
    ASSERT_TRUE(below.isHovered());

    // An opaque object consumes a press that hits it even though its listener returns false. That
    // is why the dispatch below returns true, where the transparent object of the previous test
    // gave false.
    below.setTransparentPick(false);
    belowLog.types.clear();
    EXPECT_TRUE(send<MouseButtonPressEvent>(input, 5, 5));
    // Only the first object got the press; the second heard it was handled
    // and dropped its hover.
    EXPECT_EQ(belowLog.types, (std::vector<TypeId>{MouseButtonPressEvent::sTypeId}));
    EXPECT_FALSE(above.isHovered());

    // Disabled, the first object no longer consumes the press, so it goes on to the second, which
    // is transparent and leaves it unhandled.
    below.setEnabled(false);
    EXPECT_FALSE(send<MouseButtonPressEvent>(input, 5, 5));
    EXPECT_TRUE(below.isHovered()); // a disabled object leaves its hover alone
    below.setInputRouter(nullptr);
    above.setInputRouter(nullptr);
}

// ---- layered containers ----------------------------------------------------------

class CountingContainer : public LayeredContainer<GraphicObject> {
public:
    // The counters show whether moveToLayer goes through the virtual add and remove. A derived
    // container that keeps its own books in those two, as a scene does with its index, depends on
    // that.
    int adds = 0;
    int removes = 0;
    void add(GraphicObject* object, std::uint32_t n) override
    {
        ++adds;
        LayeredContainer::add(object, n);
    }
    void remove(GraphicObject* object) override
    {
        ++removes;
        LayeredContainer::remove(object);
    }
};

TEST_F(ObjectsTest, ContainerDrawsFarthestLayerFirstAndLaterObjectsOnTop)
{
    std::vector<std::string> drawn;
    // These live on the stack and are declared before the container, so they outlast it. The
    // container refers to them and does not delete them.
    CountingObject a, b, c, d;
    const char* ids[] = {"a", "b", "c", "d"};
    CountingObject* objects[] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
        objects[i]->setId(ids[i]);
        objects[i]->renderLog = &drawn;
    }
    CountingContainer container;
    container.add(&a, 5);
    container.add(&b, 1);
    container.add(&c, 3);
    container.add(&d, 1);
    std::vector<std::uint32_t> order;
    for (const auto& layer : container.getLayers())
        order.push_back(layer->mNumber);
    // Layers are kept in falling order of number whatever order they were added in: 5, 1, 3, 1
    // becomes 5, 3, 1, with the second use of layer 1 joining the existing one.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{5, 3, 1}));
    container.render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"a", "c", "b", "d"}));

    // Moving within the same layer does nothing at all.
    container.adds = container.removes = 0;
    container.moveToLayer(&b, 1);
    EXPECT_EQ(container.adds + container.removes, 0);
    // Layer 9 does not exist yet and is created by the move. As the highest number it is the
    // farthest, so b is now drawn first.
    container.moveToLayer(&b, 9);
    EXPECT_EQ(container.adds, 1);
    EXPECT_EQ(container.removes, 1);
    drawn.clear();
    container.render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "a", "c", "d"}));

    // Contents change places and the numbers stay: c is now in layer 5 and a in layer 3, so c is
    // drawn before a.
    container.swapLayers(5, 3);
    drawn.clear();
    container.render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "c", "a", "d"}));

    // Clearing a layer stops its objects from being drawn but does not make the container forget
    // them: d is still found by its id. Removing a layer, as below, takes its objects out of the
    // lookup too.
    container.clearLayer(1);
    EXPECT_EQ(container.findById("d"), &d);
    drawn.clear();
    container.render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "c", "a"}));

    EXPECT_EQ(container.removeLayer(42), nullptr);
    // The layer is handed to the caller, who now owns it. A number that is not there gives null
    // and changes nothing.
    auto removed = container.removeLayer(9);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(container.findById("b"), nullptr);
    EXPECT_TRUE(container.contains(3));
    container.renumberLayer(3, 0);
    EXPECT_FALSE(container.contains(3));
    EXPECT_TRUE(container.contains(0));
    EXPECT_FALSE(container.contains(static_cast<const GraphicObject*>(nullptr))); // asserts, no crash
}

TEST_F(ObjectsTest, OverlappingObjectsOfOneLayerAreOfferedInCreationOrder)
{
    // The first object lives at the higher address, so address order and
    // creation order disagree.
    alignas(GraphicObject) unsigned char storage[2][sizeof(GraphicObject)];
    GraphicObject* first = new (storage[1]) GraphicObject();
    GraphicObject* second = new (storage[0]) GraphicObject();
    ASSERT_GT(static_cast<void*>(first), static_cast<void*>(second));

    EventRouter input;
    ReceiverLayeredContainer receivers;
    EventLog log;
    // Subscribed and added in reverse, so neither the order of addition nor the address would put
    // the first object in front. Creation order is the only thing left that explains the result.
    for (GraphicObject* o : {second, first}) {
        o->setSize(10, 10);
        o->setTransparentPick(false);
        o->setInputRouter(&input);
        o->addListener(MouseButtonPressEvent::sTypeId, &log, &EventLog::record);
        receivers.addObject(o, 0);
    }
    const auto& layer = receivers.getLayerReceivers().at(0);
    ASSERT_EQ(layer.size(), 2u);
    EXPECT_EQ(*layer.begin(), static_cast<EventReceiver*>(first));

    MouseButtonPressEvent* press = EventFactory::instance()->create<MouseButtonPressEvent>();
    // Passing the layer limits the dispatch to its receivers. Both objects are opaque and overlap,
    // so the first one offered the press consumes it.
    EXPECT_TRUE(input.dispatch(*press, &layer));
    EventFactory::instance()->release(press);
    EXPECT_TRUE(first->isHovered());
    EXPECT_FALSE(second->isHovered()); // told it was handled elsewhere, never hovered

    receivers.removeObject(first);
    EXPECT_EQ(receivers.getAllReceivers().size(), 1u);
    // Objects made by placement new are not destroyed when the storage goes out of scope, so the
    // destructor is called by hand. The router is detached first, while both the object and the
    // router are still alive.
    for (GraphicObject* o : {first, second}) {
        o->setInputRouter(nullptr);
        o->~GraphicObject();
    }
}

// ---- saving manager --------------------------------------------------------------

TEST_F(ObjectsTest, ChangesAreRecordedUnderTheTopLevelObject)
{
    SavingManager* saving = SavingManager::instance();
    ContainerObject board;
    board.setId("board");
    GraphicObject piece1, piece2;
    piece1.setId("piece1");
    piece2.setId("piece2");
    board.adopt(&piece1);
    board.adopt(&piece2);

    piece1.setX(3); // saving still off
    EXPECT_TRUE(saving->getChangedObjects().empty());

    saving->setSavingEnabled(true);
    piece1.setX(4);
    piece2.setVisible(false);
    // A copy, so clearing the manager's list later does not affect it. Two changed children give a
    // single record, stored under the id of the board with a pointer to the board, since it is the
    // top-level object that gets written.
    auto records = saving->getChangedObjects();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->first, "board");
    EXPECT_EQ(records.begin()->second, &board);

    // A pass writes and clears; the next change records again.
    saving->clearChangedObjects();
    piece1.setX(5);
    EXPECT_EQ(saving->getChangedObjects().size(), 1u);
    // A change between the pass's copy and its clear is not lost to the
    // cheap path: it waits (here: runs after) and records anew.
    saving->clearChangedObjects();
    EXPECT_TRUE(saving->getChangedObjects().empty());
    piece2.setX(1);
    EXPECT_EQ(saving->getChangedObjects().size(), 1u);

    // A dying child leaves the record of its top-level object: piece1's
    // change is still to be written.
    saving->forgetChangedObject(&piece2);
    EXPECT_EQ(saving->getChangedObjects().count("board"), 1u);
    saving->forgetChangedObject(&board);
    EXPECT_TRUE(saving->getChangedObjects().empty());
    piece1.setY(1);
    EXPECT_EQ(saving->getChangedObjects().size(), 1u);
}

TEST_F(ObjectsTest, SceneChangesListAndUnlistRemovals)
{
    SavingManager* saving = SavingManager::instance();
    saving->setSavingEnabled(true);
    Scene hall;
    hall.setId("hall");
    GraphicObject lamp;
    lamp.setId("lamp");
    // Entering a scene counts as a change, so the lamp is recorded without any property being set.
    lamp.setScene(&hall);
    EXPECT_EQ(saving->getChangedObjects().count("lamp"), 1u);

    lamp.setScene(nullptr);
    // An entry is the object's id and the id of the scene it left, separated by a space. Going
    // back into the scene takes the entry off again; otherwise a live object would also be listed
    // as removed.
    EXPECT_EQ(saving->getRemovedObjects(), (std::vector<std::string>{"lamp hall"}));
    // setScene(null) recorded the object again after dropping it.
    lamp.setScene(&hall);
    EXPECT_TRUE(saving->getRemovedObjects().empty());

    lamp.setScene(nullptr);
    GraphicObject other;
    other.setId("lamp"); // a namesake that never left: the entry is not its own
    saving->unmarkObjectRemoved(&other);
    EXPECT_EQ(saving->getRemovedObjects(), (std::vector<std::string>{"lamp hall"}));
    saving->unmarkObjectRemoved(&lamp); // no scene: its own pending removal
    EXPECT_TRUE(saving->getRemovedObjects().empty());

    saving->setSavingEnabled(false);
    // With saving off, leaving a scene lists nothing.
    lamp.setScene(&hall);
    lamp.setScene(nullptr);
    EXPECT_TRUE(saving->getRemovedObjects().empty());
}

// A scene finds its objects through an index by id: every way an object
// comes, goes or changes its id must leave findObject answering as a walk of
// the held objects in insertion order would.
TEST_F(ObjectsTest, SceneFindsObjectsByIdAfterEveryChangeToWhatItHolds)
{
    // The scene owns what it holds and deletes it at the end. An object that is taken out belongs
    // to the test again, which must either add it back or delete it.
    Scene hall;
    const auto make = [&hall](const char* id, std::uint32_t layer) {
        auto* object = new GraphicObject; // the scene owns it
        object->setId(id);
        hall.add(object, layer);
        return object;
    };
    GraphicObject* lamp = make("lamp", 1);
    GraphicObject* namesake = make("lamp", 2);
    GraphicObject* chair = make("chair", 3);
    EXPECT_EQ(hall.findObject("lamp"), lamp); // the first added of an id
    EXPECT_EQ(hall.findObject("chair"), chair);
    EXPECT_EQ(hall.findObject("table"), nullptr);

    // The scene has to hear of a new id while it holds the object, or the index would go on
    // answering to the old one. With the lamp renamed, the second object of that id moves up.
    lamp->setId("torch"); // renamed while held
    EXPECT_EQ(hall.findObject("torch"), lamp);
    EXPECT_EQ(hall.findObject("lamp"), namesake);
    lamp->setId("lamp"); // back: first again
    EXPECT_EQ(hall.findObject("lamp"), lamp);

    // Taking it out and adding it back costs the lamp its place: it now counts as added after its
    // namesake. The rename above did not, because the object was held all along.
    hall.remove(lamp);
    EXPECT_EQ(hall.findObject("lamp"), namesake); // the next of the id takes its place
    hall.add(lamp, 1);
    EXPECT_EQ(hall.findObject("lamp"), namesake); // now added after it
    lamp->setId("torch");

    hall.moveToLayer(namesake, 4); // moved: now after the torch, still the only lamp
    EXPECT_EQ(hall.findObject("lamp"), namesake);
    EXPECT_EQ(hall.removeById("lamp"), namesake);
    EXPECT_EQ(hall.findObject("lamp"), nullptr);
    delete namesake;

    // The returned layer does not own its objects, so the chair survives and is deleted below by
    // the test. The scene must forget every object of the layer at once, without a remove call for
    // each.
    std::unique_ptr<Layer<GraphicObject>> layer = hall.removeLayer(3);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(hall.findObject("chair"), nullptr);
    EXPECT_EQ(hall.findObject("torch"), lamp);
    chair->setScene(nullptr);
    chair->setId("lamp"); // no longer held: renaming it tells the scene nothing
    EXPECT_EQ(hall.findObject("lamp"), nullptr);
    delete chair;

    // Renamed while not held, then added: found by its new id only.
    auto* stool = new GraphicObject;
    stool->setId("bench");
    stool->setId("stool");
    hall.add(stool, 1);
    EXPECT_EQ(hall.findObject("stool"), stool);
    EXPECT_EQ(hall.findObject("bench"), nullptr);
}

TEST_F(ObjectsTest, DestroyedObjectsAreForgottenEvenWithSavingOff)
{
    SavingManager* saving = SavingManager::instance();
    saving->setSavingEnabled(true);
    {
        GraphicObject temporary;
        temporary.setId("temp");
        temporary.setX(1);
        EXPECT_EQ(saving->getChangedObjects().size(), 1u);
        // Turned off just before the object dies. The records hold pointers to their objects, so
        // the destructor has to drop its record whether or not saving is on, or a later pass would
        // follow a pointer to a dead object.
        saving->setSavingEnabled(false);
    }
    EXPECT_TRUE(saving->getChangedObjects().empty());
}

// ---- factories -------------------------------------------------------------------

TEST_F(ObjectsTest, SceneObjectFactoryKeepsTheFirstCreatorAndIsCaseSensitive)
{
    SceneObjectFactory* factory = SceneObjectFactory::instance();
    // The factory is a singleton and keeps this registration after the test. The second call for
    // the same name is ignored without an error: the created object turns out to be a
    // GraphicObject, which the second creator would not have made.
    factory->registerCreator("test-object", []() -> BasicObject* { return new GraphicObject; });
    factory->registerCreator("test-object", []() -> BasicObject* { return new BasicObject; });
    EXPECT_TRUE(factory->isRegistered("test-object"));
    EXPECT_FALSE(factory->isRegistered("Test-Object"));
    EXPECT_FALSE(factory->isRegistered("sprite"));
    // Each call makes a new object, and the caller owns it. A name without a creator gives null,
    // in this factory and in the behaviour factory alike, so callers have to check the result.
    std::unique_ptr<BasicObject> a(factory->create("test-object"));
    std::unique_ptr<BasicObject> b(factory->create("test-object"));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(dynamic_cast<GraphicObject*>(a.get()), nullptr);
    EXPECT_EQ(factory->create("missing"), nullptr);
    EXPECT_EQ(BehaviorFactory::instance()->create("missing"), nullptr);
}

} // namespace
