/*
 * Runs the player profile screens: listing, creating, selecting and deleting profiles, the welcome
 * text and the notice about damaged profiles. The screens keep their numbers in sprite frames,
 * where a selected frame of 0 means none and frame n means profile index n - 1 in the manager.
 * Deleting and selecting act on that frame, and a refresh brings frames and buttons back in line
 * with the manager, so it belongs after a change to the list. Other callbacks set up the menu
 * scenes once or change items by id or by tag.
 */
#include "ProfileCallbacks.h"

#include "Assert.h"
#include "GUI/Button.h"
#include "GUI/InputBox.h"
#include "GraphicObject.h"
#include "LanguageManager.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASceneManager.h"
#include "Platform.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "TagRegistry.h"
#include "Text.h"
#include "WordListReader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using qor::pa::PAItem;
using qor::pa::PAProfile;
using qor::pa::PAProfileManager;

namespace {

// Null when the adventure, its scene manager or the item is missing. Nothing is logged here;
// callers either assert on the result or pass over the item.
PAItem* findItem(const std::string& id)
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    return scenes != nullptr ? scenes->findItem(id.c_str(), false) : nullptr;
}

// The items that carry a tag, or null when there is no adventure, no tag registry or no such tag.
// Callers treat null as nothing to do.
const qor::pa::TagRegistry::ItemMap* findTag(const std::string& name)
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::TagRegistry* tags = adventure != nullptr ? adventure->getTagRegistry() : nullptr;
    return tags != nullptr ? tags->findTagEntry(name) : nullptr;
}

// The profile manager, once the application has set it up; without the
// profile system (a setting) the profile callbacks have nothing to act on.
PAProfileManager* profiles()
{
    PAProfileManager* manager = PAProfileManager::instance();
    if (manager == nullptr || !manager->isInitialized()) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_WARN("A profile callback ran without the profile system");
        return nullptr;
    }
    return manager;
}

// The counter items carry their number in their sprite's frame.
std::int32_t frameOf(PAItem* item)
{
    const qor::Sprite* sprite = item->getSprite();
    // An item without a sprite counts as 0, which selectedPosition turns into "none".
    return sprite != nullptr ? sprite->getFrame() : 0;
}

// An item without an object ends in the log line too, since the cast of a null pointer gives null.
qor::gui::Button* buttonOf(PAItem* item)
{
    auto* button = dynamic_cast<qor::gui::Button*>(item->getGraphicObject());
    if (button == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR("A profile callback needs a button bound to the item, item: " << item->getIdString());
    }
    return button;
}

// Makes the profile list match the manager. The parameter is a prefix for the items max, count and
// selected and for the buttons numbered from 1. With three profiles, index 0 current and max at 5,
// count shows 3 and selected 1; button 1 is toggled and its item disabled, 2 and 3 can be pressed,
// and 4 and 5 are disabled and marked empty.
void refreshProfileButtons(const char* parameter)
{
    const std::string prefix = parameter != nullptr ? parameter : "";
    PAProfileManager* manager = profiles();
    if (manager == nullptr)
        return;
    PAItem* maxItem = findItem(prefix + "max");
    QOR_ASSERT_VOID(maxItem != NULL);
    PAItem* countItem = findItem(prefix + "count");
    QOR_ASSERT_VOID(countItem != NULL);
    PAItem* selectedItem = findItem(prefix + "selected");
    QOR_ASSERT_VOID(selectedItem != NULL);

    const std::int32_t count = manager->getProfileCount();
    // Moved from the manager's index, counted from 0, to the screen's numbers, counted from 1; an
    // index of -1 becomes 0 and matches no button.
    std::int32_t current = manager->getCurrentProfileIndex() + 1;
    const std::int32_t max = frameOf(maxItem);
    countItem->setFrame(count);
    if (count > 0) {
        // Profiles exist but none is current, as can happen after a deletion: the first one is
        // selected in the manager as well, so that screen and manager agree. With no profiles at
        // all the selected frame is left alone.
        if (current < 1) {
            manager->selectProfileByIndex(0);
            current = 1;
        }
        selectedItem->setFrame(current);
    }
    for (std::int32_t i = 1; i <= max; ++i) {
        char id[256];
        // The prefix "btn_" and the number 3 give the id "btn_3". An item is needed for every
        // number up to max, used or not.
        std::snprintf(id, sizeof(id), "%s%d", prefix.c_str(), i);
        PAItem* item = findItem(id);
        QOR_ASSERT_VOID(item != NULL);
        const bool used = i <= count;
        item->setEnabled(used);
        qor::gui::Button* button = buttonOf(item);
        // The item was already enabled or disabled above; only the look and the text are left out
        // for this number.
        if (button == nullptr)
            continue;
        // Only a disabled or toggled button is set back to normal. Other states, such as a plain
        // hover, are kept, so a refresh does not disturb the button under the pointer. The current
        // one is toggled again just below.
        const std::int32_t state = button->getState();
        if (!used)
            button->setState(qor::gui::Button::STATE_DISABLED);
        else if (state == qor::gui::Button::STATE_DISABLED || state == qor::gui::Button::STATE_TOGGLED ||
                 state == qor::gui::Button::STATE_TOGGLED_HOVER)
            button->setState(qor::gui::Button::STATE_NORMAL);
        if (i == current) {
            button->setToggled(true);
            item->setEnabled(false); // the selected profile's button is not pressed again
        }
        // Back to the manager's count from 0. A name is passed with true as finished text, while
        // "profile_empty" goes with false as a text key.
        const PAProfile* profile = used ? manager->getProfileByIndex(i - 1) : nullptr;
        if (profile != nullptr)
            button->setText(profile->getName(), true);
        else
            button->setText("profile_empty", false);
    }
}

// 0 made, 1 no name, 2 the name is taken, 3 the profile could not be written.
void createNewProfile(const char* parameter)
{
    qor::WordListReader words("ActionCreateNewProfile", parameter, "a text-box item and a result item");
    if (!words.exactly(2))
        return;
    PAItem* textItem = findItem(words.getWords()[0]);
    QOR_ASSERT_VOID(textItem != NULL);
    auto* box = dynamic_cast<qor::gui::InputBox*>(textItem->getGraphicObject());
    QOR_ASSERT_VOID(box != NULL);
    QOR_ASSERT_VOID(box->isInitialized());
    PAItem* errorItem = findItem(words.getWords()[1]);
    QOR_ASSERT_VOID(errorItem != NULL);
    PAProfileManager* manager = profiles();
    if (manager == nullptr)
        return;
    // The box's text whole: blanks around or inside a name are the player's.
    const std::string name = box->getText();
    // The tests run in this order and stop at the first hit, so createProfile is reached only with
    // a name that is filled in and not yet taken. An empty box gives 1, and a name
    // findProfileByName already knows gives 2.
    std::int32_t code = 0;
    if (name.empty())
        code = 1;
    else if (manager->findProfileByName(name.c_str()) != nullptr)
        code = 2;
    else if (manager->createProfile(name.c_str()) == nullptr)
        code = 3;
    errorItem->setFrame(code);
}

// The item P + "selected" (required) and the position its frame names
// (-1: none); null without it or without the profile manager.
PAItem* selectedPosition(const char* parameter, std::int32_t* position)
{
    // Frame 3 gives position 2 and frame 0 gives -1. The caller's position is written only when an
    // item is returned.
    const std::string prefix = parameter != nullptr ? parameter : "";
    PAItem* selectedItem = findItem(prefix + "selected");
    QOR_ASSERT_RETURN(selectedItem != NULL, nullptr);
    // A non-null result therefore also tells the caller that profiles() has a manager, which
    // deleteProfile and selectProfile rely on when they use it without a test.
    if (profiles() == nullptr)
        return nullptr;
    *position = frameOf(selectedItem) - 1;
    return selectedItem;
}

void deleteProfile(const char* parameter)
{
    std::int32_t position = -1;
    PAItem* selectedItem = selectedPosition(parameter, &position);
    if (selectedItem == nullptr || position < 0)
        return; // nothing selected
    profiles()->deleteProfile(position);
    // Frame 0 means none, so a second delete does nothing until a refresh or the data names a
    // profile again.
    selectedItem->setFrame(0);
}

void selectProfile(const char* parameter)
{
    std::int32_t position = -1;
    if (selectedPosition(parameter, &position) == nullptr)
        return;
    // The position is not checked here as it is in deleteProfile; the selection is made only if
    // the manager returns a profile for it.
    if (profiles()->getProfileByIndex(position) != nullptr)
        profiles()->selectProfileByIndex(position);
}

// Undoes for a tagged group what refreshProfileButtons does to the selected button, which is
// toggled and has its item disabled. Run before another button is chosen, it makes the old one
// available again.
void untoggleAndEnable(const char* parameter)
{
    qor::WordListReader words("ActionUntoggleAndEnable", parameter, "a tag");
    if (!words.exactly(1))
        return;
    const qor::pa::TagRegistry::ItemMap* items = findTag(words.getWords()[0]);
    if (items == nullptr)
        return;
    for (const auto& [item, unused] : *items) {
        auto* button = dynamic_cast<qor::gui::Button*>(item->getGraphicObject());
        if (button == nullptr)
            continue;
        // Buttons that are not toggled are left as they are, so a disabled button for an empty
        // place stays disabled.
        if (button->getState() == qor::gui::Button::STATE_TOGGLED ||
            button->getState() == qor::gui::Button::STATE_TOGGLED_HOVER) {
            button->setToggled(false);
            item->setEnabled(true);
        }
    }
}

// The parameter is the item's id as a whole, not a word list. The item must be bound to an input
// box.
void clearText(const char* parameter)
{
    PAItem* item = findItem(parameter != nullptr ? parameter : "");
    QOR_ASSERT_VOID(item != NULL);
    auto* box = dynamic_cast<qor::gui::InputBox*>(item->getGraphicObject());
    QOR_ASSERT_VOID(box != NULL);
    box->setText("");
}

void checkEmptyProfile(const char* parameter)
{
    PAItem* item = findItem(parameter != nullptr ? parameter : "");
    QOR_ASSERT_VOID(item != NULL);
    // Without the profile system neither property changes, so the item then says neither "none"
    // nor "some".
    PAProfileManager* manager = profiles();
    if (manager == nullptr)
        return;
    // Two properties on purpose: the frame says "none", the state "some".
    if (manager->getProfileCount() == 0)
        item->setFrame(1);
    else
        item->setState(2);
}

// Sets the flag on the object of each item with the tag. Items without an object are passed over,
// and an unknown tag changes nothing.
void setTransparentPickTag(const char* parameter)
{
    qor::WordListReader words("ActionSetTransparentPickTag", parameter, "a tag and a flag");
    if (!words.exactly(2))
        return;
    bool transparent = false;
    words.read(1, &transparent);
    const qor::pa::TagRegistry::ItemMap* items = findTag(words.getWords()[0]);
    if (items == nullptr)
        return;
    for (const auto& [item, unused] : *items)
        if (qor::GraphicObject* object = item->getGraphicObject())
            object->setTransparentPick(transparent);
}

// Sets only the button's toggled look. The item stays enabled or disabled as it was, unlike in
// untoggleAndEnable.
void toggleButton(const char* parameter)
{
    qor::WordListReader words("ActionToggleButton", parameter, "an item and a flag");
    if (!words.exactly(2))
        return;
    bool on = false;
    words.read(1, &on);
    PAItem* item = findItem(words.getWords()[0]);
    QOR_ASSERT_VOID(item != NULL);
    if (qor::gui::Button* button = buttonOf(item))
        button->setToggled(on);
}

void refreshWelcomeText(const char* parameter)
{
    PAItem* item = findItem(parameter != nullptr ? parameter : "");
    QOR_ASSERT_VOID(item != NULL);
    auto* text = dynamic_cast<qor::Text*>(item->getGraphicObject());
    QOR_ASSERT_VOID(text != NULL);
    // The welcome text comes back already translated and with the name filled in, so it is passed
    // with true as finished text and not as a key to look up.
    text->setTextSource(ProfileCallbacks::welcomeText(), true);
}

// Prepares the menu in three steps that do not depend on each other: it centres the new-profile
// frame, gives items the tag "all", and switches off the message boxes. A missing object, scene or
// manager part skips its own step only.
void configGame(const char*)
{
    qor::SceneManager* sceneManager = qor::SceneManager::instance();
    if (sceneManager == nullptr)
        return;
    if (qor::GraphicObject* frame = sceneManager->findObject("menu_profile_new_frame")) {
        PlatformHolder holder;
        if (Platform* platform = acquirePlatform(&holder)) {
            frame->setAlpha(0.0f);
            // The middle of the logical size: 1024 by 768 would give 512, 384. Alpha 0 keeps the
            // frame unseen until something raises it.
            frame->setPosition(qor::Vector2(static_cast<float>(platform->intState(Platform::kLogicalWidth)) / 2.0f,
                                            static_cast<float>(platform->intState(Platform::kLogicalHeight)) / 2.0f));
            // The reference is given back by hand, inside the branch that got a platform; a return
            // added above this line would have to release it too.
            platform->releaseReference();
        }
    }
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    qor::pa::TagRegistry* tags = adventure != nullptr ? adventure->getTagRegistry() : nullptr;
    if (scenes != nullptr && tags != nullptr) {
        std::vector<PAItem*> items;
        // Collects the items first and tags them afterwards, leaving out those marked as not for
        // the inventory.
        scenes->collectAllItems(items);
        for (PAItem* item : items)
            if (!item->isDontPickToInventory())
                tags->addItem("all", item);
    }
    if (qor::Scene* boxes = sceneManager->findById("scene_msg_boxes")) {
        // May be null when nothing carries the tag; then no object is spared.
        const qor::pa::TagRegistry::ItemMap* kept = findTag("_tag_no_disable");
        for (qor::GraphicObject* object : boxes->getObjects()) {
            PAItem* item = findItem(object->getId());
            // Spared only if the object has an item of the same id and that item carries the tag.
            // Objects without an item are hidden and disabled like the rest.
            if (item != nullptr && kept != nullptr && kept->count(item) != 0)
                continue;
            object->setVisible(false);
            object->setEnabled(false);
        }
    }
}

// Shows once what the start-up check set aside: a player's settings, reset
// (k1), or only saved games (k2 with the players' names in place of
// "<profile_name>").
void showCorruptedProfileMessage(const char* parameter)
{
    PAProfileManager* manager = profiles();
    // The flags are cleared only after the box was opened, so each return before that leaves them
    // set and a later call can still show the message.
    if (manager == nullptr || manager->mCorruptionFlags == 0)
        return;
    qor::WordListReader words("ActionShowCorruptedProfileMessage", parameter,
                              "a message box item, a text key and a text key with the names");
    if (!words.exactly(3))
        return;
    const std::vector<std::string>& args = words.getWords();
    PAItem* messageBoxItem = findItem(args[0]);
    QOR_ASSERT_VOID(messageBoxItem);
    // The text object belongs to a second item, named after the box: "msg" needs "msg_text" beside
    // it.
    PAItem* textItem = findItem(args[0] + "_text");
    QOR_ASSERT_VOID(textItem != NULL);
    auto* text = dynamic_cast<qor::Text*>(textItem->getGraphicObject());
    QOR_ASSERT_VOID(text != NULL);
    // Reset settings take precedence: if both kinds of damage were found, only this message
    // appears, and the names are cleared with it at the end.
    if ((manager->mCorruptionFlags & PAProfileManager::kSettingsReset) != 0) {
        text->setTextSource(args[1], false);
    } else {
        const std::vector<std::string> broken = manager->getBrokenProfileNames();
        if (broken.empty())
            return;
        std::string shown = LanguageManager::instance()->getText(args[2].c_str());
        static const std::string kPlaceholder = "<profile_name>";
        // Only the first placeholder is filled in, and a text without one is shown unchanged.
        // "Saves of <profile_name> are lost" with Ann and Bob becomes "Saves of Ann, Bob are
        // lost".
        if (const std::size_t at = shown.find(kPlaceholder); at != std::string::npos)
            shown.replace(at, kPlaceholder.size(), ProfileCallbacks::brokenNamesText(broken));
        text->setTextSource(shown, true);
    }
    // State 1 is set once the text is in place. Clearing the names and the flags afterwards is
    // what limits the message to a single showing.
    messageBoxItem->setState(1);
    manager->clearBrokenProfileNames();
    manager->mCorruptionFlags = 0;
}

} // namespace

// Greets the current player by name, or gives the "no player" text when there is no profile. It
// asks the manager directly and not through profiles(), so a missing profile system gives that
// text without a warning. Without a language manager the result is empty.
std::string ProfileCallbacks::welcomeText()
{
    PAProfileManager* manager = PAProfileManager::instance();
    const PAProfile* profile =
        manager != nullptr && manager->isInitialized() ? manager->getCurrentProfile() : nullptr;
    LanguageManager* language = LanguageManager::instance();
    if (language == nullptr)
        return "";
    if (profile == nullptr)
        return language->getText("menu_no_player");
    return language->formatText("menu_welcome", {profile->getName()});
}

// Joins the entries with commas for the damaged-profile message. "Ann _XQ" and "Bob" become
// "Ann_XQ, Bob".
std::string ProfileCallbacks::brokenNamesText(const std::vector<std::string>& entries)
{
    std::string names;
    for (const std::string& entry : entries) {
        // A name may hold blanks of its own: only a slot word at the end is
        // the manager's, and it is shown attached to the name.
        std::string shown = entry;
        for (const char* slot : {" _XQBackup", " _XQ"}) {
            const std::string word = slot;
            // The entry must be longer than the slot word, so one made of the slot word alone is
            // kept unchanged.
            if (shown.size() > word.size() && shown.compare(shown.size() - word.size(), word.size(), word) == 0) {
                // Removes one character, the blank that begins the slot word. In "Ann _XQ" that is
                // position 7 - 4 = 3, which leaves "Ann_XQ".
                shown.erase(shown.size() - word.size(), 1);
                break;
            }
        }
        if (!names.empty())
            names += ", ";
        names += shown;
    }
    return names;
}

std::span<const GameCallbackEntry> ProfileCallbacks::callbacks()
{
    // Static, because the returned span only points at the table and must outlive this call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionRefreshProfileButtons", &refreshProfileButtons},
        {"ActionCreateNewProfile", &createNewProfile},
        {"ActionDeleteProfile", &deleteProfile},
        {"ActionSelectProfile", &selectProfile},
        {"ActionUntoggleAndEnable", &untoggleAndEnable},
        {"ActionClearText", &clearText},
        {"ActionCheckEmptyProfile", &checkEmptyProfile},
        {"ActionSetTransparentPickTag", &setTransparentPickTag},
        {"ActionToggleButton", &toggleButton},
        {"ActionRefreshWelcomeText", &refreshWelcomeText},
        {"ActionConfigGame", &configGame},
        {"ActionShowCorruptedProfileMessage", &showCorruptedProfileMessage},
    };
    return kAll;
}
