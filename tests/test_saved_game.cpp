// The saved game on the bundled sample: a save, its load and a second save
// give the same text in every state of play; loads restore what was saved,
// per edition, from memory, named files and the current profile with its
// journals; scenes that are not saved, or saved unreachable, keep out of the
// restore; the saveGame and loadGame game actions hold or drop their queues
// around the save and the load.

#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "ActionScheduler.h"
#include "ActionWait.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "ConsoleManager.h"
#include "DataRepositoryManager.h"
#include "FileManager.h"
#include "GameAction.h"
#include "GameActionManager.h"
#include "GameActionPool.h"
#include "GameEventManager.h"
#include "GameEventReceiver.h"
#include "GlobalOptions.h"
#include "GUI/Frame.h"
#include "InstallFixture.h"
#include "LogicLayerManager.h"
#include "ObjectiveListManager.h"
#include "PACursorManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ProfileManager.h"
#include "ResourceManager.h"
#include "Scene.h"
#include "ScenePlatform.h"
#include "SceneManager.h"
#include "SpriteDefinitionManager.h"
#include "RuleManager.h"
#include "SoundManager.h"
#include "StepManager.h"
#include "TextureRegistry.h"
#include "XmlReader.h"
#include "XmlElements.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

using namespace qor;
using namespace qor::pa;

namespace {

std::string printed(const TiXmlNode* node)
{
    return xmlCompactText(node);
}

std::string itemState(PAItem* item)
{
    TiXmlElement saved("item");
    item->saveState(&saved);
    return printed(&saved);
}

int gGamesLoaded = 0;

long plainWrite(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

// A full save's temporary is never put in place; every other file is.
int failFullSaveRename(const char* from, const char* to)
{
    if (std::strstr(to, "heavy_profile_") != nullptr) {
        errno = EIO;
        return -1;
    }
    return ::rename(from, to);
}

const FileManager::SystemCalls kFullSavesFail{&plainWrite, &::fsync, &failFullSaveRename, nullptr};

// Hears that a game was loaded.
class LoadedListener : public GameEventReceiver {
public:
    void onGameLoaded() override { ++heard; }
    int heard = 0;
};

class SavedGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        userData = std::make_unique<TempFolder>();
        xdg = std::make_unique<ScopedEnv>("XDG_DATA_HOME", userData->path().c_str());
    }

    // The bundled sample, every scene loaded, saving on.
    void startSample()
    {
        root = std::make_unique<ScopedWorkingDirectory>("..");
        ASSERT_TRUE(startBundledSample(&manager, [this] { frame(); }));
        frame();
    }

    void TearDown() override
    {
        if (manager != nullptr) {
            stopAdventure();
            ActionManager::destroyInstance();
            GlobalOptions::instance()->clear();
        }
        root.reset();
        stopProfiles();
    }

    void frame()
    {
        manager->update(0.016f);
        SceneManager::instance()->update(0.016f);
    }

    // Queues a game action from its XML, as a trigger does.
    void queue(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        ASSERT_NE(document.RootElement(), nullptr) << xml;
        GameActionPool* pool = GameActionPool::instance();
        GameAction* prototype = pool->loadAction(document.RootElement());
        ASSERT_NE(prototype, nullptr) << xml;
        prototype->trigger();
        pool->release(prototype->getName(), prototype);
    }

    void run(const std::string& xml)
    {
        queue(xml);
        frame();
    }

    std::string memorySave() { return printed(manager->getMemorySave()); }

    // A save to memory, made at the end of a frame, as printed.
    std::string saveToMemory()
    {
        manager->requestGameSave(false, true);
        frame();
        return memorySave();
    }

    void loadFromMemory()
    {
        manager->requestGameLoad(true);
        frame();
    }

    // The profile system's folders under the test's own user data folder;
    // named saved games go to the debug folder.
    void initProfiles()
    {
        PAProfileManager::instance()->init(kSaveFolder, kDebugFolder, "", false);
    }

    std::string debugFile(const char* name) const
    {
        return (userData->path() / kDebugFolder / name).string();
    }

    void writeDebugFile(const char* name, const std::string& text)
    {
        std::filesystem::create_directories(userData->path() / kDebugFolder);
        std::ofstream(debugFile(name)) << text;
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static constexpr const char* kSaveFolder = "Varnhold/SavedGameTest/save";
    static constexpr const char* kDebugFolder = "Varnhold/SavedGameTest/debug";

    PAItem* item(const char* id) { return manager->getSceneManager()->findItem(id, false); }

    // The bundled sample with a new current player whose game has a full
    // save; null when the player could not be made.
    PAProfile* playerWithAFullSave(const char* name)
    {
        startSample();
        initProfiles();
        PAProfile* profile = PAProfileManager::instance()->createProfile(name);
        if (profile == nullptr)
            return nullptr;
        manager->requestGameSave(false, false);
        EXPECT_TRUE(manager->saveGame());
        frame();
        return profile;
    }

    // The torch's saved entry after each of the states is set, in turn.
    std::vector<std::string> torchStates(const std::vector<int>& states)
    {
        std::vector<std::string> entries;
        for (int state : states) {
            run("<setItemProperty><itemId>torch</itemId><state>" + std::to_string(state) + "</state></setItemProperty>");
            entries.push_back(itemState(item("torch")));
        }
        return entries;
    }
    PAScene* scene(const char* id) { return manager->getSceneManager()->getScene(id); }

    // The ids of the scenes in the saved "scenes" section, in order.
    static std::vector<std::string> savedSceneIds(const std::string& save)
    {
        std::vector<std::string> ids;
        TiXmlDocument document;
        document.Parse(save.c_str());
        const TiXmlElement* scenes =
            document.RootElement() != nullptr ? document.RootElement()->FirstChildElement("scenes") : nullptr;
        for (const TiXmlElement* data = scenes != nullptr ? scenes->FirstChildElement("sceneData") : nullptr;
             data != nullptr; data = data->NextSiblingElement("sceneData")) {
            TiXmlDocument inner;
            inner.Parse(data->GetText());
            const TiXmlElement* id = inner.RootElement() != nullptr ? inner.RootElement()->FirstChildElement("id")
                                                                    : nullptr;
            ids.push_back(id != nullptr && id->GetText() != nullptr ? id->GetText() : "");
        }
        return ids;
    }

    std::unique_ptr<TempFolder> userData;
    std::unique_ptr<ScopedEnv> xdg;
    std::unique_ptr<ScopedWorkingDirectory> root;
    ScenePlatform platform;
    PAManager* manager = nullptr;
};

// In every state of play, the load of a save followed by a save gives the
// same text; a change made after the save is undone by the load.
TEST_F(SavedGameTest, SaveLoadSaveGivesTheSameTextInEveryState)
{
    startSample();
    const struct {
        const char* state;
        std::vector<std::string> actions;
    } states[] = {
        {"fresh", {}},
        {"items picked",
         {"<addInventoryItem><itemId>lantern</itemId></addInventoryItem>",
          "<addInventoryItem><itemId>apple</itemId></addInventoryItem>"}},
        {"padlock opened, lever pulled",
         {"<setItemProperty><itemId>chest</itemId><locked>0</locked></setItemProperty>",
          "<setItemProperty><itemId>lever</itemId><state>1</state><frame>17</frame></setItemProperty>",
          "<setItemProperty><itemId>torch</itemId><state>1</state><frame>9</frame></setItemProperty>"}},
        {"objectives advanced",
         {"<addRemoveObjective><objectiveListId>OBJ_journal</objectiveListId><id>TXT_objective_cellar</id>"
          "<textId>SPR_objective_mark</textId></addRemoveObjective>",
          "<addRemoveObjective><objectiveListId>OBJ_journal</objectiveListId><id>TXT_objective_amulet</id>"
          "</addRemoveObjective>"}},
    };
    std::set<std::string> texts;
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        for (const std::string& action : s.actions)
            run(action);
        const std::string first = saveToMemory();
        ASSERT_FALSE(first.empty());
        const int torch = item("torch")->getState();
        const bool chestLocked = item("chest")->isLocked();
        const bool lanternInside = manager->getInventory()->findEntry("lantern") != nullptr;
        // Changed after the save; the load takes it back.
        run("<setItemProperty><itemId>torch</itemId><state>7</state></setItemProperty>");
        run("<setItemProperty><itemId>chest</itemId><locked>" + std::string(chestLocked ? "0" : "1") +
            "</locked></setItemProperty>");
        loadFromMemory();
        EXPECT_EQ(item("torch")->getState(), torch);
        EXPECT_EQ(item("chest")->isLocked(), chestLocked);
        EXPECT_EQ(manager->getInventory()->findEntry("lantern") != nullptr, lanternInside);
        const std::string second = saveToMemory();
        EXPECT_EQ(second, first);
        texts.insert(first);
    }
    EXPECT_EQ(texts.size(), std::size(states)); // each state saved something new
}

// The twelve sections in their order, each named by its owner.
TEST_F(SavedGameTest, TheSavedGameHoldsTwelveSectionsInOrder)
{
    startSample();
    manager->setShowDebugIds(true);
    TiXmlDocument document;
    document.Parse(saveToMemory().c_str());
    std::vector<std::string> names;
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        names.push_back(e->Value());
    EXPECT_EQ(names, (std::vector<std::string>{"sound-manager", "scenes", "cursorManager", "inventory", "hintManager",
                                               "objectiveListManager", "gameEventManager", "stepManager",
                                               "ruleManager", "gameActionManager", "action-categories",
                                               "logic-layers"}));
    EXPECT_STREQ(document.RootElement()->Value(), "saveGame");
    // Saved without the debug ids; the switch itself stays on.
    EXPECT_TRUE(manager->isShowingDebugIds());
}

// A memory save belongs to its edition: the other edition finds none.
TEST_F(SavedGameTest, AMemorySaveIsNotLoadedInTheOtherEdition)
{
    startSample();
    gGamesLoaded = 0;
    manager->setGameLoadedHandler([] { ++gGamesLoaded; });
    saveToMemory();
    run("<setItemProperty><itemId>torch</itemId><state>3</state></setItemProperty>");
    manager->setExtendedEdition(true);
    manager->requestGameLoad(true);
    EXPECT_FALSE(manager->loadGame());
    frame();
    EXPECT_EQ(item("torch")->getState(), 3);
    EXPECT_EQ(gGamesLoaded, 0);
    manager->setExtendedEdition(false);
    manager->requestGameLoad(true);
    EXPECT_TRUE(manager->loadGame());
    frame();
    EXPECT_EQ(item("torch")->getState(), 0);
    EXPECT_EQ(gGamesLoaded, 2); // the direct call and the update's
}

// Saving needs the switch or the memory slot; nothing is written otherwise.
TEST_F(SavedGameTest, WithSavingOffOnlyTheMemorySlotSaves)
{
    startSample();
    manager->setSaveStateEnabled(false);
    manager->requestGameSave(false, false);
    EXPECT_FALSE(manager->saveGame());
    frame();
    EXPECT_EQ(manager->getMemorySave(), nullptr);
    EXPECT_FALSE(saveToMemory().empty());
}

// Only scenes saved by definition and of the running edition are written;
// the others keep their engine scene and state through a load.
TEST_F(SavedGameTest, ScenesNotSavedByDefinitionKeepTheirStateThroughALoad)
{
    startSample();
    const std::string save = saveToMemory();
    EXPECT_EQ(savedSceneIds(save), (std::vector<std::string>{"boiler", "cellar", "cellar_ring", "closeup_engine", "closeup_notice",
                                                          "combine_card", "courtyard", "journal", "tower"}));
    Scene* hud = scene("hud")->peekEngineScene();
    Scene* courtyard = scene("courtyard")->peekEngineScene();
    scene("hud")->setVisible(false);
    loadFromMemory();
    EXPECT_EQ(scene("hud")->peekEngineScene(), hud);
    EXPECT_FALSE(hud->isVisible());
    EXPECT_NE(scene("courtyard")->peekEngineScene(), courtyard); // rebuilt from the save
    EXPECT_TRUE(scene("courtyard")->peekEngineScene()->isVisible());
    EXPECT_NE(item("lever")->peekGraphicObject(), nullptr); // bound again
}

// A scene saved unreachable is listed, not rebuilt, not rebound, and saved
// unreachable again.
TEST_F(SavedGameTest, AnUnreachableSceneStaysUnreachableAndIsNotRebound)
{
    startSample();
    scene("cellar")->setReachable(false);
    saveToMemory();
    scene("cellar")->setReachable(true);
    Scene* cellar = scene("cellar")->peekEngineScene();
    item("chest")->unbind();
    loadFromMemory();
    EXPECT_EQ(manager->getSceneManager()->getUnreachableScenes(), std::vector<std::string>{"cellar"});
    EXPECT_EQ(scene("cellar")->peekEngineScene(), cellar);
    EXPECT_EQ(item("chest")->peekGraphicObject(), nullptr);
    EXPECT_NE(item("lever")->peekGraphicObject(), nullptr);
    const std::string again = saveToMemory();
    EXPECT_NE(again.find("<scene><id>cellar</id><reachable>0</reachable></scene>"), std::string::npos) << again;
}

// A blocking saveGame holds its queue until the frame after the save, and
// the save holds it; restored, it finishes at its first update without
// saving again. A non-blocking loadGame on layer 2 is gone after the load,
// with the rest of its queue: the saved one replaces it.
TEST_F(SavedGameTest, BlockingSaveHoldsItsQueueAndALoadReplacesTheLayersQueue)
{
    startSample();
    queue("<saveGame><blockQueue>1</blockQueue><toMemory>1</toMemory></saveGame>");
    queue("<setItemProperty><itemId>torch</itemId><state>4</state></setItemProperty>");
    frame(); // asks, holds; the save runs at the end of this frame
    const std::string save = memorySave();
    ASSERT_FALSE(save.empty());
    EXPECT_EQ(item("torch")->getState(), 0);
    EXPECT_NE(save.find("<saveGame><logicLayer>2</logicLayer><running>1</running><finished>0</finished>"
                        "<inheritItemId /><blockQueue>1</blockQueue><saveTemplate>0</saveTemplate>"
                        "<toMemory>1</toMemory></saveGame><setItemProperty>"),
              std::string::npos)
        << save;
    frame(); // finishes; the next action runs
    EXPECT_EQ(item("torch")->getState(), 4);
    EXPECT_EQ(manager->getGameActionManager()->queuedCount(), 0u);

    // From memory, by a non-blocking loadGame with another action behind it.
    const TiXmlElement* slot = manager->getMemorySave();
    queue("<loadGame><fromMemory>1</fromMemory></loadGame>");
    queue("<setItemProperty><itemId>lever</itemId><state>1</state></setItemProperty>");
    queue("<setItemProperty><itemId>torch</itemId><state>5</state></setItemProperty>");
    frame();
    EXPECT_EQ(item("torch")->getState(), 0); // as saved, the later change undone
    EXPECT_EQ(item("lever")->getState(), 0);
    TiXmlElement queues("x");
    manager->getGameActionManager()->save(&queues);
    const std::string restored = printed(&queues);
    EXPECT_EQ(restored.find("<loadGame>"), std::string::npos) << restored;
    EXPECT_NE(restored.find("<saveGame><logicLayer>2</logicLayer><running>1</running>"), std::string::npos)
        << restored;
    frame(); // the restored saveGame finishes without a save; its follower runs
    EXPECT_EQ(manager->getMemorySave(), slot);
    EXPECT_EQ(item("torch")->getState(), 4);
    EXPECT_EQ(manager->getGameActionManager()->queuedCount(), 0u);

    // On logic layer 1, whose queue a load keeps, a blocking loadGame holds
    // its follower until the frame after the load.
    queue("<loadGame><logicLayer>1</logicLayer><blockQueue>1</blockQueue><fromMemory>1</fromMemory></loadGame>");
    queue("<setItemProperty><logicLayer>1</logicLayer><itemId>lever</itemId><state>7</state></setItemProperty>");
    frame();
    EXPECT_EQ(item("lever")->getState(), 0);
    EXPECT_EQ(item("torch")->getState(), 0); // loaded
    frame();
    EXPECT_EQ(item("lever")->getState(), 7);
}

// The running effects are part of the saved game: the load brings back the
// saved ones and drops those started since.
TEST_F(SavedGameTest, RunningEffectsComeBackAndLaterOnesAreGoneAfterTheLoad)
{
    startSample();
    auto play = [](const char* name) {
        auto* graph = new ActionGraph();
        auto* wait = ActionFactory::instance()->create<ActionWait>();
        wait->setup(100.0f);
        graph->connectToRoot(graph->addNextNode(wait));
        ActionManager::instance()->schedule(graph, name)->setRunning(true);
    };
    play("long");
    ActionManager::instance()->update(0.016f);
    const std::string save = saveToMemory();
    EXPECT_NE(save.find("<categoryData>"), std::string::npos);
    play("later");
    ActionManager::instance()->removeCategory("long");
    loadFromMemory();
    EXPECT_TRUE(ActionManager::instance()->hasCategory("long"));
    EXPECT_FALSE(ActionManager::instance()->hasCategory("later"));
    EXPECT_EQ(saveToMemory(), save);
}

// Every owner names its own section, whatever the element was called.
TEST_F(SavedGameTest, EveryOwnerNamesItsOwnSection)
{
    startSample();
    const std::vector<std::pair<const char*, std::function<void(TiXmlElement*)>>> owners = {
        {"sound-manager", [](TiXmlElement* e) { SoundManager::instance()->saveState(e); }},
        {"scenes", [this](TiXmlElement* e) { manager->getSceneManager()->saveState(e); }},
        {"cursorManager", [this](TiXmlElement* e) { manager->getCursorManager()->saveState(e); }},
        {"inventory", [this](TiXmlElement* e) { manager->getInventory()->saveState(e); }},
        {"hintManager", [this](TiXmlElement* e) { manager->getHintManager()->saveState(e); }},
        {"objectiveListManager", [this](TiXmlElement* e) { manager->getObjectiveLists()->saveState(e); }},
        {"gameEventManager", [this](TiXmlElement* e) { manager->getGameEventManager()->save(e); }},
        {"stepManager", [this](TiXmlElement* e) { manager->getStepManager()->saveState(e); }},
        {"ruleManager", [this](TiXmlElement* e) { manager->getRuleManager()->saveState(e); }},
        {"gameActionManager", [this](TiXmlElement* e) { manager->getGameActionManager()->save(e); }},
        {"action-categories", [](TiXmlElement* e) { ActionManager::instance()->saveState(e); }},
        {"logic-layers", [](TiXmlElement* e) { LogicLayerManager::instance()->saveState(e); }},
    };
    for (const auto& [name, save] : owners) {
        TiXmlElement element("unnamed");
        save(&element);
        EXPECT_STREQ(element.Value(), name);
    }
}

// A named file in the debug folder: written compact, read back; the
// console's save and load take the same way.
TEST_F(SavedGameTest, NamedFilesAndTheConsoleSaveAndLoadThroughTheDebugFolder)
{
    startSample();
    initProfiles();
    run("<setItemProperty><itemId>torch</itemId><state>2</state></setItemProperty>");
    const std::string memory = saveToMemory();
    manager->requestSave("slot.xml");
    EXPECT_TRUE(manager->saveGame());
    frame();
    EXPECT_EQ(readFile(debugFile("slot.xml")), memory);
    EXPECT_TRUE(manager->getSaveFileName().empty());

    run("<setItemProperty><itemId>torch</itemId><state>6</state></setItemProperty>");
    manager->requestLoad("slot.xml");
    frame();
    EXPECT_EQ(item("torch")->getState(), 2);
    EXPECT_EQ(manager->getLoadFileName(), "slot.xml"); // kept for the next load

    ConsoleManager* console = ConsoleManager::instance();
    run("<setItemProperty><itemId>torch</itemId><state>8</state></setItemProperty>");
    console->executeCommand("save typed.xml");
    frame();
    run("<setItemProperty><itemId>torch</itemId><state>1</state></setItemProperty>");
    console->executeCommand("load typed.xml");
    frame();
    EXPECT_EQ(item("torch")->getState(), 8);
    EXPECT_FALSE(readFile(debugFile("typed.xml")).empty());
    ConsoleManager::destroyInstance();
}

// A named file that is missing, does not parse, holds no "saveGame" or
// holds a zero byte (where the parser would stop, taking the saved game
// before it): the memory slot of the running edition is loaded instead.
TEST_F(SavedGameTest, AnUnreadableNamedFileFallsBackToTheMemorySlot)
{
    startSample();
    initProfiles();
    run("<setItemProperty><itemId>torch</itemId><state>5</state></setItemProperty>");
    writeDebugFile("zero.xml", saveToMemory() + std::string("\0<saveGame/>", 12));
    run("<setItemProperty><itemId>torch</itemId><state>2</state></setItemProperty>");
    saveToMemory();
    writeDebugFile("broken.xml", "<saveGame><scenes>");
    writeDebugFile("other.xml", "<somethingElse/>");
    for (const char* name : {"missing.xml", "broken.xml", "other.xml", "zero.xml"}) {
        SCOPED_TRACE(name);
        run("<setItemProperty><itemId>torch</itemId><state>9</state></setItemProperty>");
        manager->requestLoad(name);
        EXPECT_TRUE(manager->loadGame());
        frame();
        EXPECT_EQ(item("torch")->getState(), 2);
    }
    // With no memory slot either, nothing is loaded and nothing changes.
    manager->setExtendedEdition(true);
    run("<setItemProperty><itemId>torch</itemId><state>9</state></setItemProperty>");
    manager->requestLoad("missing.xml");
    EXPECT_FALSE(manager->loadGame());
    frame();
    EXPECT_EQ(item("torch")->getState(), 9);
}

// The "gameEventManager" section carries nothing the receivers read, but its
// presence is what tells them that a game was loaded.
TEST_F(SavedGameTest, TheGameEventSectionsPresenceTellsTheReceiversOfTheLoad)
{
    startSample();
    initProfiles();
    LoadedListener listener;
    manager->getGameEventManager()->addReceiver(&listener);
    const std::string save = saveToMemory();
    const std::size_t from = save.find("<gameEventManager>");
    const std::size_t to = save.find("</gameEventManager>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string before = save.substr(0, from);
    const std::string after = save.substr(to + std::strlen("</gameEventManager>"));
    writeDebugFile("empty.xml", before + "<gameEventManager />" + after);
    writeDebugFile("none.xml", before + after);
    loadFromMemory();
    EXPECT_EQ(listener.heard, 1);
    manager->requestLoad("empty.xml");
    frame();
    EXPECT_EQ(listener.heard, 2);
    manager->requestLoad("none.xml");
    frame();
    EXPECT_EQ(listener.heard, 2);
}

// Journal files of the profile's main slot, one item entry each, written as
// the writer writes them; their names, oldest first.
std::vector<std::string> writeJournals(PAProfile* profile, const std::vector<std::string>& entries)
{
    ProfileManager* files = ProfileManager::instance();
    std::vector<std::string> names;
    for (const std::string& entry : entries) {
        TiXmlDocument document;
        document.Parse(("<saveGame><items>" + entry + "</items></saveGame>").c_str());
        profile->setMediumSaveGame(std::unique_ptr<TiXmlElement>(document.RootElement()->Clone()->ToElement()));
        names.push_back(files->mediumFileName(profile->getId(), "", profile->getSaveCounter()));
        EXPECT_TRUE(files->saveMediumData(profile, "")) << names.back();
    }
    return names;
}

// How many files of the folder are `journal` set aside.
int setAsideCopies(const std::filesystem::path& folder, const std::string& journal)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        count += name.rfind("corrupt_", 0) == 0 && name.size() > journal.size() &&
                         name.compare(name.size() - journal.size(), journal.size(), journal) == 0
                     ? 1
                     : 0;
    }
    return count;
}

// The objects without an id in every scene, frames' children included.
int objectsWithoutId()
{
    int count = 0;
    std::function<void(const std::vector<GraphicObject*>&)> walk = [&](const std::vector<GraphicObject*>& objects) {
        for (GraphicObject* object : objects) {
            count += object->getIdString().empty() ? 1 : 0;
            if (auto* holder = dynamic_cast<LayeredContainer<GraphicObject>*>(object))
                walk(holder->getObjects());
        }
    };
    for (Scene* scene : SceneManager::instance()->getObjects())
        walk(scene->getObjects());
    return count;
}

// A removal record that names no object (an empty id, then the scene, as an
// object without an id leaving its scene was written) is refused with a
// line and takes nothing out; the next journal's state still applies, and
// so it goes again at a second load in the same run.
TEST_F(SavedGameTest, ARemovalRecordWithoutAnIdTakesNothingOut)
{
    startSample();
    initProfiles();
    PAProfile* profile = PAProfileManager::instance()->createProfile("Eve");
    ASSERT_NE(profile, nullptr);
    // An object without an id where the record's first word is looked up,
    // saved with its scene.
    gui::Frame::registerSceneObjectType(); // as the game does: the saved scene makes it again
    Scene* cellar = SceneManager::instance()->findById("SCN_adv_cellar");
    ASSERT_NE(cellar, nullptr);
    cellar->add(new gui::Frame(), 0);
    manager->requestGameSave(false, false);
    ASSERT_TRUE(manager->saveGame());
    frame();

    const std::string journals[] = {
        "<saveGame><gORemoved><rGObj> SCN_adv_cellar</rGObj></gORemoved></saveGame>",
        "<saveGame><gObjs><o><id>cellar_stairs</id><position>111 222</position></o></gObjs></saveGame>"};
    ProfileManager* files = ProfileManager::instance();
    for (const std::string& journal : journals) {
        TiXmlDocument document;
        document.Parse(journal.c_str());
        ASSERT_NE(document.RootElement(), nullptr) << journal;
        profile->setMediumSaveGame(std::unique_ptr<TiXmlElement>(document.RootElement()->Clone()->ToElement()));
        ASSERT_TRUE(files->saveMediumData(profile, ""));
    }
    const int withoutId = objectsWithoutId();
    ASSERT_GT(withoutId, 0);
    // Saving state off: the load keeps its journals, so the second reads them too.
    manager->setSaveStateEnabled(false);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        takeLogLines();
        ASSERT_TRUE(manager->loadGame());
        frame();
        EXPECT_TRUE(anyLineContains(takeLogLines(), "A removal record names no object, refused"));
        EXPECT_EQ(objectsWithoutId(), withoutId);
        const Vector2 stairs = SceneManager::instance()->findObject("cellar_stairs")->getPosition();
        EXPECT_EQ(stairs.x, 111.0f);
        EXPECT_EQ(stairs.y, 222.0f);
    }
    manager->setSaveStateEnabled(true);
}

// Two journals record the cellar's stairs mirrored, the older with its
// hotspot moved, the newer with it back in the middle (which the writer
// leaves out): the load replays the older over the object the full save
// made and the newer over that, and the stairs come back as the newer one
// says, mirrored once, held by the middle; so again at a second load.
TEST_F(SavedGameTest, ObjectRecordsReplayedOverEachOtherKeepTheFlipAndHotspotOfTheNewest)
{
    PAProfile* profile = playerWithAFullSave("Flo");
    ASSERT_NE(profile, nullptr);
    GraphicObject* stairs = SceneManager::instance()->findObject("cellar_stairs");
    ASSERT_NE(stairs, nullptr);
    ASSERT_FALSE(stairs->isFlippedHorizontally());
    const Vector2 hotspot = stairs->getHotspot();
    const auto record = [stairs] {
        TiXmlElement saved("o");
        stairs->save(&saved);
        return "<saveGame><gObjs>" + printed(&saved) + "</gObjs></saveGame>";
    };
    stairs->setFlipHorizontal(true);
    stairs->setHotspot(0.25f, 0.75f);
    const std::string older = record();
    stairs->setHotspot(0.5f, 0.5f);
    const std::string newer = record();
    ASSERT_EQ(newer.find("hotspot"), std::string::npos) << newer;
    stairs->setFlipHorizontal(false);
    stairs->setHotspot(hotspot);

    ProfileManager* files = ProfileManager::instance();
    for (const std::string& journal : {older, newer}) {
        TiXmlDocument document;
        document.Parse(journal.c_str());
        ASSERT_NE(document.RootElement(), nullptr) << journal;
        profile->setMediumSaveGame(std::unique_ptr<TiXmlElement>(document.RootElement()->Clone()->ToElement()));
        ASSERT_TRUE(files->saveMediumData(profile, ""));
    }
    // Saving state off: the load keeps its journals, so the second reads them too.
    manager->setSaveStateEnabled(false);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(manager->loadGame());
        frame();
        stairs = SceneManager::instance()->findObject("cellar_stairs");
        ASSERT_NE(stairs, nullptr);
        EXPECT_TRUE(stairs->isFlippedHorizontally());
        EXPECT_FALSE(stairs->isFlippedVertically());
        EXPECT_EQ(stairs->getHotspot(), Vector2(0.5f, 0.5f));
    }
    manager->setSaveStateEnabled(true);
}

// A full save into the current profile, then two journal files: the load
// replays both in order for the items, takes the inventory and the hints
// from the newest alone, and folds everything into a new full save at once,
// whose write removes the journals.
TEST_F(SavedGameTest, AProfileLoadReplaysItsJournalsAndFoldsThemIntoAFullSave)
{
    startSample();
    initProfiles();
    PAProfile* profile = PAProfileManager::instance()->createProfile("Ann");
    ASSERT_NE(profile, nullptr);
    ProfileManager* files = ProfileManager::instance();
    const std::filesystem::path saveFolder = userData->path() / kSaveFolder;

    // The journals' item entries, as the items save themselves.
    run("<setItemProperty><itemId>torch</itemId><state>3</state></setItemProperty>");
    const std::string torchFirst = itemState(item("torch"));
    run("<setItemProperty><itemId>torch</itemId><state>4</state></setItemProperty>");
    const std::string torchSecond = itemState(item("torch"));
    run("<setItemProperty><itemId>lever</itemId><state>1</state></setItemProperty>");
    const std::string lever = itemState(item("lever"));
    run("<addInventoryItem><itemId>lantern</itemId></addInventoryItem>");
    TiXmlElement inventory("inventory");
    manager->getInventory()->saveState(&inventory);
    run("<removeInventoryItem><itemId>lantern</itemId></removeInventoryItem>");
    run("<setItemProperty><itemId>torch</itemId><state>0</state></setItemProperty>");
    run("<setItemProperty><itemId>lever</itemId><state>0</state></setItemProperty>");
    ASSERT_EQ(manager->getInventory()->findEntry("lantern"), nullptr);

    manager->requestGameSave(false, false);
    EXPECT_TRUE(manager->saveGame());
    frame();
    const std::string heavy = files->heavyFileName(profile->getId(), "");
    ASSERT_TRUE(std::filesystem::exists(saveFolder / heavy));

    const std::string journals[] = {
        "<saveGame><items>" + torchFirst + "</items><hintManager><enabled>0</enabled></hintManager>"
        "<inventory><items /></inventory><gObjs><o><id>cellar_stairs</id><position>111 222</position></o></gObjs>"
        "<gORemoved><o>crate SCN_adv_cellar</o><o>bottle</o></gORemoved></saveGame>",
        "<saveGame><items>" + torchSecond + lever + "</items>" + printed(&inventory) + "</saveGame>"};
    for (const std::string& journal : journals) {
        TiXmlDocument document;
        document.Parse(journal.c_str());
        ASSERT_NE(document.RootElement(), nullptr);
        profile->setMediumSaveGame(std::unique_ptr<TiXmlElement>(document.RootElement()->Clone()->ToElement()));
        ASSERT_TRUE(files->saveMediumData(profile, ""));
    }
    const std::string prefix = files->mediumFilePrefix(profile->getId(), "");
    auto journalFiles = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
            count += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    };
    ASSERT_EQ(journalFiles(), 2);

    run("<setItemProperty><itemId>torch</itemId><state>9</state></setItemProperty>");
    manager->requestGameLoad(false);
    EXPECT_TRUE(manager->loadGame());
    frame();
    EXPECT_EQ(item("torch")->getState(), 4); // the second journal after the first
    EXPECT_EQ(item("lever")->getState(), 1);
    EXPECT_NE(manager->getInventory()->findEntry("lantern"), nullptr); // the newest journal's inventory
    EXPECT_TRUE(manager->getHintManager()->isEnabled());              // not the older journal's hints
    SceneManager* engine = SceneManager::instance();
    EXPECT_EQ(engine->findObjectRecursive("crate"), nullptr);    // removed
    EXPECT_NE(engine->findObjectRecursive("bottle"), nullptr);   // one word only: not an entry
    const Vector2 stairs = engine->findObject("cellar_stairs")->getPosition();
    EXPECT_EQ(stairs.x, 111.0f);
    EXPECT_EQ(stairs.y, 222.0f);
    EXPECT_EQ(journalFiles(), 0);

    // The new full save holds the replayed state: a load without journals
    // gives it back.
    run("<setItemProperty><itemId>torch</itemId><state>9</state></setItemProperty>");
    manager->requestGameLoad(false);
    frame();
    EXPECT_EQ(item("torch")->getState(), 4);
    EXPECT_EQ(item("lever")->getState(), 1);
}

// A full save whose heavy file cannot be written keeps the journals and
// reports the failure.
// A full save into the player's files calls the game's hook
// "ActionAllowSaveTemplate" with no parameter; a game that registers none
// saves the same, without a line about it.
std::vector<std::string> gTemplateCalls;

TEST_F(SavedGameTest, AFullSaveCallsTheTemplateHookWithNoParameterWhenTheGameHasOne)
{
    startSample();
    initProfiles();
    ASSERT_NE(PAProfileManager::instance()->createProfile("Ann"), nullptr);
    takeLogLines();
    manager->requestGameSave(false, false);
    EXPECT_TRUE(manager->saveGame());
    EXPECT_FALSE(anyLineContains(takeLogLines(), "ActionAllowSaveTemplate"));

    gTemplateCalls.clear();
    CallbackManager::instance()->registerCallback(PAManager::kAllowSaveTemplate, [](const char* parameter) {
        gTemplateCalls.push_back(parameter == nullptr ? "(null)" : parameter);
    });
    manager->requestGameSave(false, false);
    EXPECT_TRUE(manager->saveGame());
    EXPECT_EQ(gTemplateCalls, std::vector<std::string>{"(null)"});
    CallbackManager::destroyInstance();
}

TEST_F(SavedGameTest, AFailedFullSaveKeepsTheJournals)
{
    startSample();
    initProfiles();
    PAProfile* profile = PAProfileManager::instance()->createProfile("Bo");
    ASSERT_NE(profile, nullptr);
    ProfileManager* files = ProfileManager::instance();
    const std::filesystem::path saveFolder = userData->path() / kSaveFolder;
    TiXmlDocument document;
    document.Parse("<saveGame><items /></saveGame>");
    profile->setMediumSaveGame(std::unique_ptr<TiXmlElement>(document.RootElement()->Clone()->ToElement()));
    ASSERT_TRUE(files->saveMediumData(profile, ""));
    const std::string journal = files->mediumFileName(profile->getId(), "", 0);
    ASSERT_TRUE(std::filesystem::exists(saveFolder / journal));
    // A folder where the heavy file would go: its rename fails.
    std::filesystem::create_directory(saveFolder / files->heavyFileName(profile->getId(), ""));
    std::filesystem::create_directory(saveFolder / files->heavyFileName(profile->getId(), "") / "x");

    manager->requestGameSave(false, false);
    EXPECT_FALSE(manager->saveGame());
    frame();
    EXPECT_TRUE(std::filesystem::exists(saveFolder / journal));
    // No full save on disk, so none is marked: the next start must not
    // report a broken one.
    const std::string marker = profile->getProperty("heavy");
    EXPECT_TRUE(marker.empty() || marker == "0") << marker;
}

// A journal that fails its read ends the replay there: what was replayed is
// folded into the full save, and the journals are set aside, not deleted.
TEST_F(SavedGameTest, AnUnreadableJournalIsSetAsideWithThoseAfterIt)
{
    PAProfile* profile = playerWithAFullSave("Cy");
    ASSERT_NE(profile, nullptr);
    const std::filesystem::path saveFolder = userData->path() / kSaveFolder;

    const std::vector<std::string> names = writeJournals(profile, torchStates({5, 6, 7}));
    std::filesystem::resize_file(saveFolder / names[1], 10); // the middle one is cut

    run("<setItemProperty><itemId>torch</itemId><state>0</state></setItemProperty>");
    manager->requestGameLoad(false);
    EXPECT_TRUE(manager->loadGame());
    frame();
    EXPECT_EQ(item("torch")->getState(), 5); // the first journal only
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder)) {
        const std::string name = entry.path().filename().string();
        for (const std::string& journal : names) {
            EXPECT_NE(name, journal) << "a journal is still in place";
            if (name.rfind("corrupt_", 0) == 0 && name.size() > journal.size() &&
                name.compare(name.size() - journal.size(), journal.size(), journal) == 0)
                ++setAside;
        }
    }
    EXPECT_EQ(setAside, 3);

    // The fold holds the replayed state.
    run("<setItemProperty><itemId>torch</itemId><state>9</state></setItemProperty>");
    manager->requestGameLoad(false);
    frame();
    EXPECT_EQ(item("torch")->getState(), 5);
}

// When the fold's full save fails, no journal is left to be deleted unread:
// the cut one and the one after it were set aside by the load itself, a
// journal written afterwards is replayed by the next load, and the full save
// that load makes deletes only the journals it holds.
TEST_F(SavedGameTest, AFailedFoldLeavesNoJournalToBeDeletedUnread)
{
    PAProfile* profile = playerWithAFullSave("Di");
    ASSERT_NE(profile, nullptr);
    const std::filesystem::path saveFolder = userData->path() / kSaveFolder;
    const std::vector<std::string> names = writeJournals(profile, torchStates({5, 6, 7}));
    std::filesystem::resize_file(saveFolder / names[1], 10);

    run("<setItemProperty><itemId>torch</itemId><state>0</state></setItemProperty>");
    takeLogLines();
    FileManager::setSystemCalls(&kFullSavesFail);
    const bool loaded = manager->loadGame();
    FileManager::setSystemCalls(nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(item("torch")->getState(), 5);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Loaded journals not folded into a full save; they stay where they are"));
    EXPECT_TRUE(std::filesystem::exists(saveFolder / names[0]));
    for (const std::string& journal : {names[1], names[2]}) {
        EXPECT_FALSE(std::filesystem::exists(saveFolder / journal)) << journal;
        EXPECT_EQ(setAsideCopies(saveFolder, journal), 1) << journal;
    }

    // Written after the failed fold, replayed by the next load.
    const std::vector<std::string> later = writeJournals(profile, torchStates({8}));
    run("<setItemProperty><itemId>torch</itemId><state>0</state></setItemProperty>");
    ASSERT_TRUE(manager->loadGame());
    frame();
    EXPECT_EQ(item("torch")->getState(), 8);
    EXPECT_FALSE(std::filesystem::exists(saveFolder / names[0]));
    EXPECT_FALSE(std::filesystem::exists(saveFolder / later[0]));
    for (const std::string& journal : {names[1], names[2]})
        EXPECT_EQ(setAsideCopies(saveFolder, journal), 1) << journal;

    run("<setItemProperty><itemId>torch</itemId><state>9</state></setItemProperty>");
    manager->requestGameLoad(false);
    frame();
    EXPECT_EQ(item("torch")->getState(), 8);
}

// A journal that fails its read and can't be set aside (a link, which a
// rename does not move) stays where it is, and no full save names it as
// folded: the next load finds it again instead of deleting it.
TEST_F(SavedGameTest, AJournalThatCannotBeSetAsideIsNeverDeleted)
{
    PAProfile* profile = playerWithAFullSave("Flo");
    ASSERT_NE(profile, nullptr);
    const std::filesystem::path saveFolder = userData->path() / kSaveFolder;
    const std::vector<std::string> names = writeJournals(profile, torchStates({5, 6}));
    const std::filesystem::path cut = userData->path() / "cut.xml";
    std::filesystem::rename(saveFolder / names[1], cut);
    std::filesystem::resize_file(cut, 10);
    std::filesystem::create_symlink(cut, saveFolder / names[1]);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        run("<setItemProperty><itemId>torch</itemId><state>0</state></setItemProperty>");
        ASSERT_TRUE(manager->loadGame());
        frame();
        EXPECT_EQ(item("torch")->getState(), 5);
        EXPECT_TRUE(std::filesystem::is_symlink(saveFolder / names[1]));
        EXPECT_EQ(std::filesystem::file_size(cut), 10u);
    }
}

// A value refused in a saved game names the player's file it came from and
// the saved object it is in: a scene's object or an action category of the
// full save (each kept there as a text of its own), an item replayed from a
// journal.
TEST_F(SavedGameTest, ARefusedValueNamesTheSavedFileAndObjectItCameFrom)
{
    PAProfile* profile = playerWithAFullSave("Di");
    ASSERT_NE(profile, nullptr);
    ProfileManager* files = ProfileManager::instance();
    const std::filesystem::path saveFolder = userData->path() / kSaveFolder;
    const std::string heavy = files->heavyFileName(profile->getId(), "");
    const std::string fullSave = readFile((saveFolder / heavy).string());
    const std::string repeatedNode =
        "<action-node-entry><id>1</id><action-node><action-wait><done>0</done><duration>1</duration></action-wait>"
        "</action-node></action-node-entry>";
    const std::string brokenCategory =
        "<categoryData><![CDATA[<action-category><id>broken</id><action-category><action-element>"
        "<weak-reference>1</weak-reference><action-scheduler><running>1</running><finished>0</finished>"
        "<logic-layer>2</logic-layer><action-graph><node-indexer>9</node-indexer><nodes>" +
        repeatedNode + repeatedNode + "</nodes></action-graph></action-scheduler></action-element></action-category>"
        "</action-category>]]></categoryData>";
    struct Case {
        const char* label;
        std::string from, to;         // replaced in the full save's text
        std::string journalEntry;     // the items of a journal written after it, if any
        std::vector<std::string> line; // the parts of the line logged
    };
    const Case cases[] = {
        {"a scene's object", "<id>courtyard_background</id><position>512.000 384.000</position>",
         "<id>courtyard_background</id><position>nan 384.000</position>", "",
         {"Unreadable", "\"nan 384.000\"", "file: " + heavy + ", scene: courtyard"}},
        {"an action category", "<action-categories />", "<action-categories>" + brokenCategory + "</action-categories>",
         "", {"saved node id repeated", "file: " + heavy + ", action category: broken"}},
        {"a journal's item", "", "", "<item><id>torch</id><rotation>nan</rotation></item>",
         {"Unreadable number ignored, element: item/rotation, value: \"nan\"", "file: <journal>, item: torch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string text = fullSave;
        if (!c.from.empty()) {
            const std::size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos) << c.from;
            text.replace(at, c.from.size(), c.to);
        }
        std::ofstream(saveFolder / heavy, std::ios::trunc) << text;
        ASSERT_TRUE(files->loadHeavyData(profile, ""));
        std::vector<std::string> parts = c.line;
        if (!c.journalEntry.empty()) {
            const std::vector<std::string> written = writeJournals(profile, {c.journalEntry});
            ASSERT_EQ(written.size(), 1u);
            for (std::string& part : parts)
                if (const std::size_t at = part.find("<journal>"); at != std::string::npos)
                    part.replace(at, 9, written[0]);
        }
        takeLogLines();
        manager->requestGameLoad(false);
        EXPECT_TRUE(manager->loadGame());
        frame();
        const std::vector<std::string> lines = takeLogLines();
        const bool named = std::any_of(lines.begin(), lines.end(), [&parts](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(),
                               [&line](const std::string& part) { return line.find(part) != std::string::npos; });
        });
        EXPECT_TRUE(named) << ::testing::PrintToString(errorLines(lines));
    }
}

} // namespace
