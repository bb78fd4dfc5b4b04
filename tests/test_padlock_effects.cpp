// The padlock effects on the library's scene with a fixed step: the lock
// zooming in and the key slots flying from the wide circle onto the inner
// ring, the hide at once, the spin of a used slot, and argument lists that
// are short or carry a null subject.

#include "ActionLibraryFixture.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "PAItemPadLock.h"
#include "PadlockEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace qor;
using namespace librarytest;
using actiontest::step;
using KeyMap = qor::pa::PAItemPadLock::KeyMap;

namespace {

// A namespace-scope registration takes place before the tests start, so the environment is set up
// ahead of the first one. GoogleTest owns the object, so nothing here deletes it.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

constexpr float kPi = std::numbers::pi_v<float>;
const Vector2 kLockAt(400.0f, 300.0f);

// Alpha is the top byte of the packed colour, so 0 means transparent and 255 opaque.
std::uint8_t alphaByte(const GraphicObject* object) { return static_cast<std::uint8_t>(object->getColor() >> 24); }

// Screen y grows downwards, so positive angles turn clockwise to the eye: radius 650 at kPi / 2
// gives (400, 950), straight below the lock, and -kPi / 4 points up and right.
Vector2 around(float radius, float angle)
{
    return Vector2(kLockAt.x + radius * std::cos(angle), kLockAt.y + radius * std::sin(angle));
}

void expectAt(const GraphicObject* object, const Vector2& at, const char* what)
{
    EXPECT_NEAR(object->getPosition().x, at.x, 0.01f) << what;
    EXPECT_NEAR(object->getPosition().y, at.y, 0.01f) << what;
}

// A test adds slots, calls play() and then moves time with step(). What the builder changes at
// once can be checked between play() and the first step.
class PadlockEffectsTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because sprite() adds what it makes to the scene.
        LibraryFixture::SetUp();
        lock = sprite("PadLock_chest_Main");
        lock->setPosition(kLockAt);
    }
    Sprite* sprite(const std::string& id)
    {
        Sprite* made = SpriteDefinitionManager::instance()->createSprite("walker");
        made->setId(id.c_str());
        // Sprites start hidden, so one seen visible later was shown by the effect under test.
        made->setVisible(false);
        scene->add(made, 4);
        return made;
    }
    // Slots keyed so that map order is the index order.
    void addSlots(int count)
    {
        // Keys sort as text, so the order holds for up to ten slots; "key10" would come before
        // "key2".
        for (int i = 0; i < count; ++i) {
            pa::PAItemPadLock::KeySlot& slot = keys["key" + std::to_string(i)];
            slot.mIconSprite = sprite("PadLock_item_chest" + std::to_string(i));
            slot.mMarkerSprite = sprite("PadLock_cog_chest" + std::to_string(i));
            slot.mIndex = i;
        }
    }
    // Builds as the padlock plays it (tagged with the item's id) and
    // schedules the graph; false when the builder gave none.
    bool play(const char* name, EffectRegistry::Arguments arguments)
    {
        const std::string runName = std::string(name) + "chest";
        ActionGraph* graph = nullptr;
        // The builder is taken from the effects' own table, not from the registry. A name missing
        // from the table leaves graph null and ends in the same false as a refused argument list.
        for (const GameEffectEntry& entry : PadlockEffects::effects())
            if (std::string(entry.name) == name)
                graph = entry.builder(runName.c_str(), &arguments);
        if (graph == nullptr)
            return false;
        // Taking one off makes a graph without actions count 0, as the hide test expects. The
        // count is read before the graph is handed to the manager.
        nodes = graph->getNodeIndexer() - 1;
        ActionManager::instance()->schedule(graph, runName.c_str(), 2, true);
        return true;
    }
    static bool playing(const char* name)
    {
        // The name must be put together exactly as runName in play(), or a running effect would
        // not be found.
        return ActionManager::instance()->hasCategory((std::string(name) + "chest").c_str());
    }

    Sprite* lock = nullptr;
    KeyMap keys;
    std::uint32_t nodes = 0; // of the last graph built
};

TEST_F(PadlockEffectsTest, ShowZoomsTheLockInAndFliesEachSlotFromTheWideCircleToTheRing)
{
    addSlots(3);
    ASSERT_TRUE(play(PadlockEffects::kShow, {lock, &keys}));
    // Two nodes belong to the lock and four to a slot, so three slots give 14.
    EXPECT_EQ(nodes, 2u + 4u * 3u);
    // Set at once: the lock big and transparent, every slot shown on the wide circle.
    EXPECT_TRUE(lock->isVisible());
    EXPECT_FLOAT_EQ(lock->getScaleX(), 10.0f);
    EXPECT_EQ(alphaByte(lock), 0);
    for (const auto& [id, slot] : keys) {
        // The slots share the full turn evenly: 0, 120 and 240 degrees for indices 0, 1 and 2.
        const float share = 2.0f * kPi * static_cast<float>(slot.mIndex) / 3.0f;
        for (const GraphicObject* part : {static_cast<GraphicObject*>(slot.mIconSprite),
                                          static_cast<GraphicObject*>(slot.mMarkerSprite)}) {
            EXPECT_TRUE(part->isVisible()) << id;
            // Slot 0 starts at 90 degrees, below the lock. Slot 1 starts at 90 - 120 = -30
            // degrees, which is about (963, -25).
            expectAt(part, around(650.0f, kPi / 2.0f - share), id.c_str());
        }
        EXPECT_NEAR(slot.mMarkerSprite->getRotation(), kPi / 4.0f - share, 1e-5f) << id;
    }

    // A quarter second is half of the zoom, so the scale must lie strictly between its two ends.
    step(1, 0.25f);
    EXPECT_GT(lock->getScaleX(), 1.0f);
    EXPECT_LT(lock->getScaleX(), 10.0f);
    EXPECT_GT(alphaByte(lock), 127); // eased out: past half at half time
    step(1, 0.25f);
    EXPECT_FLOAT_EQ(lock->getScaleX(), 1.0f);
    EXPECT_EQ(alphaByte(lock), 255);
    for (const auto& [id, slot] : keys) {
        // The ring starts at -45 degrees and runs the same way round: slot 0 ends near (446, 254),
        // slot 1 at -165 degrees.
        const Vector2 end = around(65.0f, -2.0f * kPi * static_cast<float>(slot.mIndex) / 3.0f - kPi / 4.0f);
        expectAt(slot.mIconSprite, end, id.c_str());
        expectAt(slot.mMarkerSprite, end, id.c_str());
        EXPECT_FLOAT_EQ(slot.mIconSprite->getScaleX(), 0.55f) << id;
        EXPECT_FLOAT_EQ(slot.mMarkerSprite->getScaleX(), 1.0f) << id;
    }
    // The end values are already reached at 0.5 s; one more step gives the manager time to drop
    // the finished run.
    step(1, 0.25f);
    EXPECT_FALSE(playing(PadlockEffects::kShow));
}

TEST_F(PadlockEffectsTest, OneSlotStartsBelowTheLockAndEndsUpAndRight)
{
    addSlots(1);
    ASSERT_TRUE(play(PadlockEffects::kShow, {lock, &keys}));
    const pa::PAItemPadLock::KeySlot& slot = keys.begin()->second;
    expectAt(slot.mIconSprite, kLockAt + Vector2(0.0f, 650.0f), "key at start");
    EXPECT_NEAR(slot.mMarkerSprite->getRotation(), kPi / 4.0f, 1e-6f);
    step(2, 0.25f);
    // At 45 degrees both offsets are 65 * 0.7071, about 46.
    const float d = 65.0f * std::sqrt(0.5f);
    expectAt(slot.mIconSprite, kLockAt + Vector2(d, -d), "key at end");
}

TEST_F(PadlockEffectsTest, ShowingAgainStartsFromTheWideCircle)
{
    addSlots(2);
    ASSERT_TRUE(play(PadlockEffects::kShow, {lock, &keys}));
    // The first run has to be over, so that the second show starts with the slots resting on the
    // ring.
    step(3, 0.25f);
    ASSERT_FALSE(playing(PadlockEffects::kShow));
    const Sprite* key = keys.begin()->second.mIconSprite;
    expectAt(key, around(65.0f, -kPi / 4.0f), "on the ring");

    ASSERT_TRUE(play(PadlockEffects::kShow, {lock, &keys}));
    expectAt(key, around(650.0f, kPi / 2.0f), "out again");
    step(2, 0.25f);
    expectAt(key, around(65.0f, -kPi / 4.0f), "back on the ring");
}

TEST_F(PadlockEffectsTest, ALockWithoutSlotsAnimatesAlone)
{
    // An empty map is a valid argument, unlike a missing one; the count is then 2 + 4 * 0.
    ASSERT_TRUE(play(PadlockEffects::kShow, {lock, &keys}));
    EXPECT_EQ(nodes, 2u);
    step(2, 0.25f);
    EXPECT_FLOAT_EQ(lock->getScaleX(), 1.0f);
    EXPECT_EQ(alphaByte(lock), 255);
}

TEST_F(PadlockEffectsTest, HideVanishesEverythingAtOnceAndStopsTheInventoryMove)
{
    addSlots(2);
    ASSERT_TRUE(play(PadlockEffects::kShow, {lock, &keys}));
    step(1, 0.25f);
    // The inventory's move, played with the frame's tag, runs beside it.
    actiontest::GraphBuilder move;
    move.root(move.wait(10.0f));
    // The ten-second wait would still be running at the check below, so its absence there means
    // that hide stopped it.
    ActionManager::instance()->schedule(move.graph, "EffectMoveInventoryhud_frame_inventory", 2, true);

    ASSERT_TRUE(play(PadlockEffects::kHide, {lock, &keys}));
    // No step has run since play(), so the builder itself hides the sprites, even with the show
    // only half done.
    EXPECT_FALSE(lock->isVisible());
    for (const auto& [id, slot] : keys) {
        EXPECT_FALSE(slot.mIconSprite->isVisible()) << id;
        EXPECT_FALSE(slot.mMarkerSprite->isVisible()) << id;
    }
    EXPECT_FALSE(ActionManager::instance()->hasCategory("EffectMoveInventoryhud_frame_inventory"));
    // The graph has no actions but is not null, which is why play() still returned true.
    EXPECT_EQ(nodes, 0u);
    step(1, 0.25f);
    EXPECT_FALSE(playing(PadlockEffects::kHide));
}

TEST_F(PadlockEffectsTest, AUsedSlotSpinsHalfATurnAndPulses)
{
    Sprite* glow = sprite("PadLock_cog_chest0");
    // Starting at 0.3 makes the reset to full scale at build time visible in the check below.
    glow->setScale(0.3f, 0.3f);
    glow->setRotation(0.5f);
    ASSERT_TRUE(play(PadlockEffects::kUseItem, {glow}));
    EXPECT_EQ(nodes, 3u);
    EXPECT_FLOAT_EQ(glow->getScaleX(), 1.0f);
    step(1, 0.2f);
    // The pulse goes from 1 down to 0.5 at 0.2 s and back to 1 at 0.4 s, when the half turn ends
    // too.
    EXPECT_FLOAT_EQ(glow->getScaleX(), 0.5f);
    EXPECT_GT(glow->getRotation(), 0.5f + kPi / 2.0f); // eased out
    step(1, 0.2f);
    EXPECT_FLOAT_EQ(glow->getScaleX(), 1.0f);
    EXPECT_NEAR(glow->getRotation(), 0.5f + kPi, 1e-5f);
    step(1, 0.2f);
    EXPECT_FALSE(playing(PadlockEffects::kUseItem));
}

struct ShortCase {
    const char* label;
    const char* effect;
    int elements; // 0: no list, then the lock, then the slots
    bool nullLock;
};

class PadlockArgumentTest : public PadlockEffectsTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(PadlockArgumentTest, LogsAndBuildsNothing)
{
    const ShortCase& c = GetParam();
    addSlots(1);
    EffectRegistry::Arguments arguments;
    // For the use effect this first element is the slot's sprite, so nullLock covers its null
    // subject as well.
    if (c.elements > 0)
        arguments.push_back(c.nullLock ? nullptr : lock);
    if (c.elements > 1)
        arguments.push_back(&keys);
    EXPECT_FALSE(play(c.effect, arguments));
    EXPECT_FALSE(playing(c.effect));
    // Nothing was touched.
    EXPECT_FALSE(lock->isVisible());
    EXPECT_FALSE(keys.begin()->second.mIconSprite->isVisible());
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Lists, PadlockArgumentTest,
                         ::testing::Values(ShortCase{"ShowEmpty", PadlockEffects::kShow, 0, false},
                                           ShortCase{"ShowNoSlots", PadlockEffects::kShow, 1, false},
                                           ShortCase{"ShowNullLock", PadlockEffects::kShow, 2, true},
                                           ShortCase{"HideNoSlots", PadlockEffects::kHide, 1, false},
                                           ShortCase{"HideNullLock", PadlockEffects::kHide, 2, true},
                                           ShortCase{"UseEmpty", PadlockEffects::kUseItem, 0, false},
                                           ShortCase{"UseNull", PadlockEffects::kUseItem, 1, true}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
