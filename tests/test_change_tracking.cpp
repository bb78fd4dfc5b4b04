// The engine's change records between two journals: which top-level objects
// changed, which objects left which scene, what the journal's object
// sections hold and how a journal that was not written gives its records
// back. Scenes of frames (a chest with a lid and a lock, a lamp in the hall,
// a namesake lamp and a candle in the cellar, an empty attic) against the
// recording platform.

#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "GUI/InputBox.h"
#include "GUI/LinearProgressBar.h"
#include "GUI/SliderBar.h"
#include "ParticleEmitter.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "Text.h"
#include "VideoObject.h"
#include "Viewport.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::gui;

namespace {

// The chest's children sit on different layers, the lid on 0 and the lock on 1, so dropping the
// chest's layer 0 destroys the lid and leaves the lock. The lamp is a second top-level object,
// which lets cases tell its record from the chest's.
const char* kHall = R"(<scene><objects>
  <frame><id>chest</id><position>100 100</position><size>200 100</size>
    <children>
      <frame><id>lid</id><position>110 90</position><size>50 10</size><layer>0</layer></frame>
      <frame><id>lock</id><position>150 120</position><size>20 20</size><layer>1</layer></frame>
    </children>
  </frame>
  <frame><id>lamp</id><position>400 100</position><size>20 40</size></frame>
</objects></scene>)";
// This lamp shares its id with the hall's, so a lookup or a removal entry matched by id alone
// would pick the wrong object. The candle's id is unique among the scenes.
const char* kCellar = R"(<scene><objects>
  <frame><id>lamp</id><position>40 40</position><size>20 40</size></frame>
  <frame><id>candle</id><position>80 40</position><size>10 20</size></frame>
</objects></scene>)";
// A scene with nothing in it, used as a destination that neither lamp came from.
const char* kAttic = "<scene><objects /></scene>";

// Reduces the records to their ids, so a case can state what it expects without the pointers that
// each SetUp creates anew.
std::set<std::string> keys(const SavingManager::ChangedRecords& records)
{
    std::set<std::string> result;
    for (const auto& record : records)
        result.insert(record.first);
    return result;
}

// Both managers are singletons that outlive a test, so SetUp and TearDown have to clear the
// records and the scenes themselves. The cases act on scene objects through the pointers kept
// here, then read the saving manager's lists or have writeJournal turn them into XML. SetUp and
// TearDown are also called by hand between the rows of the first test, so each pair must leave
// nothing behind for the next.
class ChangeTrackingTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The scenes are built from "frame" elements, so the type is registered before the first
        // load.
        Frame::registerSceneObjectType();
        manager = SceneManager::instance();
        saving = SavingManager::instance();
        hall = load(kHall, "hall", 0);
        cellar = load(kCellar, "cellar", 1);
        attic = load(kAttic, "attic", 2);
        // Stops before the lookups below would go through a null scene.
        ASSERT_TRUE(hall != nullptr && cellar != nullptr && attic != nullptr);
        // Kept as a Frame because cases call its container methods, such as removeLayerLater and
        // removeChildLater. The lid and the lock are looked up through the hall, since a scene's
        // search also reaches the children of its objects.
        chest = dynamic_cast<Frame*>(hall->findObject("chest"));
        lid = hall->findObject("lid");
        lock = hall->findObject("lock");
        hallLamp = hall->findObject("lamp");
        cellarLamp = cellar->findObject("lamp");
        candle = cellar->findObject("candle");
        ASSERT_TRUE(chest != nullptr && lid != nullptr && lock != nullptr && hallLamp != nullptr &&
                    cellarLamp != nullptr && candle != nullptr);
        // The namesake cases mean nothing unless each scene returned its own lamp.
        ASSERT_NE(hallLamp, cellarLamp);
        // Loading is no change to journal.
        saving->clearChangedObjects();
        saving->clearRemovedObjects();
        // Saving is enabled last, so a case starts with recording on and both lists empty.
        saving->setSavingEnabled(true);
    }
    // Recording is switched off before the scenes are deleted, so taking the objects apart cannot
    // add records that would leak into the next test.
    void TearDown() override
    {
        saving->setSavingEnabled(false);
        saving->clearChangedObjects();
        saving->clearRemovedObjects();
        // Objects a case took out of every scene are the test's to delete.
        std::vector<GraphicObject*> orphans;
        // This has to run before deleteAllScenes: an object still in a scene is deleted with it,
        // and asking for its scene afterwards would read freed memory. The null check covers a
        // SetUp that stopped before it found the objects.
        for (GraphicObject* object : {hallLamp, cellarLamp, candle})
            if (object != nullptr && object->getScene() == nullptr)
                orphans.push_back(object);
        manager->deleteAllScenes();
        for (GraphicObject* object : orphans)
            delete object;
        // Leaves no dangling pointer for a later TearDown to examine if the next SetUp stops
        // early.
        hallLamp = cellarLamp = candle = nullptr;
    }

    // Returns null when the scene cannot be created, which SetUp checks. The XML gives the scene
    // no id, so it is set here; it becomes the second word of a removal entry, as in "lamp hall".
    // The parsed document ends with this call.
    Scene* load(const char* xml, const char* id, std::uint32_t layer)
    {
        TiXmlDocument doc;
        doc.Parse(xml);
        Scene* scene = manager->createScene(doc.RootElement(), layer);
        if (scene != nullptr)
            scene->setId(id);
        return scene;
    }

    // The journal as the pass builds it: both sections under "saveGame".
    std::unique_ptr<TiXmlElement> writeJournal()
    {
        // The returned root owns both sections through LinkEndChild, so the raw pointers need no
        // delete. Writing also empties the manager's lists: a second call with no change in
        // between gives two empty sections.
        auto root = std::make_unique<TiXmlElement>("saveGame");
        auto* objects = new TiXmlElement("");
        root->LinkEndChild(objects);
        saving->writeChangedObjects(objects);
        auto* removed = new TiXmlElement("");
        root->LinkEndChild(removed);
        saving->writeRemovedObjects(removed);
        return root;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it is there for
    // the whole life of the scenes.
    ScenePlatform platform;
    SceneManager* manager = nullptr;
    SavingManager* saving = nullptr;
    Scene* hall = nullptr;
    Scene* cellar = nullptr;
    Scene* attic = nullptr;
    Frame* chest = nullptr;
    GraphicObject* lid = nullptr;
    GraphicObject* lock = nullptr;
    GraphicObject* hallLamp = nullptr;
    GraphicObject* cellarLamp = nullptr;
    GraphicObject* candle = nullptr;
};

TEST_F(ChangeTrackingTest, RecordsFollowTheTopLevelObjectAndTheSceneLeft)
{
    using Fixture = ChangeTrackingTest;
    // The changed ids are a set because their order does not matter. The removals are a vector, so
    // their order and any duplicate count in the comparison.
    struct Case {
        const char* name;
        // The action receives the fixture instead of capturing objects: the table is built once,
        // while the fixture's pointers are replaced before each row runs.
        std::function<void(Fixture&)> act;
        std::set<std::string> changed;
        std::vector<std::string> removed;
    };
    const Case cases[] = {
        {"a child moved inside a container records its top-level object",
         [](Fixture& f) { f.lid->setPosition(120.0f, 95.0f); }, {"chest"}, {}},
        {"two children of one object give one record",
         [](Fixture& f) {
             // Both setters lead up to the chest, and records are keyed by id, so the second
             // change finds the chest already listed.
             f.lid->setX(1.0f);
             f.lock->setVisible(false);
         },
         {"chest"}, {}},
        {"removed then added back before a pass lists no removal",
         [](Fixture& f) {
             // Removing lists "lamp hall" and adding takes it back. The change record stays, as
             // the lamp may differ from what was last saved.
             f.hall->remove(f.hallLamp);
             f.hall->add(f.hallLamp, 0);
         },
         {"lamp"}, {}},
        {"leaving lists the object and the scene it left",
         [](Fixture& f) {
             // The removal does not replace the change record: the lamp ends up in both lists.
             f.hallLamp->setX(7.0f);
             f.hall->remove(f.hallLamp);
         },
         {"lamp"}, {"lamp hall"}},
        {"back in its scene takes back its own entry, not a namesake's",
         [](Fixture& f) {
             // The list first holds "lamp cellar", then "lamp hall". The hall's lamp returning
             // must cancel the second entry; taking the first one that starts with "lamp" would
             // lose the cellar's removal.
             f.cellar->remove(f.cellarLamp);
             f.hall->remove(f.hallLamp);
             f.hall->add(f.hallLamp, 0);
         },
         {"lamp"}, {"lamp cellar"}},
        {"joining another scene takes back its own entry, not the first of its id",
         [](Fixture& f) {
             // The lamp goes to the attic, yet the entry to cancel is "lamp hall". It has to be
             // matched by the scene the object left, not by the one it joins, and not by id alone.
             f.cellar->remove(f.cellarLamp);
             f.hall->remove(f.hallLamp);
             f.attic->add(f.hallLamp, 0);
         },
         {"lamp"}, {"lamp cellar"}},
        {"saving disabled records nothing",
         [](Fixture& f) {
             // Enabling again at the end shows that nothing skipped in the meantime is picked up
             // afterwards.
             f.saving->setSavingEnabled(false);
             f.lid->setX(3.0f);
             f.hall->remove(f.hallLamp);
             f.cellar->add(f.hallLamp, 0);
             f.saving->setSavingEnabled(true);
         },
         {}, {}},
        {"disabling keeps what was recorded",
         [](Fixture& f) {
             // The candle's return comes after saving is disabled, so it does not cancel "candle
             // cellar" as it would while enabled.
             f.lid->setX(3.0f);
             f.cellar->remove(f.candle);
             f.saving->setSavingEnabled(false);
             f.cellar->add(f.candle, 0);
         },
         {"candle", "chest"}, {"candle cellar"}},
        {"a destroyed child keeps its siblings' changes",
         [](Fixture& f) {
             // The lock's change is recorded under the chest. The lid's destruction must drop at
             // most a record of the lid itself, never that of the chest, which still stands for
             // the lock.
             f.lock->setX(5.0f);
             f.chest->removeLayerLater(0); // the lid's layer: it still has its parent
             f.chest->update(0.0f);        // deleted here
             // The update destroyed the lid, so the fixture's pointer must not be used again.
             f.lid = nullptr;
         },
         {"chest"}, {}},
        {"an object destroyed under another object leaves no record of its own; its removal stays",
         [](Fixture& f) {
             // The note is recorded twice over: as a changed object and as "note hall". Its change
             // record holds a pointer and must go when the chest's update deletes it, while the
             // removal entry is only text and stays. Joining the chest, a container and not a
             // scene, does not cancel that entry. Layer 2 keeps it apart from the lid and the
             // lock.
             auto* note = new Frame();
             note->setId("note");
             f.hall->add(note, 0);
             f.hall->remove(note);
             f.chest->add(note, 2);
             f.chest->removeChildLater(note);
             f.chest->update(0.0f);
         },
         {"chest"}, {"note hall"}},
        {"forgetting by name drops the top-level object of that id",
         [](Fixture& f) {
             // This leaves records for "chest" and "lamp". Forgetting "lamp" drops the second;
             // "lid" matches neither key, so the chest keeps its record.
             f.lid->setX(2.0f);
             f.hallLamp->setX(2.0f);
             f.saving->forgetSceneObjects("lamp");
             f.saving->forgetSceneObjects("lid"); // a child's id names no record
         },
         {"chest"}, {}},
        {"forgetting by name does nothing while saving is disabled",
         [](Fixture& f) {
             // The record is made while saving is on, so the call has something to drop and leaves
             // it alone.
             f.hallLamp->setX(2.0f);
             f.saving->setSavingEnabled(false);
             f.saving->forgetSceneObjects("lamp");
         },
         {"lamp"}, {}},
        {"clearing the changes keeps the removals",
         [](Fixture& f) {
             f.lid->setX(2.0f);
             // Leaving a scene makes both a change record and a removal entry, so this one call
             // fills both lists and shows which of them the clear empties.
             f.cellar->remove(f.candle);
             f.saving->clearChangedObjects();
         },
         {}, {"candle cellar"}},
        {"clearing the removals keeps the changes",
         [](Fixture& f) {
             f.lid->setX(2.0f);
             f.cellar->remove(f.candle);
             f.saving->clearRemovedObjects();
         },
         {"candle", "chest"}, {}},
    };
    // The test framework has already run SetUp once, hence TearDown comes first in each round. The
    // last round leaves a live fixture for the framework's own TearDown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.act(*this);
        EXPECT_EQ(keys(saving->getChangedObjects()), c.changed);
        EXPECT_EQ(saving->getRemovedObjects(), c.removed);
    }
}

// The sections as a journal holds them, read back the way a load reads them:
// each object found at the top level of a scene by its "id" and handed the
// whole element; each removal two words.
TEST_F(ChangeTrackingTest, WrittenSectionsHoldTheTopLevelObjectsAndTheRemovalsAndEmptyTheRecords)
{
    // Before writing, the changed ids are "chest", for both children, and "lamp", and the removals
    // hold "lamp cellar". The lamp gets no element below because it is in no scene.
    lid->setPosition(130.0f, 95.0f);
    lock->setVisible(false);
    cellar->remove(cellarLamp);
    std::unique_ptr<TiXmlElement> journal = writeJournal();
    EXPECT_TRUE(saving->getChangedObjects().empty());
    EXPECT_TRUE(saving->getRemovedObjects().empty());
    // Nothing changed since: the next journal's sections are there, empty.
    std::unique_ptr<TiXmlElement> next = writeJournal();
    // A section that was left out instead of empty would fail here on a null pointer.
    EXPECT_EQ(next->FirstChildElement("gObjs")->FirstChild(), nullptr);
    EXPECT_EQ(next->FirstChildElement("gORemoved")->FirstChild(), nullptr);

    // Printing and parsing again checks what survives as text, not just the tree in memory.
    // Without indents or line breaks the text holds no added whitespace.
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    journal->Accept(&printer);
    std::unique_ptr<XmlDocumentHandle> read = parseXmlText(printer.CStr(), "journal");
    ASSERT_NE(read, nullptr);
    const TiXmlElement* root = read->document->RootElement();
    // The sections are taken by position, so their order is checked as well: objects first,
    // removals second.
    const TiXmlElement* objects = root->FirstChildElement();
    ASSERT_NE(objects, nullptr);
    EXPECT_STREQ(objects->Value(), "gObjs");
    const TiXmlElement* removed = objects->NextSiblingElement();
    ASSERT_NE(removed, nullptr);
    EXPECT_STREQ(removed->Value(), "gORemoved");

    std::vector<std::string> ids;
    for (const TiXmlElement* e = objects->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        EXPECT_STREQ(e->Value(), "frame");
        std::string id;
        EXPECT_EQ(XmlFieldReader(e).read("id", &id), XmlFieldReader::Result::Read);
        ids.push_back(id);
    }
    // No element of a child's own, nor of the lamp that left: out of every
    // scene, a load could only find a namesake by its id.
    EXPECT_EQ(ids, std::vector<std::string>{"chest"});
    std::vector<std::string> entries;
    for (const TiXmlElement* e = removed->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        EXPECT_STREQ(e->Value(), "rGObj");
        // GetText gives null for an element without text, and a string must not be built from
        // null.
        entries.push_back(e->GetText() != nullptr ? e->GetText() : "");
    }
    EXPECT_EQ(entries, std::vector<std::string>{"lamp cellar"});

    // Later changes, then the journal applied over them gives the state it
    // was written with.
    lid->setPosition(0.0f, 0.0f);
    // Both children now differ from the journal, so the values checked after loading can only have
    // come from it.
    lock->setVisible(true);
    for (const TiXmlElement* e = objects->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        std::string id;
        XmlFieldReader(e).read("id", &id);
        GraphicObject* object = manager->findObject(id.c_str());
        ASSERT_EQ(object, chest);
        // The chest's element carries its children, so this one load has to bring back the lid's
        // position and the lock's visibility. The cast is needed because load takes a non-const
        // element.
        object->load(const_cast<TiXmlElement*>(e));
    }
    EXPECT_EQ(hall->findObject("lid"), lid); // reloaded in place, by id
    EXPECT_FLOAT_EQ(lid->getX(), 130.0f);
    EXPECT_FLOAT_EQ(lid->getY(), 95.0f);
    EXPECT_FALSE(lock->isVisible());

}

TEST_F(ChangeTrackingTest, AJournalNotWrittenGivesItsRecordsBack)
{
    lid->setX(1.0f);
    hall->remove(hallLamp);
    cellar->remove(cellarLamp);
    // Writing moves the records into the tree: an element for the chest, and the entries "lamp
    // hall" and "lamp cellar". From here on the manager's own lists are empty.
    std::unique_ptr<TiXmlElement> journal = writeJournal();
    TiXmlElement* objects = journal->FirstChildElement("gObjs");
    TiXmlElement* removed = journal->FirstChildElement("gORemoved");
    ASSERT_TRUE(objects != nullptr && removed != nullptr);
    // What a damaged tree could hold besides: an object no scene holds, an
    // entry of one word.
    xmlAddChildText(xmlAddChild(objects, "frame"), "id", "ghost");
    // With no second word the entry names no scene, and restoring has to skip it.
    xmlAddChildText(removed, "rGObj", "crate");

    // Before the failure is known: the hall's lamp is back, the candle leaves.
    hall->add(hallLamp, 0);
    // These calls record "lamp", "candle" and "candle cellar" in the new lists. The entry "lamp
    // hall" is in the journal by now, so adding the lamp finds nothing to cancel; restoring has to
    // notice that the lamp is back.
    cellar->remove(candle);
    saving->setSavingEnabled(false); // given back all the same: these were recorded

    saving->restoreFromFailedJournal(objects, removed);
    // The chest comes from the journal, the other two from the changes made since. The ghost is
    // dropped because no scene can supply an object for its record.
    EXPECT_EQ(keys(saving->getChangedObjects()), (std::set<std::string>{"candle", "chest", "lamp"}));
    // The restored record points at the living chest, found again through its id.
    EXPECT_EQ(saving->getChangedObjects().at("chest"), chest);
    // Older entries first; the lamp's return cancelled its removal.
    EXPECT_EQ(saving->getRemovedObjects(), (std::vector<std::string>{"lamp cellar", "candle cellar"}));

    // Given back twice (a retried failure) lists nothing twice.
    saving->restoreFromFailedJournal(objects, removed);
    EXPECT_EQ(saving->getRemovedObjects(), (std::vector<std::string>{"lamp cellar", "candle cellar"}));
    // Either section may be null, and a call without both leaves the records as they were.
    saving->restoreFromFailedJournal(nullptr, nullptr);
    EXPECT_EQ(saving->getChangedObjects().size(), 3u);
}

// An object without an id that leaves its scene is no removal a journal can
// name: nothing is recorded, and an entry without an id in a journal that
// was not written is not taken back either.
TEST_F(ChangeTrackingTest, AnObjectWithoutAnIdLeavesNoRemovalRecord)
{
    // The candle leaves its scene the ordinary way after this one, which shows that recording was
    // on and that the missing id made the difference.
    auto* nameless = new Frame();
    attic->add(nameless, 0);
    attic->remove(nameless);
    cellar->remove(candle);
    EXPECT_EQ(saving->getRemovedObjects(), std::vector<std::string>{"candle cellar"});
    std::unique_ptr<TiXmlElement> journal = writeJournal();
    std::vector<std::string> entries;
    for (const TiXmlElement* e = journal->FirstChildElement("gORemoved")->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement())
        entries.push_back(e->GetText() != nullptr ? e->GetText() : "");
    EXPECT_EQ(entries, std::vector<std::string>{"candle cellar"});

    // The first entry has a scene but nothing before the space, so its object id is empty. Writing
    // the journal emptied the list, so the "candle cellar" found afterwards was given back by this
    // call.
    TiXmlElement removed("gORemoved");
    xmlAddChildText(&removed, "rGObj", " attic");
    xmlAddChildText(&removed, "rGObj", "candle cellar");
    saving->restoreFromFailedJournal(nullptr, &removed);
    EXPECT_EQ(saving->getRemovedObjects(), std::vector<std::string>{"candle cellar"});
    // No scene owns it, and TearDown looks after the two lamps and the candle only.
    delete nameless;
}

// Each setter of something the saved definition holds (objects and
// widgets) reports the change;
// a language refresh does not (the saved form keeps the text's tag).
TEST_F(ChangeTrackingTest, EverySavedPropertySetterRecordsItsObject)
{
    // Each row pairs a factory with one setter call. The flag is false only for the language
    // refresh.
    struct Case {
        const char* name;
        std::function<GraphicObject*()> make;
        std::function<void(GraphicObject*)> change;
        bool recorded;
    };
    auto sprite = [] { return new Sprite(16.0f, 16.0f); };
    auto text = [] { return new Text(); };
    auto emitter = [] { return new ParticleEmitter(nullptr, "sparks"); };
    auto video = [] { return new VideoObject(); };
    auto viewport = [] { return new Viewport(); };
    // These casts are unchecked, so a row must use the one that matches its factory; a mismatch
    // would be undefined behaviour.
    auto asSprite = [](GraphicObject* o) { return static_cast<Sprite*>(o); };
    auto asText = [](GraphicObject* o) { return static_cast<Text*>(o); };
    auto asEmitter = [](GraphicObject* o) { return static_cast<ParticleEmitter*>(o); };
    auto asVideo = [](GraphicObject* o) { return static_cast<VideoObject*>(o); };
    const Case cases[] = {
        {"sprite texture rectangle", sprite, [&](GraphicObject* o) { asSprite(o)->setTextureRect(1, 2, 3, 4); }, true},
        {"sprite texture", sprite, [&](GraphicObject* o) { asSprite(o)->setTexture(nullptr, true); }, true},
        {"sprite animation", sprite, [&](GraphicObject* o) { asSprite(o)->setAnimation(nullptr); }, true},
        {"sprite stopped", sprite, [&](GraphicObject* o) { asSprite(o)->stop(); }, true},
        {"text", text, [&](GraphicObject* o) { asText(o)->setText("Open"); }, true},
        {"text source", text, [&](GraphicObject* o) { asText(o)->setTextSource("KEY_OPEN", false); }, true},
        {"text font", text, [&](GraphicObject* o) { asText(o)->setFont(-1); }, true},
        {"text wrap", text, [&](GraphicObject* o) { asText(o)->setWrap(false); }, true},
        {"text alignment", text, [&](GraphicObject* o) { asText(o)->setVerticalAlignment(1); }, true},
        {"text literal", text, [&](GraphicObject* o) { asText(o)->setLiteral(true); }, true},
        {"text scale", text, [&](GraphicObject* o) { asText(o)->setTextScaleX(2.0f); }, true},
        {"text tracking", text, [&](GraphicObject* o) { asText(o)->setTracking(1.0f); }, true},
        {"text spacing", text, [&](GraphicObject* o) { asText(o)->setSpacing(1.0f); }, true},
        {"text language refresh", text, [&](GraphicObject* o) { asText(o)->refreshText(); }, false},
        {"emitter emitting", emitter, [&](GraphicObject* o) { asEmitter(o)->setEmitting(false); }, true},
        {"emitter particles", emitter, [&](GraphicObject* o) { asEmitter(o)->setMaxParticles(10); }, true},
        {"emitter particle scale", emitter, [&](GraphicObject* o) { asEmitter(o)->setParticleScale(2.0f); }, true},
        {"emitter sprite", emitter, [&](GraphicObject* o) { asEmitter(o)->setSprite(nullptr); }, true},
        {"emitter area", emitter, [&](GraphicObject* o) { asEmitter(o)->setPerimeterEmission(true); }, true},
        {"video loop", video, [&](GraphicObject* o) { asVideo(o)->setLoop(true); }, true},
        {"video muted", video, [&](GraphicObject* o) { asVideo(o)->setSoundMuted(true); }, true},
        {"video clip", video, [&](GraphicObject* o) { asVideo(o)->setVideoResourceId("clip"); }, true},
        {"viewport camera", viewport, [&](GraphicObject* o) { static_cast<Viewport*>(o)->setCamera(nullptr); }, true},
        {"button caption", [] { return new Button(nullptr, nullptr); },
         [](GraphicObject* o) { static_cast<Button*>(o)->setStateText(Button::STATE_NORMAL, "Go", true); }, true},
        {"button togglable", [] { return new Button(nullptr, nullptr); },
         [](GraphicObject* o) { static_cast<Button*>(o)->setTogglable(true); }, true},
        {"input box text", [] { return new InputBox(); },
         [](GraphicObject* o) { static_cast<InputBox*>(o)->setText("Ada"); }, true},
        {"input box limit", [] { return new InputBox(); },
         [](GraphicObject* o) { static_cast<InputBox*>(o)->setCharLimit(8); }, true},
        {"slider value", [] { return new SliderBar(); },
         [](GraphicObject* o) { static_cast<SliderBar*>(o)->setValue(0.5f); }, true},
        {"slider points", [] { return new SliderBar(); },
         [](GraphicObject* o) { static_cast<SliderBar*>(o)->setPoints(0, 0, 10, 0); }, true},
        {"progress value", [] { return new LinearProgressBar(); },
         [](GraphicObject* o) { static_cast<LinearProgressBar*>(o)->setValue(0.5f); }, true},
        {"progress flip", [] { return new LinearProgressBar(); },
         [](GraphicObject* o) { static_cast<LinearProgressBar*>(o)->setFlipProgress(true); }, true},
    };
    // The object joins no scene and has no parent, so it is its own top-level object and is
    // recorded under its own id.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<GraphicObject> object(c.make());
        object->setId("subject");
        // Clearing comes after setId, so only the setter under test can produce the record that is
        // counted.
        saving->clearChangedObjects();
        c.change(object.get());
        EXPECT_EQ(saving->getChangedObjects().count("subject"), c.recorded ? 1u : 0u);
        // A record holds a plain pointer, so it is dropped before the object is destroyed at the
        // end of the round.
        saving->clearChangedObjects();
    }
}

// Uses the singleton without scenes or a platform and walks its flags in order, each step relying
// on the state the previous one left.
TEST(SavingManagerFlags, EnablingSetsUpToDateAndTheManagerHasNoWorker)
{
    SavingManager* saving = SavingManager::instance();
    EXPECT_TRUE(saving->isStarted());
    // Started and finished hold at the same time: the first is a plain state, and no thread is
    // running behind it.
    EXPECT_TRUE(saving->isThreadFinished());
    saving->setSavingEnabled(true);
    EXPECT_TRUE(saving->isUpToDate());
    // Set to false so that the next steps can show which calls change the flag: disabling leaves
    // it false, starting sets it to true again.
    saving->setUpToDate(false);
    EXPECT_FALSE(saving->isUpToDate());
    saving->setSavingEnabled(false);
    EXPECT_FALSE(saving->isSavingEnabled());
    EXPECT_FALSE(saving->isUpToDate());
    saving->stop(); // returns: nothing to wait for
    EXPECT_FALSE(saving->isStarted());
    // Starting does not enable saving. It also leaves the shared manager started and disabled, the
    // state in which this test expects to find it when run again.
    saving->start();
    EXPECT_TRUE(saving->isStarted());
    EXPECT_TRUE(saving->isUpToDate());
    EXPECT_FALSE(saving->isSavingEnabled());
}

} // namespace
