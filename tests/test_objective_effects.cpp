// The objective list's effects on the library's scene with a fixed step: a
// new text fades in, a completed one is dimmed and struck through across
// its width, a hinted one pulses; a new play ends the one before it in its
// final state; short lists build nothing.

#include "ActionLibraryFixture.h"

#include "ActionManager.h"
#include "ObjectiveEffects.h"

#include <gtest/gtest.h>

#include <string>

using namespace qor;
using namespace librarytest;
using actiontest::step;

namespace {

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

std::uint8_t alphaByte(const GraphicObject* object) { return static_cast<std::uint8_t>(object->getColor() >> 24); }

class ObjectiveEffectsTest : public LibraryFixture {
protected:
    // Built and scheduled under the bare name, as the list plays them.
    static bool play(const char* name, EffectRegistry::Arguments arguments)
    {
        ActionGraph* graph = nullptr;
        for (const GameEffectEntry& entry : ObjectiveEffects::effects())
            if (std::string(entry.name) == name)
                graph = entry.builder(name, &arguments);
        if (graph == nullptr)
            return false;
        ActionManager::instance()->schedule(graph, name, 2, true);
        return true;
    }
    static bool playing(const char* name) { return ActionManager::instance()->hasCategory(name); }
    Text* label() const { return static_cast<Text*>(object("label")); }
};

TEST_F(ObjectiveEffectsTest, ANewTextFadesInAndASecondPlayFinishesTheFirst)
{
    GraphicObject* first = hero();
    first->setVisible(false);
    ASSERT_TRUE(play(ObjectiveEffects::kAppear, {scene, first}));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(alphaByte(first), 0);
    step(1, 0.25f);
    EXPECT_GT(alphaByte(first), 0);
    EXPECT_LT(alphaByte(first), 255);

    GraphicObject* second = object("ref");
    ASSERT_TRUE(play(ObjectiveEffects::kAppear, {scene, second}));
    EXPECT_EQ(alphaByte(first), 255); // ended in its final state, not cut short
    step(2, 0.25f);
    EXPECT_EQ(alphaByte(second), 255);
    step(1, 0.25f);
    EXPECT_FALSE(playing(ObjectiveEffects::kAppear));
}

TEST_F(ObjectiveEffectsTest, ACompletedTextIsDimmedAndStruckThroughToItsEnd)
{
    GraphicObject* strike = hero();
    strike->setVisible(false);
    // The objective's bullet beside its text, as the list names it.
    GraphicObject* bullet = object("ref");
    bullet->setId("label_sprite");
    bullet->setColor(0xffffd050u);
    ASSERT_TRUE(play(ObjectiveEffects::kDisappear, {scene, label(), strike}));
    EXPECT_NEAR(label()->getAlpha(), ObjectiveEffects::kCompletedTextAlpha, 0.01f);
    EXPECT_EQ(bullet->getColor() & 0xffffffu, ObjectiveEffects::kStruckBulletColor & 0xffffffu) << "in the line's red";
    EXPECT_NEAR(bullet->getAlpha(), ObjectiveEffects::kCompletedTextAlpha, 0.01f) << "dimmed as its text";
    // The line runs from the picture's middle: half its width scaled to the text's.
    EXPECT_FLOAT_EQ(strike->getScaleX() * strike->getWidth() / 2.0f, label()->getTextWidth(false));
    EXPECT_TRUE(strike->isVisible());
    step(2, 0.25f);
    EXPECT_EQ(alphaByte(strike), 255);
}

TEST_F(ObjectiveEffectsTest, AHintedTextPulsesBackToItsSize)
{
    ASSERT_TRUE(play(ObjectiveEffects::kHint, {hero(), nullptr}));
    step(1, 0.15f);
    EXPECT_FLOAT_EQ(hero()->getScaleX(), 1.3f);
    step(1, 0.25f);
    EXPECT_FLOAT_EQ(hero()->getScaleX(), 1.0f);
}

TEST_F(ObjectiveEffectsTest, ShortListsBuildNothing)
{
    struct Case {
        const char* effect;
        EffectRegistry::Arguments arguments;
    };
    const Case cases[] = {
        {ObjectiveEffects::kAppear, {}},
        {ObjectiveEffects::kAppear, {scene}},
        {ObjectiveEffects::kDisappear, {scene, label()}},
        {ObjectiveEffects::kDisappear, {scene, label(), nullptr}},
        {ObjectiveEffects::kHint, {}},
        {ObjectiveEffects::kHint, {nullptr}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(play(c.effect, c.arguments)) << c.effect << " with " << c.arguments.size();
        EXPECT_FALSE(playing(c.effect)) << c.effect;
    }
    EXPECT_FLOAT_EQ(label()->getAlpha(), 1.0f);
}

} // namespace
