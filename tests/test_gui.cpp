// Buttons, scroll bars and frames against a recording platform: the button's
// transition table and its state sound, a decorated, cropped, scrollable
// frame loaded through the scene loader and driven by synthetic pointer,
// wheel and key events, saving and loading back, scaling, and the bad data
// and removal cases.

#include "BaseGraphicPropertiesInterface.h"
#include "EventFactory.h"
#include "GUI/Button.h"
#include "GUI/CircularProgressBar.h"
#include "GUI/InputBox.h"
#include "GUI/LinearProgressBar.h"
#include "GUI/SliderBar.h"
#include "GUI/ButtonClickEvent.h"
#include "GUI/Frame.h"
#include "GUI/ScrollBar.h"
#include "KeyPressEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "MouseWheelEvent.h"
#include "ResourceManager.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "ScenePlatform.h"
#include "SceneTestFiles.h"
#include "SoundFixtures.h"
#include "SoundManager.h"
#include "SpriteDefinitionManager.h"
#include "Sprite.h"
#include "Text.h"
#include "TextureRegistry.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::gui;

namespace {

// One texture of six 16 by 16 cells, shared by every sprite definition.
const char* kTextures = "<textures><texture><id>Cells</id><resource-id>cellsImage</resource-id><rows>1</rows>"
                        "<columns>6</columns><cell-width>16</cell-width><cell-height>16</cell-height>"
                        "<texture-width>128</texture-width><texture-height>16</texture-height></texture></textures>";
const char* kSprites = "<sprites><sprite><id>btn</id><texture>Cells</texture></sprite>"
                       "<sprite><id>arrow</id><texture>Cells</texture></sprite>"
                       "<sprite><id>handle</id><texture>Cells</texture></sprite>"
                       "<sprite><id>track</id><texture>Cells</texture></sprite>"
                       "<sprite><id>corner</id><texture>Cells</texture></sprite>"
                       "<sprite><id>side</id><texture>Cells</texture></sprite>"
                       "<sprite><id>bg</id><texture>Cells</texture></sprite></sprites>";

// A frame of 200 by 100 centred on (200, 200) (so x 100..300, y 150..250)
// with a vertical bar and a column of buttons whose content runs past its
// bottom edge; child positions are in the scene's space.
const char* kMenuScene = R"(<scene><enabled>1</enabled><visible>1</visible><objects>
  <frame><id>menu</id><position>200 200</position><size>200 100</size><layer>1</layer><transparent-pick>0</transparent-pick>
    <decorated>1</decorated><corner-sprite-NW>corner</corner-sprite-NW><side-sprite-N>side</side-sprite-N>
    <background-sprite>bg</background-sprite><crop-content>1</crop-content><scroll-policy>2</scroll-policy>
    <scrollbars><scrollbar><background-sprite>track</background-sprite><handle-sprite>handle</handle-sprite>
      <arrow-sprite>arrow</arrow-sprite></scrollbar></scrollbars>
    <children>
      <button><id>first</id><sprite-id>btn</sprite-id><position>180 170</position><size>100 20</size><layer>0</layer></button>
      <button><id>toggle</id><sprite-id>btn</sprite-id><position>180 200</position><size>100 20</size>
        <togglable>1</togglable><horizontal-alignment>left</horizontal-alignment>
        <state><id>normal</id><text><text>Toggle</text><literal>1</literal><color>0xff102030</color></text></state></button>
      <button><id>off</id><sprite-id>btn</sprite-id><position>180 230</position><size>100 20</size>
        <current-state>disabled</current-state></button>
      <button><id>low</id><sprite-id>btn</sprite-id><position>180 290</position><size>100 20</size></button>
      <frame><id>inner</id><position>180 330</position><size>120 40</size>
        <children><button><id>deep</id><sprite-id>btn</sprite-id><position>180 330</position><size>40 20</size></button></children>
      </frame>
      <camera><id>stray</id></camera>
      <no-such-widget><id>nothing</id></no-such-widget>
    </children>
  </frame>
</objects></scene>)";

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

int gClicks = 0;
bool countClick(EventReceiver*, const Event* event)
{
    if (event->getType() == ButtonClickEvent::sTypeId)
        ++gClicks;
    return false;
}

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gClicks = 0;
        std::vector<std::uint32_t> pixels(96 * 16, 0xFFFFFFFFu);
        files.writePng("cells.png", 96, 16, pixels);
        ResourceManager::instance()->loadResourceList(files.resourcesXml({{"cellsImage", "cells.png"}}).c_str());
        loadTextureDefinitions(files.writeText("textures.xml", kTextures).c_str());
        SpriteDefinitionManager::instance()->load(files.writeText("sprites.xml", kSprites).c_str());
        Button::registerSceneObjectType();
        Frame::registerSceneObjectType();
        manager = SceneManager::instance();
    }
    void TearDown() override
    {
        manager->deleteAllScenes();
        SpriteDefinitionManager::instance()->clear();
        deleteAllTextures();
        ResourceManager::instance()->clear();
    }

    Scene* loadMenu()
    {
        auto doc = parse(kMenuScene);
        return manager->createScene(doc->RootElement(), 0);
    }

    template <class E>
    static bool send(Scene* scene, float x, float y, std::int32_t button = 0)
    {
        E event;
        event.mPosition = Vector2(x, y);
        if constexpr (std::is_base_of_v<MouseButtonEvent, E>)
            event.mButton = button;
        if constexpr (std::is_same_v<E, MouseMoveEvent>)
            return scene->onMouseMove(event);
        else if constexpr (std::is_same_v<E, MouseButtonPressEvent>)
            return scene->onMouseButtonPress(event);
        else
            return scene->onMouseButtonRelease(event);
    }

    SceneTestFiles files;
    ScenePlatform platform;
    SceneManager* manager = nullptr;
};

// ---- buttons -----------------------------------------------------------------------------

TEST_F(GuiTest, ButtonTransitionTableGivesTheFinalStateAndOneClickPerClick)
{
    enum Step { In, Out, Press, Release, ReleaseOutside, PressRight, ReleaseRight };
    struct Case {
        const char* name;
        bool togglable;
        bool disabled;
        std::vector<Step> steps;
        std::int32_t state;
        int clicks;
    };
    const Case cases[] = {
        {"click", false, false, {In, Press, Release}, Button::STATE_HOVER, 1},
        {"press shows pressed", false, false, {In, Press}, Button::STATE_PRESSED, 0},
        {"drag out and back", false, false, {In, Press, Out, In, Release}, Button::STATE_NORMAL, 0},
        {"released outside", false, false, {In, Press, Out, ReleaseOutside}, Button::STATE_NORMAL, 0},
        {"released without a move back", false, false, {In, Press, Out, Release}, Button::STATE_NORMAL, 0},
        {"right button", false, false, {In, PressRight, ReleaseRight}, Button::STATE_HOVER, 0},
        {"disabled", false, true, {In, Press, Release, Out}, Button::STATE_DISABLED, 0},
        {"toggle on", true, false, {In, Press, Release}, Button::STATE_TOGGLED_HOVER, 1},
        {"toggle twice", true, false, {In, Press, Release, Press, Release}, Button::STATE_NORMAL, 2},
        {"toggle then leave", true, false, {In, Press, Release, Out}, Button::STATE_TOGGLED, 1},
        {"toggle drag out and back", true, false, {In, Press, Out, In, Release}, Button::STATE_TOGGLED_HOVER, 1},
        {"toggle released outside", true, false, {In, Press, Out, ReleaseOutside}, Button::STATE_TOGGLED, 0},
        {"toggle right button", true, false, {In, PressRight, ReleaseRight}, Button::STATE_HOVER, 0},
        {"toggle disabled", true, true, {In, Press, Release}, Button::STATE_DISABLED, 0},
    };
    for (const Case& c : cases) {
        gClicks = 0;
        EventRouter input;
        Button button("btn", &input);
        button.setPosition(50, 50);
        button.setSize(20, 20);
        button.setTogglable(c.togglable);
        if (c.disabled)
            button.setState(Button::STATE_DISABLED);
        button.addListener(ButtonClickEvent::sTypeId, &button, &countClick);
        for (Step step : c.steps) {
            const bool inside = step != Out && step != ReleaseOutside;
            MouseMoveEvent move;
            MouseButtonPressEvent press;
            MouseButtonReleaseEvent release;
            for (MouseEvent* e : {static_cast<MouseEvent*>(&move), static_cast<MouseEvent*>(&press),
                                  static_cast<MouseEvent*>(&release)})
                e->mPosition = inside ? Vector2(50, 50) : Vector2(200, 200);
            press.mButton = release.mButton = step == PressRight || step == ReleaseRight ? 1 : 0;
            switch (step) {
            case In:
            case Out: input.dispatch(move); break;
            case Press:
            case PressRight: input.dispatch(press); break;
            case Release:
            case ReleaseOutside:
            case ReleaseRight: input.dispatch(release); break;
            }
        }
        EXPECT_EQ(button.getState(), c.state) << c.name;
        EXPECT_EQ(gClicks, c.clicks) << c.name;
        EXPECT_EQ(button.getSprite()->getFrame(), button.getStateFrame(c.state)) << c.name;
        button.removeListener(ButtonClickEvent::sTypeId, &button);
    }
}

// A saved game brings no pointer back: a button saved lit by it (the last
// one pressed before a quit) comes back at rest; a definition is as written.
TEST_F(GuiTest, AButtonSavedUnderThePointerComesBackAtRest)
{
    const std::int32_t cases[][2] = {
        {Button::STATE_NORMAL, Button::STATE_NORMAL},   {Button::STATE_HOVER, Button::STATE_NORMAL},
        {Button::STATE_PRESSED, Button::STATE_NORMAL},  {Button::STATE_DISABLED, Button::STATE_DISABLED},
        {Button::STATE_TOGGLED, Button::STATE_TOGGLED}, {Button::STATE_TOGGLED_HOVER, Button::STATE_TOGGLED},
    };
    for (const auto& [saved, restored] : cases) {
        Button source("btn", nullptr);
        source.setTogglable(true);
        source.setState(saved);
        TiXmlElement record("o");
        source.save(&record);

        Button reloaded("btn", nullptr);
        {
            const SavedRecordRead reading;
            reloaded.load(&record);
        }
        EXPECT_EQ(reloaded.getState(), restored) << saved;
        EXPECT_EQ(reloaded.getSprite()->getFrame(), reloaded.getStateFrame(restored)) << saved;

        Button defined("btn", nullptr);
        defined.load(&record);
        EXPECT_EQ(defined.getState(), saved) << saved;
    }
}

TEST_F(GuiTest, ClickEventJoinsTheFactoryByNameAndClonesCopyOnlyTheLook)
{
    Button::registerSceneObjectType();
    Event* event = EventFactory::instance()->createByName("ButtonClickEvent");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getType(), ButtonClickEvent::sTypeId);
    EventFactory::instance()->release(event);

    Button original("btn", nullptr);
    original.setTogglable(true);
    original.setStateFrame(Button::STATE_HOVER, 4);
    original.setStateText(Button::STATE_NORMAL, "Caption", true);
    original.setStateTextColor(Button::STATE_NORMAL, 0xFF00FF00u);
    original.setStateAnimation(Button::STATE_PRESSED, "spin");
    Button clone(original);
    EXPECT_TRUE(clone.isTogglable());
    EXPECT_EQ(clone.getStateFrame(Button::STATE_HOVER), 4);
    EXPECT_EQ(clone.getStateRecord(Button::STATE_NORMAL)->color, 0xFF00FF00u);
    EXPECT_EQ(clone.getStateRecord(Button::STATE_NORMAL)->text, "");
    EXPECT_EQ(clone.getStateRecord(Button::STATE_PRESSED)->animation, "");
    EXPECT_STREQ(clone.getSprite()->getSpriteId(), "btn");
}

TEST_F(GuiTest, StateWithASoundPlaysOneInstanceOnEntering)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    soundtest::TempFolder folder;
    soundtest::addResourceFile(folder, "clickOgg", soundtest::encodeOgg(1, 22050, 22050, soundtest::tone(440.0, 22050)));
    const std::string config = folder.file("sounds.xml");
    const std::string xml = "<sounds><sound><soundId>press</soundId><resourceId>clickOgg</resourceId></sound></sounds>";
    soundtest::writeFile(config, std::vector<char>(xml.begin(), xml.end()));
    SoundManager* sound = SoundManager::instance();
    ASSERT_NE(sound, nullptr);
    sound->loadConfig(config.c_str());
    sound->setPaused(true); // finished sounds stay counted

    const std::string buttonXml = "<button><id>b</id><sprite-id>btn</sprite-id><state><id>pressed</id>"
                                  "<soundeffect>press</soundeffect><soundeffectgroup>7</soundeffectgroup></state></button>";
    auto doc = parse(buttonXml);
    std::unique_ptr<GraphicObject> object(createObjectFromElement(doc->RootElement()));
    auto* button = dynamic_cast<Button*>(object.get());
    ASSERT_NE(button, nullptr);
    const std::size_t before = sound->instanceCount();
    button->setState(Button::STATE_HOVER);
    EXPECT_EQ(sound->instanceCount(), before);
    button->setState(Button::STATE_PRESSED);
    EXPECT_EQ(sound->instanceCount(), before + 1);
    button->setState(Button::STATE_PRESSED); // already shown: no second sound
    EXPECT_EQ(sound->instanceCount(), before + 1);
    button->setVisible(false);
    button->setState(Button::STATE_NORMAL);
    button->setState(Button::STATE_PRESSED); // an invisible button is silent
    EXPECT_EQ(sound->instanceCount(), before + 1);
    sound->setPaused(false);
    SoundManager::destroyInstance(); // closes the device; later buttons play nothing
}

TEST_F(GuiTest, ButtonWithoutAKnownSpriteIsSkippedByTheLoader)
{
    for (const char* xml : {"<button><id>a</id></button>", "<button><id>b</id><sprite-id>nope</sprite-id></button>"}) {
        auto doc = parse(xml);
        EXPECT_EQ(createObjectFromElement(doc->RootElement()), nullptr) << xml;
    }
}

// ---- frames --------------------------------------------------------------------------------

TEST_F(GuiTest, MenuSceneLoadsDecoratedCroppedScrollableFrameWithItsChildren)
{
    Scene* scene = loadMenu();
    ASSERT_NE(scene, nullptr);
    auto* frame = dynamic_cast<Frame*>(scene->findObject("menu"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isDecorated());
    EXPECT_FALSE(frame->isFullDecoration());
    EXPECT_TRUE(frame->isCropContent());
    ASSERT_NE(frame->getVerticalBar(), nullptr);
    ASSERT_NE(frame->getBackgroundSprite(), nullptr);
    // The stray camera and the unknown element are skipped.
    EXPECT_EQ(frame->getObjects().size(), 5u);
    EXPECT_EQ(scene->findObject("stray"), nullptr);
    // Children are held in the frame's space; the nested frame's child in
    // its own.
    auto* first = dynamic_cast<Button*>(scene->findObject("first"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), Vector2(-20, -30));
    GraphicObject* deep = scene->findObject("deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->getPosition(), Vector2(0, 0));
    auto* toggle = dynamic_cast<Button*>(frame->findChildById("toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isTogglable());
    EXPECT_STREQ(toggle->getText(), "Toggle");
    EXPECT_EQ(toggle->getStateRecord(Button::STATE_NORMAL)->horizontalAlignment, 0);
    EXPECT_EQ(dynamic_cast<Button*>(frame->findChildById("off"))->getState(), Button::STATE_DISABLED);
    // Content from the top edge (y -50) to 150 (inner), against a height
    // of 100.
    EXPECT_FLOAT_EQ(frame->getScrollRange().y, 99.0f);
    EXPECT_FLOAT_EQ(frame->getScrollRange().x, 0.0f);
}

TEST_F(GuiTest, PointerWheelAndKeysScrollDragTheHandleAndRepeatTheArrows)
{
    Scene* scene = loadMenu();
    ASSERT_NE(scene, nullptr);
    auto* frame = dynamic_cast<Frame*>(scene->findObject("menu"));
    ASSERT_NE(frame, nullptr);
    ScrollBar* bar = frame->getVerticalBar();
    GraphicObject* first = frame->findChildById("first");
    const float range = frame->getScrollRange().y;
    auto firstY = [&] { return first->getPosition().y; };

    // The wheel and the Down key scroll a hovered frame by one step each.
    send<MouseMoveEvent>(scene, 150, 200);
    ASSERT_TRUE(frame->isHovered());
    MouseWheelEvent wheel;
    wheel.mValue = -1;
    EXPECT_TRUE(scene->onKeyEvent(wheel));
    EXPECT_FLOAT_EQ(bar->getValue(), 0.1f);
    EXPECT_FLOAT_EQ(firstY(), -30.0f - 0.1f * range);
    KeyPressEvent down;
    down.mKey = 40;
    EXPECT_TRUE(scene->onKeyEvent(down));
    EXPECT_FLOAT_EQ(bar->getValue(), 0.2f);
    wheel.mValue = 3;
    scene->onKeyEvent(wheel);
    scene->onKeyEvent(wheel);
    scene->onKeyEvent(wheel);
    EXPECT_FLOAT_EQ(bar->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(firstY(), -30.0f);

    // The handle (x 284..300, y 166..182 at value 0) dragged by the whole
    // free track (100 - three pieces of 16) moves the value by exactly 1.
    send<MouseMoveEvent>(scene, 292, 174);
    send<MouseButtonPressEvent>(scene, 292, 174);
    ASSERT_TRUE(bar->isDraggingHandle());
    send<MouseMoveEvent>(scene, 292, 174 + 26);
    EXPECT_FLOAT_EQ(bar->getValue(), 0.5f);
    // Over the first arrow the drag is ignored; it resumes from the anchor.
    send<MouseMoveEvent>(scene, 292, 155);
    EXPECT_FLOAT_EQ(bar->getValue(), 0.5f);
    send<MouseMoveEvent>(scene, 292, 174 + 52);
    EXPECT_FLOAT_EQ(bar->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(firstY(), -30.0f - range);
    send<MouseButtonReleaseEvent>(scene, 292, 226);
    EXPECT_FALSE(bar->isDraggingHandle());

    // The first arrow (y 150..166) steps down from 1 and repeats every 0.1 s
    // while held.
    send<MouseMoveEvent>(scene, 292, 158);
    send<MouseButtonPressEvent>(scene, 292, 158);
    EXPECT_FLOAT_EQ(bar->getValue(), 0.9f);
    frame->update(0.05f);
    frame->update(0.05f);
    EXPECT_FLOAT_EQ(bar->getValue(), 0.9f);
    frame->update(0.05f);
    EXPECT_NEAR(bar->getValue(), 0.8f, 1e-6);
    send<MouseButtonReleaseEvent>(scene, 292, 158);
    for (int i = 0; i < 5; ++i)
        frame->update(0.05f);
    EXPECT_NEAR(bar->getValue(), 0.8f, 1e-6);
    EXPECT_NEAR(firstY(), -30.0f - 0.8f * range, 1e-3);

    // The second arrow (y 234..250) steps up and stops at 1.
    send<MouseMoveEvent>(scene, 292, 242);
    send<MouseButtonPressEvent>(scene, 292, 242);
    EXPECT_NEAR(bar->getValue(), 0.9f, 1e-6);
    for (int i = 0; i < 12; ++i)
        frame->update(0.05f);
    EXPECT_FLOAT_EQ(bar->getValue(), 1.0f);
    send<MouseButtonReleaseEvent>(scene, 292, 242);

    // Adding a child scrolls back to the origin and resets the bar.
    frame->add(new Button("btn", nullptr), 0);
    EXPECT_FLOAT_EQ(bar->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(firstY(), -30.0f);
}

TEST_F(GuiTest, ClickThroughTheSceneReachesAButtonInTheFrameOnce)
{
    Scene* scene = loadMenu();
    ASSERT_NE(scene, nullptr);
    auto* first = dynamic_cast<Button*>(scene->findObject("first"));
    auto* toggle = dynamic_cast<Button*>(scene->findObject("toggle"));
    auto* off = dynamic_cast<Button*>(scene->findObject("off"));
    ASSERT_TRUE(first && toggle && off);
    for (Button* b : {first, toggle, off})
        b->addListener(ButtonClickEvent::sTypeId, b, &countClick);
    // "first" covers x 130..230, y 160..180 in the scene.
    send<MouseMoveEvent>(scene, 150, 170);
    EXPECT_EQ(first->getState(), Button::STATE_HOVER);
    send<MouseButtonPressEvent>(scene, 150, 170);
    send<MouseButtonReleaseEvent>(scene, 150, 170);
    EXPECT_EQ(gClicks, 1);
    // Leaving the frame takes the hover away from the button inside.
    send<MouseMoveEvent>(scene, 20, 20);
    EXPECT_EQ(first->getState(), Button::STATE_NORMAL);
    send<MouseMoveEvent>(scene, 150, 170);
    EXPECT_EQ(first->getState(), Button::STATE_HOVER);

    // The togglable one toggles; the disabled one stays put.
    send<MouseMoveEvent>(scene, 150, 200);
    send<MouseButtonPressEvent>(scene, 150, 200);
    send<MouseButtonReleaseEvent>(scene, 150, 200);
    EXPECT_EQ(toggle->getState(), Button::STATE_TOGGLED_HOVER);
    send<MouseMoveEvent>(scene, 150, 230);
    send<MouseButtonPressEvent>(scene, 150, 230);
    send<MouseButtonReleaseEvent>(scene, 150, 230);
    EXPECT_EQ(toggle->getState(), Button::STATE_TOGGLED);
    EXPECT_EQ(off->getState(), Button::STATE_DISABLED);
    EXPECT_EQ(gClicks, 2);
    // Outside the frame's rectangle a visible child is not offered input.
    auto* low = dynamic_cast<Button*>(scene->findObject("low"));
    send<MouseMoveEvent>(scene, 150, 290);
    EXPECT_EQ(low->getState(), Button::STATE_NORMAL);
}

TEST_F(GuiTest, SavedFrameLoadsBackOntoItselfWithEachChildOnceAndSavesTheSame)
{
    Scene* scene = loadMenu();
    ASSERT_NE(scene, nullptr);
    auto* frame = dynamic_cast<Frame*>(scene->findObject("menu"));
    ASSERT_NE(frame, nullptr);
    auto* toggle = dynamic_cast<Button*>(frame->findChildById("toggle"));
    toggle->setTextAlignment(1, 0); // right, top

    TiXmlElement saved("graphic-object");
    frame->save(&saved);
    frame->load(&saved);
    EXPECT_EQ(frame->getObjects().size(), 5u);
    EXPECT_EQ(frame->findChildById("toggle"), toggle);
    EXPECT_EQ(toggle->getPosition(), Vector2(-20, 0));
    EXPECT_EQ(toggle->getStateRecord(Button::STATE_HOVER)->horizontalAlignment, 1);
    EXPECT_EQ(toggle->getStateRecord(Button::STATE_HOVER)->verticalAlignment, 0);
    ASSERT_NE(frame->getVerticalBar(), nullptr);
    EXPECT_STREQ(frame->getVerticalBar()->getHandle()->getSprite()->getSpriteId(), "handle");
    EXPECT_EQ(dynamic_cast<Frame*>(frame->findChildById("inner"))->getObjects().size(), 1u);

    TiXmlElement again("graphic-object");
    frame->save(&again);
    EXPECT_EQ(print(again), print(saved));
    // The rebuilt bars, not the deleted ones, take the pointer.
    send<MouseMoveEvent>(scene, 150, 200);
    MouseWheelEvent wheel;
    wheel.mValue = -1;
    scene->onKeyEvent(wheel);
    send<MouseMoveEvent>(scene, 292, 242);
    send<MouseButtonPressEvent>(scene, 292, 242);
    send<MouseButtonReleaseEvent>(scene, 292, 242);
    EXPECT_NEAR(frame->getVerticalBar()->getValue(), 0.2f, 1e-6);
    // The bars' look is written where load reads it.
    const TiXmlElement* bars = saved.FirstChildElement("scrollbars");
    ASSERT_NE(bars, nullptr);
    ASSERT_NE(bars->FirstChildElement("scrollbar"), nullptr);
    EXPECT_EQ(saved.FirstChildElement("hit-test-content-only")->FirstChildElement(), nullptr);
}

// Children without an id are the frame's own at their place among those
// without one: a save loaded back onto the live frame, again and again (a
// journal per load), reloads them instead of adding a copy each time, which
// the next save would keep.
TEST_F(GuiTest, ChildrenWithoutAnIdAreReloadedInPlaceNotAddedAgain)
{
    auto doc = parse(R"(<scene><objects>
      <frame><id>box</id><position>100 100</position><size>200 100</size><children>
        <sprite><sprite-id>bg</sprite-id><position>60 60</position><size>10 10</size></sprite>
        <button><id>named</id><sprite-id>btn</sprite-id><position>90 90</position><size>20 20</size></button>
        <frame><position>120 120</position><size>40 40</size><children>
          <sprite><sprite-id>bg</sprite-id><position>120 120</position><size>5 5</size></sprite>
          <sprite><sprite-id>bg</sprite-id><position>130 130</position><size>5 5</size></sprite>
        </children></frame>
        <sprite><sprite-id>corner</sprite-id><position>150 150</position><size>10 10</size></sprite>
      </children></frame></objects></scene>)");
    Scene* scene = manager->createScene(doc->RootElement(), 0);
    ASSERT_NE(scene, nullptr);
    auto* frame = dynamic_cast<Frame*>(scene->findObject("box"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->getObjects().size(), 4u);
    const std::vector<GraphicObject*> children = frame->getObjects();
    auto* inner = dynamic_cast<Frame*>(children[2]);
    ASSERT_NE(inner, nullptr);
    const std::vector<GraphicObject*> innerChildren = inner->getObjects();
    ASSERT_EQ(innerChildren.size(), 2u);

    TiXmlElement saved("graphic-object");
    frame->save(&saved);
    for (int load = 1; load <= 4; ++load) {
        SCOPED_TRACE(load);
        // Moved since the save: the load puts each back where it was saved.
        children[3]->setPosition(0, 0);
        innerChildren[1]->setPosition(0, 0);
        frame->load(&saved);
        EXPECT_EQ(frame->getObjects(), children);
        EXPECT_EQ(inner->getObjects(), innerChildren);
        EXPECT_EQ(children[3]->getPosition(), Vector2(50, 50));
        EXPECT_EQ(innerChildren[1]->getPosition(), Vector2(10, 10));
        TiXmlElement again("graphic-object");
        frame->save(&again);
        EXPECT_EQ(print(again), print(saved));
    }
}

// A saved child without an id goes back only into a live child of its own
// kind (the element its save writes), at its place among those: a saved
// text where the frame holds a sprite without an id is made as a text,
// never read into the sprite and lost.
TEST_F(GuiTest, ChildrenWithoutAnIdAreReloadedOnlyIntoChildrenOfTheirKind)
{
    SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
    auto live = parse(R"(<frame><id>box</id><position>100 100</position><size>200 100</size><children>
        <sprite><sprite-id>bg</sprite-id><position>110 110</position><size>10 10</size></sprite>
        <button><sprite-id>btn</sprite-id><position>150 150</position><size>20 20</size></button>
      </children></frame>)");
    auto saved = parse(R"(<frame><id>box</id><position>100 100</position><size>200 100</size><children>
        <text><text>lost?</text><literal>1</literal><position>120 120</position></text>
        <button><sprite-id>btn</sprite-id><position>160 160</position><size>20 20</size></button>
        <sprite><sprite-id>bg</sprite-id><position>130 130</position><size>10 10</size></sprite>
      </children></frame>)");
    Frame frame;
    frame.load(live->RootElement());
    const std::vector<GraphicObject*> before = frame.getObjects();
    ASSERT_EQ(before.size(), 2u);
    frame.load(saved->RootElement());
    const std::vector<GraphicObject*> after = frame.getObjects();
    ASSERT_EQ(after.size(), 3u);
    auto* sprite = dynamic_cast<Sprite*>(before[0]);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(std::count(after.begin(), after.end(), before[0]), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), before[1]), 1);
    EXPECT_EQ(sprite->getPosition(), Vector2(30, 30));
    EXPECT_EQ(before[1]->getPosition(), Vector2(60, 60));
    Text* text = nullptr;
    for (GraphicObject* child : after)
        if (auto* made = dynamic_cast<Text*>(child))
            text = made;
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getText(), "lost?");
    EXPECT_EQ(text->getPosition(), Vector2(20, 20));

    // Loaded again, each keeps its place: nothing is added.
    frame.load(saved->RootElement());
    EXPECT_EQ(frame.getObjects(), after);
}

// The name a child gives as its kind is the name of the element its save
// writes.
TEST_F(GuiTest, EachKindNamesTheElementItsSaveWrites)
{
    auto button = parse("<button><sprite-id>btn</sprite-id></button>");
    std::vector<std::unique_ptr<GraphicObject>> objects;
    objects.emplace_back(new GraphicObject());
    objects.emplace_back(SpriteDefinitionManager::instance()->createSprite("bg"));
    objects.emplace_back(new Text());
    objects.emplace_back(new Frame());
    objects.emplace_back(createObjectFromElement(button->RootElement()));
    objects.emplace_back(new SliderBar());
    objects.emplace_back(new LinearProgressBar());
    objects.emplace_back(new CircularProgressBar());
    objects.emplace_back(new InputBox());
    for (const std::unique_ptr<GraphicObject>& object : objects) {
        ASSERT_NE(object, nullptr);
        TiXmlElement element("graphic-object");
        object->save(&element);
        EXPECT_STREQ(element.Value(), object->getElementName());
    }
}

TEST_F(GuiTest, LoadingChildrenMarksOnlyLiveObjectsForSaving)
{
    SavingManager* saving = SavingManager::instance();
    saving->clearChangedObjects();
    saving->setSavingEnabled(true);
    Scene* scene = loadMenu();
    ASSERT_NE(scene, nullptr);
    auto* frame = dynamic_cast<Frame*>(scene->findObject("menu"));
    ASSERT_NE(frame, nullptr);
    TiXmlElement saved("graphic-object");
    frame->save(&saved);
    saving->clearChangedObjects();
    frame->load(&saved);
    const SavingManager::ChangedRecords records = saving->getChangedObjects();
    saving->setSavingEnabled(false);
    saving->clearChangedObjects();
    // Children report through the frame (owned pieces, without ids, for
    // themselves); no object was built under a child's id to learn it.
    EXPECT_EQ(records.count("menu"), 1u);
    for (const auto& [id, object] : records)
        EXPECT_TRUE(id == "menu" || id.empty()) << id;
}

TEST_F(GuiTest, ScalingTheFrameScalesAndMovesItsChildren)
{
    Scene* scene = loadMenu();
    auto* frame = dynamic_cast<Frame*>(scene->findObject("menu"));
    ASSERT_NE(frame, nullptr);
    GraphicObject* first = frame->findChildById("first");
    frame->setScale(2, 2);
    EXPECT_EQ(first->getScale(), Vector2(2, 2));
    EXPECT_EQ(first->getPosition(), Vector2(-40, -60));
    // Through 0 and back: no child gets an undefined value.
    frame->setScale(0, 0);
    frame->setScale(1, 1);
    EXPECT_EQ(first->getScale(), Vector2(1, 1));
    EXPECT_EQ(first->getPosition(), Vector2(-20, -30));
    ScrollBar* bar = frame->getVerticalBar();
    for (float v : {bar->getPosition().x, bar->getPosition().y, bar->getHandle()->getPosition().x,
                    bar->getHandle()->getPosition().y})
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(GuiTest, ZeroSizesNeverDivide)
{
    Frame frame;
    auto doc = parse(R"(<frame><background-sprite>missing</background-sprite><scroll-policy>3</scroll-policy>
      <scrollbars><scrollbar><handle-sprite>nope</handle-sprite></scrollbar></scrollbars>
      <decorated>1</decorated></frame>)");
    frame.load(doc->RootElement());
    ScrollBar* bars[] = {frame.getHorizontalBar(), frame.getVerticalBar()};
    for (ScrollBar* bar : bars) {
        ASSERT_NE(bar, nullptr);
        bar->setValue(0.5f);
        for (GraphicObject* piece : {static_cast<GraphicObject*>(bar->getHandle()),
                                     static_cast<GraphicObject*>(bar->getFirstArrow()),
                                     static_cast<GraphicObject*>(bar->getBackground())})
            EXPECT_TRUE(std::isfinite(piece->getPosition().x) && std::isfinite(piece->getPosition().y));
    }
    // A drag over a bar with no free track leaves the value alone.
    MouseButtonPressEvent press;
    frame.getHorizontalBar()->onMouseButtonPress(&press);
    MouseMoveEvent move;
    move.mPosition = Vector2(5, 0);
    frame.getHorizontalBar()->onMouseMove(&move);
    EXPECT_TRUE(std::isfinite(frame.getHorizontalBar()->getValue()));
    // A background of natural size 0, and a scale through 0.
    frame.setSize(50, 50);
    frame.adoptBackgroundSprite(new Sprite(0.0f, 0.0f));
    frame.setScale(0, 2);
    frame.setScale(1, 1);
    const Vector2 bgScale = frame.getBackgroundSprite()->getScale();
    EXPECT_TRUE(std::isfinite(bgScale.x) && std::isfinite(bgScale.y));
}

// A child that counts how often its bounds are taken.
int gBoundsTaken = 0;
class CountedBounds : public GraphicObject {
public:
    void getBounds(Rect* bounds) const override
    {
        ++gBoundsTaken;
        GraphicObject::getBounds(bounds);
    }
};

// A frame's children loaded from its element take the scroll range once for
// the whole list, not once per child (which costs the square of the list's
// length: seconds for a few thousand); a child added later is a change of
// its own and moves the range.
TEST_F(GuiTest, LoadedChildrenTakeTheScrollRangeOncePerLoad)
{
    SceneObjectFactory::instance()->registerCreator("counted-object",
                                                    []() -> BasicObject* { return new CountedBounds(); });
    constexpr int kChildren = 300;
    std::string xml = "<frame><id>list</id><position>100 100</position><size>100 100</size><children>";
    for (int i = 0; i < kChildren; ++i)
        xml += "<counted-object><id>row" + std::to_string(i) + "</id><position>100 " + std::to_string(100 + 10 * i) +
               "</position><size>100 10</size></counted-object>";
    xml += "</children></frame>";
    auto doc = parse(xml.c_str());
    Frame frame;
    gBoundsTaken = 0;
    frame.load(doc->RootElement());
    ASSERT_EQ(frame.getObjects().size(), static_cast<std::size_t>(kChildren));
    EXPECT_LE(gBoundsTaken, 2 * kChildren);
    // From the frame's top (50 above its centre) to the last row's bottom
    // (rows centred 10 apart), all but its own height (and the one unit the
    // range leaves) scrolls.
    const float top = -50.0f;
    EXPECT_FLOAT_EQ(frame.getScrollRange().y, (10.0f * (kChildren - 1) + 5.0f) - top - 101.0f);

    auto* extra = new CountedBounds();
    extra->setSize(100, 10);
    extra->setPosition(0, 10.0f * kChildren + 100.0f);
    frame.add(extra, 0);
    EXPECT_FLOAT_EQ(frame.getScrollRange().y, (10.0f * kChildren + 105.0f) - top - 101.0f);
}

// A child that removes itself from its frame when pressed, counting deaths.
std::map<std::string, int> gDeaths;
class SelfRemover : public GraphicObject {
public:
    ~SelfRemover() override { ++gDeaths[getIdString()]; }
    static bool pressed(EventReceiver* r, const Event*)
    {
        auto* self = static_cast<SelfRemover*>(r);
        auto* frame = dynamic_cast<Frame*>(self->getParent());
        frame->removeChildLater(self);
        frame->removeChildLater(self); // asking twice changes nothing
        return false;
    }
};

TEST_F(GuiTest, ChildRemovedInItsOwnHandlerIsDeletedOnceAfterTheDispatch)
{
    gDeaths.clear();
    Scene* scene = loadMenu();
    auto* frame = dynamic_cast<Frame*>(scene->findObject("menu"));
    ASSERT_NE(frame, nullptr);
    auto* child = new SelfRemover();
    child->setId("gone");
    child->setPosition(-80, -40);
    child->setSize(10, 10);
    frame->add(child, 0);
    child->addListener(MouseButtonPressEvent::sTypeId, child, &SelfRemover::pressed);
    send<MouseMoveEvent>(scene, 120, 160);
    send<MouseButtonPressEvent>(scene, 120, 160);
    EXPECT_EQ(gDeaths["gone"], 0); // alive for the rest of the dispatch
    EXPECT_EQ(frame->findChildById("gone"), nullptr);
    EXPECT_EQ(frame->getPendingDeletions().size(), 1u);
    send<MouseButtonPressEvent>(scene, 120, 160); // no longer offered anything
    frame->update(0.016f);
    EXPECT_EQ(gDeaths["gone"], 1);
    frame->update(0.016f);
    EXPECT_EQ(gDeaths["gone"], 1);
}

TEST_F(GuiTest, ContentOnlyFrameIsHitOnlyWhereItsContentIs)
{
    Scene* scene = loadMenu();
    auto* frame = dynamic_cast<Frame*>(scene->findObject("menu"));
    ASSERT_NE(frame, nullptr);
    frame->setHitTestContentOnly(true);
    EXPECT_TRUE(frame->pick(150, 170, GraphicObject::PICK_AABB));  // on "first"
    EXPECT_FALSE(frame->pick(260, 215, GraphicObject::PICK_AABB)); // bare background
    EXPECT_TRUE(frame->pick(292, 200, GraphicObject::PICK_AABB));  // the vertical bar

    // The scene's search gets the children under the point, then the frame.
    scene->setPickingConstraint(Scene::PICK_ALL);
    auto list = scene->pickObjects(scene->getViewports().getObjects().front(), 150, 170, GraphicObject::PICK_AABB, true);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_STREQ((*list)[0]->getId(), "first");
    EXPECT_EQ((*list)[1], frame);
    scene->setPickingConstraint(Scene::PICK_FIRST);
    list = scene->pickObjects(scene->getViewports().getObjects().front(), 150, 170, GraphicObject::PICK_AABB, true);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_STREQ((*list)[0]->getId(), "first");
}

TEST_F(GuiTest, FitToContentWrapsTheChildrenInsideTheBorders)
{
    Frame empty;
    empty.setBorderSizes(1, 2, 3, 4);
    empty.fitToContent();
    EXPECT_EQ(empty.getSize(), Vector2(7, 3));

    Frame frame;
    frame.setBorderSizes(5, 5, 5, 5);
    auto* a = new Button("btn", nullptr);
    a->setPosition(100, 100);
    frame.add(a, 0);
    frame.fitToContent();
    EXPECT_EQ(frame.getSize(), Vector2(26, 26));
    // The content's top-left corner lies 5 inside the frame's.
    Rect bounds;
    a->getBounds(&bounds);
    EXPECT_FLOAT_EQ(bounds.left, -13.0f + 5.0f);
    EXPECT_FLOAT_EQ(bounds.top, -13.0f + 5.0f);
}

} // namespace

namespace {

std::vector<std::string> gKeyLog;

class KeyProbe : public GraphicObject {
public:
    bool handles = false;
    void onEventHandledElsewhere(const Event& event) override
    {
        gKeyLog.push_back(std::string(getId()) + " told");
        GraphicObject::onEventHandledElsewhere(event);
    }
    static bool key(EventReceiver* r, const Event*)
    {
        auto* self = static_cast<KeyProbe*>(r);
        gKeyLog.push_back(std::string(self->getId()) + " key");
        return self->handles;
    }
};

TEST_F(GuiTest, KeyPressReachesTheNearestLayerFirstAndTheRestOnlyHearOfIt)
{
    gKeyLog.clear();
    Frame frame;
    auto* near = new KeyProbe();
    near->setId("near");
    near->handles = true;
    auto* far = new KeyProbe();
    far->setId("far");
    far->setHearsHandled(true);
    frame.add(far, 3);
    frame.add(near, 1);
    frame.addListener(KeyPressEvent::sTypeId, near, &KeyProbe::key);
    frame.addListener(KeyPressEvent::sTypeId, far, &KeyProbe::key);
    KeyPressEvent press;
    press.mKey = 65;
    frame.setTransparentPick(false);
    EXPECT_TRUE(frame.onKeyPress(&press));
    EXPECT_EQ(gKeyLog, (std::vector<std::string>{"near key", "far told"}));
    frame.removeListener(KeyPressEvent::sTypeId, near);
    frame.removeListener(KeyPressEvent::sTypeId, far);
}

TEST_F(GuiTest, DraggableFrameFollowsThePointerFromAPressInsideIt)
{
    Scene* scene = loadMenu();
    auto* frame = dynamic_cast<Frame*>(scene->findObject("menu"));
    ASSERT_NE(frame, nullptr);
    frame->setDraggable(true);
    GraphicObject* first = frame->findChildById("first");
    // A press on the bare frame starts a drag; the frame moves by exactly
    // the pointer's travel and its children go with it.
    send<MouseMoveEvent>(scene, 110, 240);
    send<MouseButtonPressEvent>(scene, 110, 240);
    EXPECT_TRUE(frame->isDragging());
    send<MouseMoveEvent>(scene, 140, 250);
    send<MouseMoveEvent>(scene, 145, 262);
    EXPECT_EQ(frame->getPosition(), Vector2(235, 222));
    EXPECT_EQ(first->getPosition(), Vector2(-20, -30));
    EXPECT_EQ(scene->pickObjects(scene->getViewports().getObjects().front(), 185, 192, GraphicObject::PICK_AABB, true)
                  ->front(),
              frame);
    send<MouseButtonReleaseEvent>(scene, 145, 262);
    EXPECT_FALSE(frame->isDragging());
    // A press outside starts none.
    send<MouseMoveEvent>(scene, 20, 20);
    send<MouseButtonPressEvent>(scene, 20, 20);
    send<MouseMoveEvent>(scene, 60, 60);
    EXPECT_FALSE(frame->isDragging());
    EXPECT_EQ(frame->getPosition(), Vector2(235, 222));
}

TEST_F(GuiTest, HorizontalPolicyShowsOnlyTheHorizontalBar)
{
    auto doc = parse(R"(<frame><size>200 100</size><scroll-policy>1</scroll-policy>
      <scrollbars><scrollbar><arrow-sprite>arrow</arrow-sprite><handle-sprite>handle</handle-sprite></scrollbar></scrollbars>
      </frame>)");
    Frame frame;
    frame.load(doc->RootElement());
    ASSERT_NE(frame.getHorizontalBar(), nullptr);
    ASSERT_NE(frame.getVerticalBar(), nullptr); // built, but not shown
    // Laid out along the bottom edge: from (-100, 50) over the width.
    EXPECT_EQ(frame.getHorizontalBar()->getPosition(), Vector2(-100, 50));
    EXPECT_FLOAT_EQ(frame.getHorizontalBar()->getWidth(), 200.0f);
    EXPECT_EQ(frame.getHorizontalBar()->getInputRouter(), static_cast<EventRouter*>(&frame));
    EXPECT_EQ(frame.getVerticalBar()->getInputRouter(), nullptr);
    frame.setHitTestContentOnly(true);
    EXPECT_TRUE(frame.pick(-90, 42, GraphicObject::PICK_AABB));  // the horizontal bar's first arrow
    EXPECT_FALSE(frame.pick(92, -40, GraphicObject::PICK_AABB)); // where a vertical bar would be
}

// Content scrolled under a still pointer: what is now under it is hovered,
// what moved away is not, in the frame and in a frame nested in it.
TEST_F(GuiTest, ScrollingUnderAStillPointerMovesTheHoverWithTheContent)
{
    enum Way { WheelDown, WheelUp, KeyDown };
    struct Case {
        const char* name;
        int stepsBefore; // wheel steps down before the pointer comes to rest
        Vector2 pointer;
        Way way;
        int steps;
        const char* nowUnder;  // not hovered before, hovered afterwards (null: none)
        const char* movedAway; // hovered before, not afterwards (null: none)
    };
    // One step is a tenth of the range (99): 9.9 pixels.
    const Case cases[] = {
        {"the wheel brings the next button under it", 0, {150, 175}, WheelDown, 2, "toggle", "first"},
        {"the wheel brings the first back", 2, {150, 175}, WheelUp, 2, "first", "toggle"},
        {"a key brings a nested button under it", 9, {180, 225}, KeyDown, 1, "deep", nullptr},
        {"the wheel moves a nested button away", 9, {180, 245}, WheelDown, 1, nullptr, "deep"},
    };
    auto hovered = [](GraphicObject* object) {
        auto* button = dynamic_cast<Button*>(object);
        return button != nullptr ? button->getState() == Button::STATE_HOVER : object->isHovered();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = loadMenu();
        ASSERT_NE(scene, nullptr);
        auto* frame = dynamic_cast<Frame*>(scene->findObject("menu"));
        ASSERT_NE(frame, nullptr);
        GraphicObject* nowUnder = c.nowUnder != nullptr ? scene->findObject(c.nowUnder) : nullptr;
        GraphicObject* movedAway = c.movedAway != nullptr ? scene->findObject(c.movedAway) : nullptr;
        ASSERT_EQ(nowUnder != nullptr, c.nowUnder != nullptr);
        ASSERT_EQ(movedAway != nullptr, c.movedAway != nullptr);
        MouseWheelEvent wheel;
        wheel.mValue = -1;
        send<MouseMoveEvent>(scene, 110, 200);
        for (int i = 0; i < c.stepsBefore; ++i)
            scene->onKeyEvent(wheel);
        send<MouseMoveEvent>(scene, c.pointer.x, c.pointer.y);
        if (nowUnder != nullptr) {
            EXPECT_FALSE(hovered(nowUnder));
        }
        if (movedAway != nullptr) {
            EXPECT_TRUE(hovered(movedAway));
        }
        wheel.mValue = c.way == WheelUp ? 1 : -1;
        KeyPressEvent down;
        down.mKey = 40;
        const float before = frame->getVerticalBar()->getValue();
        for (int i = 0; i < c.steps; ++i)
            EXPECT_TRUE(c.way == KeyDown ? scene->onKeyEvent(down) : scene->onKeyEvent(wheel));
        ASSERT_NE(frame->getVerticalBar()->getValue(), before); // it did scroll
        if (nowUnder != nullptr) {
            EXPECT_TRUE(hovered(nowUnder));
        }
        if (movedAway != nullptr) {
            EXPECT_FALSE(hovered(movedAway));
        }
        manager->deleteAllScenes();
    }
}

} // namespace
