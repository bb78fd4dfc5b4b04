// Saved forms of the adventure definitions: every game action the pool knows,
// loaded from a definition with non-default values and saved, must give the
// text kept here; the sample game's actions, rules and steps save the same
// text on every load and the same text as kept in the fixture file. A value
// the adventure loaders cannot read is logged once with its element, value
// and file, and the field keeps its default.

#include "AdventureGame.h"
#include "GameAction.h"
#include "GameActionPool.h"
#include "InstallFixture.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAManager.h"
#include "PARule.h"
#include "RuleManager.h"
#include "ScenePlatform.h"
#include "StepManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Relative paths, here and for the fixture file, so the test has to run from a directory that has
// ../data/adventure/ and fixtures/ in these places.
const char* const kSampleFolder = "../data/adventure/";
// The order matters: savedSample walks the files in this order and the fixture text is compared as
// a whole, so moving, adding or dropping a name changes the expected text too.
const char* const kSampleFiles[] = {"courtyard.xml",  "cellar.xml",     "cellar_ring.xml", "tower.xml",
                                    "hud.xml",        "game_rules.xml", "game_steps.xml",  "game_scenes.xml",
                                    "game_scenes_xq.xml"};
// Compared character for character with what savedSample returns, including the file name before
// each action and the closing "rules: " and "steps: " lines.
const char* const kExpectedSample = "fixtures/saved_sample_definitions.txt";

// The children every action shares, with values that are not the defaults.
const std::string kCommon = "<logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
                            "<inheritItemId>lamp</inheritItemId>";
// Children that choose the items an action works on, shared by the cases that accept all three.
// They cannot be reused in the expected texts, because the save order differs by class:
// playItemAnimation writes animationId between itemId and itemIdMask.
const std::string kTargets = "<itemId>lamp</itemId><itemIdMask>key_%</itemIdMask><tags>light shiny</tags>";
// Shared by setItemProperty and incItemProperty. The numbers show the saved format: rotation 90
// comes back as 90.000, x 12.5 as 12.500 and alpha 0.25 as 0.250, while frame and layer stay whole
// numbers. In setItemProperty the saved locationId lands between alpha and state, so the order
// here is not the saved one.
const std::string kProperties = "<visible>0</visible><enabled>0</enabled><locked>1</locked>"
                                "<particleEnabled>1</particleEnabled><particleVisible>0</particleVisible>"
                                "<frame>3</frame><layer>12</layer><rotation>90</rotation><x>12.5</x><y>-4</y>"
                                "<pickable>1</pickable><alpha>0.25</alpha><state>4</state><emit>1</emit>";

// One row of the table of game actions. The name selects the row for a pool class and is also the
// tag put around the definition. The definition is a std::string because several rows join
// kTargets or kProperties to children of their own; the expected text is a plain literal, written
// out in full, so that it does not depend on those shared pieces.
struct SavedCase {
    const char* name;
    std::string definition; // the element's children, after the common ones
    const char* expected;   // the saved element, printed
};

// Prints the element on a single line with nothing between the tags. The expected literals rely on
// this, savedSample relies on it to keep one action per line, and the result can be parsed again
// by loadAndSave.
std::string printed(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    // TinyXML's printer indents and breaks lines by default; both have to be emptied, or the text
    // would carry white space that the literals lack.
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.Accept(&printer);
    return printer.Str();
}

// The action loaded from the element and saved under its own name; empty
// for a name no built class has.
std::string loadAndSave(const TiXmlElement& element)
{
    // The action is borrowed from the shared pool for the length of this call: loaded, saved, then
    // handed back. Only the null path skips the release, as there is nothing to return.
    GameActionPool* pool = GameActionPool::instance();
    // loadAction takes a non-const pointer, hence the cast. The callers pass elements of documents
    // they built themselves as non-const objects, so the cast does not break the language's rules.
    GameAction* action = pool->loadAction(const_cast<TiXmlElement*>(&element));
    if (action == nullptr)
        return "";
    // The new root takes the tag of the source element, so the printed text names the same action
    // class and can go through loadAndSave a second time.
    TiXmlElement saved(element.Value());
    action->save(&saved);
    // The name has to be read from the action before it goes back to the pool. The element printed
    // below is a separate object, so the release does not touch it.
    pool->release(action->getName(), action);
    return printed(saved);
}

// Same round trip for XML held in a string. The document has no file name, so a test that expects
// a file in the log must build its own named document and use the element version.
std::string loadAndSave(const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    // Text without a root element, such as the empty string, gives an empty result instead of a
    // null dereference. The document lives until the return, and what is returned is a copy.
    return document.RootElement() != nullptr ? loadAndSave(*document.RootElement()) : "";
}

// Saved, loaded from what it saved and saved again: the second text must be
// the first.
void expectStableSave(const std::string& first, const std::string& where)
{
    // Catches a value written in a form its own loader reads differently: 12.5 is saved as 12.500,
    // and 12.500 must be saved as 12.500 again. An empty first text passes here, since empty text
    // also loads to nothing; an action that failed to load has to be caught by the comparison with
    // the expected text.
    EXPECT_EQ(loadAndSave(first), first) << where;
}

// One line among `lines` reports the child's value as unreadable, and it
// names the file (when one is given).
void expectLoggedOnce(const std::vector<std::string>& lines, const char* element, const char* value,
                      const char* file)
{
    // Counts matching lines instead of stopping at the first, so that a value reported twice fails
    // just like one not reported at all.
    int found = 0;
    for (const std::string& line : lines)
        if (line.find(std::string("element: ") + element + ", value: \"" + value + "\"") != std::string::npos) {
            ++found;
            // With a null file only the count is checked. Otherwise the name may stand anywhere in
            // the line.
            if (file != nullptr) {
                EXPECT_NE(line.find(file), std::string::npos) << line;
            }
        }
    EXPECT_EQ(found, 1) << element << " " << value;
}

// Holds what a running adventure needs. GoogleTest makes a new fixture for each test, so
// definitions put into files by one test do not reach the next. A test fills files.text first and
// then assigns the result of startAdventure to manager.
class SavedDefinitionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test that ended before startAdventure leaves manager null, and then there is nothing
        // to stop. This also runs after a failed ASSERT, and before the members below are
        // destroyed, so the platform and files still exist while the adventure stops.
        if (manager != nullptr)
            stopAdventure();
    }
    ScenePlatform platform;
    AdventureFiles files;
    // Set by the tests themselves; non-null tells TearDown that an adventure is running. The
    // pointer is not deleted here.
    PAManager* manager = nullptr;
};

// Walks the pool's class names, not the table, so that a newly built action class without a case
// fails the test.
TEST_F(SavedDefinitionTest, EveryGameActionSavesItsDefinitionUnchanged)
{
    manager = startAdventure(files);
    // The expected texts follow the order of the saving code, not of the definition: loadGame is
    // given fromMemory first but saves blockQueue first. Number formats differ by field as well:
    // msgBox turns position 120 340.5 into 120.000 340.500 but keeps entryEffectParam as 0.5.
    // Fields left out of a definition can still be saved, as with the zeros of copyItemProperty.
    const SavedCase cases[] = {
        {"msgBox",
         "<textId>TXT_note</textId><textureId>TEX_note</textureId><frameId>FRM_note</frameId>"
         "<position>120 340.5</position>"
         "<modal>1</modal><entryEffectId>EffectFadeIn</entryEffectId><leaveEffectId>EffectFadeOut</leaveEffectId>"
         "<entryEffectParam>0.5</entryEffectParam><leaveEffectParam>0.25</leaveEffectParam>"
         "<waitingClickEvent>1</waitingClickEvent><leaveEffect>1</leaveEffect>"
         "<playedLeaveEffect>EffectFadeOut</playedLeaveEffect>"
         "<textId1>TXT_yes</textId1><textId2>TXT_no</textId2><buttonControlId1>BTN_yes</buttonControlId1>"
         "<buttonControlId2>BTN_no</buttonControlId2><buttonTextId1>TXT_ok</buttonTextId1>"
         "<buttonTextId2>TXT_back</buttonTextId2>"
         "<buttonLeaveEffect1>EffectA</buttonLeaveEffect1><buttonLeaveEffect2>EffectB</buttonLeaveEffect2>",
         "<msgBox><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><textId>TXT_note</textId><textId1>TXT_yes</textId1>"
         "<textId2>TXT_no</textId2><textureId>TEX_note</textureId><frameId>FRM_note</frameId>"
         "<position>120.000 340.500</position><modal>1</modal><entryEffectId>EffectFadeIn</entryEffectId>"
         "<leaveEffectId>EffectFadeOut</leaveEffectId><entryEffectParam>0.5</entryEffectParam>"
         "<leaveEffectParam>0.25</leaveEffectParam><waitingClickEvent>1</waitingClickEvent>"
         "<leaveEffect>1</leaveEffect><buttonControlId1>BTN_yes</buttonControlId1>"
         "<buttonControlId2>BTN_no</buttonControlId2><buttonTextId1>TXT_ok</buttonTextId1>"
         "<buttonTextId2>TXT_back</buttonTextId2><buttonLeaveEffect1>EffectA</buttonLeaveEffect1>"
         "<buttonLeaveEffect2>EffectB</buttonLeaveEffect2><playedLeaveEffect>EffectFadeOut</playedLeaveEffect>"
         "</msgBox>"},
        {"setItemProperty",
         kTargets + kProperties + "<locationId>7</locationId><cursorId>CUR_hand</cursorId>"
         "<sceneTooltipTextId>TXT_tip</sceneTooltipTextId><blockPick>1</blockPick><priority>42</priority>",
         "<setItemProperty><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><itemId>lamp</itemId><itemIdMask>key_%</itemIdMask>"
         "<tags>light shiny</tags><visible>0</visible><enabled>0</enabled><locked>1</locked>"
         "<particleEnabled>1</particleEnabled><particleVisible>0</particleVisible><frame>3</frame>"
         "<layer>12</layer><rotation>90.000</rotation><x>12.500</x><y>-4.000</y><pickable>1</pickable>"
         "<alpha>0.250</alpha><locationId>7</locationId><state>4</state><emit>1</emit>"
         "<cursorId>CUR_hand</cursorId><sceneTooltipTextId>TXT_tip</sceneTooltipTextId>"
         "<blockPick>1</blockPick><priority>42</priority></setItemProperty>"},
        {"incItemProperty",
         kTargets + kProperties,
         "<incItemProperty><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><itemId>lamp</itemId><itemIdMask>key_%</itemIdMask>"
         "<tags>light shiny</tags><visible>0</visible><enabled>0</enabled><locked>1</locked>"
         "<particleEnabled>1</particleEnabled><particleVisible>0</particleVisible><frame>3</frame>"
         "<layer>12</layer><rotation>90.000</rotation><x>12.500</x><y>-4.000</y><pickable>1</pickable>"
         "<alpha>0.250</alpha><state>4</state><emit>1</emit></incItemProperty>"},
        {"playItemAnimation",
         kTargets + "<animationId>ANI_swing</animationId><stopAnimation>1</stopAnimation>",
         "<playItemAnimation><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><itemId>lamp</itemId><animationId>ANI_swing</animationId>"
         "<itemIdMask>key_%</itemIdMask><tags>light shiny</tags><stopAnimation>1</stopAnimation>"
         "</playItemAnimation>"},
        {"linkScene",
         "<sceneIdShow>cellar</sceneIdShow><sceneIdHide>hall</sceneIdHide><effectId>EffectFade</effectId>"
         "<parameters>1 2</parameters><showModal>1</showModal><blockActionQueue>1</blockActionQueue>",
         "<linkScene><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><sceneIdShow>cellar</sceneIdShow><sceneIdHide>hall</sceneIdHide>"
         "<effectId>EffectFade</effectId><parameters>1 2</parameters><showModal>1</showModal>"
         "<blockActionQueue>1</blockActionQueue></linkScene>"},
        {"addRemoveObjective",
         "<id>OBJ_one</id><textId>TXT_one</textId><objectiveListId>OBJ_journal</objectiveListId>"
         "<removeRandom>1</removeRandom><randomObjectivePosition>1</randomObjectivePosition><orderGroup>3</orderGroup>",
         "<addRemoveObjective><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><id>OBJ_one</id><textId>TXT_one</textId>"
         "<objectiveListId>OBJ_journal</objectiveListId><removeRandom>1</removeRandom>"
         "<randomObjectivePosition>1</randomObjectivePosition><orderGroup>3</orderGroup></addRemoveObjective>"},
        {"addInventoryItem",
         "<itemId>key</itemId><objectiveListId>OBJ_journal</objectiveListId><objectiveTextId>TXT_key</objectiveTextId>"
         "<objectiveSpriteId>SPR_key</objectiveSpriteId><randomObjectivePosition>1</randomObjectivePosition>"
         "<visible>0</visible>",
         "<addInventoryItem><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><itemId>key</itemId>"
         "<objectiveListId>OBJ_journal</objectiveListId><objectiveTextId>TXT_key</objectiveTextId>"
         "<objectiveSpriteId>SPR_key</objectiveSpriteId><randomObjectivePosition>1</randomObjectivePosition>"
         "<visible>0</visible></addInventoryItem>"},
        {"playEffect",
         kTargets + "<effectId>EffectPulse</effectId><parameters>2 3</parameters>"
                     "<blockActionQueue>1</blockActionQueue>",
         "<playEffect><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><itemId>lamp</itemId><itemIdMask>key_%</itemIdMask>"
         "<tags>light shiny</tags><effectId>EffectPulse</effectId><parameters>2 3</parameters>"
         "<blockActionQueue>1</blockActionQueue></playEffect>"},
        {"stopEffect",
         kTargets + "<effectId>EffectPulse</effectId><finish>1</finish>",
         "<stopEffect><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><itemId>lamp</itemId><itemIdMask>key_%</itemIdMask>"
         "<tags>light shiny</tags><effectId>EffectPulse</effectId><finish>1</finish></stopEffect>"},
        {"setRuleProperty",
         "<ruleId>gold</ruleId><enabled>0</enabled><reset>1</reset>",
         "<setRuleProperty><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><ruleId>gold</ruleId><enabled>0</enabled><reset>1</reset>"
         "</setRuleProperty>"},
        {"cursorReleaseItem",
         "",
         "<cursorReleaseItem><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId></cursorReleaseItem>"},
        {"removeInventoryItem",
         "<itemId>key</itemId>",
         "<removeInventoryItem><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><itemId>key</itemId></removeInventoryItem>"},
        {"callback",
         "<callbackId>CB_quit</callbackId><parameters>1 two 3.5</parameters>",
         "<callback><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><callbackId>CB_quit</callbackId>"
         "<parameters>1 two 3.5</parameters></callback>"},
        {"copyItemProperty",
         "<sourceItemId>lamp</sourceItemId><destinationItemId>key</destinationItemId><visible>1</visible>"
         "<locked>1</locked><x>1</x><alpha>1</alpha>",
         "<copyItemProperty><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><sourceItemId>lamp</sourceItemId>"
         "<destinationItemId>key</destinationItemId><visible>1</visible><enabled>0</enabled><locked>1</locked>"
         "<frame>0</frame><rotation>0</rotation><x>1</x><y>0</y><pickable>0</pickable><alpha>1</alpha>"
         "</copyItemProperty>"},
        {"grabItem",
         "<itemId>key</itemId>",
         "<grabItem><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><itemId>key</itemId></grabItem>"},
        {"showInventory",
         "<show>1</show>",
         "<showInventory><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><show>1</show></showInventory>"},
        {"shiftInventory",
         "<shiftNrSlots>-2</shiftNrSlots>",
         "<shiftInventory><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><shiftNrSlots>-2</shiftNrSlots></shiftInventory>"},
        {"itemTag",
         kTargets + "<tagRemove>light</tagRemove><tagAdd>dark</tagAdd><removeAllTags>1</removeAllTags>",
         "<itemTag><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><itemId>lamp</itemId><itemIdMask>key_%</itemIdMask>"
         "<tags>light shiny</tags><tagRemove>light</tagRemove><tagAdd>dark</tagAdd>"
         "<removeAllTags>1</removeAllTags></itemTag>"},
        {"addHint",
         "<hintId>HNT_key</hintId><textId>TXT_hint</textId><itemId>key</itemId><showPosition>1</showPosition>"
         "<spendHint>1</spendHint><ignoreIfAddedAgain>1</ignoreIfAddedAgain><showOnlyIfEmpty>1</showOnlyIfEmpty>"
         "<priority>9</priority>",
         "<addHint><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><hintId>HNT_key</hintId><textId>TXT_hint</textId>"
         "<itemId>key</itemId><showPosition>1</showPosition><spendHint>1</spendHint>"
         "<ignoreIfAddedAgain>1</ignoreIfAddedAgain><showOnlyIfEmpty>1</showOnlyIfEmpty><priority>9</priority>"
         "</addHint>"},
        {"removeHint",
         "<hintId>HNT_key</hintId>",
         "<removeHint><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><hintId>HNT_key</hintId></removeHint>"},
        {"showHint",
         "<hintId>HNT_key</hintId>",
         "<showHint><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><hintId>HNT_key</hintId></showHint>"},
        {"saveGame",
         "<blockQueue>1</blockQueue><saveTemplate>1</saveTemplate><toMemory>1</toMemory>",
         "<saveGame><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><blockQueue>1</blockQueue><saveTemplate>1</saveTemplate>"
         "<toMemory>1</toMemory></saveGame>"},
        {"loadGame",
         "<fromMemory>1</fromMemory><blockQueue>1</blockQueue>",
         "<loadGame><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><blockQueue>1</blockQueue><fromMemory>1</fromMemory></loadGame>"},
        {"soundPlay",
         "<groups>2</groups><soundId>SND_door</soundId><soundSetId>SET_steps</soundSetId>"
         "<soundSetIndex>2</soundSetIndex>",
         "<soundPlay><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><groups>2</groups><soundId>SND_door</soundId>"
         "<soundSetId>SET_steps</soundSetId>"
         "<soundSetIndex>2</soundSetIndex></soundPlay>"},
        {"soundSetGroupProperty",
         "<groups>1 3</groups><play>1</play><pause>1</pause><stop>1</stop><volume>0.5</volume>",
         "<soundSetGroupProperty><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><groups>1 3</groups><play>1</play><pause>1</pause><stop>1</stop>"
         "<volume>0.500</volume></soundSetGroupProperty>"},
        {"hintManager",
         "<enabled>0</enabled>",
         "<hintManager><logicLayer>3</logicLayer><running>1</running><finished>1</finished>"
         "<inheritItemId>lamp</inheritItemId><enabled>0</enabled></hintManager>"},
    };
    std::size_t built = 0;
    for (std::size_t i = 0; i < GameActionPool::kClassCount; ++i) {
        const char* name = GameActionPool::nameAt(i);
        // Asks only whether the pool can build this class. Names it cannot build give null and are
        // left out of the count; the probe goes straight back, as loadAndSave obtains its own
        // action.
        GameAction* probe = GameActionPool::instance()->acquire(name);
        if (probe == nullptr)
            continue;
        GameActionPool::instance()->release(name, probe);
        ++built;
        const SavedCase* found = nullptr;
        for (const SavedCase& c : cases)
            if (std::string(c.name) == name)
                found = &c;
        // Has to be an ASSERT, because found is dereferenced right after; an EXPECT would go on
        // with a null pointer.
        ASSERT_NE(found, nullptr) << "no case for " << name;
        // For grabItem this gives the grabItem tag around the four common children and then itemId
        // key. The common children come first, as they do in each expected text.
        const std::string xml =
            std::string("<") + name + ">" + kCommon + found->definition + "</" + name + ">";
        const std::string saved = loadAndSave(xml);
        EXPECT_EQ(saved, found->expected) << name;
        expectStableSave(saved, name);
    }
    // The loop has shown that each built class has a case; equal counts show the reverse, that no
    // case is left for a class that is not built. With the 26 cases above, dropping one class from
    // the pool would give 25 against 26.
    EXPECT_EQ(built, std::size(cases));
}

// Every game action of the sample game, in file order, one saved element a
// line, then the sample's rules and steps as the game saves them.
std::string savedSample(PAManager* manager)
{
    // Builds the text that is compared with the fixture. It needs a started adventure, because the
    // rules and steps at the end come from the manager, while the actions are read straight from
    // the sample files.
    std::string text;
    for (const char* file : kSampleFiles) {
        TiXmlDocument document((std::string(kSampleFolder) + file).c_str());
        // An EXPECT, since GoogleTest's ASSERT macros cannot be used in a function that returns a
        // value. A file that cannot be opened leaves the document without a root, and the null
        // pushed below is skipped in the loop.
        EXPECT_TRUE(document.LoadFile()) << file;
        // A stack of elements still to visit, used in place of recursion. Its pointers belong to
        // the document, which outlives it within this pass of the loop.
        std::vector<TiXmlElement*> open{document.RootElement()};
        while (!open.empty()) {
            TiXmlElement* element = open.back();
            open.pop_back();
            if (element == nullptr)
                continue;
            // Depth first in document order: children pushed last to first.
            std::vector<TiXmlElement*> children;
            for (TiXmlElement* c = element->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
                children.push_back(c);
            // The children of gameActions are the actions themselves. The walk does not go below
            // them, so an element nested inside an action is not taken for an action of its own.
            if (std::string(element->Value()) == "gameActions") {
                for (TiXmlElement* action : children) {
                    const std::string saved = loadAndSave(*action);
                    expectStableSave(saved, file);
                    // Gives lines such as "tower.xml: " followed by the saved element. An action
                    // the pool cannot build still adds its line, with nothing after the file name,
                    // so it shows up as a difference from the fixture.
                    text += std::string(file) + ": " + saved + "\n";
                }
                continue;
            }
            // For children A and B the stack receives B, then A. A is taken next, and whatever it
            // pushes lies above B, so all of A's subtree is handled before B.
            open.insert(open.end(), children.rbegin(), children.rend());
        }
    }
    // Only a container for saveState to fill. Its tag is printed along with the contents, so the
    // name x is part of the fixture text.
    TiXmlElement rules("x");
    manager->getRuleManager()->saveState(&rules);
    TiXmlElement steps("x");
    manager->getStepManager()->saveState(&steps);
    return text + "rules: " + printed(rules) + "\nsteps: " + printed(steps) + "\n";
}

// A file that cannot be opened gives an empty string and no error here. For the fixture this still
// fails the comparison, since savedSample's text contains at least the rules and steps labels.
std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(SavedDefinitionTest, TheSampleGamesDefinitionsSaveAsBefore)
{
    // Both entries must be in place before startAdventure, which loads the rules and steps from
    // them. The same two files are also read from disk by savedSample for the actions inside them.
    files.text["CFG_game_rules"] = fileText(std::string(kSampleFolder) + "game_rules.xml");
    files.text["CFG_game_steps"] = fileText(std::string(kSampleFolder) + "game_steps.xml");
    manager = startAdventure(files);
    const std::string first = savedSample(manager);
    // The second pass loads the actions again and saves the same rules and steps again. It differs
    // from the first if a load depends on what an earlier load left in an action, or if saving
    // changes the state it saves.
    EXPECT_EQ(savedSample(manager), first);
    // An intended change to a saved format or to the sample data needs the fixture file changed
    // with it.
    EXPECT_EQ(first, fileText(kExpectedSample));
}

} // namespace

// A game action's value that cannot be read is logged once, naming the
// element, the value and the file, and the field keeps its default.
TEST_F(SavedDefinitionTest, UnreadableGameActionValuesAreLoggedOnceAndKeepTheirDefaults)
{
    manager = startAdventure(files);
    // Each row has one child that cannot be read. The saved column shows the default that must
    // survive, which is not zero for all fields: logicLayer falls back to 2, volume to -1.000, and
    // enabled of setRuleProperty and hintManager to -1.
    const struct {
        const char* xml;
        const char* element; // element/child as logged
        const char* value;
        const char* saved; // the field as saved afterwards
    } cases[] = {
        {"<shiftInventory><shiftNrSlots>many</shiftNrSlots></shiftInventory>", "shiftInventory/shiftNrSlots", "many",
         "<shiftNrSlots>0</shiftNrSlots>"},
        {"<callback><logicLayer>top</logicLayer></callback>", "callback/logicLayer", "top",
         "<logicLayer>2</logicLayer>"},
        {"<addInventoryItem><visible>yes</visible></addInventoryItem>", "addInventoryItem/visible", "yes",
         "<visible>0</visible>"},
        {"<setRuleProperty><enabled>on</enabled></setRuleProperty>", "setRuleProperty/enabled", "on",
         "<enabled>-1</enabled>"},
        {"<soundSetGroupProperty><volume>loud</volume></soundSetGroupProperty>", "soundSetGroupProperty/volume",
         "loud", "<volume>-1.000</volume>"},
        {"<msgBox><position>left</position></msgBox>", "msgBox/position", "left", "<position>0.000 0.000</position>"},
        {"<addHint><priority>high</priority></addHint>", "addHint/priority", "high", "<priority>0</priority>"},
        {"<hintManager><enabled>maybe</enabled></hintManager>", "hintManager/enabled", "maybe",
         "<enabled>-1</enabled>"},
        {"<playEffect><blockActionQueue>always</blockActionQueue></playEffect>", "playEffect/blockActionQueue",
         "always", "<blockActionQueue>0</blockActionQueue>"},
    };
    for (const auto& c : cases) {
        // The name is only a label for the log. Parse reads the text from memory, and no
        // actions.xml has to exist.
        TiXmlDocument document("actions.xml");
        document.Parse(c.xml);
        // Discards what was logged so far, by startAdventure or by the previous row, so that the
        // count below covers this row alone.
        takeLogLines();
        // Uses the version that takes an element, so the action is loaded from the named document.
        // Going through the string version would lose the file name expected in the log.
        const std::string saved = loadAndSave(*document.RootElement());
        expectLoggedOnce(takeLogLines(), c.element, c.value, "actions.xml");
        // Looks for the one field inside the whole saved action, as the other fields are saved
        // around it.
        EXPECT_NE(saved.find(c.saved), std::string::npos) << saved;
    }
}

// The same for rules, steps and their game events: logged once with the
// element, the value and the file; the field keeps its default.
TEST_F(SavedDefinitionTest, UnreadableRuleStepAndEventValuesAreLoggedOnceWithTheirFile)
{
    // One rule carries four unreadable values, one of its own and one in each of three events, so
    // the test also shows that a bad value does not keep the later ones from being read and
    // reported.
    files.text["CFG_game_rules"] =
        "<rules><rule><id>r</id><enabled>yes</enabled><gameEvents>"
        "<itemState><itemId>lamp</itemId><value>five</value></itemState>"
        "<itemMouseClick><itemId>lamp</itemId><mouseButton>left</mouseButton></itemMouseClick>"
        "<itemRotation><itemId>lamp</itemId><minAngle>low</minAngle></itemRotation>"
        "</gameEvents></rule></rules>";
    // The unreadable values sit in different steps: the second has a bad id, the third a bad
    // andLogic. The first is fully readable and must add no expected line.
    files.text["CFG_game_steps"] = "<steps><step><id>1</id><andLogic>0</andLogic></step>"
                                   "<step><id>second</id><andLogic>0</andLogic></step>"
                                   "<step><id>3</id><andLogic>sometimes</andLogic></step></steps>";
    // Has to come before startAdventure, because the rules and steps are loaded, and their values
    // reported, during the start.
    takeLogLines();
    manager = startAdventure(files);
    // Taken once and kept, since all the rows below search the same set of lines.
    const std::vector<std::string> lines = takeLogLines();
    // The logged file is the key in files.text with .xml added: CFG_game_rules becomes
    // CFG_game_rules.xml.
    const struct {
        const char* element;
        const char* value;
        const char* file;
    } expected[] = {{"rule/enabled", "yes", "CFG_game_rules.xml"},
                    {"itemState/value", "five", "CFG_game_rules.xml"},
                    {"itemMouseClick/mouseButton", "left", "CFG_game_rules.xml"},
                    {"itemRotation/minAngle", "low", "CFG_game_rules.xml"},
                    {"step/id", "second", "CFG_game_steps.xml"},
                    {"step/andLogic", "sometimes", "CFG_game_steps.xml"}};
    for (const auto& e : expected) {
        expectLoggedOnce(lines, e.element, e.value, e.file);
    }
    // Finding the rule under its id shows that it was loaded in spite of the bad values. The word
    // yes does not count as true, so the flag stays at its default, false.
    EXPECT_FALSE(manager->getRuleManager()->findRule("r")->mEnabled);
}

// Saved states and the objective lists' definitions: an unreadable value is
// logged once with its element, value and file, and the rest still loads.
TEST_F(SavedDefinitionTest, UnreadableSavedStateAndObjectiveListValuesAreLoggedOnce)
{
    // The list is placed in the scene's objects, so its two bad values are reported while
    // startAdventure loads the hall, before any saved state is involved.
    files.text["SCN_hall"] = std::string("<scene><objects>") + boxObject("lamp", 100, 100) +
                             "<pa-objective-list><id>goals</id><line-spacing>wide</line-spacing>"
                             "<auto-id>next</auto-id></pa-objective-list></objects></scene>";
    takeLogLines();
    manager = startAdventure(files);
    std::vector<std::string> lines = takeLogLines();

    // A label for the log again; the state below is parsed from memory. The document must stay
    // alive during both loadState calls, which work on its elements.
    TiXmlDocument saved("save.xml");
    // Mixes readable and unreadable values on purpose: enabled, hintId, id and visible are good,
    // while the recharge time, the priority and nr are not. The checks at the end rely on the good
    // ones of the hint manager.
    saved.Parse("<save><hintManager><enabled>0</enabled><remainingRechargeTime>soon</remainingRechargeTime>"
                "<hints><hint><hintId>h</hintId><priority>top</priority></hint></hints></hintManager>"
                "<inventory><items><item><id>key</id><nr>two</nr><visible>1</visible></item></items></inventory>"
                "</save>");
    PAHintManager* hints = manager->getHintManager();
    hints->loadState(saved.RootElement()->FirstChildElement("hintManager"));
    manager->getInventory()->loadState(saved.RootElement()->FirstChildElement("inventory"));
    const std::vector<std::string> more = takeLogLines();
    // Joins the lines from the start and from the two loadState calls, so one table can check
    // both, and a value reported in both phases would count twice and fail.
    lines.insert(lines.end(), more.begin(), more.end());

    const struct {
        const char* element;
        const char* value;
        const char* file; // null: the engine's scene loader does not name its documents
    } expected[] = {{"pa-objective-list/line-spacing", "wide", nullptr},
                    {"pa-objective-list/auto-id", "next", nullptr},
                    {"hintManager/remainingRechargeTime", "soon", "save.xml"},
                    {"hint/priority", "top", "save.xml"},
                    {"item/nr", "two", "save.xml"}};
    for (const auto& e : expected) {
        expectLoggedOnce(lines, e.element, e.value, e.file);
    }
    // The readable 0 was applied although the recharge time beside it could not be read.
    EXPECT_FALSE(hints->isEnabled());
    // The hint is kept under its id even though its priority was unreadable: a bad field does not
    // discard the entry that holds it.
    EXPECT_EQ(hints->getHints().count("h"), 1u);
}
