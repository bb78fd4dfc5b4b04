// The console's command table, its item and scene properties and the word
// completions.
#include "ActionManager.h"
#include "CallbackManager.h"
#include "ConsoleManager.h"
#include "GraphicObject.h"
#include "LanguageManager.h"
#include "PAHintManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "Platform.h"
#include "PyroGraphicsDevice.h"
#include "Scene.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "Texture.h"
#include "WordListReader.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace qor {

namespace {

// Null when there is no adventure manager, so callers must test the result.
pa::PASceneManager* adventureScenes()
{
    pa::PAManager* manager = pa::PAManager::instance();
    return manager != nullptr ? manager->getSceneManager() : nullptr;
}

// Null without an adventure manager, like adventureScenes; callers then act as if the tag were
// unknown or had nothing to list.
pa::TagRegistry* tagRegistry()
{
    pa::PAManager* manager = pa::PAManager::instance();
    return manager != nullptr ? manager->getTagRegistry() : nullptr;
}

// A null result covers a missing scene manager as well as an unknown id, so the commands print the
// same "Item not found." for both.
pa::PAItem* findItem(const std::string& id)
{
    pa::PASceneManager* scenes = adventureScenes();
    return scenes != nullptr ? scenes->findItem(id.c_str(), false) : nullptr;
}

// The adventure scenes in name order.
std::vector<pa::PAScene*> scenesByName()
{
    std::vector<pa::PAScene*> scenes;
    if (pa::PASceneManager* manager = adventureScenes())
        for (const auto& entry : manager->getScenesByLayer())
            scenes.push_back(entry.second);
    // Ids compare character by character, so "scene10" comes before "scene2".
    std::sort(scenes.begin(), scenes.end(),
              [](const pa::PAScene* a, const pa::PAScene* b) { return a->getId() < b->getId(); });
    return scenes;
}

// A word that is no number or flag is logged by the reader and keeps the
// current value, as "%d" and "%f" leave their target alone.
template <class T>
T readWord(WordListReader& words, std::size_t index, T current)
{
    // The result of read is dropped here. A setter that must do nothing on a bad word calls read
    // itself, as itemLayer and the scene properties do.
    words.read(index, &current);
    return current;
}

// Goes through a stream with its default format, so a float shows six significant digits:
// 0.123456789 prints as 0.123457.
template <class T>
std::string str(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

std::string flag(bool value)
{
    return value ? "1" : "0";
}

void appendMatching(const std::string& partial, const std::string& name, std::vector<std::string>& candidates)
{
    // An empty partial matches any name, and a name shorter than the partial never matches. The
    // comparison is case-sensitive, although the set commands accept property names in any case.
    if (name.compare(0, partial.size(), partial) == 0)
        candidates.push_back(name);
}

} // namespace

// Builds the tables that drive the console: commands, item properties, scene properties and
// completions. Each table is assigned whole, so calling this again replaces the entries instead of
// doubling them. A handler's result matters to its caller: false from a property handler makes
// setpaitem and setpascene print the option list.
void ConsoleManager::fillTables()
{
    // Each with the words it takes and what "help" says it does.
    mCommands = {
        {"help", {&ConsoleManager::cmdHelp, "", "lists the commands and what they do"}},
        {"clear", {&ConsoleManager::cmdClear, "", "empties the console"}},
        {"paiteminfo", {&ConsoleManager::cmdPAItemInfo, "ITEM", "shows an item's properties"}},
        {"effectsinfo", {&ConsoleManager::cmdEffectsInfo, "", "lists the running effects"}},
        {"pataginfo", {&ConsoleManager::cmdPATagInfo, "TAG", "lists the items of a tag"}},
        {"paitemtags", {&ConsoleManager::cmdPAItemTags, "ITEM", "lists the tags that hold an item"}},
        {"setpaitem",
         {&ConsoleManager::cmdSetPAItem, "ITEM PROPERTY VALUE...", "sets an item's property (without one: lists them)"}},
        {"setpatag",
         {&ConsoleManager::cmdSetPATag, "TAG PROPERTY VALUE...", "sets a property of every item of a tag"}},
        {"setpascene",
         {&ConsoleManager::cmdSetPAScene, "SCENE PROPERTY 0|1", "sets an adventure scene's property"}},
        {"listpascenes", {&ConsoleManager::cmdListPAScenes, "", "lists the adventure scenes and their flags"}},
        {"listpaitems", {&ConsoleManager::cmdListPAItems, "[SCENE]", "lists the items of a scene, or of all"}},
        {"listpahints", {&ConsoleManager::cmdListPAHints, "[all|available]", "lists the hints"}},
        {"showfps", {&ConsoleManager::cmdShowFps, "0|1", "shows or hides the frame rate"}},
        {"callback", {&ConsoleManager::cmdCallback, "NAME [TEXT...]", "calls a named callback with the text"}},
        {"load", {&ConsoleManager::cmdLoad, "[FILE]", "asks for a load of the game (FILE: from the debug folder)"}},
        {"save", {&ConsoleManager::cmdSave, "[FILE]", "asks for a save of the game (FILE: into the debug folder)"}},
        {"setupdatemultiplier",
         {&ConsoleManager::cmdSetUpdateMultiplier, "N", "runs N game frames per step (speeds the game up)"}},
        {"pickobject",
         {&ConsoleManager::cmdPickObject, "0|1 [ALPHA]",
          "clicks list the objects under the pointer, drags move them (ALPHA 1: by pixels)"}},
        {"setconsolealpha", {&ConsoleManager::cmdSetConsoleAlpha, "ALPHA", "sets the console panel's alpha"}},
        {"showdebuginfo", {&ConsoleManager::cmdShowDebugInfo, "0|1", "shows or hides the debug information"}},
        {"setparticlerenderenabled",
         {&ConsoleManager::cmdSetParticleRenderEnabled, "0|1", "draws the particles or not"}},
    };
    // Shared by setpaitem and setpatag. The keys must be lower case, because both commands lower
    // the typed name before they look it up. The option list and the completion walk this table,
    // so a new entry shows up in both without further changes.
    mItemProperties = {
        {"alpha", &ConsoleManager::itemAlpha},       {"blockpick", &ConsoleManager::itemBlockPick},
        {"cursor", &ConsoleManager::itemCursor},     {"emit", &ConsoleManager::itemEmit},
        {"enabled", &ConsoleManager::itemEnabled},   {"filter", &ConsoleManager::itemFilter},
        {"frame", &ConsoleManager::itemFrame},       {"layer", &ConsoleManager::itemLayer},
        {"location", &ConsoleManager::itemLocation}, {"locked", &ConsoleManager::itemLocked},
        {"position", &ConsoleManager::itemPosition}, {"rotation", &ConsoleManager::itemRotation},
        {"state", &ConsoleManager::itemState},       {"visible", &ConsoleManager::itemVisible},
    };
    // The keys must be lower case here too, since cmdSetPAScene lowers the typed name before the
    // lookup.
    mSceneProperties = {
        {"enabled", &ConsoleManager::sceneEnabled},
        {"modal", &ConsoleManager::sceneModal},
        {"visible", &ConsoleManager::sceneVisible},
        {"visnabled", &ConsoleManager::sceneVisnabled},
    };
    // The number is the position of the word being completed, counting the command as 1: in
    // "setpaitem door alpha", door is word 2 and alpha is word 3. A command that gains or moves a
    // word needs its entries here changed to match.
    mCompletions = {
        {{"paiteminfo", 2}, &ConsoleManager::completeItems},
        {{"pataginfo", 2}, &ConsoleManager::completeTags},
        {{"paitemtags", 2}, &ConsoleManager::completeItems},
        {{"setpaitem", 2}, &ConsoleManager::completeItems},
        {{"setpaitem", 3}, &ConsoleManager::completeItemProperties},
        {{"setpatag", 2}, &ConsoleManager::completeTags},
        {{"setpatag", 3}, &ConsoleManager::completeItemProperties},
        {{"setpascene", 2}, &ConsoleManager::completeScenes},
        {{"setpascene", 3}, &ConsoleManager::completeSceneProperties},
        {{"listpaitems", 2}, &ConsoleManager::completeScenes},
        {{"listpahints", 2}, &ConsoleManager::completeHintWords},
        {{"callback", 2}, &ConsoleManager::completeCallbacks},
    };
}

// ---- commands --------------------------------------------------------------------

bool ConsoleManager::cmdHelp(const Words&)
{
    print("Command List:");
    for (const auto& [name, command] : mCommands) {
        std::string line = name;
        // A command without words has an empty usage and goes straight on to its summary. One with
        // words gives a line such as "showfps 0|1 - shows or hides the frame rate".
        if (*command.usage != '\0')
            line += std::string(" ") + command.usage;
        printf(line + " - " + command.summary);
    }
    return true;
}

bool ConsoleManager::cmdClear(const Words&)
{
    // The lines and the view fields are reset under one lock, so that code holding the same mutex
    // can't meet an emptied list together with the old view position.
    std::lock_guard<std::mutex> guard(mLinesMutex);
    mLines.clear();
    mViewEnd = -1;
    mShownCount = 0;
    mViewChanged = true;
    return true;
}

// Prints the item's own fields in any case and leaves out the lines that need a graphic object
// when it has none. A wrong word count or an unknown item returns false.
bool ConsoleManager::cmdPAItemInfo(const Words& arguments)
{
    if (arguments.size() != 1)
        return false;
    pa::PAItem* item = findItem(arguments[0]);
    if (item == nullptr) {
        print("Item not found.");
        return false;
    }
    printf(arguments[0]);
    // Reading the object through the item marks the item for saving.
    GraphicObject* object = item->getGraphicObject();
    printf(std::string("  Id: ") + item->getId());
    if (object != nullptr)
        printf("  Visible: " + flag(object->isVisible()));
    printf("  Enabled: " + flag(item->isEnabled()));
    printf("  Pickable: " + flag(item->isPickable()));
    if (object != nullptr) {
        // Even the largest float fits: sign, 39 digits, point and three decimals make 44
        // characters, so two numbers, a space and the terminator take 90 of the 96 bytes.
        char position[96];
        std::snprintf(position, sizeof(position), "%.3f %.3f", object->getPosition().x, object->getPosition().y);
        printf(std::string("  Position: ") + position);
        printf("  BlockPick: " + flag(item->isBlockPick()));
    }
    printf("  CursorId: " + item->getCursorId());
    if (object != nullptr)
        printf("  Layer: " + str(object->getLayer()));
    printf("  Location: " + str(item->getLocationId()));
    printf("  Locked: " + flag(item->isLocked()));
    if (object != nullptr) {
        printf("  Rotation: " + str(item->getRotation()));
        printf("  Filter: " + str(object->getFilteringMode()));
    }
    printf("  State: " + str(item->getState()));
    if (object != nullptr) {
        printf("  Alpha: " + str(object->getAlpha()));
        // Frames exist for sprites alone, so for another kind of graphic object the cast gives
        // null and both frame lines are left out.
        if (auto* sprite = dynamic_cast<Sprite*>(object)) {
            printf("  Frame: " + str(sprite->getFrame()));
            const Texture* texture = sprite->getTexture();
            // The frame count is the number of cells in the texture's grid: 4 columns and 3 rows
            // give 12, and a sprite without a texture gives 0. Widening the first factor makes the
            // product a 64-bit one, so it can't overflow in 32 bits.
            const long long cells = texture != nullptr ? static_cast<long long>(texture->getColumns()) * texture->getRows() : 0;
            printf("  Frame Count: " + str(cells));
        }
    }
    return true;
}

bool ConsoleManager::cmdEffectsInfo(const Words& arguments)
{
    if (!arguments.empty())
        return false;
    std::vector<std::string> names;
    // Without an action manager the list stays empty and the command still succeeds, printing
    // nothing.
    if (ActionManager* actions = ActionManager::instance())
        actions->getCategoryNames(names);
    for (const std::string& name : names)
        printf("  " + name);
    return true;
}

// Lists a tag's items by id. A tag that is known but holds no items prints just the heading, while
// cmdSetPATag reports such a tag as having no items.
bool ConsoleManager::cmdPATagInfo(const Words& arguments)
{
    if (arguments.size() != 1)
        return false;
    pa::TagRegistry* tags = tagRegistry();
    const pa::TagRegistry::ItemMap* items = tags != nullptr ? tags->findTagEntry(arguments[0]) : nullptr;
    if (items == nullptr) {
        print("Tag not found.");
        return false;
    }
    printf("PAItems for " + arguments[0]);
    for (const auto& entry : *items)
        printf(std::string("  Id: ") + entry.first->getId());
    return true;
}

// The item has to exist, but it need not have a tag: then the heading stands alone and the command
// still succeeds.
bool ConsoleManager::cmdPAItemTags(const Words& arguments)
{
    if (arguments.size() != 1)
        return false;
    pa::PAItem* item = findItem(arguments[0]);
    if (item == nullptr) {
        print("Item not found.");
        return false;
    }
    printf("Tags for " + arguments[0]);
    std::vector<std::string> names;
    if (pa::TagRegistry* tags = tagRegistry())
        tags->getTagsOfItem(item, names);
    for (const std::string& name : names)
        printf("  " + name);
    return true;
}

// The flag picks the table: true lists the item properties, false the scene properties. Because
// the names come from the tables themselves, the list can't drift from what the set commands
// accept.
void ConsoleManager::printOptions(const char* heading, bool items)
{
    print(heading);
    if (items) {
        for (const auto& entry : mItemProperties)
            print(entry.first.c_str());
    } else {
        for (const auto& entry : mSceneProperties)
            print(entry.first.c_str());
    }
}

// Returns true on every path, since it prints its own help. Too few words, an unknown property or
// a handler that returns false all fall through to the option list. The handlers return false just
// for a wrong number of values, so a value they can't read doesn't bring up the list.
bool ConsoleManager::cmdSetPAItem(const Words& arguments)
{
    if (arguments.size() >= 3) {
        pa::PAItem* item = findItem(arguments[0]);
        if (item == nullptr) {
            print("Item not found.");
            return true;
        }
        // Only the property name is lowered, in a copy. The item id and the values go on as typed.
        std::string property = arguments[1];
        toLowerCase(property);
        // The handler gets the words after the property: "setpaitem door position 10 20" calls
        // itemPosition with "10" and "20".
        const auto found = mItemProperties.find(property);
        if (found != mItemProperties.end() &&
            (this->*found->second)(item, Words(arguments.begin() + 2, arguments.end())))
            return true;
    }
    printOptions("SetPAItem options:", true);
    return true;
}

// Applies one property to each item of a tag through the same handlers as cmdSetPAItem. The option
// list appears for too few words or an unknown property; the handlers' results are not looked at,
// so a wrong number of values doesn't bring it up.
bool ConsoleManager::cmdSetPATag(const Words& arguments)
{
    if (arguments.size() >= 3) {
        pa::TagRegistry* tags = tagRegistry();
        const pa::TagRegistry::ItemMap* items = tags != nullptr ? tags->findTagEntry(arguments[0]) : nullptr;
        // An unknown tag, an empty one and a missing registry all end with the same message.
        if (items == nullptr || items->empty()) {
            print("No items with the selected tag.");
            return true;
        }
        std::string property = arguments[1];
        toLowerCase(property);
        const auto found = mItemProperties.find(property);
        if (found != mItemProperties.end()) {
            const Words values(arguments.begin() + 2, arguments.end());
            // A copy: a setter may change the tag's items.
            std::vector<pa::PAItem*> targets;
            for (const auto& entry : *items)
                targets.push_back(entry.first);
            // An item without the graphic object that a property needs gets a message from its
            // handler, and the loop carries on with the next item.
            for (pa::PAItem* item : targets)
                (this->*found->second)(item, values);
            return true;
        }
    }
    printOptions("SetPATag options:", true);
    return true;
}

// Follows the pattern of cmdSetPAItem with the scene table. An unknown scene ends with its own
// message, and too few words, an unknown property or a wrong number of values end with the list of
// scene properties.
bool ConsoleManager::cmdSetPAScene(const Words& arguments)
{
    if (arguments.size() >= 3) {
        pa::PASceneManager* scenes = adventureScenes();
        pa::PAScene* scene = scenes != nullptr ? scenes->getScene(arguments[0]) : nullptr;
        if (scene == nullptr) {
            print("Scene not found.");
            return true;
        }
        std::string property = arguments[1];
        toLowerCase(property);
        const auto found = mSceneProperties.find(property);
        if (found != mSceneProperties.end() &&
            (this->*found->second)(scene, Words(arguments.begin() + 2, arguments.end())))
            return true;
    }
    printOptions("SetPAScene options:", false);
    return true;
}

bool ConsoleManager::cmdListPAScenes(const Words&)
{
    print("PAScenes list:");
    for (pa::PAScene* scene : scenesByName()) {
        std::string line = "  " + scene->getId();
        std::vector<std::string> flags;
        // The flags belong to the engine scene. An adventure scene that has none at the moment is
        // still listed, with its id alone.
        if (Scene* engine = scene->peekEngineScene()) {
            if (engine->isVisible())
                flags.emplace_back("visible");
            if (engine->isEnabled())
                flags.emplace_back("enabled");
            if (engine->isModal())
                flags.emplace_back("modal");
        }
        // The first flag is set off by a dash and the others by commas, as in "  hall - visible,
        // enabled".
        for (std::size_t i = 0; i < flags.size(); ++i)
            line += (i == 0 ? " - " : ", ") + flags[i];
        printf(line);
    }
    return true;
}

// Builds one line from the id and the flags that are set, such as "  door - visible, pickable". An
// item with no flag set prints as the bare id after the prefix.
void ConsoleManager::printItemLine(pa::PAItem* item, const char* prefix)
{
    std::string line = prefix + item->getIdString();
    std::vector<const char*> flags;
    // Peeks at the object because getGraphicObject would mark the item for saving, and a mere
    // listing would then mark each item it prints.
    if (GraphicObject* object = item->peekGraphicObject(); object != nullptr && object->isVisible())
        flags.push_back("visible");
    if (item->isEnabled())
        flags.push_back("enabled");
    if (item->isBlockPick())
        flags.push_back("blockPick");
    if (item->isLocked())
        flags.push_back("locked");
    if (item->isPickable())
        flags.push_back("pickable");
    for (std::size_t i = 0; i < flags.size(); ++i)
        line += std::string(i == 0 ? " - " : ", ") + flags[i];
    printf(line);
}

// One word lists the items of that scene; no word lists them for all scenes in id order, indented
// two spaces further under each scene's id. Two or more words or an unknown scene return false.
bool ConsoleManager::cmdListPAItems(const Words& arguments)
{
    if (arguments.size() >= 2)
        return false;
    std::vector<pa::PAItem*> items;
    if (arguments.size() == 1) {
        pa::PASceneManager* scenes = adventureScenes();
        pa::PAScene* scene = scenes != nullptr ? scenes->getScene(arguments[0]) : nullptr;
        if (scene == nullptr) {
            print("Scene not found!");
            return false;
        }
        printf("PAItems for " + arguments[0]);
        scene->appendItemsTo(items);
        for (pa::PAItem* item : items)
            printItemLine(item, "  ");
        return true;
    }
    print("PAItems for all scenes:");
    for (pa::PAScene* scene : scenesByName()) {
        printf("  " + scene->getId());
        // The vector is reused for each scene. Without the clear, the items of earlier scenes
        // would be printed again under this one.
        items.clear();
        scene->appendItemsTo(items);
        for (pa::PAItem* item : items)
            printItemLine(item, "    ");
    }
    return true;
}

// Takes "all", "available" or no word, which means the same as "all". Other words are refused
// before anything is printed. Both forms collect pointers to records, so that one loop can print
// them.
bool ConsoleManager::cmdListPAHints(const Words& arguments)
{
    if (arguments.size() >= 2)
        return false;
    const bool available = arguments.size() == 1 && arguments[0] == "available";
    if (arguments.size() == 1 && !available && arguments[0] != "all")
        return false;
    print(available ? "Available Hints list:" : "All Hints list:");
    pa::PAManager* manager = pa::PAManager::peekInstance();
    pa::PAHintManager* hints = manager != nullptr ? manager->getHintManager() : nullptr;
    // Without a manager or hints the heading stands alone, and the command still counts as done.
    if (hints == nullptr)
        return true;
    std::vector<const pa::HintRecord*> records;
    if (available) {
        std::vector<pa::PAItem*> items;
        std::set<std::string> visible;
        // The set of ids collected here decides which records count as available. The item list is
        // an output the call requires and isn't used further.
        if (pa::PASceneManager* scenes = manager->getSceneManager())
            scenes->collectHintItems(items, &visible);
        records = hints->collectHintRecords(visible);
    } else {
        // These are pointers into the hint table itself, so the table must not change until the
        // loop below has printed them.
        for (const auto& entry : hints->getHints())
            records.push_back(&entry.second);
    }
    bool first = true;
    for (const pa::HintRecord* record : records) {
        // The blank line goes between records, so there is none ahead of the first or after the
        // last.
        if (!first)
            print("");
        first = false;
        print(("Hint Id: " + record->hintId).c_str());
        if (!record->hintTextId.empty()) {
            print(("  Hint Text Id: " + record->hintTextId).c_str());
            LanguageManager* language = LanguageManager::instance();
            // The text id is printed even when its text can't be looked up: a missing language
            // manager or a null text shows as an empty text.
            const char* text = language != nullptr ? language->getText(record->hintTextId.c_str()) : "";
            print((std::string("  Hint Text: ") + (text != nullptr ? text : "")).c_str());
        }
        if (record->item != nullptr) {
            print((std::string("  Item Id: ") + record->item->getId()).c_str());
            const pa::PAScene* scene = record->item->getScene();
            // An item that is in no scene prints an empty scene name instead of stopping the
            // listing.
            print(("  Item Scene: " + (scene != nullptr ? scene->getId() : std::string())).c_str());
            // The position needs both a graphic object and the record's showPosition. Peeking
            // again keeps the listing from marking the item for saving.
            if (const GraphicObject* object = record->item->peekGraphicObject(); object != nullptr && record->showPosition) {
                char position[64];
                std::snprintf(position, sizeof position, "%.3f %.3f", object->getPosition().x, object->getPosition().y);
                print((std::string("  Position: ") + position).c_str());
            }
        }
        print((std::string("  Only If Empty: ") + formatInt(record->showOnlyIfEmpty ? 1 : 0)).c_str());
        print((std::string("  Ignore if Added Again: ") + formatInt(record->ignoreIfAddedAgain ? 1 : 0)).c_str());
        print((std::string("  Spend Hint: ") + formatInt(record->spendHint ? 1 : 0)).c_str());
    }
    return true;
}

bool ConsoleManager::cmdShowFps(const Words& arguments)
{
    WordListReader words("showfps", arguments, "0 or 1");
    if (!words.exactly(1))
        return false;
    // The fallback is a fixed false, not the current setting, so a word that can't be read hides
    // the frame rate. Without a setter the word isn't read at all and the command still succeeds.
    if (mShowFpsSetter != nullptr)
        mShowFpsSetter(readWord(words, 0, false));
    return true;
}

bool ConsoleManager::cmdShowDebugInfo(const Words& arguments)
{
    WordListReader words("showdebuginfo", arguments, "0 or 1");
    if (!words.exactly(1))
        return false;
    // As in cmdShowFps, a word that can't be read counts as 0.
    if (mShowDebugInfoSetter != nullptr)
        mShowDebugInfoSetter(readWord(words, 0, false));
    return true;
}

bool ConsoleManager::cmdCallback(const Words& arguments)
{
    if (arguments.empty())
        return false;
    CallbackManager* callbacks = CallbackManager::instance();
    // The name is checked before the call so that an unknown one gets a message. That case returns
    // true, because the message already tells the user what is wrong.
    if (callbacks == nullptr || !callbacks->hasCallback(arguments[0].c_str())) {
        print("The Callback Id is invalid!");
        return true;
    }
    std::string parameter;
    // Joins the remaining words with single spaces, so "callback talk hello there" passes "hello
    // there". With the name alone the text is empty.
    for (std::size_t i = 1; i < arguments.size(); ++i)
        parameter += (i == 1 ? "" : " ") + arguments[i];
    // The text goes first and the callback's name second. Both are plain character pointers, so
    // the compiler wouldn't notice a swap.
    callbacks->callCallback(parameter.c_str(), arguments[0].c_str());
    return true;
}

// Does the work of both load and save, which differ just in the request made at the end. It
// returns false for more than one word, a refused name or a missing adventure manager.
bool ConsoleManager::requestLoadOrSave(const Words& arguments, bool save)
{
    if (arguments.size() >= 2)
        return false;
    // An empty name means that no FILE was given. It skips the name check and is passed on to the
    // manager as it is.
    const std::string name = arguments.empty() ? std::string() : arguments[0];
    // The name becomes a file in the per-user debug folder: a plain name only.
    if (!name.empty() && !isAcceptedSaveName(name)) {
        print("Invalid file name: use a plain file name (no folders, \"..\" or control characters).");
        return false;
    }
    pa::PAManager* manager = pa::PAManager::instance();
    if (manager == nullptr)
        return false;
    if (save)
        manager->requestSave(name);
    else
        manager->requestLoad(name);
    return true;
}

bool ConsoleManager::cmdLoad(const Words& arguments)
{
    return requestLoadOrSave(arguments, false);
}

bool ConsoleManager::cmdSave(const Words& arguments)
{
    return requestLoadOrSave(arguments, true);
}

bool ConsoleManager::cmdSetUpdateMultiplier(const Words& arguments)
{
    WordListReader words("setupdatemultiplier", arguments, "a number");
    if (!words.exactly(1))
        return false;
    // The typed 1 makes readWord read a 32-bit integer. It is also the fallback, so a word that is
    // no number sets the multiplier to 1.
    const std::int32_t multiplier = readWord(words, 0, std::int32_t{1});
    if (Platform* platform = getPlatform())
        platform->setIntState(Platform::kUpdateMultiplier, multiplier);
    return true;
}

bool ConsoleManager::cmdPickObject(const Words& arguments)
{
    WordListReader words("pickobject", arguments, "0 or 1 and an optional 0 or 1");
    // One or two words pass. The second test is reached with three or more, where exactly(2) fails
    // and the command is refused.
    if (!words.atLeast(1) || (arguments.size() > 2 && !words.exactly(2)))
        return false;
    // Set before picking starts, so that the new mode already holds then. Leaving ALPHA out
    // switches picking by pixels off again, even if an earlier command had switched it on.
    mForceAlphaPicking = arguments.size() == 2 && readWord(words, 1, false);
    if (readWord(words, 0, false))
        startPicking();
    else
        stopPicking();
    return true;
}

bool ConsoleManager::cmdSetConsoleAlpha(const Words& arguments)
{
    WordListReader words("setconsolealpha", arguments, "an alpha");
    if (!words.exactly(1))
        return false;
    // A word that can't be read sets the panel's present alpha again. The 1 merely fills in when
    // there is no background, and then it isn't applied.
    const float alpha = readWord(words, 0, mBackground != nullptr ? mBackground->getAlpha() : 1.0f);
    if (mBackground != nullptr)
        mBackground->setAlpha(alpha);
    return true;
}

bool ConsoleManager::cmdSetParticleRenderEnabled(const Words& arguments)
{
    WordListReader words("setparticlerenderenabled", arguments, "0 or 1");
    if (!words.exactly(1))
        return false;
    // The present state is the fallback here, so unlike in cmdShowFps a word that can't be read
    // changes nothing.
    PyroParticles::PyroGraphicsDevice::setParticleRenderEnabled(
        readWord(words, 0, PyroParticles::PyroGraphicsDevice::isParticleRenderEnabled()));
    return true;
}

// ---- item properties -------------------------------------------------------------

GraphicObject* ConsoleManager::needGraphic(pa::PAItem* item)
{
    // Getting the object this way marks the item for saving, even if the value then turns out to
    // be unreadable. Callers can skip their change on null without printing anything, as the
    // message comes from here.
    GraphicObject* object = item->getGraphicObject();
    if (object == nullptr)
        print("The item doesn't have a GraphicObject!");
    return object;
}

// The item handlers share this pattern: false stands for a wrong number of values and nothing
// else. A missing graphic object returns true, since needGraphic has already printed the reason
// and false would make cmdSetPAItem add the option list.
bool ConsoleManager::itemAlpha(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property alpha", values, "an alpha");
    if (!words.exactly(1))
        return false;
    if (GraphicObject* object = needGraphic(item)) {
        object->setAlpha(readWord(words, 0, object->getAlpha()));
    }
    return true;
}

bool ConsoleManager::itemBlockPick(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property blockpick", values, "0 or 1");
    if (!words.exactly(1))
        return false;
    // The flag is kept by the item, yet it is set only when there is a graphic object, in line
    // with cmdPAItemInfo, which shows it under the same condition.
    if (needGraphic(item) != nullptr)
        item->setBlockPick(readWord(words, 0, item->isBlockPick()));
    return true;
}

bool ConsoleManager::itemCursor(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property cursor", values, "a cursor id");
    if (!words.exactly(1))
        return false;
    // The id is passed on as typed, with no lower-casing and no check here that such a cursor
    // exists.
    if (needGraphic(item) != nullptr)
        item->setCursorId(values[0].c_str());
    return true;
}

bool ConsoleManager::itemEmit(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property emit", values, "0 or 1");
    if (!words.exactly(1))
        return false;
    // A graphic object that is no particle emitter is passed over without a message. For an
    // emitter, a word that can't be read counts as 0 and stops the emission.
    if (GraphicObject* object = needGraphic(item))
        if (auto* emitter = dynamic_cast<ParticleEmitter*>(object))
            emitter->setEmitting(readWord(words, 0, false));
    return true;
}

bool ConsoleManager::itemEnabled(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property enabled", values, "0 or 1");
    if (!words.exactly(1))
        return false;
    // Being enabled is the item's own state, so no graphic object is needed.
    item->setEnabled(readWord(words, 0, item->isEnabled()));
    return true;
}

bool ConsoleManager::itemFilter(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property filter", values, "a filtering mode");
    if (!words.exactly(1))
        return false;
    if (GraphicObject* object = needGraphic(item)) {
        // The braces hand readWord a 32-bit integer whatever integer type the getter returns,
        // which settles how the word is read, and they don't compile if the conversion could lose
        // a value.
        object->setFilteringMode(readWord(words, 0, std::int32_t{object->getFilteringMode()}));
    }
    return true;
}

bool ConsoleManager::itemFrame(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property frame", values, "a frame");
    if (!words.exactly(1))
        return false;
    // The cast of a null pointer is null, so an item without a graphic object and one whose object
    // is no sprite both get the message below.
    auto* sprite = dynamic_cast<Sprite*>(item->getGraphicObject());
    if (sprite == nullptr) {
        print("The item doesn't have frames!");
        return true;
    }
    // The sprite supplies just the fallback. The new frame is set through the item, not on the
    // sprite behind its back.
    item->setFrame(readWord(words, 0, std::int32_t{sprite->getFrame()}));
    return true;
}

bool ConsoleManager::itemLayer(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property layer", values, "a layer");
    if (!words.exactly(1))
        return false;
    // Peeks, so the item isn't marked for saving merely by looking up its layer, and an item
    // without a graphic object can still be given one.
    GraphicObject* object = item->peekGraphicObject();
    std::int32_t layer = object != nullptr ? static_cast<std::int32_t>(object->getLayer()) : 0;
    // Calls read directly so that setLayer is skipped for a bad word. With readWord, an item
    // without a graphic object would then be moved to the stand-by value 0.
    if (words.read(0, &layer))
        item->setLayer(layer);
    return true;
}

bool ConsoleManager::itemLocation(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property location", values, "scene, inventory or cursor");
    if (!words.exactly(1))
        return false;
    std::string word = values[0];
    toLowerCase(word);
    // The words map to the numbers that cmdPAItemInfo prints: an item moved to the inventory shows
    // "Location: 1" there.
    if (word == "scene") {
        item->setLocationId(0);
    } else if (word == "inventory") {
        item->setLocationId(1);
    } else if (word == "cursor") {
        item->setLocationId(2);
    } else {
        // An unknown word gets its own list of choices. The method still returns true, so the list
        // of properties doesn't follow it.
        print("Possible locations:");
        print("  scene");
        print("  inventory");
        print("  cursor");
    }
    return true;
}

bool ConsoleManager::itemLocked(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property locked", values, "0 or 1");
    if (!words.exactly(1))
        return false;
    item->setLocked(readWord(words, 0, item->isLocked()));
    return true;
}

bool ConsoleManager::itemPosition(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property position", values, "x and y");
    if (!words.exactly(2))
        return false;
    if (GraphicObject* object = needGraphic(item)) {
        // Each coordinate falls back to its own present value, so with "10 abc" x becomes 10 and y
        // stays as it was.
        const Vector2 position = object->getPosition();
        const Vector2 read(readWord(words, 0, position.x), readWord(words, 1, position.y));
        // Moves the item through the item's own method, which also queues the save, instead of
        // setting the position on the object.
        item->setPositionAndQueueSave(read.x, read.y);
    }
    return true;
}

bool ConsoleManager::itemRotation(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property rotation", values, "an angle");
    if (!words.exactly(1))
        return false;
    if (needGraphic(item) != nullptr) {
        // Read from and written to the item, but only when it has a graphic object, the same
        // condition under which cmdPAItemInfo shows the rotation.
        item->setRotation(readWord(words, 0, item->getRotation()));
    }
    return true;
}

bool ConsoleManager::itemState(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property state", values, "a state");
    if (!words.exactly(1))
        return false;
    // The state belongs to the item, so no graphic object is needed. A word that can't be read
    // sets the present state again.
    item->setState(readWord(words, 0, std::int32_t{item->getState()}));
    return true;
}

bool ConsoleManager::itemVisible(pa::PAItem* item, const Words& values)
{
    WordListReader words("item property visible", values, "0 or 1");
    if (!words.exactly(1))
        return false;
    // The present visibility comes from the graphic object, while the change goes through the
    // item.
    if (GraphicObject* object = needGraphic(item))
        item->setVisible(readWord(words, 0, object->isVisible()));
    return true;
}

// ---- scene properties ------------------------------------------------------------

bool ConsoleManager::sceneEnabled(pa::PAScene* scene, const Words& values)
{
    WordListReader words("scene property enabled", values, "0 or 1");
    if (!words.exactly(1))
        return false;
    bool value = false;
    // The scene handlers don't look up a present value. They skip the setter when the word can't
    // be read, which leaves the scene as it was.
    if (words.read(0, &value))
        scene->setEnabled(value);
    return true;
}

bool ConsoleManager::sceneModal(pa::PAScene* scene, const Words& values)
{
    WordListReader words("scene property modal", values, "0 or 1");
    if (!words.exactly(1))
        return false;
    bool value = false;
    // Modal is set on the engine scene, where cmdListPAScenes also reads it. When there is none,
    // the word isn't read and nothing is printed.
    if (Scene* engine = scene->peekEngineScene(); engine != nullptr && words.read(0, &value))
        engine->setModal(value);
    return true;
}

bool ConsoleManager::sceneVisible(pa::PAScene* scene, const Words& values)
{
    WordListReader words("scene property visible", values, "0 or 1");
    if (!words.exactly(1))
        return false;
    bool value = false;
    if (words.read(0, &value))
        scene->setVisible(value);
    return true;
}

bool ConsoleManager::sceneVisnabled(pa::PAScene* scene, const Words& values)
{
    WordListReader words("scene property visnabled", values, "0 or 1");
    if (!words.exactly(1))
        return false;
    bool value = false;
    // Sets both properties from a single read, so one word can't leave the scene visible but not
    // enabled, or the other way round.
    if (words.read(0, &value)) {
        scene->setVisible(value);
        scene->setEnabled(value);
    }
    return true;
}

// ---- completions -----------------------------------------------------------------

void ConsoleManager::completeItems(const std::string& partial, Words& candidates)
{
    std::vector<pa::PAItem*> items;
    if (pa::PASceneManager* scenes = adventureScenes())
        scenes->collectAllItems(items);
    // Matches are added to the candidates without clearing them first; the other completions do
    // the same.
    for (pa::PAItem* item : items)
        appendMatching(partial, item->getIdString(), candidates);
}

void ConsoleManager::completeTags(const std::string& partial, Words& candidates)
{
    std::vector<std::string> names;
    // Without a registry the list of names stays empty and no candidate is added.
    if (pa::TagRegistry* tags = tagRegistry())
        tags->getTagNames(names);
    for (const std::string& name : names)
        appendMatching(partial, name, candidates);
}

void ConsoleManager::completeItemProperties(const std::string& partial, Words& candidates)
{
    for (const auto& entry : mItemProperties)
        appendMatching(partial, entry.first, candidates);
}

void ConsoleManager::completeScenes(const std::string& partial, Words& candidates)
{
    // Offers the scenes in id order, the same order in which the listing commands print them.
    for (pa::PAScene* scene : scenesByName())
        appendMatching(partial, scene->getId(), candidates);
}

void ConsoleManager::completeSceneProperties(const std::string& partial, Words& candidates)
{
    for (const auto& entry : mSceneProperties)
        appendMatching(partial, entry.first, candidates);
}

void ConsoleManager::completeHintWords(const std::string& partial, Words& candidates)
{
    // These are the words that cmdListPAHints compares against, exactly and in lower case. A new
    // word there has to be added here by hand, as no table links the two.
    appendMatching(partial, "all", candidates);
    appendMatching(partial, "available", candidates);
}

void ConsoleManager::completeCallbacks(const std::string& partial, Words& candidates)
{
    // The names come from the manager that cmdCallback asks, so callbacks added at run time can be
    // completed too.
    if (CallbackManager* callbacks = CallbackManager::instance())
        for (const std::string& name : callbacks->getNames())
            appendMatching(partial, name, candidates);
}

} // namespace qor
