// Saving running effects ("action-categories") and logic layers mid-run and
// loading them into fresh managers; malformed saved graphs.
#include "ActionTestSupport.h"

#include "ActionCategory.h"
#include "ActionScheduler.h"
#include "ActionStateXml.h"
#include "ActionWaitForEffect.h"
#include "ActionWaitForThread.h"

#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qor;
using namespace actiontest;

// Stream printing leaves out the indentation and line breaks TinyXML would otherwise add, so two
// states print alike when their elements and text agree, and a long prefix can be matched as one
// literal string.
std::string printed(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.CStr();
}

// The two sections as the saved game holds them, through text.
std::string saveGame()
{
    // LinkEndChild hands each new element to root, which owns and frees it, so neither is deleted
    // here. The names they are made with do not last: saveState gives each element its own name,
    // which is why loadGameFresh can look for "logic-layers" and "action-categories".
    TiXmlElement root("saveGame");
    auto* categories = new TiXmlElement("");
    root.LinkEndChild(categories);
    ActionManager::instance()->saveState(categories);
    auto* layers = new TiXmlElement("");
    root.LinkEndChild(layers);
    LogicLayerManager::instance()->saveState(layers);
    return printed(root);
}

// Loads into managers and a factory made anew, as a game's load does.
void loadGameFresh(const std::string& text)
{
    // All three singletons go before the parse, so a graph, node or manager pointer taken before
    // this call must not be used after it. EffectRegistry, CallbackManager and Random are left
    // standing here. The random sequence therefore goes on from where it was, and runScenario
    // relies on that when a wait not yet drawn is restored.
    ActionManager::destroyInstance();
    LogicLayerManager::destroyInstance();
    ActionFactory::destroyInstance();
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but
    // carries on with whatever was loaded so far.
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    const TiXmlElement* root = doc.RootElement();
    ASSERT_TRUE(LogicLayerManager::instance()->loadState(root->FirstChildElement("logic-layers")));
    ASSERT_TRUE(ActionManager::instance()->loadState(root->FirstChildElement("action-categories")));
}

// Removing the run's category first makes a second play replace the first instead of adding
// another graph under the same name. The waits add up to at most 1.7 + 0.9 + 0.25 = 2.85 seconds,
// which fits into the 16 passes of 0.25 (4 seconds) of runScenario, so R3 is reached whatever is
// drawn.
qor::ActionGraph* buildRandom(const char* runName, EffectRegistry::Arguments*)
{
    ActionManager::instance()->removeCategory(runName);
    GraphBuilder b;
    b.chain({b.randomWait(0.3f, 1.7f), b.trace("R1"), b.randomWait(0.2f, 0.9f), b.trace("R2"), b.wait(0.25f),
             b.trace("R3")});
    return b.graph;
}

// Several effects at once: plain, random, paused (resumed later), gated by a
// layer (enabled later), and a wait on another effect.
Trace runScenario(int savePass)
{
    // Trace, pass counter and clock are globals that outlive the managers, and the seed fixes what
    // the random waits draw. All four have to be set back, because trace entries are compared by
    // name, pass and time between runs.
    gTrace.clear();
    gPass = 0;
    gClock = 0.0f;
    Random::instance()->seed(99);
    EffectRegistry& effects = *EffectRegistry::instance();
    effects.registerEffect("Random", &buildRandom);
    effects.playEffect1("Sequence", "x", (void*)"x");
    effects.playEffect1("Random", "", nullptr);
    effects.playEffect1("Sequence", "q", (void*)"q");
    // Paused before its first pass, Sequenceq does nothing until pass 10 and then needs four
    // passes, 10 to 13. Sequenceg gets its layer at pass 8 and is through at pass 11. Both
    // therefore end before the scenario does.
    ActionManager::instance()->pauseCategory("Sequenceq");
    LogicLayerManager::instance()->setLayerEnabled(6, false);
    effects.playEffect2("Sequence", "g", (void*)"g", nullptr, 6);
    {
        GraphBuilder b;
        // The watcher runs under a category of its own, so it is not part of what it waits for. It
        // refers to the other effect by name, which lets a restored watcher find the restored
        // category.
        auto* wait = ActionFactory::instance()->create<ActionWaitForEffect>();
        wait->setup("Random");
        b.chain({b.add(wait), b.trace("random over")});
        ActionManager::instance()->schedule(b.graph, "watch")->setRunning(true);
    }
    // Passes count from 1, so a savePass of 0 matches none and gives the uninterrupted run. Layer
    // and pause change before the step and so count for that same pass. The save and load come
    // after the step, so the next pass already runs on the new managers.
    for (int pass = 1; pass <= 16; ++pass) {
        if (pass == 8)
            LogicLayerManager::instance()->setLayerEnabled(6, true);
        if (pass == 10)
            ActionManager::instance()->resumeCategory("Sequenceq");
        step(1, 0.25f);
        if (pass == savePass)
            loadGameFresh(saveGame());
    }
    return gTrace;
}

// The uninterrupted run is the measure, and each later run is interrupted once at another stage.
// After pass 1 the first random wait is still going, since it lasts at least 0.3 and only 0.25 has
// passed. After passes 1, 2, 3 and 5 layer 6 is still off. After pass 9 it is on, with Sequenceg
// two passes in and Sequenceq still paused.
TEST_F(ActionFixture, LoadingASaveMadeMidRunContinuesWithTheSameTrace)
{
    const Trace uninterrupted = runScenario(0);
    // Five entries for each Sequence, three from Random and one from the watcher make 15 + 3 + 1 =
    // 19. The check protects the comparisons below, which would also hold between two traces that
    // were cut short in the same way.
    ASSERT_EQ(uninterrupted.size(), 19u); // three Sequence plays, three R, the watcher
    for (int savePass : {1, 2, 3, 5, 9}) {
        ActionManager::destroyInstance();
        LogicLayerManager::destroyInstance();
        const Trace restored = runScenario(savePass);
        EXPECT_EQ(restored, uninterrupted) << "saved after pass " << savePass;
    }
}

// The effect is caught between its first and second entry, so the save has to carry both the
// quarter second already used and the pause. The load does not clear gTrace, so its size alone
// tells whether the restored effect has moved.
TEST_F(ActionFixture, SaveShapeAndPausedState)
{
    EffectRegistry::instance()->playEffect1("Sequence", "p", nullptr);
    step(1, 0.25f);
    ActionManager::instance()->pauseCategory("Sequencep");
    TiXmlElement categories("x");
    ActionManager::instance()->saveState(&categories);
    EXPECT_STREQ(categories.Value(), "action-categories");
    const TiXmlElement* data = categories.FirstChildElement("categoryData");
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->FirstChild(), nullptr);
    ASSERT_NE(data->FirstChild()->ToText(), nullptr);
    // Each category is a complete XML text of its own inside one CDATA node. A damaged one can
    // therefore be refused by itself, as the malformed cases further down show, while the rest of
    // the save stays readable.
    EXPECT_TRUE(data->FirstChild()->ToText()->CDATA());
    const std::string text = data->FirstChild()->Value();
    // rfind with position 0 can match only at the very start, so this is a starts-with test. The
    // pause shows up as running 0 in the scheduler, and logic layer 2 is what a play gets when it
    // names none.
    EXPECT_EQ(text.rfind("<action-category><id>Sequencep</id><action-category><action-element>"
                         "<weak-reference>1</weak-reference><action-scheduler><running>0</running>"
                         "<finished>0</finished><logic-layer>2</logic-layer><action-graph>",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << "printed compactly";

    loadGameFresh(saveGame());
    // Four passes would take an unpaused Sequence to its end, so a trace still holding only A
    // proves the pause survived. After the resume one pass is enough: 0.25 used before the save
    // plus 0.25 now makes the 0.5 at which B is due.
    step(4, 0.25f);
    EXPECT_EQ(gTrace.size(), 1u) << "still paused after the load";
    ActionManager::instance()->resumeCategory("Sequencep");
    step(1, 0.25f);
    EXPECT_EQ(gTrace.back().name, "B");
}

TEST_F(ActionFixture, GraphStateRoundTripsAndBuildersCanGoOn)
{
    // Ids are given out from 1, as 0 is the root: w is 1, x is 2, y is 3 and the indexer stands at
    // 4. After 0.5 both waits are running and x has not started, so the active ids are 1 and 3.
    // The times survive the three decimals they are saved with, so exact comparison works.
    GraphBuilder b;
    const std::uint32_t w = b.wait(1.0f);
    const std::uint32_t x = b.trace("x");
    const std::uint32_t y = b.wait(2.0f);
    b.root(w).root(y).link(w, x);
    b.graph->setDeleteFinishedNodes(false);
    b.graph->update(0.5f, false);
    TiXmlElement saved("x");
    b.graph->saveState(&saved);

    ActionGraph restored;
    ASSERT_TRUE(restored.loadState(&saved));
    TiXmlElement again("x");
    restored.saveState(&again);
    EXPECT_EQ(printed(again), printed(saved));
    EXPECT_EQ(restored.getNodeIndexer(), 4u);
    std::vector<std::uint32_t> active;
    restored.getActiveIds(active);
    EXPECT_EQ(active, (std::vector<std::uint32_t>{w, y}));
    EXPECT_EQ(restored.findNode(w)->getElapsedTime(), 0.5f);
    EXPECT_EQ(restored.getRootId(), 0u);
    EXPECT_NE(restored.getRoot(), nullptr) << "kept: the graph does not delete finished nodes";

    // The indexer travels with the state, so a node added after the load gets id 4 and cannot
    // collide with a restored one. The update takes w from 0.5 to its end at 1.0, which starts x
    // and gives the single trace entry; b.graph is not run again and adds none.
    auto* extra = ActionFactory::instance()->create<ActionWait>();
    extra->setup(0.25f);
    EXPECT_EQ(restored.addNextNode(extra), 4u);
    EXPECT_TRUE(restored.connect(x, 4));
    restored.update(0.5f, false);
    EXPECT_EQ(gTrace.size(), 1u);
    // This graph was never handed to the manager's schedule, so it still belongs to the test,
    // which has to delete it.
    delete b.graph;
}

TEST_F(ActionFixture, RandomAndThreadWaitsAreSavedInTheirRestoredForms)
{
    ActionFactory& factory = *ActionFactory::instance();
    ActionWaitRandom* random = factory.create<ActionWaitRandom>();
    // Equal limits fix the draw at 1.0. Once started, the length is known and the node saves
    // itself as a plain wait. After 0.25 there is 0.75 left, which is what the restored node
    // reports as used when it is offered a whole second.
    random->setup(1.0f, 1.0f);
    random->start();
    random->update(0.25f, false);
    TiXmlElement savedRandom("x");
    random->saveState(&savedRandom);
    EXPECT_STREQ(savedRandom.Value(), "action-wait");
    ActionNode* restored = factory.createByName(savedRandom.Value());
    ASSERT_TRUE(restored->loadState(&savedRandom));
    EXPECT_EQ(restored->update(1.0f, false), 0.75f) << "the same time left";
    ActionWaitRandom* unstarted = factory.create<ActionWaitRandom>();
    unstarted->setup(0.5f, 2.0f);
    TiXmlElement savedUnstarted("x");
    unstarted->saveState(&savedUnstarted);
    EXPECT_STREQ(savedUnstarted.Value(), "action-wait-random") << "not drawn yet: it must still draw";
    factory.release(unstarted);

    // A thread wait is written under an element name that differs from its class name, so a search
    // through a save has to use the name checked here. Id and limit are stored as text, the limit
    // with three decimals.
    ActionWaitForThread* thread = factory.create<ActionWaitForThread>();
    thread->setup(3, 2.0f);
    TiXmlElement savedThread("x");
    thread->saveState(&savedThread);
    EXPECT_STREQ(savedThread.Value(), "action-wait-for-sound");
    EXPECT_STREQ(readStateText(&savedThread, "thread-id"), "3");
    EXPECT_STREQ(readStateText(&savedThread, "max-wait-time"), "2.000");
    factory.release(random);
    factory.release(restored);
    factory.release(thread);
}

// A run that belongs to the moment is never written, and one an older save
// holds is not brought back, also by the manager a load makes anew; the
// others travel as before.
TEST_F(ActionFixture, RunsKeptOutOfSavesAreNeitherWrittenNorRestored)
{
    // The older text is made before the name is listed, so it holds both runs. The later save
    // shows that listing a run leaves the run itself alone and filters it out by name while its
    // neighbour is still written.
    EffectRegistry::instance()->playEffect1("Sequence", "kept", nullptr);
    EffectRegistry::instance()->playEffect1("Sequence", "moment", nullptr);
    step(1, 0.25f);
    const std::string older = saveGame();
    ASSERT_NE(older.find("Sequencemoment"), std::string::npos);
    ActionManager::instance()->keepOutOfSaves("Sequencemoment");
    const std::string saved = saveGame();
    EXPECT_EQ(saved.find("Sequencemoment"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Sequencekept"), std::string::npos) << saved;

    // The load destroys the manager on which keepOutOfSaves was called, so the listed name has to
    // outlive that instance. Playing the effect again afterwards shows that the list blocks only
    // saving and restoring, not playing, and that it still applies to new runs of that name.
    loadGameFresh(older);
    EXPECT_TRUE(ActionManager::instance()->hasCategory("Sequencekept"));
    EXPECT_FALSE(ActionManager::instance()->hasCategory("Sequencemoment"));
    EXPECT_EQ(ActionManager::instance()->getCategoryCount(), 1u);
    EffectRegistry::instance()->playEffect1("Sequence", "moment", nullptr);
    step(1, 0.25f);
    EXPECT_EQ(saveGame().find("Sequencemoment"), std::string::npos) << "written by the manager the load made";
}

TEST_F(ActionFixture, LoadingReplacesEveryCategoryAndReturnsItsNodes)
{
    // Neither run is updated before the load, so the five callback nodes of each are still in use.
    // Dropping both categories must return 2 x 5 = 10 nodes to the pool; a smaller rise would mean
    // that some were lost.
    EffectRegistry::instance()->playEffect1("Sequence", "1", nullptr);
    EffectRegistry::instance()->playEffect1("Sequence", "2", nullptr);
    const std::size_t freeBefore = ActionCallback::sPool().freeCount();
    TiXmlElement empty("action-categories");
    ASSERT_TRUE(ActionManager::instance()->loadState(&empty));
    EXPECT_EQ(ActionManager::instance()->getCategoryCount(), 0u);
    EXPECT_EQ(ActionCallback::sPool().freeCount(), freeBefore + 10);
}

// ---- malformed saves ------------------------------------------------------

const char* const kGoodCategory =
    "<action-category><id>good</id><action-category><action-element><weak-reference>1</weak-reference>"
    "<action-scheduler><running>1</running><finished>0</finished><logic-layer>2</logic-layer><action-graph>"
    "<node-indexer>3</node-indexer><delete-finished-nodes>1</delete-finished-nodes><active-node>1</active-node>"
    "<nodes><action-node-entry><id>1</id><action-node><action-wait><done>0</done><duration>0.125</duration>"
    "</action-wait></action-node><child>2</child></action-node-entry>"
    "<action-node-entry><id>2</id><action-node><action-callback><callbackId>trace</callbackId>"
    "<parameters>good</parameters></action-callback></action-node><parent>1</parent></action-node-entry>"
    "</nodes></action-graph></action-scheduler></action-element></action-category></action-category>";

// A category "bad" whose graph holds the given entries and extra elements.
std::string badCategory(const std::string& entries, const std::string& extra = "<active-node>1</active-node>",
                        const char* deleteFinished = "1")
{
    // The ids used by the cases stay below the indexer of 9, while 42 and 77 name nodes that do
    // not exist. No root is listed unless extra adds one, so the graph goes on from its active
    // nodes like one saved mid-run. Both arguments are pasted in unescaped and must be well-formed
    // XML.
    return "<action-category><id>bad</id><action-category><action-element><weak-reference>1</weak-reference>"
           "<action-scheduler><running>1</running><finished>0</finished><logic-layer>2</logic-layer><action-graph>"
           "<node-indexer>9</node-indexer><delete-finished-nodes>"
        + std::string(deleteFinished) + "</delete-finished-nodes>" + extra + "<nodes>" + entries + "</nodes></action-graph></action-scheduler></action-element></action-category>"
        + "</action-category>";
}

std::string waitEntry(int id, const std::string& links)
{
    // With no elapsed time given, the wait begins at zero. Its 0.125 is half a test pass, so it
    // ends in the first pass and leaves 0.125 for what follows. The links go in as raw elements,
    // so a case can let the child and parent lists of two nodes disagree.
    return "<action-node-entry><id>" + std::to_string(id)
        + "</id><action-node><action-wait><done>0</done><duration>0.125</duration></action-wait></action-node>"
        + links + "</action-node-entry>";
}

std::string traceEntry(int id, const char* name, const std::string& links)
{
    return "<action-node-entry><id>" + std::to_string(id)
        + "</id><action-node><action-callback><callbackId>trace</callbackId><parameters>" + name
        + "</parameters></action-callback></action-node>" + links + "</action-node-entry>";
}

std::string categoryData(const std::string& text)
{
    // CDATA hides the inner text from the outer parser, so even a category cut off in the middle
    // leaves the outer document well formed. The text must not contain the sequence that closes a
    // CDATA section.
    return "<categoryData><![CDATA[" + text + "]]></categoryData>";
}

// Each case loads one good category followed by one damaged piece and asks that good still runs,
// that the problem is logged, and that whatever remains of bad plays and ends. badLoaded separates
// damage that costs the whole category, such as unreadable text or a lost id, from damage inside
// it, which costs only the node, link or mark concerned.
TEST_F(ActionFixture, MalformedSavedCategoriesAreSkippedNeverCrash)
{
    struct Case {
        const char* label;
        std::string data;            // the bad "categoryData" elements
        bool badLoaded;              // "bad" is a category after the load
        std::vector<std::string> trace; // after two passes, "good" excluded
        const char* logText;
    };
    const std::string ok = traceEntry(2, "bad-ok", "<parent>1</parent>");
    // Two cases look alike but end differently. An unknown action element loses node 2, so node 3
    // behind it is never reached and the trace stays empty. An unregistered callback keeps node 2,
    // which calls nothing and ends, so node 3 plays and "bad-after" appears. In the self-link case
    // only the link from 1 to itself is lost; 1 to 2 stands, so "bad-ok" plays.
    const Case cases[] = {
        {"text that does not parse", categoryData("<action-category><id>bad</id><action-cat"), false, {},
         "does not parse"},
        {"no id", categoryData("<action-category><action-category/></action-category>"), false, {},
         "without an action-category id"},
        {"another top element", categoryData("<category><id>bad</id></category>"), false, {},
         "without an action-category id"},
        {"empty data", "<categoryData></categoryData>", false, {}, "empty categoryData"},
        {"repeated name", categoryData(kGoodCategory), false, {}, "category repeated"},
        {"unknown action element",
         categoryData(badCategory(waitEntry(1, "<child>2</child>")
                                  + "<action-node-entry><id>2</id><action-node><action-frobnicate/></action-node>"
                                    "<parent>1</parent><child>3</child></action-node-entry>"
                                  + traceEntry(3, "bad-after", "<parent>2</parent>"))),
         true, {}, "unknown action element"},
        {"link to a missing node", categoryData(badCategory(waitEntry(1, "<child>2</child><child>77</child>") + ok)),
         true, {"bad-ok"}, "link to a missing node"},
        {"active node missing", categoryData(badCategory(waitEntry(1, "<child>2</child>") + ok,
                                                         "<active-node>1</active-node><active-node>42</active-node>")),
         true, {"bad-ok"}, "active node missing"},
        {"self link", categoryData(badCategory(waitEntry(1, "<child>1</child><child>2</child>") + ok)), true,
         {"bad-ok"}, "its own child"},
        {"cycle", categoryData(badCategory(waitEntry(1, "<child>2</child><parent>2</parent>") + ok)), true,
         {"bad-ok"}, "close a cycle"},
        // Nodes 1 and 2 in a cycle, 3 linked to 1: the search from 1 for 3
        // goes round the cycle.
        {"cycle beside a later link",
         categoryData(badCategory(waitEntry(1, "<child>2</child><parent>2</parent>")
                                  + waitEntry(2, "<child>1</child><parent>1</parent>")
                                  + waitEntry(3, "<child>1</child>"),
                                  "<active-node>3</active-node>")),
         true, {}, "close a cycle"},
        {"node without id",
         categoryData(badCategory(waitEntry(1, "<child>2</child>") + ok
                                  + "<action-node-entry><action-node><action-wait/></action-node></action-node-entry>")),
         true, {"bad-ok"}, "without an id"},
        {"node without action", categoryData(badCategory(waitEntry(1, "<child>2</child>") + ok
                                                         + "<action-node-entry><id>5</id></action-node-entry>")),
         true, {"bad-ok"}, "without an action"},
        {"root missing", categoryData(badCategory(waitEntry(1, "<child>2</child>") + ok,
                                                  "<root>0</root><active-node>1</active-node>")),
         true, {"bad-ok"}, "saved root missing"},
        {"scheduler without graph",
         categoryData("<action-category><id>bad</id><action-category><action-element><action-scheduler>"
                      "<running>1</running></action-scheduler></action-element></action-category></action-category>"),
         true, {}, "scheduler without a graph"},
        {"callback not registered",
         categoryData(badCategory(
             waitEntry(1, "<child>2</child>")
             + "<action-node-entry><id>2</id><action-node><action-callback><callbackId>formatDisk</callbackId>"
               "<parameters>C:</parameters></action-callback></action-node><parent>1</parent><child>3</child>"
               "</action-node-entry>"
             + traceEntry(3, "bad-after", "<parent>2</parent>"))),
         true, {"bad-after"}, "saved callback is not registered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new manager keeps the categories of the last case out of this one. The log buffer is
        // cleared too, as logged would otherwise be satisfied by a line from an earlier case.
        ActionManager::destroyInstance();
        LogManager::instance()->getBufferAppender()->clear();
        gTrace.clear();
        // The good category stands first, so in the repeated-name case it is the second copy that
        // has to give way.
        const std::string text = "<action-categories>" + categoryData(kGoodCategory) + c.data + "</action-categories>";
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
        ASSERT_TRUE(ActionManager::instance()->loadState(doc.RootElement()));
        EXPECT_TRUE(ActionManager::instance()->hasCategory("good"));
        EXPECT_EQ(ActionManager::instance()->hasCategory("bad"), c.badLoaded);
        EXPECT_TRUE(logged(c.logText));
        step(2, 0.25f);
        std::vector<std::string> names;
        bool sawGood = false;
        for (const TraceEntry& e : gTrace) {
            if (e.name == "good")
                sawGood = true;
            else
                names.push_back(e.name);
        }
        EXPECT_TRUE(sawGood);
        EXPECT_EQ(names, c.trace);
        // Damage must not leave a category behind for good. After 25 more seconds of game time
        // both must be gone, including one whose graph lost nodes or whose scheduler has no graph
        // at all.
        step(100, 0.25f);
        EXPECT_EQ(ActionManager::instance()->getCategoryCount(), 0u);
    }
}

// A saved graph whose cycle leaves out the parent of a later link (nodes 1
// and 2 in a cycle, node 3 linked to 1) loads: where cycles may stand (the
// graph keeps its finished nodes) the cycle is kept; where they may not, the
// link closing it is refused with a line.
TEST_F(ActionFixture, ASavedCycleBesideALaterLinkLoads)
{
    // The links are 1 to 2, 2 to 1 and 3 to 1, with only node 3 active. With the flag at 0 all
    // three stand. With 1, the link from 2 to 1 is dropped as the one closing the cycle, while 3
    // to 1 stays. The three nodes themselves load either way.
    for (const char* deleteFinished : {"0", "1"}) {
        SCOPED_TRACE(std::string("delete-finished-nodes ") + deleteFinished);
        LogManager::instance()->getBufferAppender()->clear();
        const std::string text = "<action-graph><node-indexer>4</node-indexer><delete-finished-nodes>" +
                                 std::string(deleteFinished) + "</delete-finished-nodes><active-node>3</active-node>"
                                 "<nodes>" + waitEntry(1, "<child>2</child><parent>2</parent><parent>3</parent>") +
                                 waitEntry(2, "<child>1</child><parent>1</parent>") +
                                 waitEntry(3, "<child>1</child>") + "</nodes></action-graph>";
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
        ActionGraph graph;
        ASSERT_TRUE(graph.loadState(doc.RootElement()));
        EXPECT_EQ(graph.getNodeCount(), 3u);
        const bool keepsCycles = std::string(deleteFinished) == "0";
        EXPECT_EQ(graph.hasCycle(), keepsCycles);
        EXPECT_EQ(logged("close a cycle"), !keepsCycles);
        EXPECT_EQ(graph.findEntry(3)->children.count(1), 1u);
        EXPECT_EQ(graph.findEntry(2)->children.count(1), keepsCycles ? 1u : 0u);
    }
}

} // namespace
