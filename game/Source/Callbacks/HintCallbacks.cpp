/*
 * Callbacks the game data calls by name to help the player: they return a held inventory item,
 * start effects, show or clear hints and clues, and swap the pictures of HUD buttons. The handlers
 * look up their items and managers afresh on each call and keep no state here between calls.
 * callbacks() hands out the table that ties names to handlers. The longest path is
 * showMeWhereToUse, which uses topmostModalLayer and whereToUse to pick a target and falls back to
 * an ordinary hint.
 */
#include "HintCallbacks.h"

#include "EffectRegistry.h"
#include "GUI/Button.h"
#include "InventoryEntry.h"
#include "CallbackLookup.h"
#include "LogManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "Sprite.h"
#include "Vector2.h"
#include "WordListReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using qor::pa::PAItem;
using qor::pa::PAScene;
using qor::pa::PASceneManager;

namespace {

using CallbackLookup::findItem;
using CallbackLookup::requireItem;
using CallbackLookup::text;

constexpr const char* kReleaseEffect = "EffectReleaseItemToInventory";
constexpr const char* kItemToPositionEffect = "EffectInventoryItemToPosition";
constexpr const char* kWhereToUseEffect = "EffectShowMeWhereToUse";
constexpr const char* kInstructionsButton = "hud_mg_instructions_button";
constexpr const char* kHintButton = "hud_hint_btn";
// Scenes above every modal one: nothing is modal.
constexpr int kNoModalLayer = 100;

// Changed behind its setters: the journal save must still see it.
void markChanged(const PAItem* item)
{
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::instance())
        saving->markItemChanged(item);
}

// Null for a null item, and also when the item's graphic object is absent or of another class, so
// callers need one test for all three cases.
qor::gui::Button* buttonOf(PAItem* item)
{
    return item != nullptr ? dynamic_cast<qor::gui::Button*>(item->getGraphicObject()) : nullptr;
}

void releaseItemToInventory(const char*)
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    if (inventory == nullptr || !inventory->hasHeldItem())
        return;
    // Fetched before the release, because the effect below still needs the item as its argument
    // once the inventory no longer holds it.
    PAItem* held = inventory->getHeldItem();
    inventory->releaseHeldItem(false);
    EffectRegistry* effects = EffectRegistry::instance();
    // The item is already released at this point: without the effect only the animation is left
    // out.
    if (!effects->hasEffect(kReleaseEffect))
        return;
    // Finish comes before play, so that two releases in quick succession do not leave the earlier
    // run going beside the new one.
    effects->finishEffect(kReleaseEffect, "");
    EffectRegistry::Arguments arguments{held};
    effects->playEffect(kReleaseEffect, "", true, &arguments, 2);
}

// Passes true to the release where releaseItemToInventory passes false, and starts no effect
// itself.
void quickReleaseItemToInventory(const char*)
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    if (inventory != nullptr && inventory->hasHeldItem())
        inventory->releaseHeldItem(true);
}

// Clues are the easy mode's help: a hard-mode player gets none.
void hintManagerShowClue(const char*)
{
    qor::pa::PAProfileManager* profiles = qor::pa::PAProfileManager::instance();
    const qor::pa::PAProfile* profile = profiles != nullptr ? profiles->getCurrentProfile() : nullptr;
    // Without a current profile the mode is unknown, and that is treated like hard mode: no clue.
    if (profile == nullptr || profile->isHardMode())
        return;
    if (qor::pa::PAHintManager* hints = qor::pa::PAHintManager::current())
        hints->showClue();
}

// The whole parameter is taken as the item id, without splitting it into words.
void scrollInventoryToItem(const char* parameter)
{
    if (qor::pa::PAInventory* inventory = qor::pa::currentInventory())
        inventory->scrollToItem(text(parameter));
}

// For example "lamp 120 80 fly 0.5" plays the effect run "fly" for item "lamp" with position (120,
// 80) and value 0.5. Any other number of words starts nothing.
void inventoryItemToPosition(const char* parameter)
{
    qor::WordListReader words("ActionInventoryItemToPosition", parameter,
                              "an item id, x, y, a run name and a value (5 words)");
    if (!words.exactly(5))
        return;
    // A number that does not read counts as 0 (logged by the reader).
    qor::Vector2 position(0.0f, 0.0f);
    float value = 0.0f;
    if (!words.read(1, &position.x))
        position.x = 0.0f;
    if (!words.read(2, &position.y))
        position.y = 0.0f;
    if (!words.read(4, &value))
        value = 0.0f;
    const std::vector<std::string>& list = words.getWords();
    // The list holds pointers to the reader's first word and to two locals, all of which end with
    // this function. The order is id, position, value.
    EffectRegistry::Arguments arguments{const_cast<char*>(list[0].c_str()), &position, &value};
    EffectRegistry::instance()->playEffect(kItemToPositionEffect, list[3].c_str(), false, &arguments, 2);
}

// Which value a word that is no flag gives is open; it leaves the flag.
void setForceClue(const char* parameter)
{
    qor::WordListReader words("ActionSetForceClue", parameter, "an item id and a flag");
    if (!words.atLeast(2))
        return;
    PAItem* item = findItem(words.getWords()[0]);
    bool force = false;
    // An unknown item is passed over without the log entry that toggleForceClue makes, and its
    // flag word is then not read.
    if (item != nullptr && words.read(1, &force))
        item->setForceClue(force);
}

void toggleForceClue(const char* parameter)
{
    if (PAItem* item = requireItem("ActionToggleForceClue", text(parameter)))
        item->setForceClue(!item->isForceClue());
}

void clearHints(const char*)
{
    if (qor::pa::PAHintManager* hints = qor::pa::PAHintManager::current())
        hints->clearHints();
}

void removeSceneTooltip(const char* parameter)
{
    qor::WordListReader words("ActionRemoveSceneTooltip", parameter, "an item id");
    if (!words.exactly(1))
        return;
    if (PAItem* item = requireItem("ActionRemoveSceneTooltip", words.getWords()[0]))
        item->setSceneTooltipTextId("");
}

// True: the blueprint pictures; false: the character's.
void setHintsTextures(const char* parameter)
{
    // Stays true when the parameter has no words, so a bare call selects the blueprint pictures.
    bool blueprint = true;
    {
        qor::WordListReader words("ActionSetHintsTextures", parameter, "a flag");
        if (words.size() > 0)
            words.read(0, &blueprint);
    }
    PAItem* instructions = findItem(kInstructionsButton);
    PAItem* hint = findItem(kHintButton);
    if (instructions == nullptr || hint == nullptr)
        return;
    markChanged(instructions);
    markChanged(hint);
    qor::gui::Button* instructionsButton = buttonOf(instructions);
    qor::gui::Button* hintButton = buttonOf(hint);
    // Both buttons are checked before either picture is set; otherwise a missing one would leave
    // the pair with mismatched pictures.
    if (instructionsButton == nullptr || hintButton == nullptr)
        return;
    instructionsButton->setSprite(blueprint ? "HUD_helpBlueprintImageMap" : "HUD_helpPemberwickImageMap");
    hintButton->setSprite(blueprint ? "HUD_hintBlueprintImageMap" : "HUD_hintPemberwickImageMap");
}

void changeHintAfterBlackBox(const char*)
{
    PAItem* hint = findItem(kHintButton);
    if (hint == nullptr)
        return;
    markChanged(hint);
    qor::gui::Button* button = buttonOf(hint);
    const qor::Sprite* sprite = button != nullptr ? button->getSprite() : nullptr;
    // Only this one picture is replaced, so a button showing anything else is left alone and a
    // second call changes nothing. A non-null sprite also implies a non-null button, which is why
    // the button is not tested again.
    if (sprite != nullptr && std::string(sprite->getSpriteId()) == "HUD_hintPemberwickXQImageMap")
        button->setSprite("HUD_hintBlueprintImageMap");
}

// The smallest layer among the enabled modal scenes: what lies further back
// cannot be pointed at.
int topmostModalLayer(const PASceneManager& scenes)
{
    // Smaller numbers lie nearer the front: enabled modal scenes on layers 30 and 12 give 12. With
    // no such scene the start value is returned.
    int layer = kNoModalLayer;
    for (const auto& [sceneLayer, scene] : scenes.getScenesByLayer()) {
        const qor::Scene* engineScene = scene->peekEngineScene();
        if (engineScene != nullptr && engineScene->isEnabled() && engineScene->isModal())
            layer = std::min(layer, scene->getLayer());
    }
    return layer;
}

// The first place named by the item's user data ("n scene item scene item
// ..." pairs) that shows in a reachable scene; null when none does.
PAItem* whereToUse(const char* owner, const PASceneManager& scenes, const PAItem& item, int modalLayer)
{
    // The text "2 cellar lamp attic rope" gives count 2; k = 1 takes words 1 and 2, k = 2 takes
    // words 3 and 4. A count that is missing, unreadable, zero or negative skips the loop and
    // gives null.
    qor::WordListReader words(owner, item.getUserDataString().c_str(), "a count and that many scene and item ids");
    std::int32_t count = 0;
    if (words.size() == 0 || !words.read(0, &count))
        count = 0;
    const std::vector<std::string>& list = words.getWords();
    for (std::int32_t k = 1; k <= count; ++k) {
        const std::size_t sceneWord = static_cast<std::size_t>(2 * k - 1);
        // Checked pair by pair, so complete pairs are still tried when the count promises more
        // than the text holds. For k = 2 the scene is word 3 and five words are needed.
        if (!words.atLeast(sceneWord + 2))
            return nullptr;
        PAScene* scene = scenes.getScene(list[sceneWord]);
        if (scene == nullptr) {
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR(owner << " names no adventure scene in the user data of item \"" << item.getIdString()
                                << "\", scene: \"" << list[sceneWord] << "\"");
            continue;
        }
        const qor::Scene* engineScene = scene->peekEngineScene();
        // The modal layer itself still qualifies: with modalLayer 12 a scene on layer 12 passes
        // and one on 13 is skipped.
        if (engineScene == nullptr || !engineScene->isVisible() || !engineScene->isEnabled() ||
            scene->getLayer() > modalLayer)
            continue;
        // An item not found here does not end the search; the next pair gets its turn.
        if (PAItem* target = scene->findItem(list[sceneWord + 1].c_str(), true))
            return target;
    }
    return nullptr;
}

// One place a call, for the first inventory item that has one; else an
// ordinary hint.
void showMeWhereToUse(const char*)
{
    constexpr const char* kOwner = "ActionShowMeWhereToUse";
    PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    if (scenes != nullptr && inventory != nullptr) {
        // Worked out once before the loop, as the same limit applies to every inventory entry.
        const int modalLayer = topmostModalLayer(*scenes);
        for (const auto& [id, entry] : inventory->copyEntries()) {
            // Entries without an item or without user data name no place, so they are dropped
            // before whereToUse parses anything.
            if (entry == nullptr || entry->item == nullptr || entry->item->getUserDataString().empty())
                continue;
            if (PAItem* target = whereToUse(kOwner, *scenes, *entry->item, modalLayer)) {
                EffectRegistry::Arguments arguments{target, entry};
                EffectRegistry::instance()->playEffect(kWhereToUseEffect, "", true, &arguments, 2);
                // Leaves before the fallback below, so a call gives either the effect or a hint,
                // not both.
                return;
            }
        }
    }
    // Reached when the scene manager or the inventory is absent as well as when no entry yields a
    // target.
    if (qor::pa::PAHintManager* hints = qor::pa::PAHintManager::current())
        hints->showHint(false);
}

} // namespace

std::span<const GameCallbackEntry> HintCallbacks::callbacks()
{
    // Static, because the returned span only points at the table and must stay valid after the
    // call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionReleaseItemToInventory", &releaseItemToInventory},
        {"ActionQuickReleaseItemToInventory", &quickReleaseItemToInventory},
        {"ActionHintManagerShowClue", &hintManagerShowClue},
        {"ActionScrollInventoryToItem", &scrollInventoryToItem},
        {"ActionInventoryItemToPosition", &inventoryItemToPosition},
        {"ActionSetForceClue", &setForceClue},
        {"ActionToggleForceClue", &toggleForceClue},
        {"ActionClearHints", &clearHints},
        {"ActionRemoveSceneTooltip", &removeSceneTooltip},
        {"ActionSetHintsTextures", &setHintsTextures},
        {"ActionXQChangeHintAfterBlkBox", &changeHintAfterBlackBox},
        {"ActionShowMeWhereToUse", &showMeWhereToUse},
    };
    return kAll;
}
