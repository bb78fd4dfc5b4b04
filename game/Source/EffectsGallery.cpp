/*
 * Plays listed effects one at a time on a stage and puts the stage back after each. attach finds
 * the scene's objects, records how they rest, reads the entries from XML and builds a button row
 * for each; a click passes through Row::onClick to play, which calls stop before starting the new
 * run. stop ends what was started, and putBack then writes the recorded rests over the objects and
 * items. Those rests must be taken before anything plays, since later they are the sole account of
 * the untouched stage. While the gallery is shown, setShown keeps saving switched off.
 */
#include "EffectsGallery.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "EventReceiver.h"
#include "GUI/BaseProgressBar.h"
#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "GUI/Frame.h"
#include "GraphicObject.h"
#include "Camera.h"
#include "LogManager.h"
#include "Mask.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "Text.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Step between rows in the list: row i stands at the template's y plus 44 * i, so the third row (i
// = 2) is 88 below the first.
constexpr float kRowHeight = 44.0f;

// Owns the one gallery. It is empty until attach has found what it needs, so instance() can return
// null.
std::unique_ptr<EffectsGallery>& holder()
{
    static std::unique_ptr<EffectsGallery> gallery;
    return gallery;
}

// An absent or empty value means Sample. An unknown one is logged and treated as Pending, so a
// misspelt entry keeps its row but is drawn as still to come.
EffectsGallery::Shows parseShows(const std::string& text, const char* file, const std::string& name)
{
    if (text.empty() || text == "sample")
        return EffectsGallery::Shows::Sample;
    if (text == "elsewhere")
        return EffectsGallery::Shows::Elsewhere;
    if (text == "heard")
        return EffectsGallery::Shows::Heard;
    if (text != "pending") {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR("The effects gallery has an unknown \"shows\": " << text << ", effect: " << name
                                                                        << ", file: " << file);
    }
    return EffectsGallery::Shows::Pending;
}

// Takes the snapshot that restore writes back. The sprite and bar flags record which of the
// type-specific fields were filled, so restore leaves the others alone.
EffectsGallery::Rest restOf(const qor::GraphicObject* object)
{
    EffectsGallery::Rest rest;
    rest.x = object->getX();
    rest.y = object->getY();
    rest.width = object->getWidth();
    rest.height = object->getHeight();
    rest.rotation = object->getRotation();
    rest.scaleX = object->getScaleX();
    rest.scaleY = object->getScaleY();
    rest.color = object->getColor();
    rest.visible = object->isVisible();
    rest.hotspotX = object->getHotspotX();
    rest.hotspotY = object->getHotspotY();
    if (const qor::Mask* mask = object->getMask()) {
        rest.mask = mask->getPosition();
        rest.maskRotation = mask->getRotation();
    }
    if (const auto* sprite = dynamic_cast<const qor::Sprite*>(object)) {
        rest.sprite = true;
        sprite->getTextureRect(&rest.textureRect[0], &rest.textureRect[1], &rest.textureRect[2], &rest.textureRect[3]);
        rest.frame = sprite->getFrame();
        rest.animation = sprite->getCurrentAnimationId();
        rest.playing = sprite->isPlaying();
    }
    if (const auto* bar = dynamic_cast<const qor::gui::BaseProgressBar*>(object)) {
        rest.bar = true;
        rest.value = bar->getValue();
    }
    return rest;
}

// Counterpart of restOf: a property an effect can change has to be handled in both, or it carries
// over into the next entry's run.
void restore(qor::GraphicObject* object, const EffectsGallery::Rest& rest)
{
    object->setPosition(rest.x, rest.y);
    object->setSize(rest.width, rest.height);
    object->setRotation(rest.rotation);
    object->setScale(rest.scaleX, rest.scaleY);
    object->setColor(rest.color);
    object->setVisible(rest.visible);
    object->setHotspot(rest.hotspotX, rest.hotspotY);
    if (qor::Mask* mask = object->getMask()) {
        mask->setPosition(rest.mask);
        mask->setRotation(rest.maskRotation);
    }
    // Texture scrolls move the picture inside the sprite and bend its corners.
    if (auto* sprite = dynamic_cast<qor::Sprite*>(object); sprite != nullptr && rest.sprite) {
        sprite->setTextureRect(rest.textureRect[0], rest.textureRect[1], rest.textureRect[2], rest.textureRect[3]);
        // Corner offsets are not part of the snapshot; they go back to the plain unit square
        // (0,0), (1,0), (1,1), (0,1).
        sprite->setCornerOffsets(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f);
        // An animation an entry started (a looping one plays on by itself).
        sprite->setAnimation(rest.animation.empty() ? nullptr : rest.animation.c_str());
        // A sprite that was playing is started again without its recorded frame; one that stood
        // still gets its exact frame back.
        if (rest.playing)
            sprite->play();
        else
            sprite->setFrame(rest.frame);
    }
    if (auto* bar = dynamic_cast<qor::gui::BaseProgressBar*>(object); bar != nullptr && rest.bar)
        bar->setValue(rest.value);
}

// Sorted because stop compares two of these lists with std::set_difference, which needs both
// ranges in the same order. Without an action manager the list is empty.
std::vector<std::string> categoryNames()
{
    std::vector<std::string> names;
    if (qor::ActionManager* actions = qor::ActionManager::instance())
        actions->getCategoryNames(names);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A gallery button's receiver: its click plays its entry.
struct EffectsGallery::Row : qor::EventReceiver {
    // The index is valid for both mEntries and mRows, which attach fills in the same order. The
    // gallery pointer is borrowed: the gallery owns its rows.
    Row(EffectsGallery* gallery, std::size_t index, qor::gui::Button* button)
        : gallery(gallery), index(index), button(button)
    {
    }
    static bool onClick(qor::EventReceiver* receiver, const qor::Event*)
    {
        // The cast holds because attach registers this function with a Row as the receiver.
        auto* row = static_cast<Row*>(receiver);
        row->gallery->play(row->index);
        return true;
    }
    EffectsGallery* gallery;
    std::size_t index;
    qor::gui::Button* button;
};

// Defined here because mRows owns Row objects, and Row is a complete type only in this source
// file.
EffectsGallery::~EffectsGallery() = default;

EffectsGallery* EffectsGallery::instance()
{
    return holder().get();
}

// Returns the entries in file order. That order fixes the row numbers and the indices taken by
// play, runName and getButton.
std::vector<EffectsGallery::Entry> EffectsGallery::readEntries(const char* path)
{
    std::vector<Entry> entries;
    readRegistryFile(path, "gallery", "Effects gallery", [&entries, path](XmlReader& reader) {
        if (!reader.firstChildNamed("effect"))
            return;
        do {
            const qor::XmlFieldReader fields(reader.currentElement(), path);
            Entry entry;
            entry.file = path;
            // The name is the one required field. In a do-while loop, continue still evaluates the
            // condition, so the reader moves on to the next sibling and only this entry is
            // dropped.
            if (fields.read("name", &entry.name, qor::XmlFieldReader::Need::Required) !=
                qor::XmlFieldReader::Result::Read)
                continue;
            // The results of the remaining reads are not checked: a field that is missing does not
            // cost the entry its row.
            fields.read("subject", &entry.subject);
            fields.read("words", &entry.words);
            std::string shows;
            fields.read("shows", &shows);
            entry.shows = parseShows(shows, path, entry.name);
            fields.read("endless", &entry.endless);
            fields.read("play", &entry.play);
            fields.read("sees", &entry.sees);
            entries.push_back(std::move(entry));
        } while (reader.nextSibling("effect"));
    });
    return entries;
}

// Returns false, leaving any earlier gallery in place, when the frame, either row template or the
// sample is missing. The captions, the camera, the state text and the adventure scene are
// optional; the code using them checks for null.
bool EffectsGallery::attach(qor::Scene* scene, const char* path)
{
    QOR_LOG_COMPONENT("Game");
    auto* frame = scene != nullptr ? dynamic_cast<qor::gui::Frame*>(scene->findObject(kFrame)) : nullptr;
    auto* row = frame != nullptr ? dynamic_cast<qor::gui::Button*>(frame->findChildById(kRowTemplate)) : nullptr;
    auto* wordsRow = frame != nullptr ? dynamic_cast<qor::Text*>(frame->findChildById(kRowWordsTemplate)) : nullptr;
    qor::GraphicObject* sample = scene != nullptr ? scene->findObject(kSample) : nullptr;
    if (frame == nullptr || row == nullptr || wordsRow == nullptr || sample == nullptr) {
        QOR_LOG_ERROR("The effects scene lacks its gallery: frame " << kFrame << ", rows " << kRowTemplate << " and "
                                                                    << kRowWordsTemplate << " or sample " << kSample);
        return false;
    }
    // Replaces and destroys a former gallery. From here on the new one is reachable through
    // instance(), even while it is still being filled.
    holder().reset(new EffectsGallery());
    EffectsGallery& g = *holder();
    g.mFrame = frame;
    g.mSample = sample;
    g.mName = dynamic_cast<qor::Text*>(scene->findObject("fx_gallery_name"));
    g.mWords = dynamic_cast<qor::Text*>(scene->findObject("fx_gallery_words"));
    g.mSees = dynamic_cast<qor::Text*>(scene->findObject("fx_gallery_sees"));
    // Taken now, while nothing has played: stop returns the sample to exactly this.
    g.mRest = restOf(sample);
    g.mCamera = scene->getCamera(kCamera);
    if (g.mCamera != nullptr)
        g.mCameraRest = restOf(g.mCamera);
    g.mEntries = readEntries(path);
    for (const Entry& entry : g.mEntries) {
        // The sample's rest is already in mRest, and "none" has no object to put back.
        if (entry.subject == "sample" || entry.subject == "none")
            continue;
        // A missing subject is only logged. The entry still gets its row, and playing it passes a
        // null subject to the effect.
        qor::GraphicObject* object = scene->findObject(entry.subject.c_str());
        if (object == nullptr)
            QOR_LOG_ERROR("The effects gallery's subject is not in the scene: " << entry.subject
                                                                                << ", effect: " << entry.name);
        else if (g.subjectOf(entry) == object)
            g.keepRest(object);
    }
    g.mStates = dynamic_cast<qor::Text*>(scene->findObject(kStateText));
    // The stage's items, which entries find by name: their states and
    // objects as they rest.
    qor::pa::PASceneManager* adventure = qor::pa::PAManager::peekSceneManager();
    const qor::pa::PAScene* stage = adventure != nullptr ? adventure->getScene(kAdventureScene) : nullptr;
    if (stage == nullptr)
        QOR_LOG_ERROR("The effects gallery's adventure scene is missing, scene: "
                      << kAdventureScene << "; entries that need its items play nothing");
    else
        for (const auto& [id, item] : stage->getItems()) {
            // The item pointers are borrowed from the adventure scene, so that scene has to
            // outlive their use in update and putBack.
            g.mItems.push_back({item.get(), item->getState(), item->isVisible(), item->isEnabled(), item->isLocked()});
            if (qor::GraphicObject* object = scene->findObject(id.c_str()); object != nullptr && object != sample)
                g.keepRest(object);
        }
    g.forgetRecords();

    // Each row: a clone of the template with the effect's name, and its
    // words in a column beside it.
    const qor::Vector2 first = row->getPosition();
    const std::uint32_t layer = row->getLayer();
    // The words' look: the template's, saved once and loaded into each row.
    TiXmlElement wordsLook("text");
    wordsRow->save(&wordsLook);
    const qor::Vector2 wordsAt = wordsRow->getPosition();
    // Both templates leave the frame so that they don't show as rows themselves. They are deleted
    // here by hand: the words' one at once, since its look is saved in wordsLook, the button only
    // after the loop, since the rows are copied from it.
    frame->remove(row);
    frame->remove(wordsRow);
    delete wordsRow;
    for (std::size_t i = 0; i < g.mEntries.size(); ++i) {
        const Entry& entry = g.mEntries[i];
        const float y = first.y + kRowHeight * static_cast<float>(i);
        auto* button = new qor::gui::Button(*row);
        button->setId((std::string(kRowTemplate) + "_" + std::to_string(i)).c_str());
        button->setPosition(first.x, y);
        button->setText(entry.name.c_str(), true);
        // Grey is only a look. play tests entry.play and not shows, so a pending entry with play
        // set still runs when clicked.
        if (!entry.play || entry.shows == Shows::Pending)
            button->setTextColor(0xFFB0B0B0u);
        frame->add(button, layer);
        auto* words = new qor::Text();
        words->load(&wordsLook);
        words->setId((std::string(kRowWordsTemplate) + "_" + std::to_string(i)).c_str());
        words->setPosition(wordsAt.x, y);
        if (entry.shows == Shows::Pending)
            words->setColor(0xFF706050u);
        const std::string shown = entry.shows == Shows::Pending ? "(to come)"
                                  : entry.words.empty()         ? "(no words)"
                                                                : entry.words;
        words->setTextSource(shown, true);
        frame->add(words, layer);
        // Rows are held by pointer so that their addresses stay put while the vector grows; the
        // button's listener keeps the raw address.
        g.mRows.push_back(std::make_unique<Row>(&g, i, button));
        button->addListener(qor::gui::ButtonClickEvent::sTypeId, g.mRows.back().get(), &Row::onClick);
    }
    delete row;
    frame->updateScrollRange();
    frame->updateLayout();
    return true;
}

// The effect's name followed by kTag, the same tag play hands to the registry; stop depends on
// this match to find the run. An index out of range gives an empty string.
std::string EffectsGallery::runName(std::size_t index) const
{
    return index < mEntries.size() ? mEntries[index].name + kTag : std::string();
}

qor::gui::Button* EffectsGallery::getButton(std::size_t index) const
{
    return index < mRows.size() ? mRows[index]->button : nullptr;
}

// The first snapshot of an object wins. Several entries may share a subject, and a subject may
// also be a stage item, so an object is kept once however often it is offered.
void EffectsGallery::keepRest(qor::GraphicObject* object)
{
    if (std::none_of(mSubjects.begin(), mSubjects.end(), [object](const auto& s) { return s.first == object; }))
        mSubjects.emplace_back(object, restOf(object));
}

// An index out of range does nothing, and the current run goes on. Otherwise the last run is ended
// and undone first, so the new effect starts from the resting stage.
void EffectsGallery::play(std::size_t index)
{
    if (index >= mEntries.size())
        return;
    stop();
    const Entry& entry = mEntries[index];
    mPlaying = static_cast<int>(index);
    // The baseline is read after stop and before the new effect starts, so what stop later finds
    // beyond it was started in between.
    mCategoriesBefore = categoryNames();
    if (const qor::SoundManager* sound = qor::SoundManager::instance())
        for (int type = 0; type < 3; ++type)
            mTypeVolumes[type] = sound->getTypeVolume(type);
    // Set before the checks below, so an entry that is unregistered or not to be played still
    // shows its name, words and note.
    caption(&entry);
    EffectRegistry* registry = EffectRegistry::instance();
    QOR_LOG_COMPONENT("Game");
    if (!registry->hasEffect(entry.name.c_str())) {
        QOR_LOG_ERROR("The effects gallery lists an effect nobody registered: " << entry.name);
        return;
    }
    if (!entry.play)
        return;
    // The builder may read the words after this call: they live in the entry.
    EffectRegistry::Arguments arguments{subjectOf(entry), const_cast<char*>(entry.words.c_str())};
    registry->playFromData(entry.name.c_str(), EffectShape::SubjectWords, {"effect", entry.file.c_str()}, kTag, true,
                           &arguments);
}

// May be called with nothing playing: the run handling is skipped, but the stage is still put
// back. The order matters, because finishing a run can still change objects; putBack must come
// after it to have the last word.
void EffectsGallery::stop()
{
    if (mPlaying >= 0) {
        // Finished first, so that what the graph does at its end (a switch
        // given back, a camera reset) is done; a loop is then removed.
        EffectRegistry* registry = EffectRegistry::instance();
        const std::string run = runName(static_cast<std::size_t>(mPlaying));
        registry->finishEffectCategory(run.c_str());
        registry->stopEffectCategory(run.c_str());
        // What the entry played under other run names (the order game's
        // wriggles, a drop) goes with it.
        std::vector<std::string> started;
        const std::vector<std::string> now = categoryNames();
        // Names in the second list but not in the first: with A and C before and A, B, C, D now, B
        // and D are ended, while A and C run on.
        std::set_difference(now.begin(), now.end(), mCategoriesBefore.begin(), mCategoriesBefore.end(),
                            std::back_inserter(started));
        for (const std::string& name : started) {
            registry->finishEffectCategory(name.c_str());
            registry->stopEffectCategory(name.c_str());
        }
        if (qor::SoundManager* sound = qor::SoundManager::instance()) {
            for (int type = 0; type < 3; ++type)
                if (sound->getTypeVolume(type) != mTypeVolumes[type])
                    sound->setTypeVolume(type, mTypeVolumes[type]);
            // An entry may have silenced the music. It is started again under the name and group
            // given to setMusic, and the new instance is kept for the next check.
            if (!mMusic.empty() && sound->hasDevice() && !sound->isPlaying(mMusicInstance))
                mMusicInstance = sound->playSoundByName(mMusic.c_str(), mMusicGroup);
        }
    }
    mPlaying = -1;
    putBack();
    // Comes after putBack, whose item setters can mark the items again.
    forgetRecords();
    caption(nullptr);
    update();
}

void EffectsGallery::setShown(bool shown)
{
    // A repeated call must not get further: a second show would find saving already off, remember
    // that, and hiding would then leave it off.
    if (shown == mShown)
        return;
    mShown = shown;
    qor::SavingManager* saving = qor::SavingManager::instance();
    if (shown) {
        // What changes on the stage is no progress of the player's game.
        mRecordsWereOn = saving != nullptr && saving->isSavingEnabled();
        if (mRecordsWereOn)
            saving->setSavingEnabled(false);
        return;
    }
    // The stage is put back while saving is still off, so that undoing the last entry is not
    // recorded either.
    stop();
    if (mRecordsWereOn && saving != nullptr)
        saving->setSavingEnabled(true);
    mRecordsWereOn = false;
}

// Tells the gallery which music is already playing, so that stop can bring it back; nothing is
// started here. A null name becomes empty, which turns that restart off.
void EffectsGallery::setMusic(const char* sound, std::uint32_t group, std::uint32_t instance)
{
    mMusic = sound != nullptr ? sound : "";
    mMusicGroup = group;
    mMusicInstance = instance;
}

// Lists the items whose state differs from their rest, such as "a: state 2, b: state 1". The text
// object is touched only when the list has changed, so frequent calls cost little.
void EffectsGallery::update()
{
    std::string text;
    for (const ItemRest& rest : mItems)
        if (rest.item->getState() != rest.state)
            appendWord(text, rest.item->getIdString() + ": state " + std::to_string(rest.item->getState()), ", ");
    if (mStates != nullptr && text != mStatesShown)
        mStates->setTextSource(text, true);
    mStatesShown = text;
}

// The stage's items are marked as entries change them (and as they load);
// they never go into the player's journal.
void EffectsGallery::forgetRecords()
{
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::instance())
        saving->forgetSceneItems(kAdventureScene);
}

// Null is the proper answer for "none" and also the result for a name the scene doesn't have. The
// lookup is made anew on each call, through the scene the sample is in.
qor::GraphicObject* EffectsGallery::subjectOf(const Entry& entry) const
{
    if (entry.subject == "sample")
        return mSample;
    if (entry.subject == "none")
        return nullptr;
    qor::Scene* scene = mSample->getScene();
    return scene != nullptr ? scene->findObject(entry.subject.c_str()) : nullptr;
}

void EffectsGallery::putBack()
{
    restore(mSample, mRest);
    if (mCamera != nullptr)
        restore(mCamera, mCameraRest);
    for (const auto& [object, rest] : mSubjects)
        restore(object, rest);
    for (const ItemRest& rest : mItems) {
        qor::pa::PAItem* item = rest.item;
        // Setters are called only on a difference, because setting a state can set off the data's
        // reaction to it. The state goes first: the flags are read after it, so one that such a
        // reaction changes at once is corrected as well.
        if (item->getState() != rest.state)
            item->setState(rest.state);
        if (item->isEnabled() != rest.enabled)
            item->setEnabled(rest.enabled);
        if (item->isVisible() != rest.visible)
            item->setVisible(rest.visible);
        if (item->isLocked() != rest.locked)
            item->setLocked(rest.locked);
    }
}

// A null entry stands for nothing playing and shows the prompt with the other two texts emptied.
void EffectsGallery::caption(const Entry* entry)
{
    if (mName != nullptr)
        mName->setTextSource(entry != nullptr ? entry->name.c_str() : "Click an effect", true);
    if (mWords != nullptr)
        mWords->setTextSource(entry != nullptr ? entry->words.c_str() : "", true);
    if (mSees != nullptr) {
        std::string sees = entry != nullptr ? entry->sees : "";
        if (entry != nullptr && !EffectRegistry::instance()->hasEffect(entry->name.c_str()))
            sees = "not registered: " + sees;
        mSees->setTextSource(sees, true);
    }
}
