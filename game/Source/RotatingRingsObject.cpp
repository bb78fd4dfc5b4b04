#include "RotatingRingsObject.h"

#include "BoardSupport.h"

#include "ActionManager.h"
#include "InputManager.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "PAItem.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "RotatingRingsObject";
constexpr const char* kRotateEffect = "EffectRotateBy";
constexpr std::uint32_t kLogicLayer = 2;
// A duration or a step below this is none at all.
constexpr float kLeast = 0.001f;
// The data's degrees are turned with pi in single precision.
constexpr float kPi = std::numbers::pi_v<float>;

float radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

float degrees(float radians)
{
    return radians * 180.0f / kPi;
}

std::string number(const char* format, double value)
{
    char text[48];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

ActionManager* actions()
{
    return ActionManager::instance();
}

// The layer that holds the object in its container: a loaded layer number
// is stored without moving the object, so the two may differ.
std::uint32_t layerOf(const GraphicObject* object)
{
    if (const LayeredContainer<GraphicObject>* parent = object->getParent())
        for (const auto& layer : parent->getLayers())
            if (std::find(layer->mObjects.begin(), layer->mObjects.end(), object) != layer->mObjects.end())
                return layer->mNumber;
    return object->getLayer();
}

} // namespace

RotatingRingsObject::RotatingRingsObject()
{
    BoardSupport::startFrame(this);
    keepSnapshot(false);
}

RotatingRingsObject::~RotatingRingsObject() = default;

// ---- data ------------------------------------------------------------------------

void RotatingRingsObject::read(const XmlFieldReader& fields, Reading* reading, BoardSupport::Bounds* bounds)
{
    using Need = XmlFieldReader::Need;
    using Result = XmlFieldReader::Result;
    GameConfig& config = reading->config;
    bool complete = true;
    const auto required = [&](const char* name, auto* value) {
        complete = fields.read(name, value, Need::Required) == Result::Read && complete;
    };
    // Every number within the board's bounds before a ring turns: a step of a
    // whole turn or more would leave every angle upright.
    const auto given = [&](Result result) { complete = XmlFieldReader::isGiven(result) && complete; };
    required("items-prefix", &config.itemsPrefix);
    required("starting-conf", &config.startingConf);
    required("item-to-nottify", &config.itemToNotiffy);
    given(bounds->read("duration", &config.duration, kLeast, BoardSupport::kMaxSeconds, Need::Required));
    given(bounds->read("rotation-step", &config.rotation, kLeast, 360.0f - kLeast, Need::Required));
    required("rotation-sound-id", &config.rotationSoundId);
    fields.read("loaded", &config.loaded);
    fields.read("allow-highlight", &config.allowHighlight);
    fields.read("solved", &reading->solved);
    // Loads replace: a saved game's angles, or none.
    reading->savedAngles.clear();
    std::vector<float> angles;
    readAngles(bounds, "starting-conf", config.startingConf, &angles);
    if (std::string text;
        fields.read("ring-angles", &text) == Result::Read && readAngles(bounds, "ring-angles", text, &angles))
        reading->savedAngles = angles;
    if (!complete)
        bounds->fault("its definition lacks a required value");
    const auto bad = [bounds](const char* element, const std::string& what) {
        bounds->fault(std::string("it cannot use its ") + element + ": " + what);
    };
    if (config.itemsPrefix.empty())
        bad("items-prefix", "it is empty (!mGameConfig.itemsPrefix.empty())");
    if (config.itemToNotiffy.empty())
        bad("item-to-nottify", "it is empty (!mGameConfig.itemToNotiffy.empty())");
    if (BoardSupport::wordsOf(config.startingConf).empty())
        bad("starting-conf", "it needs one angle in degrees per ring, \"" + config.startingConf + "\"");
}

void RotatingRingsObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    BoardSupport::Bounds bounds(fields);
    // Collected rings take saved angles of their own number only: others
    // would turn these to another puzzle's places.
    if (mCollected && !mBroken)
        bounds.keepsCount("ring-angles", mRings.size());
    // Read whole before any of it is taken.
    Reading reading{mGameConfig, mSolved, {}};
    read(fields, &reading, &bounds);
    if (!BoardSupport::takesWhole(bounds, mTaken && !mBroken, kComponent, "rotating-rings board", getId(),
                                  fields.getFile()))
        return;
    Frame::load(element);
    mFile = fields.getFile();
    mTaken = true;
    mGameConfig = std::move(reading.config);
    mSolved = reading.solved;
    mSavedAngles = std::move(reading.savedAngles);
    mSavedAnglesPending = !mSavedAngles.empty();

    // A board that runs gives up its turns: the saved angles are where the
    // rings stand now. The rings are collected again at the next update.
    if (mCollected)
        stopTurns();
    mRings.clear();
    mCollected = false;
    mNotifyItem = nullptr;
    mBroken = false;
    if (!bounds.good())
        refuse(bounds.why());
    keepSnapshot(false);
}

bool RotatingRingsObject::readAngles(BoardSupport::Bounds* bounds, const char* name, const std::string& text,
                                     std::vector<float>* angles)
{
    const std::vector<std::string> words = BoardSupport::wordsOf(text);
    std::vector<float> read(words.size(), 0.0f);
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!bounds->word(name, i, words[i], &read[i], -BoardSupport::kMaxUnits, BoardSupport::kMaxUnits))
            return false;
    *angles = std::move(read);
    return true;
}

bool RotatingRingsObject::startingAngles(std::vector<float>* angles) const
{
    BoardSupport::Bounds bounds;
    return readAngles(&bounds, "starting-conf", mGameConfig.startingConf, angles) && !angles->empty();
}

void RotatingRingsObject::refuse(const std::string& why)
{
    BoardSupport::refuse(&mBroken, kComponent, "rotating-rings", getId(), mFile, why);
    clearHighlight();
    mRings.clear();
    keepSnapshot(false);
}

void RotatingRingsObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    Frame::save(element);
    element->SetValue(kElementName);
    std::lock_guard<std::mutex> lock(mSnapshotMutex);
    const GameConfig& c = mSnapshot.config;
    BoardSupport::appendText(element, "items-prefix", c.itemsPrefix);
    BoardSupport::appendText(element, "starting-conf", c.startingConf);
    BoardSupport::appendText(element, "item-to-nottify", c.itemToNotiffy);
    BoardSupport::appendText(element, "duration", BoardSupport::formatFloat(c.duration));
    BoardSupport::appendText(element, "rotation-step", BoardSupport::formatFloat(c.rotation));
    BoardSupport::appendText(element, "rotation-sound-id", c.rotationSoundId);
    BoardSupport::appendText(element, "loaded", c.loaded ? "1" : "0");
    BoardSupport::appendText(element, "allow-highlight", c.allowHighlight ? "1" : "0");
    BoardSupport::appendText(element, "solved", mSnapshot.solved ? "1" : "0");
    if (!mSnapshot.angles.empty())
        BoardSupport::appendText(element, "ring-angles", mSnapshot.angles);
}

// Main thread: what save writes changed. The angles are where the rings'
// turns end, so a save taken during a turn comes back with the turn made.
void RotatingRingsObject::keepSnapshot(bool mark)
{
    Snapshot now;
    now.config = mGameConfig;
    now.solved = mSolved;
    for (const Ring& ring : mRings) {
        if (!now.angles.empty())
            now.angles += ' ';
        now.angles += BoardSupport::formatFloat(degrees(ring.angle));
    }
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        // A board that has not collected its rings yet keeps the angles it
        // was given, so saving before the first update loses nothing.
        if (mRings.empty() && mSavedAnglesPending)
            for (float angle : mSavedAngles)
                appendWord(now.angles, BoardSupport::formatFloat(angle));
        mSnapshot = std::move(now);
    }
    if (mark)
        markChanged();
}

// ---- rings ------------------------------------------------------------------------

void RotatingRingsObject::ensureRings()
{
    if (!mCollected && !mBroken)
        buildRings();
}

void RotatingRingsObject::buildRings()
{
    if (mCollected)
        stopTurns();
    clearHighlight();
    mRings.clear();
    mCollected = true;
    if (mBroken)
        return;
    mNotifyItem = BoardSupport::findItem(mGameConfig.itemToNotiffy);
    if (mNotifyItem == nullptr) {
        refuse("no notify item, item-to-nottify: \"" + mGameConfig.itemToNotiffy + "\"");
        return;
    }
    for (qor::pa::PAItem* item : BoardSupport::allItems()) {
        if (item->getIdString().find(mGameConfig.itemsPrefix) == std::string::npos)
            continue;
        GraphicObject* object = item->peekGraphicObject();
        if (object == this)
            continue; // the board's own item
        if (object == nullptr) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR("A ring without a picture is left out, board: " << getId() << ", item: " << item->getId());
            continue;
        }
        Ring ring;
        ring.item = item;
        ring.runName = std::string(kRunPrefix) + item->getId();
        mRings.push_back(std::move(ring));
    }
    // A board with no ring would count as solved at once.
    if (mRings.empty()) {
        refuse("no ring's item id holds its prefix, items-prefix: \"" + mGameConfig.itemsPrefix + "\"");
        return;
    }
    // Byte order of the ids: "ring1" < "ring10" < "ring2".
    std::sort(mRings.begin(), mRings.end(),
              [](const Ring& a, const Ring& b) { return a.item->getIdString() < b.item->getIdString(); });

    for (Ring& ring : mRings) {
        for (const std::string& tag : BoardSupport::tagsOf(ring.item)) {
            if (tag.find(mGameConfig.itemsPrefix) == std::string::npos)
                continue;
            for (std::size_t k = 0; k < mRings.size(); ++k)
                if (mRings[k].item->getIdString() == tag && mRings[k].item != ring.item)
                    ring.linked.push_back(k);
        }
    }

    std::uint32_t nearest = std::numeric_limits<std::uint32_t>::max();
    for (Ring& ring : mRings) {
        GraphicObject* object = ring.item->peekGraphicObject();
        // The board takes the clicks, so the adventure leaves the rings to it.
        if (!ring.item->isBlockPick())
            ring.item->setBlockPick(true);
        if (object->isTransparentPick())
            object->setTransparentPick(false);
        nearest = std::min(nearest, layerOf(object));
        ring.angle = object->getRotation();
        auto* sprite = dynamic_cast<Sprite*>(object);
        ring.lit = sprite != nullptr && sprite->getFrame() != 0;
    }
    if (!mGameConfig.loaded) {
        std::vector<float> angles;
        startingAngles(&angles);
        if (angles.size() != mRings.size()) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_WARN("A rotating-rings board's starting angles do not match its rings, board: "
                         << getId() << ", angles: " << angles.size() << ", rings: " << mRings.size());
        }
        for (std::size_t k = 0; k < mRings.size() && k < angles.size(); ++k)
            setAngleAtOnce(mRings[k], radians(angles[k]));
    }
    // The board lies in front of every ring (a smaller layer is nearer).
    std::uint32_t layer = layerOf(this);
    if (layer >= nearest) {
        if (nearest == 0) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR("A ring lies in layer 0, so the board cannot lie in front of it, board: " << getId());
        } else {
            layer = nearest - 1;
        }
    }
    if (LayeredContainer<GraphicObject>* parent = getParent())
        parent->moveToLayer(this, layer);
    if (getLayer() != layer)
        setLayer(layer);
    mGameConfig.loaded = true;
    applySavedAngles();
    keepSnapshot();
}

void RotatingRingsObject::applySavedAngles()
{
    if (!mSavedAnglesPending || mRings.empty())
        return;
    mSavedAnglesPending = false;
    stopTurns();
    // Angles of other rings would turn these to another puzzle's places: the
    // rings keep where they stand.
    if (mSavedAngles.size() != mRings.size()) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A saved rotating-rings board does not fit the board that runs, refused; its rings keep "
                      "their angles: element: ring-angles, saved: \""
                      << mSavedAngles.size() << " angles\", running: \"" << mRings.size()
                      << " rings\", board: " << getId() << ", file: " << mFile);
        mSavedAngles.clear();
        return;
    }
    for (std::size_t k = 0; k < mRings.size(); ++k)
        setAngleAtOnce(mRings[k], radians(mSavedAngles[k]));
    mSavedAngles.clear();
}

void RotatingRingsObject::stopTurns()
{
    ActionManager* manager = actions();
    if (manager == nullptr)
        return;
    manager->removeCategory(kSkipRun);
    for (const Ring& ring : mRings)
        manager->removeCategory(ring.runName.c_str());
}

void RotatingRingsObject::setAngleAtOnce(Ring& ring, float angle)
{
    ring.angle = angle;
    // Through the item, so its own saved rotation agrees with the picture.
    ring.item->setRotation(angle);
}

void RotatingRingsObject::turnTo(Ring& ring, float angle, const char* runName)
{
    GraphicObject* object = ring.item->peekGraphicObject();
    if (object == nullptr)
        return;
    ring.angle = angle;
    ring.item->setHeldRotation(angle); // the item saves where the ring ends
    // From where the ring stands, so a turn that meets another loses nothing.
    const float change = degrees(angle - object->getRotation());
    if (change == 0.0f)
        return;
    const float seconds = mGameConfig.duration * std::fabs(change) / mGameConfig.rotation;
    std::string text = "0 " + number("%g", seconds) + " " + number("%g", change);
    std::vector<void*> arguments{object, text.data()};
    BoardSupport::playEffect(kRotateEffect, runName, &arguments, kLogicLayer);
}

bool RotatingRingsObject::isSkipping() const
{
    return BoardSupport::isRunning(kSkipRun);
}

bool RotatingRingsObject::isBusy() const
{
    ActionManager* manager = actions();
    if (manager == nullptr)
        return false;
    if (manager->hasCategory(kSkipRun))
        return true;
    for (const Ring& ring : mRings)
        if (manager->hasCategory(ring.runName.c_str()))
            return true;
    return false;
}

void RotatingRingsObject::rotateRing(std::size_t index, int direction)
{
    ensureRings();
    if (mBroken || index >= mRings.size() || isSkipping())
        return;
    ActionManager* manager = actions();
    Ring& ring = mRings[index];
    if (manager != nullptr && manager->hasCategory(ring.runName.c_str()))
        return; // still turning
    const float step = radians(mGameConfig.rotation * static_cast<float>(direction));
    turnTo(ring, ring.angle + step, ring.runName.c_str());
    if (SoundManager* sound = SoundManager::instance(); sound != nullptr && !mGameConfig.rotationSoundId.empty())
        sound->play(sound->createInstanceByName(mGameConfig.rotationSoundId.c_str(), 0));
    for (std::size_t k : ring.linked) {
        Ring& other = mRings[k];
        if (!other.item->isEnabled())
            continue;
        // A linked ring still turning goes on from where it stands to its
        // new end.
        if (manager != nullptr)
            manager->removeCategory(other.runName.c_str());
        turnTo(other, other.angle + step, other.runName.c_str());
    }
    keepSnapshot();
}

bool RotatingRingsObject::isSolved() const
{
    if (mRings.empty() || isBusy())
        return false;
    const float half = mGameConfig.rotation / 2.0f;
    for (const Ring& ring : mRings) {
        const GraphicObject* object = ring.item->peekGraphicObject();
        if (object == nullptr)
            return false;
        const float a = std::trunc(std::fabs(degrees(object->getRotation())));
        const float r = std::fmod(a, 360.0f);
        if (!(r <= half || r >= 360.0f - half))
            return false;
    }
    return true;
}

void RotatingRingsObject::checkFinish()
{
    const bool solved = isSolved();
    if (solved && !mSolved) {
        mSolved = true;
        mNotifyItem->setState(1);
        keepSnapshot();
    } else if (!solved && mSolved && !isBusy()) {
        // The rings left the solved state: the next arrival is told again.
        mSolved = false;
        keepSnapshot();
    }
}

// ---- highlight ---------------------------------------------------------------------

void RotatingRingsObject::updateHighlight()
{
    float x = 0.0f;
    float y = 0.0f;
    if (InputManager* input = InputManager::instance())
        input->getMousePosition(&x, &y);
    std::size_t hovered = mRings.size();
    for (std::size_t k = 0; k < mRings.size() && hovered == mRings.size(); ++k) {
        GraphicObject* object = mRings[k].item->peekGraphicObject();
        if (mRings[k].item->isEnabled() && object != nullptr && object->hitTest(x, y))
            hovered = k;
    }
    std::vector<bool> wanted(mRings.size(), false);
    if (hovered < mRings.size()) {
        wanted[hovered] = true;
        for (std::size_t k : mRings[hovered].linked)
            wanted[k] = mRings[k].item->isEnabled();
    }
    // Only a change is shown: each frame change marks the item for saving.
    for (std::size_t k = 0; k < mRings.size(); ++k)
        if (mRings[k].lit != wanted[k]) {
            mRings[k].lit = wanted[k];
            mRings[k].item->setFrame(wanted[k] ? 1 : 0);
        }
}

void RotatingRingsObject::clearHighlight()
{
    for (Ring& ring : mRings)
        if (ring.lit) {
            ring.lit = false;
            ring.item->setFrame(0);
        }
}

// ---- frame -------------------------------------------------------------------------

void RotatingRingsObject::update(float seconds)
{
    if (isEnabled()) {
        ensureRings();
        if (!mBroken) {
            applySavedAngles();
            if (mGameConfig.allowHighlight)
                updateHighlight();
            checkFinish();
        }
    }
    Frame::update(seconds);
}

void RotatingRingsObject::render(float x, float y)
{
    ensureRings();
    if (!mBroken)
        applySavedAngles();
    Frame::render(x, y);
}

bool RotatingRingsObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (event == nullptr)
        return false;
    bool turned = false;
    if (isEnabled() && (event->mButton == 0 || event->mButton == 1)) {
        ensureRings();
        if (!mBroken && !isSkipping())
            for (std::size_t k = 0; k < mRings.size(); ++k) {
                GraphicObject* object = mRings[k].item->peekGraphicObject();
                if (mRings[k].item->isEnabled() && object != nullptr &&
                    object->hitTest(event->mPosition.x, event->mPosition.y)) {
                    rotateRing(k, event->mButton == 0 ? 1 : -1);
                    turned = true;
                    break;
                }
            }
    }
    // A click that turned a ring reaches nothing under it.
    return Frame::onMouseButtonPress(event) || turned;
}

// ---- commands ----------------------------------------------------------------------

void RotatingRingsObject::reset()
{
    ensureRings();
    if (mBroken)
        return;
    // Turns stopped half-way would leave the rings off their steps: every
    // ring goes to where its turns end, then to its starting angle.
    stopTurns();
    mGameConfig.allowHighlight = true;
    std::vector<float> angles;
    startingAngles(&angles);
    for (std::size_t k = 0; k < mRings.size(); ++k)
        setAngleAtOnce(mRings[k], k < angles.size() ? radians(angles[k]) : mRings[k].angle);
    keepSnapshot();
}

void RotatingRingsObject::skip()
{
    // Before the first update too: the rings would not be there yet.
    ensureRings();
    if (mBroken || isSkipping())
        return;
    mGameConfig.allowHighlight = false;
    clearHighlight();
    ActionManager* manager = actions();
    for (Ring& ring : mRings) {
        if (!ring.item->isEnabled())
            continue;
        if (manager != nullptr)
            manager->removeCategory(ring.runName.c_str());
        // Up to the next whole turn above where the ring's turns end; one
        // whole turn when it stands upright.
        const float q = std::trunc(degrees(ring.angle) / 360.0f);
        turnTo(ring, radians((q + 1.0f) * 360.0f), kSkipRun);
    }
    keepSnapshot();
}

namespace {

// The board of the item named by the parameter's one word; a miss or
// another class is the data's error, logged.
RotatingRingsObject* boardOf(const char* owner, const char* parameter)
{
    return BoardSupport::requireBoardNamedBy<RotatingRingsObject>(owner, parameter, "a rotating-rings board's item");
}

void actionReset(const char* parameter)
{
    if (RotatingRingsObject* board = boardOf("ActionResetRotatingRingsGame", parameter))
        board->reset();
}

void actionSkip(const char* parameter)
{
    if (RotatingRingsObject* board = boardOf("ActionSkipRotatingRingsGame", parameter))
        board->skip();
}

} // namespace

std::span<const GameCallbackEntry> RotatingRingsObject::callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionResetRotatingRingsGame", &actionReset},
        {"ActionSkipRotatingRingsGame", &actionSkip},
    };
    return kAll;
}

} // namespace qor::gui
