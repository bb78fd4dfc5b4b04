/*
 * Builds the graphs that move item pictures between the game's scenes and the inventory: pieces
 * merging into a reward, icons flying in or out, and a row of places being filled. A builder
 * checks its arguments first, then puts sprites and emitters into a scene at once and leaves the
 * motion to the graph, which also deletes them. Flights into the inventory announce themselves
 * with expectLanding under their run name and fire a landing callback when the icon arrives, or
 * straight away when no icon can be shown. The row of places starts its flights through named
 * callbacks and waits for them by run name.
 */
#include "RewardEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionDeleteObject.h"
#include "ActionMove.h"
#include "ActionParticleEmitting.h"
#include "ActionScaleTo.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "ActionWaitForEffect.h"
#include "EffectBuilder.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "InputManager.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PASavingManager.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "RenderPropertiesInterface.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "TagRegistry.h"
#include "TextureRegistry.h"
#include "Vector2.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;
using qor::pa::PAItem;

// Callback fired with the item id as its argument; both flights into the inventory use it, with or
// without an icon.
constexpr const char* kLanded = "ActionFinishPickEffect";
// Sent along with the flight request and then waited for in buildBringTaggedItemsToFrame, so both
// uses must stay the same string.
constexpr const char* kItemToPositionRun = "EffectActionInventoryItemToPosition";

void logError(const char* owner, const std::string& what)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << ": " << what);
}

// The tag's items in the order they joined it (a tag's set is keyed by
// address, which would pair pieces and places differently on every run).
// No such tag: logged, empty.
std::vector<PAItem*> tagged(const char* owner, const std::string& tag)
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    const qor::pa::TagRegistry* tags = adventure != nullptr ? adventure->getTagRegistry() : nullptr;
    const std::vector<PAItem*>* items = tags != nullptr ? tags->findTagItemsInJoinOrder(tag) : nullptr;
    if (items == nullptr || items->empty()) {
        logError(owner, "no item carries the tag \"" + tag + "\"");
        return {};
    }
    // Returned by value, so a caller's list does not change if the tag gains or loses items later.
    return *items;
}

// The one item of the reward tag; another count is logged and answers null.
PAItem* onlyRewardItem(const char* owner, const std::string& tag)
{
    const std::vector<PAItem*> rewards = tagged(owner, tag);
    if (rewards.size() != 1) {
        // An empty list was already logged by tagged, so only a count above one is reported here.
        if (!rewards.empty())
            logError(owner, "rewardItemList->size() == 1 fails for the tag \"" + tag + "\"");
        return nullptr;
    }
    return rewards.front();
}

// Creates a new sprite on each call. The caller has to add it to a scene and chain a delete node
// for it; null means the definition was missing and has been logged.
qor::Sprite* iconSprite(const char* owner, const PAItem& item)
{
    qor::Sprite* sprite = SpriteDefinitionManager::instance()->createSprite(item.getIconSpriteId().c_str());
    if (sprite == nullptr)
        logError(owner, "no icon sprite \"" + item.getIconSpriteId() + "\" for item " + item.getIdString());
    else
        sprite->setFrame(item.getIconFrame()); // icons may be cells of one shared sheet
    return sprite;
}

// A picture variant exists when the data has both its texture and its
// sprite definition.
bool hasPicture(const std::string& name)
{
    return qor::findTexture(name.c_str()) != nullptr && SpriteDefinitionManager::instance()->find(name.c_str()) != nullptr;
}

// Shows the picture of the sprite definition `name` (its whole texture, at
// the definition's size) on the sprite.
void showPicture(qor::Sprite* sprite, const std::string& name)
{
    // A throwaway sprite, never added to a scene, made only to read the definition's texture and
    // size. Without a definition the name itself is used as the texture name and the sprite's size
    // is not set here.
    qor::Sprite* measure = SpriteDefinitionManager::instance()->createSprite(name.c_str());
    if (measure == nullptr) {
        sprite->setTexture(name.c_str(), true);
        return;
    }
    sprite->setTexture(measure->getTextureId(), true);
    sprite->setSize(measure->getSize());
    delete measure;
}

// Layer 0 of the message boxes' scene draws the flights, above the game;
// without that scene they go where the inventory frame is drawn.
qor::Scene* flightScene(const char* owner)
{
    // A missing link at any of these steps falls through to the inventory frame below, whose
    // object id comes from the options.
    if (const qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager())
        if (qor::pa::PAScene* boxes = scenes->getScene(RewardEffects::kFlightScene))
            if (qor::Scene* scene = boxes->getEngineScene())
                return scene;
    const char* frameId = GlobalOptions::instance()->getValue("PuzzleAdventure", "InventoryFrame");
    GraphicObject* frame = frameId != nullptr ? qor::SceneManager::instance()->findObject(frameId) : nullptr;
    if (frame == nullptr || frame->getScene() == nullptr) {
        logError(owner, "no scene to fly in, the flight is left out");
        return nullptr;
    }
    return frame->getScene();
}

// Adds a new emitter to the scene at once, so the caller's graph must delete it. With emitting
// false it stays quiet until a node switches it on; null means no emitter could be made, and
// callers then play on without it.
qor::ParticleEmitter* trailAt(qor::Scene* scene, Vector2 at, bool emitting)
{
    qor::ParticleEmitterFactory* particles = qor::ParticleEmitterFactory::instance();
    qor::ParticleEmitter* trail = particles != nullptr ? particles->createEmitter(RewardEffects::kTrail) : nullptr;
    if (trail == nullptr)
        return nullptr;
    scene->add(trail, 0);
    trail->setPosition(at);
    trail->setEmitting(emitting);
    return trail;
}

// Logs the missing inventory itself, so callers simply return on null.
qor::pa::PAInventory* inventoryFor(const char* owner)
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    if (inventory == nullptr)
        logError(owner, "no inventory, nothing is played");
    return inventory;
}

void markChanged(PAItem* item)
{
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::instance())
        saving->markItemChanged(item);
}

// Pieces gather on the placeholder and fade while the reward fades in there.
ActionGraph* buildCombineTaggedItems(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectCombineTaggedItems";
    EffectArguments args(kOwner, arguments, "a reward tag, a count tag, a pieces tag and a placeholder item");
    qor::WordListReader& words = args.words();
    if (!words.exactly(4))
        return nullptr;
    // Word order: reward tag, count tag, pieces tag, placeholder item id.
    const std::vector<std::string>& w = words.getWords();
    PAItem* reward = onlyRewardItem(kOwner, w[0]);
    PAItem* placeholder = EffectObjects::item(kOwner, w[3].c_str());
    if (reward == nullptr || placeholder == nullptr)
        return nullptr;
    // The counted items matter only by their number, which limits how many pieces move: three
    // counted items and five pieces move the first three. If either list is empty, only the reward
    // fades in.
    const std::vector<PAItem*> counted = tagged(kOwner, w[1]);
    const std::vector<PAItem*> pieces = tagged(kOwner, w[2]);

    EffectBuilder b(runName, CategoryPolicy::None);
    for (std::size_t i = 0; i < counted.size() && i < pieces.size(); ++i) {
        GraphicObject* piece = EffectObjects::itemGraphic(kOwner, pieces[i]->getIdString().c_str());
        if (piece == nullptr)
            continue;
        const std::uint32_t fade = b.addNode<qor::ActionAlphaTo>(piece, 0.0f, 1.0f, qor::LINEAR, nullptr, 0u);
        b.chain(EffectBuilder::kRoot, fade);
        const Vector2 at = piece->getPosition();
        // The move is relative, so negating the position brings the piece to (0, 0), where the
        // placeholder is put below: a piece at (120, -40) moves by (-120, 40). It lasts as long as
        // the fade.
        b.moveBy(piece, -at.x, -at.y, 1.0f, qor::EASEINOUT);
        b.chain(fade, b.addNode<qor::ActionVisible>(piece, false));
    }
    // The variant with the reward suffix is preferred, but only if hasPicture finds both its
    // parts; otherwise the plain icon picture is shown.
    std::string picture = reward->getIconSpriteId();
    if (hasPicture(picture + RewardEffects::kRewardSuffix))
        picture += RewardEffects::kRewardSuffix;
    GraphicObject* spot = EffectObjects::itemGraphic(kOwner, placeholder->getIdString().c_str());
    // A graphic that is not a sprite, or is missing, fails the cast and is left without a new
    // picture.
    if (auto* sprite = dynamic_cast<qor::Sprite*>(spot))
        showPicture(sprite, picture);
    placeholder->setPosition(0.0f, 0.0f);
    // Alpha goes to 0 before the item is made visible, so the reward does not appear at full
    // strength ahead of its fade.
    placeholder->setAlpha(0.0f);
    placeholder->setVisible(true);
    if (spot != nullptr) {
        // The fade node acts on the graphic and not on the item, so the graphic needs its own
        // starting alpha of 0. Chained to the root with the same one second, it crosses with the
        // pieces' fade.
        spot->setAlpha(0.0f);
        b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionAlphaTo>(spot, 1.0f, 1.0f, qor::LINEAR, nullptr, 0u));
    }
    return b.release();
}

// The icon nodes every flight into the inventory shares: it fades in, grows
// and waits, flies by `offset`, fades out and hides.
struct Flight {
    // Node numbers for callers to chain to: emitters switch at appeared, the trail moves after
    // waited, the landing follows flown, and clean-up follows hidden.
    std::uint32_t appeared;
    std::uint32_t waited;
    std::uint32_t flown;
    std::uint32_t hidden;
};

// Timeline in seconds: fade in from 0 to 1, wait until 1.4, fly until 1.9, fade out until 2.15,
// then hide. The offset is relative, so the icon must already stand at its starting point.
Flight flyIconHome(EffectBuilder& b, qor::Sprite* icon, Vector2 offset)
{
    const std::uint32_t appear = b.addNode<qor::ActionAlphaTo>(icon, 1.0f, 1.0f, qor::LINEAR, nullptr, 0u);
    b.chain(EffectBuilder::kRoot, appear);
    b.chain(appear, b.addNode<qor::ActionScaleTo>(icon, 1.5f, 1.5f, 0.5f, qor::EASEOUT, nullptr, 0u));
    const std::uint32_t wait = b.addNode<qor::ActionWait>(0.4f);
    // The wait hangs on the fade-in beside the scaling, not after it. Growth takes 0.5 and the
    // wait 0.4, so the icon is still growing for the first 0.1 of the flight.
    b.chain(appear, wait);
    const std::uint32_t flown = b.moveBy(icon, offset.x, offset.y, 0.5f, qor::EASEINOUT, wait);
    const std::uint32_t fade = b.addNode<qor::ActionAlphaTo>(icon, 0.0f, 0.25f, qor::EASEOUT, nullptr, 0u);
    b.chain(flown, fade);
    const std::uint32_t hidden = b.addNode<qor::ActionVisible>(icon, false);
    b.chain(fade, hidden);
    return {appear, wait, flown, hidden};
}

// Leaves the icon visible but fully transparent, which is the state the fade-in of flyIconHome
// starts from. Callers run it before they work out the flight's offset, because that is measured
// from the icon's position.
void prepareIcon(qor::Sprite* icon, Vector2 at)
{
    icon->setVisible(true);
    icon->setAlpha(0.0f);
    icon->setPosition(at);
    // Bilinear filtering smooths the picture while it is drawn at one and a half times its size.
    icon->setFilteringMode(qor::RenderPropertiesInterface::parseFilteringMode("BILINEAR"));
}

// The tagged reward shows over its placeholder with sparkles, grows and
// flies with its trail into its slot, where it lands.
ActionGraph* buildBringTaggedRewardToInventory(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectBringTaggedRewardToInventory";
    EffectArguments args(kOwner, arguments, "a reward tag and a placeholder item");
    qor::WordListReader& words = args.words();
    if (!words.exactly(2))
        return nullptr;
    const std::vector<std::string>& w = words.getWords();
    PAItem* reward = onlyRewardItem(kOwner, w[0]);
    PAItem* placeholder = EffectObjects::item(kOwner, w[1].c_str());
    // The inventory is looked up only when both items exist, so one null test covers the three of
    // them.
    qor::pa::PAInventory* inventory = reward != nullptr && placeholder != nullptr ? inventoryFor(kOwner) : nullptr;
    if (inventory == nullptr)
        return nullptr;
    const std::string id = reward->getIdString();
    if (inventory->findEntry(id) != nullptr || inventory->isLandingExpected(id.c_str())) {
        // Played again (a rule firing twice): the reward is in or on its way.
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_WARN(kOwner << ": the reward " << id << " is already in the inventory or on its way, nothing is played");
        return nullptr;
    }
    GraphicObject* spot = EffectObjects::itemGraphic(kOwner, placeholder->getIdString().c_str());
    // Each step runs only if the one before it succeeded, so a null icon stands for a missing
    // graphic, scene or sprite alike.
    qor::Scene* scene = spot != nullptr ? flightScene(kOwner) : nullptr;
    qor::Sprite* icon = scene != nullptr ? iconSprite(kOwner, *reward) : nullptr;

    EffectBuilder b(runName, CategoryPolicy::None);
    if (icon == nullptr) {
        // Nothing to show: the reward still lands.
        b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionCallback>(kLanded, id.c_str()));
        // Announced here too, because the callback above still lands the item under this run name.
        inventory->expectLanding(id.c_str(), runName);
        return b.release();
    }
    prepareIcon(icon, EffectObjects::worldPosition(spot));
    icon->setId((std::string(RewardEffects::kRewardPrefix) + id).c_str());
    scene->add(icon, 0);
    // The icon must be in position by now: with the slot at (300, 700) and the icon at (500, 200)
    // the offset is (-200, 500). The call also scrolls the inventory to the item's slot.
    const Vector2 offset = inventory->scrollToItem(id.c_str()) - icon->getPosition();
    // Two emitters start at the same spot: the sparkles emit from the beginning and stay there,
    // while the trail is quiet until the icon has appeared and then travels with it.
    qor::ParticleEmitter* sparkles = trailAt(scene, icon->getPosition(), true);
    qor::ParticleEmitter* trail = trailAt(scene, icon->getPosition(), false);
    if (sparkles == nullptr || trail == nullptr)
        logError(kOwner, std::string("no particle emitter \"") + RewardEffects::kTrail + "\", the trail is left out");

    const Flight flight = flyIconHome(b, icon, offset);
    // The sparkles stop as soon as the icon has fully faded in, the moment the trail takes over.
    if (sparkles != nullptr)
        b.chain(flight.appeared, b.addNode<qor::ActionParticleEmitting>(sparkles, false));
    if (trail != nullptr) {
        b.chain(flight.appeared, b.addNode<qor::ActionParticleEmitting>(trail, true));
        // Same parent, offset, duration and easing as the icon's own move in flyIconHome; a change
        // to one needs the same change in the other, or the trail drifts away from the icon.
        b.moveBy(trail, offset.x, offset.y, 0.5f, qor::EASEINOUT, flight.waited);
        const std::uint32_t off = b.addNode<qor::ActionParticleEmitting>(trail, false);
        b.chain(flight.hidden, off);
        // Gives particles already in the air a second before their emitter is deleted.
        const std::uint32_t dieOut = b.addNode<qor::ActionWait>(1.0f);
        b.chain(off, dieOut);
        b.chain(dieOut, b.addNode<qor::ActionDeleteObject>(trail));
        if (sparkles != nullptr)
            b.chain(dieOut, b.addNode<qor::ActionDeleteObject>(sparkles));
    } else if (sparkles != nullptr) {
        // Without a trail there is nothing further to wait for: the sparkles were switched off
        // when the icon appeared, well before it is hidden.
        b.chain(flight.hidden, b.addNode<qor::ActionDeleteObject>(sparkles));
    }
    // The item lands as the icon arrives.
    b.chain(flight.flown, b.addNode<qor::ActionCallback>(kLanded, id.c_str()));
    // Deletion follows the hide, the last node that acts on the icon. The landing hangs on the end
    // of the flight instead, so it comes before the fade-out.
    b.chain(flight.hidden, b.addNode<qor::ActionDeleteObject>(icon));
    inventory->expectLanding(id.c_str(), runName);
    return b.release();
}

// The subject's item flies from a point on the screen into its slot.
ActionGraph* buildItemFromPositionToInventory(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectItemFromPositionToInventory";
    EffectArguments args(kOwner, arguments, "none, or end offset x and y and start x and y");
    auto* object = args.subject<GraphicObject>("object != NULL");
    if (object == nullptr)
        return nullptr;
    // Defaults: from the middle of the bundled screen to half a screen
    // above the slot.
    float values[4] = {0.0f, -500.0f, 523.0f, 227.0f};
    // Words are optional and replace the defaults from the left: "0 -300" changes the end offset
    // and keeps the start at (523, 227). A word that cannot be read keeps its default.
    qor::WordListReader& words = args.words();
    for (std::size_t i = 0; i < 4 && i < words.size(); ++i) {
        float value = 0.0f;
        if (words.read(i, &value))
            values[i] = value;
    }
    // The subject's id serves as the item id, so the object has to carry the same id as its item.
    PAItem* item = EffectObjects::item(kOwner, object->getId());
    qor::pa::PAInventory* inventory = item != nullptr ? inventoryFor(kOwner) : nullptr;
    if (inventory == nullptr)
        return nullptr;
    const std::string id = item->getIdString();
    // This flight is drawn in the inventory frame's own scene and does not try the message boxes'
    // scene first, as flightScene does.
    const char* frameId = GlobalOptions::instance()->getValue("PuzzleAdventure", "InventoryFrame");
    GraphicObject* frame = frameId != nullptr ? qor::SceneManager::instance()->findObject(frameId) : nullptr;
    qor::Scene* scene = frame != nullptr ? frame->getScene() : nullptr;
    if (scene == nullptr)
        logError(kOwner, "no scene of the inventory frame, the icon is left out");
    qor::Sprite* icon = scene != nullptr ? iconSprite(kOwner, *item) : nullptr;

    EffectBuilder b(runName, CategoryPolicy::None);
    if (icon == nullptr) {
        // With no icon the landing is chained to the root, so the item still reaches the
        // inventory.
        b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionCallback>(kLanded, id.c_str()));
        inventory->expectLanding(id.c_str(), runName);
        return b.release();
    }
    // Built from the icon's sprite id, not the item id, so items sharing an icon sprite also share
    // this id.
    icon->setId((RewardEffects::kFromPositionPrefix + item->getIconSpriteId()).c_str());
    prepareIcon(icon, Vector2(values[2], values[3]));
    scene->add(icon, 0);
    // With the default offset a slot at (100, 700) gives the end (100, 200); less the start (523,
    // 227), the icon moves by (-423, -27).
    const Vector2 end = inventory->scrollToItem(id.c_str()) + Vector2(values[0], values[1]);
    const Flight flight = flyIconHome(b, icon, end - icon->getPosition());
    b.chain(flight.flown, b.addNode<qor::ActionCallback>(kLanded, id.c_str()));
    b.chain(flight.hidden, b.addNode<qor::ActionDeleteObject>(icon));
    // Uses the same id as the landing callback, and the name of this run.
    inventory->expectLanding(id.c_str(), runName);
    return b.release();
}

// An item leaves the inventory now; its icon flies from its slot (or from
// the pointer, when it is held there) to a point with a trail and goes.
ActionGraph* buildInventoryItemToPosition(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectInventoryItemToPosition";
    EffectArguments args(kOwner, arguments, "none");
    // The arguments are typed pointers, not words: the item id, the target point and the flight
    // time. The time is read through its pointer, unlike numbers stored in the pointer value.
    const auto* itemId = args.subject<const char>("itemId != NULL");
    const auto* target = args.at<Vector2>(1, "position != NULL");
    const auto* seconds = args.at<float>(2, "time != NULL");
    if (itemId == nullptr || target == nullptr || seconds == nullptr)
        return nullptr;
    PAItem* item = EffectObjects::item(kOwner, itemId);
    qor::pa::PAInventory* inventory = item != nullptr ? inventoryFor(kOwner) : nullptr;
    if (inventory == nullptr)
        return nullptr;
    const float time = effectSeconds(kOwner, "the flight", *seconds);
    // An item held on the cursor has left its slot: it flies from where it
    // is held, and the removal below takes it off the cursor.
    Vector2 from;
    if (inventory->getHeldItem() == item) {
        if (qor::InputManager* input = qor::InputManager::instance())
            input->getMousePosition(&from.x, &from.y);
    } else {
        // Read before removeItem below, while the item still has a slot to ask for.
        from = inventory->getItemSlotPosition(itemId);
    }
    qor::Scene* scene = flightScene(kOwner);
    qor::Sprite* icon = scene != nullptr ? iconSprite(kOwner, *item) : nullptr;
    EffectBuilder b(runName, CategoryPolicy::None);
    // This icon gets no fade-in: it is shown at once, as the item is leaving its slot.
    if (icon != nullptr) {
        scene->add(icon, 0);
        icon->setPosition(from);
        icon->setVisible(true);
        icon->setEnabled(true);
        icon->setId((RewardEffects::kToPositionPrefix + item->getIdString()).c_str());
    }
    // Emits from the start, and is made only if there is an icon for it to follow.
    qor::ParticleEmitter* trail = icon != nullptr ? trailAt(scene, from, true) : nullptr;
    // Happens while the graph is being built, not at the end of the flight, and also when there is
    // no icon to show. The starting point must be known before this line.
    inventory->removeItem(item);
    const Vector2 offset = *target - from;
    if (icon != nullptr)
        b.chain(b.moveBy(icon, offset.x, offset.y, time, qor::EASEINOUT), b.addNode<qor::ActionDeleteObject>(icon));
    // Moves by the same offset and time as the icon, side by side with it, and is deleted at the
    // end of its own move.
    if (trail != nullptr)
        b.chain(b.moveBy(trail, offset.x, offset.y, time, qor::EASEINOUT), b.addNode<qor::ActionDeleteObject>(trail));
    return b.release();
}

// The frame's places take the tagged inventory items one after the other:
// each is scrolled into view, flies to its place, and the place then shows
// its merged picture.
ActionGraph* buildBringTaggedItemsToFrame(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectBringTaggedItemsToFrame";
    EffectArguments args(kOwner, arguments, "a combine tag and a placeholder tag");
    auto* frame = args.subject<GraphicObject>("frame != NULL");
    qor::WordListReader& words = args.words();
    if (frame == nullptr || !words.exactly(2))
        return nullptr;
    const std::vector<std::string>& w = words.getWords();
    const std::vector<PAItem*> items = tagged(kOwner, w[0]);
    const std::vector<PAItem*> places = tagged(kOwner, w[1]);
    GraphicObject* back = EffectObjects::itemGraphic(kOwner, RewardEffects::kCombineBackground);
    if (items.empty() || back == nullptr)
        return nullptr;
    // Checked before anything is moved or hidden, so a refused call leaves the places as they
    // were.
    if (places.size() < items.size()) {
        logError(kOwner, "placeHolderItemList->size() >= combineItemList->size() fails, nothing is played");
        return nullptr;
    }
    const std::size_t n = items.size();
    // Places are spread evenly about the centre with 100 kept free at either end: a background
    // 1000 wide and three items give a width of 800, a step of 400 and x at -400, 0 and 400.
    const float width = back->getSize().x - 200.0f;
    // A single item would divide by zero, so its step is 0.
    const float step = n > 1 ? width / static_cast<float>(n - 1) : 0.0f;
    float x = -width * 0.5f;

    EffectBuilder b(runName, CategoryPolicy::None);
    // Holds the node that ends the latest flight. The next item's scroll is chained to it, which
    // makes the flights run one by one.
    std::uint32_t after = EffectBuilder::kRoot;
    for (std::size_t i = 0; i < n; ++i, x += step) {
        PAItem* item = items[i];
        PAItem* place = places[i];
        GraphicObject* spot = EffectObjects::itemGraphic(kOwner, place->getIdString().c_str());
        // A place without a graphic is passed over: its x stays empty because the loop header
        // still advances x, and the chain continues from the last flight.
        if (spot == nullptr)
            continue;
        // The place's x is local, but the flight request below needs a point in world coordinates.
        const Vector2 target = spot->localToWorld(x, 0.0f);
        const std::string merged = item->getIconSpriteId() + RewardEffects::kMergeSuffix;
        // A missing merged picture does not stop the item; it still flies to its place.
        if (!hasPicture(merged))
            logError(kOwner, "no merged picture \"" + merged + "\", the place keeps its picture");
        else if (auto* sprite = dynamic_cast<qor::Sprite*>(spot))
            showPicture(sprite, merged);
        place->setPosition(x, 0.0f);
        spot->setAlpha(1.0f);
        // The place gets its position and picture now but stays hidden until its item has arrived;
        // the last node of this loop shows it.
        place->setVisible(false);
        // The place has just been moved and hidden, and the item is about to leave the inventory,
        // so both are marked for saving.
        markChanged(item);
        markChanged(place);

        const std::uint32_t scroll =
            b.addNode<qor::ActionCallback>("ActionScrollInventoryToItem", item->getIdString().c_str());
        b.chain(after, scroll);
        // Holds the flight back until the inventory has finished shifting, so that it does not
        // leave from a slot still in motion.
        const std::uint32_t shifted = b.addNode<qor::ActionWaitForEffect>("EffectInventoryShift");
        b.chain(scroll, shifted);
        char text[256];
        // Fields are item id, x, y, run name and seconds, for example "gem 320.000000 240.000000
        // EffectActionInventoryItemToPosition 0.500000". The text has to fit in 255 characters, as
        // snprintf cuts off the rest.
        std::snprintf(text, sizeof text, "%s %f %f %s %f", item->getIdString().c_str(), target.x, target.y,
                      kItemToPositionRun, 0.5);
        const std::uint32_t fly = b.addNode<qor::ActionCallback>("ActionInventoryItemToPosition", text);
        b.chain(shifted, fly);
        // Waits for the run started by the callback, since the flight belongs to a graph of its
        // own.
        after = b.addNode<qor::ActionWaitForEffect>(kItemToPositionRun);
        b.chain(fly, after);
        // Hangs on the same node as the next item's scroll, so the place appears as the inventory
        // starts moving again.
        b.chain(after, b.addNode<qor::ActionVisible>(spot, true));
    }
    return b.release();
}

} // namespace

std::span<const GameEffectEntry> RewardEffects::effects()
{
    // Static storage keeps the returned span valid after the call. The shape in each row has to
    // fit how its builder reads its arguments, such as SubjectWords for the two that take a
    // subject followed by words.
    static constexpr GameEffectEntry kAll[] = {
        {"EffectCombineTaggedItems", &buildCombineTaggedItems, EffectShape::Words},
        {"EffectBringTaggedRewardToInventory", &buildBringTaggedRewardToInventory, EffectShape::Words},
        {"EffectItemFromPositionToInventory", &buildItemFromPositionToInventory, EffectShape::SubjectWords},
        {"EffectInventoryItemToPosition", &buildInventoryItemToPosition, EffectShape::CodeOnly},
        {"EffectBringTaggedItemsToFrame", &buildBringTaggedItemsToFrame, EffectShape::SubjectWords},
    };
    return kAll;
}
