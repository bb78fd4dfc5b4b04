/*
 * Runs a puzzle board where planets are taken from a horizontal panel and set into slots on three
 * circles, while arrows shift the sky, the dial and the vertical board. A load is judged in a
 * separate reading first, then the parts are found, the planets and circles collected, the saved
 * play laid over them and the whole brought into agreement. After that, mouse presses change slots
 * and start moves, and the per-frame update handles the loop sound, the planet at the pointer and
 * the sky's wrap. Slots hold planet kinds, not planets: a hidden panel planet stands for one in a
 * slot or in hand. Saves read a snapshot kept under a mutex, which the main thread renews once
 * moves have ended.
 */
#include "OrbitsGameObject.h"

#include "BoardSupport.h"

#include "ActionManager.h"
#include "CursorManager.h"
#include "EffectRegistry.h"
#include "GUI/Button.h"
#include "InputManager.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "PAItem.h"
#include "Scene.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "WordListReader.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "OrbitsGameObject";
constexpr const char* kMoveBy = "EffectMoveBy";
constexpr const char* kRotateBy = "EffectRotateBy";
constexpr std::uint32_t kLogicLayer = 2;
constexpr std::uint32_t kOneShotGroup = 0;
// Radians in one degree. Object rotations are compared in radians here, while the rotation effect
// is given degrees, so 45 becomes about 0.785 on one side and stays 45 on the other.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
// A move shorter than this is none at all.
constexpr float kLeastSeconds = 0.001f;
// The circles' configurations, bottom to top.
constexpr const char* kCircleConfs[] = {"bottom-conf", "center-conf", "top-conf"};

// Values joined by single blanks in a standard stream's default form.
template <class... Values>
std::string words(const Values&... values)
{
    // The gap is empty before the first value and a blank from then on, so words(0, -120, 0.5f)
    // gives "0 -120 0.5".
    std::ostringstream text;
    const char* gap = "";
    ((text << gap << values, gap = " "), ...);
    return text.str();
}

// The text is taken by value because the effect gets a pointer to its buffer. That pointer and the
// argument list last just until this function returns. The order is fixed: the object first, its
// parameters second.
void play(const char* effect, const char* run, bool appendRun, GraphicObject* object, std::string parameters)
{
    EffectRegistry* effects = EffectRegistry::instance();
    if (effects == nullptr || object == nullptr)
        return;
    std::vector<void*> arguments{object, parameters.data()};
    effects->playEffect(effect, run, appendRun, &arguments, kLogicLayer);
}

void removeRun(const std::string& run)
{
    if (ActionManager* actions = ActionManager::instance())
        actions->removeCategory(run.c_str());
}

// The nearest whole multiple of `step` from `origin`.
float onLattice(float value, float origin, float step)
{
    // With origin 10 and step 50, a value of 130 is 2.4 steps away, rounds to 2 and becomes 110. A
    // zero step returns the value unchanged instead of dividing by it.
    return step == 0.0f ? value : origin + std::round((value - origin) / step) * step;
}

} // namespace

OrbitsGameObject::OrbitsGameObject()
{
    // The frame is captured before the snapshot is kept, because the snapshot takes over the
    // captured element. A save that comes before the first load therefore has something to write.
    BoardSupport::startFrame(this);
    captureFrame();
    keepSnapshot(false);
}

OrbitsGameObject::~OrbitsGameObject() = default;

// ---- names ------------------------------------------------------------------------

std::int32_t OrbitsGameObject::kindFromName(const std::string& name)
{
    // Undoes textureForKind() and also reads the ids of panel planets. The part from "ImageMap" on
    // is cut off so that the number stands last: "vertical_3ImageMap" becomes "vertical_3" and
    // yields 3.
    if (name == kNoPlanetTexture)
        return 0;
    const std::size_t cut = name.find("ImageMap");
    return BoardSupport::trailingNumber(cut == std::string::npos ? name : name.substr(0, cut));
}

std::string OrbitsGameObject::textureForKind(std::int32_t kind) const
{
    // Kind 0 is an empty slot and has a texture of its own. With the prefix "p_", kind 3 gives
    // "p_vertical_3ImageMap", which kindFromName() turns back into 3.
    return kind == 0 ? std::string(kNoPlanetTexture)
                     : gameConfig.prefix + "vertical_" + std::to_string(kind) + "ImageMap";
}

// ---- data -------------------------------------------------------------------------

void OrbitsGameObject::refuse(const std::string& why)
{
    // Hands over the address of mBroken, the flag that load() reads straight afterwards to decide
    // whether to go on, and that ensureStarted() reads before updates, clicks and commands.
    BoardSupport::refuse(&mBroken, kComponent, "orbits", getId(), mFile, why);
}

// Nothing of the board changes until takesWhole() has agreed. From there on the order matters: the
// frame is loaded before its children are looked up, the start positions are taken before the
// saved play moves the parts, and the snapshot comes last.
void OrbitsGameObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    BoardSupport::Bounds bounds(fields);
    // A board whose circles run takes a saved state of its own sky only:
    // its parts, its columns and rows, a configuration and a planet kind
    // for each of its slots.
    const bool running = !mCircles.empty() && !mBroken;
    // Circles remain only after a load that got through, since a failed one clears them. The
    // second condition covers a board refused later, when its notify item was not found.
    if (running) {
        bounds.keepsText("prefix", gameConfig.prefix);
        bounds.keeps("columns", gameConfig.columns);
        bounds.keeps("rows", gameConfig.rows);
        // Circles of 6, 8 and 10 slots ask for 24 words in slot-kinds, one list across the three
        // circles.
        std::size_t slots = 0;
        for (std::size_t c = 0; c < mCircles.size(); ++c) {
            slots += mCircles[c].slots.size();
            if (c < std::size(kCircleConfs))
                bounds.keepsCount(kCircleConfs[c], mCircles[c].slots.size());
        }
        bounds.keepsCount("slot-kinds", slots);
    }
    // Read whole before any of it is taken.
    Reading reading{gameConfig, mOneCorrect, mSoundPlaying, mSolved, mActualCircle, mStartCircle};
    // The reading begins as a copy of the present members and readConfig() writes into that copy,
    // so an element turned down leaves the board as it was.
    readConfig(fields, &reading, &bounds);
    // This works before the replacement because mPlanets still holds the running board's planets.
    // On a first load there are none yet, and collectPlanetsAndCircles() makes the same check once
    // it has them.
    if (running && bounds.good())
        bounds.fault(unfillable(reading.config.circlesConf));
    if (!BoardSupport::takesWhole(bounds, mTaken && !mBroken, kComponent, "orbits board", getId(), fields.getFile()))
        return;
    Frame::load(element);
    mTaken = true;
    mFile = fields.getFile();
    mBroken = false;
    // Makes ensureStarted() look the notify item up again, as the new element may name another
    // one.
    mStarted = false;
    mNotifyItem = nullptr;
    gameConfig = std::move(reading.config);
    mOneCorrect = reading.oneCorrect;
    mSoundPlaying = reading.soundPlaying;
    mSolved = reading.solved;
    mActualCircle = reading.actualCircle;
    mStartCircle = reading.startCircle;
    if (!bounds.good())
        refuse(bounds.why());
    const bool configured = !mBroken;
    // These lists point at children of the frame and are rebuilt from it below. The hold ends with
    // them, because mHeldPlanet is an index into mPlanets.
    mPlanets.clear();
    mCircles.clear();
    mHolding = false;
    const bool parts = configured && findParts();
    if (parts) {
        // Where the sky, the vertical board and the indicator start; absent,
        // where they stand. Their bounds were judged with the rest.
        mInitialSkyX = mSkyFrame->getPosition().x;
        mInitialSkyY = mSkyFrame->getPosition().y;
        mInitialBoardY = mVerticalBoard->getPosition().y;
        mInitialIndicatorRotation = mPositionIndicator->getRotation();
        BoardSupport::Bounds initial(fields);
        const float most = BoardSupport::kMaxUnits;
        initial.read("initial-sky-x", &mInitialSkyX, -most, most);
        initial.read("initial-sky-y", &mInitialSkyY, -most, most);
        initial.read("initial-board-y", &mInitialBoardY, -most, most);
        initial.read("initial-indicator-rotation", &mInitialIndicatorRotation, -most, most);
    }
    if (parts && !mBroken && collectPlanetsAndCircles()) {
        applySavedPlay(element);
        settleRestoredState();
    } else {
        // The collecting may have stopped half-way. Empty lists make writeState() leave out the
        // slots, the sky and the dial, and make allCorrect() answer false.
        mPlanets.clear();
        mCircles.clear();
    }
    // Captured for a refused board too. The false means that a load by itself does not mark the
    // board as changed.
    captureFrame();
    keepSnapshot(false);
}

// What a save adds to the frame's content: the planet in each slot, where
// the sky stands sideways and how the dial is turned.
void OrbitsGameObject::applySavedPlay(TiXmlElement* element)
{
    const XmlFieldReader fields(element);
    // The saved numbers within the board's bounds, like its definition's.
    BoardSupport::Bounds bounds(fields);
    const float most = BoardSupport::kMaxUnits;
    // Both start from where the parts stand, and the two flags below make sure that a part is
    // moved only for a field that was really read.
    float x = mSkyFrame->getPosition().x;
    float turn = mPositionIndicator->getRotation();
    const bool moved = bounds.read("sky-x", &x, -most, most) == XmlFieldReader::Result::Read;
    const bool turned = bounds.read("indicator-rotation", &turn, -most, most) == XmlFieldReader::Result::Read;
    std::string text;
    std::vector<std::int32_t> kinds;
    if (fields.read("slot-kinds", &text) == XmlFieldReader::Result::Read)
        bounds.words("slot-kinds", text, &kinds, 0, BoardSupport::kMaxCount);
    // Judged with the rest of the element before it was taken.
    if (!bounds.good())
        return;
    if (moved)
        mSkyFrame->setPosition(x, mSkyFrame->getPosition().y);
    if (turned)
        mPositionIndicator->setRotation(turn);
    // Without saved slots, the kinds that collectPlanetsAndCircles() read from the slots' own
    // textures stay.
    if (text.empty())
        return;
    std::size_t slots = 0;
    for (const OrbitCircle& circle : mCircles)
        slots += circle.slots.size();
    // The list is dropped as a whole, because with a wrong count no word could be matched to its
    // slot. The sky and the dial have been set by then and keep their saved values.
    if (kinds.size() != slots) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("Saved slots that do not match the board are ignored, board: " << getId()
                                                                                    << ", slot-kinds: " << text);
        return;
    }
    // One index runs through the circles in the order writeState() wrote them. With circles of 2,
    // 3 and 2 slots, word 5, counted from 0, is the first slot of the third circle.
    std::size_t k = 0;
    for (OrbitCircle& circle : mCircles)
        for (OrbitSlot& slot : circle.slots) {
            // A kind the panel has no planet for is shown as empty, since a player who took it out
            // could not be given one to hold.
            const std::int32_t kind = kinds[k++];
            const bool known = std::any_of(mPlanets.begin(), mPlanets.end(),
                                           [kind](const OrbitPlanet& p) { return p.kind == kind; });
            showKind(slot, known ? kind : 0);
        }
}

// Main thread, at load: the frame's content as it was given. A save adds
// what play changes, so it never walks the children.
void OrbitsGameObject::captureFrame()
{
    // A new element is built and swapped in rather than the old one altered, because a save on
    // another thread may still be copying the old one through its shared pointer.
    auto frame = std::make_shared<TiXmlElement>(kElementName);
    Frame::save(frame.get());
    frame->SetValue(kElementName);
    mFrame = std::move(frame);
}

// Does not stop at the first fault but notes it in the bounds and reads on, so the caller must ask
// bounds.good() before using the result. Being const, it cannot touch the board itself.
void OrbitsGameObject::readConfig(const XmlFieldReader& fields, Reading* reading, BoardSupport::Bounds* bounds) const
{
    using Need = XmlFieldReader::Need;
    using Result = XmlFieldReader::Result;
    // Three columns are the least because wrapSky() jumps by the columns less two: with two
    // columns the jump would be zero.
    GameConfig& config = reading->config;
    if (fields.read("prefix", &config.prefix, Need::Required) != Result::Read || config.prefix.empty())
        bounds->fault("it lacks its prefix (!gameConfig.prefix.empty())");
    // Every number within the board's bounds before a part moves: one row
    // more than the rows must not overflow.
    bounds->read("columns", &config.columns, 3, BoardSupport::kMaxCount);
    bounds->read("rows", &config.rows, 1, BoardSupport::kMaxCount);
    bounds->read("move-duration", &config.moveDuration, kLeastSeconds, BoardSupport::kMaxSeconds);
    // Judges the values as they now stand, whether or not the element had the fields.
    if (config.columns <= 2 || config.rows <= 0)
        bounds->fault("it needs more than two columns and at least one row (gameConfig.columns != 0, "
                      "gameConfig.rows != 0)");
    // Written as a negated comparison so that a value that is not a number fails as well.
    if (!(config.moveDuration > 0.0f) || !std::isfinite(config.moveDuration))
        bounds->fault("its move-duration must be a positive number of seconds (gameConfig.moveDuration != 0)");
    fields.read("one-correct", &reading->oneCorrect);
    fields.read("sound-playing", &reading->soundPlaying);
    fields.read("solved", &reading->solved);
    // Loads replace: the three configurations of this element only.
    config.circlesConf.clear();
    for (const char* name : kCircleConfs) {
        std::string conf;
        if (fields.read(name, &conf, Need::Required) != Result::Read)
            bounds->fault(std::string("it lacks its ") + name + " (gameConfig.circlesConf.size() > 2)");
        // A planet kind per slot, or 0 for a slot left empty.
        std::vector<std::int32_t> kinds;
        bounds->words(name, conf, &kinds, 0, BoardSupport::kMaxCount);
        // Added even after a fault, so the positions 0, 1 and 2 keep meaning bottom, center and
        // top, as mCircles counts them.
        config.circlesConf.push_back(conf);
    }
    if (fields.read("notify-item", &config.notifyItemId, Need::Required) != Result::Read ||
        config.notifyItemId.empty())
        bounds->fault("it lacks its notify-item (!gameConfig.notifyItemId.empty())");
    // The center circle of 0 to 2 is in view unless the element says otherwise.
    reading->actualCircle = 1;
    const std::int32_t lastCircle = static_cast<std::int32_t>(kCircleCount) - 1;
    bounds->read("actual-circle", &reading->actualCircle, 0, lastCircle);
    // The start circle is the one in view in the definition; a saved game
    // names it.
    reading->startCircle = reading->actualCircle;
    // The two must be kept apart in a saved game: with actual-circle 2 and start-circle 1,
    // settleRestoredState() sets the sky and the vertical board one step from their start.
    bounds->read("start-circle", &reading->startCircle, 0, lastCircle);
    // Where the parts start and where a saved game left them, judged here:
    // they are taken once the parts are found.
    const float most = BoardSupport::kMaxUnits;
    for (const char* name : {"initial-sky-x", "initial-sky-y", "initial-board-y", "initial-indicator-rotation",
                             "sky-x", "indicator-rotation"}) {
        // The value read is thrown away; what counts is whether the bounds find a fault in it.
        float place = 0.0f;
        bounds->read(name, &place, -most, most);
    }
    // Just the range of the words is judged here. Their number is compared with the slots in
    // applySavedPlay(), when the circles are known.
    std::string text;
    std::vector<std::int32_t> kinds;
    if (fields.read("slot-kinds", &text) == Result::Read)
        bounds->words("slot-kinds", text, &kinds, 0, BoardSupport::kMaxCount);
}

// Adds up the targets of the given circles per kind and sets them against mPlanets. For "1 2 0",
// "1 3 3" and "2 1 0" the slots want three planets of kind 1, so a panel with two of them is
// reported. It names the first shortfall, lowest kind first as the map is sorted, and returns an
// empty text when the planets suffice.
std::string OrbitsGameObject::unfillable(const std::vector<std::string>& circlesConf) const
{
    std::map<std::int32_t, int> wanted;
    for (const std::string& conf : circlesConf) {
        std::vector<std::int32_t> targets;
        BoardSupport::readNumbers(kComponent, conf.c_str(), "a planet kind per slot", &targets);
        for (std::int32_t target : targets)
            if (target != 0)
                ++wanted[target];
    }
    // A target no planet can fill would leave the board unsolvable.
    for (const auto& [kind, count] : wanted) {
        const auto have = std::count_if(mPlanets.begin(), mPlanets.end(),
                                        [kind = kind](const OrbitPlanet& p) { return p.kind == kind; });
        if (have < count)
            return "its slots want " + std::to_string(count) + " planets of kind " + std::to_string(kind) +
                   " but the panel holds " + std::to_string(have);
    }
    return {};
}

// Looks up the children by prefix plus name and works out the step sizes. The parts in the
// required list are not null once this returns true, which is why the later code uses them
// unchecked; the two hide_planet parts may be absent and are tested where they are used.
bool OrbitsGameObject::findParts()
{
    const std::string& p = gameConfig.prefix;
    const auto child = [&](const char* name) -> GraphicObject* {
        return LayeredContainer<GraphicObject>::findById((p + name).c_str());
    };
    mButtonUp = child("button_up");
    mButtonDown = child("button_down");
    mButtonLeft = child("button_left");
    mButtonRight = child("button_right");
    // The cast gives null for a child that is not a frame, so a child of the wrong type is
    // reported together with the missing ones.
    mSkyFrame = dynamic_cast<Frame*>(child("sky_frame"));
    mVerticalBoard = dynamic_cast<Frame*>(child("VerticalBoard"));
    mPositionIndicator = child("position_indicator");
    mHorizontalPanel = dynamic_cast<Frame*>(child("horizontal_panel"));
    mHidePlanet = child("hide_planet");
    mHidePlanet2 = child("hide_planet2");
    // This sprite is not a child of the board. Forgetting it makes cursorPlanet() search the scene
    // again with the prefix just loaded.
    mCursorPlanet = nullptr;
    std::string missing;
    const std::pair<const void*, const char*> required[] = {
        {mButtonUp, "button_up"},         {mButtonDown, "button_down"},       {mButtonLeft, "button_left"},
        {mButtonRight, "button_right"},   {mSkyFrame, "sky_frame (a frame)"}, {mVerticalBoard, "VerticalBoard (a frame)"},
        {mPositionIndicator, "position_indicator"}, {mHorizontalPanel, "horizontal_panel (a frame)"},
    };
    for (const auto& [part, name] : required)
        if (part == nullptr)
            missing += std::string(missing.empty() ? "" : ", ") + p + name;
    if (!missing.empty()) {
        refuse("it lacks its children " + missing);
        return false;
    }
    // Their sizes divide into whole steps: within bounds, or no step at all.
    for (const Frame* frame : {mSkyFrame, mVerticalBoard})
        if (const Vector2 size = frame->getSize(); !(std::fabs(size.x) <= BoardSupport::kMaxUnits) ||
                                                   !(std::fabs(size.y) <= BoardSupport::kMaxUnits)) {
            // The negated comparisons bring a size that is not a number here too, before the casts
            // to integers below, which are undefined for such a value.
            refuse(std::string("the size of ") + frame->getId() + " lies out of its bounds, element: size");
            return false;
        }
    // Cut down to whole units: a sky 1000 wide with 12 columns steps by 83, and one 600 high with
    // 5 rows steps by 120. The vertical board is divided by one row more, so 720 over 6 gives 120
    // as well.
    mColumnWidth = static_cast<std::int32_t>(mSkyFrame->getSize().x / static_cast<float>(gameConfig.columns));
    mRowHeight = static_cast<std::int32_t>(mSkyFrame->getSize().y / static_cast<float>(gameConfig.rows));
    mBoardStep = static_cast<std::int32_t>(mVerticalBoard->getSize().y / static_cast<float>(gameConfig.rows + 1));
    // A size smaller than its number of steps is cut to 0, and the arrows would then play moves
    // that go nowhere.
    if (mColumnWidth <= 0 || mRowHeight <= 0 || mBoardStep <= 0) {
        refuse("its sky or vertical board is too small for its columns and rows");
        return false;
    }
    for (Frame* frame : {mSkyFrame, mVerticalBoard})
        if (Sprite* background = frame->getBackgroundSprite())
            background->setFilteringMode(3);
    return true;
}

// Fills mPlanets first and mCircles second, because the last check counts the planets against the
// targets. Circles and slots are numbered by their order among the frame's children, so that order
// must match the configurations, bottom circle first. On failure the lists may be partly filled
// and load() clears them.
bool OrbitsGameObject::collectPlanetsAndCircles()
{
    for (GraphicObject* object : mHorizontalPanel->getObjects()) {
        const std::string id = object->getId();
        if (id.find("planets_horizontal") == std::string::npos)
            continue;
        auto* sprite = dynamic_cast<Sprite*>(object);
        // The kind must be above 0, since 0 stands for an empty slot.
        const std::int32_t kind = kindFromName(id);
        if (sprite == nullptr || kind <= 0) {
            refuse("the planet \"" + id + "\" must be a sprite whose id ends in \"_<kind>\"");
            return false;
        }
        // A slot takes the kind its planet shows: one showing another would
        // be lost from the panel when set down.
        if (kindFromName(sprite->getTextureId()) != kind) {
            refuse("the planet \"" + id + "\" shows \"" + sprite->getTextureId() + "\", not " +
                   textureForKind(kind));
            return false;
        }
        mPlanets.push_back({kind, sprite});
    }
    for (GraphicObject* object : mVerticalBoard->getObjects()) {
        const std::string id = object->getId();
        if (id.find("vertical_circle") == std::string::npos)
            continue;
        auto* frame = dynamic_cast<Frame*>(object);
        if (frame == nullptr) {
            refuse("the circle \"" + id + "\" must be a frame");
            return false;
        }
        mCircles.push_back({frame, {}});
    }
    // Exactly this many, because the configurations are matched by position and mActualCircle is
    // used as an index without a further test.
    if (mCircles.size() != kCircleCount) {
        refuse("it needs three circles (bottom, center, top), found: " + std::to_string(mCircles.size()));
        return false;
    }
    for (std::size_t c = 0; c < mCircles.size(); ++c) {
        OrbitCircle& circle = mCircles[c];
        std::vector<std::int32_t> targets;
        BoardSupport::readNumbers(kComponent, gameConfig.circlesConf[c].c_str(), "a planet kind per slot", &targets);
        std::size_t j = 0;
        for (GraphicObject* object : circle.frame->getObjects()) {
            const std::string id = object->getId();
            if (id.find("slot") == std::string::npos)
                continue;
            auto* sprite = dynamic_cast<Sprite*>(object);
            if (sprite == nullptr) {
                refuse("the slot \"" + id + "\" must be a sprite");
                return false;
            }
            OrbitSlot slot;
            slot.sprite = sprite;
            // A configuration that is too short gives 0 for the slots beyond it until the count
            // below turns the circle down.
            slot.target = j < targets.size() ? targets[j] : 0;
            slot.current = kindFromName(sprite->getTextureId());
            // Target, circle and slot number make the name unique on the board, so one slot's spin
            // can be stopped without the others. With the prefix "p_", target 4, circle 1 and slot
            // 2 it is "p_correct_rotation_effect_4_1_2".
            slot.spinRun = gameConfig.prefix + "correct_rotation_effect_" + std::to_string(slot.target) + "_" +
                           std::to_string(c) + "_" + std::to_string(j);
            circle.slots.push_back(std::move(slot));
            // Counts slots, not children: a child without "slot" in its id takes no word of the
            // configuration.
            ++j;
        }
        if (j != targets.size()) {
            refuse("the circle \"" + std::string(circle.frame->getId()) + "\" has " + std::to_string(j) +
                   " slots but its configuration names " + std::to_string(targets.size()));
            return false;
        }
    }
    if (const std::string why = unfillable(gameConfig.circlesConf); !why.empty()) {
        refuse(why);
        return false;
    }
    return true;
}

// After a load the parts agree again: the panel shows what no slot holds,
// the sky and the vertical board stand where the circle in view puts them,
// no move runs and the right slots spin.
void OrbitsGameObject::settleRestoredState()
{
    // The moves are ended first, as one still running would push the parts away from the places
    // set below.
    stopMoves();
    mMoveMade = false;
    for (OrbitCircle& circle : mCircles)
        for (OrbitSlot& slot : circle.slots) {
            stopSpin(slot);
            // A slot holding a kind the panel cannot give back is emptied.
            if (slot.current != 0 && textureForKind(slot.current) != slot.sprite->getTextureId())
                showKind(slot, slot.current);
        }
    // This may empty slots, so it comes before the spins and the one-correct flag are worked out
    // from them.
    syncPanelToSlots();
    if (mCursorPlanet != nullptr)
        mCursorPlanet->setVisible(false);

    // Between -2 and 2, counted in circles from the start. With start circle 1, circle 2 in view
    // and rows of 120, the sky stands 120 beyond its initial y.
    const std::int32_t offset = mActualCircle - mStartCircle;
    const Vector2 sky = mSkyFrame->getPosition();
    // The height follows from the circle, so a save needs no sky y. The sideways place is brought
    // to the nearest whole column, which also repairs one saved between two columns.
    mSkyFrame->setPosition(onLattice(sky.x, mInitialSkyX, static_cast<float>(mColumnWidth)),
                           mInitialSkyY + static_cast<float>(offset * mRowHeight));
    mVerticalBoard->setPosition(mVerticalBoard->getPosition().x,
                                mInitialBoardY + static_cast<float>(offset * mBoardStep));
    // The dial turns by 45 degrees with each step sideways, so it is brought to the nearest such
    // position.
    mPositionIndicator->setRotation(
        onLattice(mPositionIndicator->getRotation(), mInitialIndicatorRotation, 45.0f * kDegree));
    updateArrows();
    // Overrides the flag that was loaded: what the slots now hold decides.
    recomputeOneCorrect();
    for (OrbitCircle& circle : mCircles)
        for (OrbitSlot& slot : circle.slots)
            if (!mSolved)
                updateSpin(slot);
}

void OrbitsGameObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    std::shared_ptr<const TiXmlElement> frame;
    std::vector<std::pair<const char*, std::string>> fields;
    {
        // Held just long enough to copy a pointer and the texts. The shared pointer keeps the
        // frame element alive while it is copied below, even if the main thread swaps in a new one
        // meanwhile.
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        frame = mSnapshotFrame;
        fields = mSnapshotFields;
    }
    if (frame != nullptr)
        *element = *frame; // kept unchanged once made: read by any thread
    // Also names the element when there was no captured frame to copy.
    element->SetValue(kElementName);
    for (const auto& [name, text] : fields)
        BoardSupport::appendText(element, name, text);
}

// Main thread: the board's values as a save writes them after the frame's
// content, so a save on the save writer's thread reads no live object.
void OrbitsGameObject::keepSnapshot(bool mark)
{
    std::vector<std::pair<const char*, std::string>> fields;
    // Done before the lock is taken, so a save on another thread does not wait while the values
    // are put into text.
    writeState(&fields);
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        mSnapshotFrame = mFrame;
        mSnapshotFields = std::move(fields);
    }
    // Comes after the new values are in place and the lock is released, so a save that follows the
    // mark finds them.
    if (mark)
        markChanged();
}

void OrbitsGameObject::writeState(std::vector<std::pair<const char*, std::string>>* fields) const
{
    // The pairs keep the name as a bare pointer, so a name must be a string literal, which
    // outlives the snapshot.
    const auto appendText = [fields](const char* name, std::string text) {
        fields->emplace_back(name, std::move(text));
    };
    using BoardSupport::formatFloat;
    const auto number = [](std::int32_t value) { return std::to_string(value); };
    const auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    // Gives an empty text on a board that has no configurations yet, since the first snapshot is
    // made in the constructor.
    const auto conf = [this](std::size_t k) {
        return k < gameConfig.circlesConf.size() ? gameConfig.circlesConf[k] : std::string();
    };
    appendText("prefix", gameConfig.prefix);
    appendText("columns", number(gameConfig.columns));
    appendText("rows", number(gameConfig.rows));
    appendText("one-correct", flag(mOneCorrect));
    appendText("sound-playing", flag(mSoundPlaying));
    appendText("move-duration", formatFloat(gameConfig.moveDuration));
    appendText("top-conf", conf(2));
    appendText("bottom-conf", conf(0));
    appendText("center-conf", conf(1));
    appendText("notify-item", gameConfig.notifyItemId);
    appendText("actual-circle", number(mActualCircle));
    appendText("initial-sky-x", formatFloat(mInitialSkyX));
    appendText("initial-sky-y", formatFloat(mInitialSkyY));
    appendText("start-circle", number(mStartCircle));
    appendText("initial-board-y", formatFloat(mInitialBoardY));
    appendText("initial-indicator-rotation", formatFloat(mInitialIndicatorRotation));
    appendText("solved", flag(mSolved));
    // One word per slot, 0 for an empty one, in the order applySavedPlay() reads them. A planet in
    // hand is in no slot and so is not recorded; after a load syncPanelToSlots() shows it on the
    // panel again.
    std::string kinds;
    for (const OrbitCircle& circle : mCircles)
        for (const OrbitSlot& slot : circle.slots)
            appendWord(kinds, number(slot.current));
    // Circles exist only when findParts() succeeded, so this test also guards the two part
    // pointers used below.
    if (!mCircles.empty()) {
        appendText("slot-kinds", kinds);
        appendText("sky-x", formatFloat(mSkyFrame->getPosition().x));
        appendText("indicator-rotation", formatFloat(mPositionIndicator->getRotation()));
    }
}

// ---- start ------------------------------------------------------------------------

bool OrbitsGameObject::ensureStarted()
{
    // Run at the first update, press or command after a load rather than by load() itself. A true
    // result tells the callers that the parts, the three circles and the notify item are there.
    if (mBroken)
        return false;
    if (mStarted)
        return true;
    // Set before the lookup, so there is one attempt per load.
    mStarted = true;
    std::string why;
    mNotifyItem = BoardSupport::namedItem("notify item", "notify-item", gameConfig.notifyItemId, false, &why);
    if (mNotifyItem == nullptr) {
        refuse(why);
        return false;
    }
    return true;
}

Sprite* OrbitsGameObject::cursorPlanet()
{
    // The sprite belongs to the scene and may not be there yet, so a failed search leaves null and
    // is repeated at the next call. A null result must be expected.
    if (mCursorPlanet == nullptr && !mBroken)
        if (Scene* scene = getScene())
            mCursorPlanet = dynamic_cast<Sprite*>(scene->findObject((gameConfig.prefix + "on_cursor").c_str()));
    return mCursorPlanet;
}

void OrbitsGameObject::pointerPosition(float* x, float* y) const
{
    *x = 0.0f;
    *y = 0.0f;
    if (InputManager* input = InputManager::instance())
        input->getMousePosition(x, y);
}

GraphicObject* OrbitsGameObject::getButton(Arrow arrow) const
{
    switch (arrow) {
    case Arrow::Up:
        return mButtonUp;
    case Arrow::Down:
        return mButtonDown;
    case Arrow::Right:
        return mButtonRight;
    case Arrow::Left:
        return mButtonLeft;
    }
    return nullptr;
}

// ---- frame ------------------------------------------------------------------------

void OrbitsGameObject::update(float seconds)
{
    Frame::update(seconds);
    // Tested before the board's own work, while the frame's own update above runs even on a
    // disabled or refused board.
    if (!isEnabled() || !ensureStarted())
        return;
    if (mOneCorrect && !mSoundPlaying) {
        if (SoundManager* sound = SoundManager::instance())
            sound->playSoundByName(mLoopSoundId.c_str(), kLoopGroup);
        // Set even without a sound manager, so the start is not tried again on each frame.
        mSoundPlaying = true;
        mSnapshotStale = true;
    } else if (!mOneCorrect && mSoundPlaying) {
        stopLoopSound();
    }
    cursorPlanet();
    // kMoveRun carries the turn of the dial and the slide of the vertical board, which last as
    // long as the sky's own move. Wrapping earlier would shift the sky while it is still under
    // way.
    if (mMoveMade && !BoardSupport::isRunning(kMoveRun))
        wrapSky();
    if (mHolding && mCursorPlanet != nullptr) {
        float x = 0.0f;
        float y = 0.0f;
        pointerPosition(&x, &y);
        mCursorPlanet->setPosition(x, y);
        // The pointer is given in the scene's coordinates, which suit the cursor sprite, but the
        // hiding areas are children of the board and need the point relative to it.
        const float lx = x - mPosition.x;
        const float ly = y - mPosition.y;
        bool hide = (mHidePlanet != nullptr && mHidePlanet->hitTest(lx, ly)) ||
                    (mHidePlanet2 != nullptr && mHidePlanet2->hitTest(lx, ly));
        if (CursorManager* cursors = CursorManager::instance())
            if (const Sprite* cursor = cursors->getCurrent())
                hide = hide || std::string(cursor->getId()) != "CUR_normal";
        // Equal values mean the sprite is in the wrong state, so it is switched only on a change.
        if (hide == mCursorPlanet->isVisible())
            mCursorPlanet->setVisible(!hide);
    }
    // Written once per frame at most, and once the moves have ended, so a
    // save holds where they end.
    if (mSnapshotStale && !isBusy()) {
        mSnapshotStale = false;
        keepSnapshot();
    }
}

bool OrbitsGameObject::isBusy() const
{
    // The slots' spins are left out on purpose of this list: they go on while a planet is right,
    // and neither the arrows nor the snapshot should wait for them.
    for (const char* run : {kMoveRun, kSkyRun, kIndicatorRun, kResetSkyRun})
        if (BoardSupport::isRunning(run))
            return true;
    return false;
}

bool OrbitsGameObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    // Returns what the frame answered; the board's own handling does not alter it. One press is
    // tried in turn on the arrows, the panel and the circle in view, and a held planet that lands
    // on none of them goes back to the panel.
    if (event == nullptr)
        return false;
    const bool handled = Frame::onMouseButtonPress(event);
    if (!isEnabled() || !ensureStarted())
        return handled;
    // Each hit test needs the point relative to its own parent. A press at (500, 400) on a board
    // at (100, 50) is (400, 350), and for a panel at (0, 300) in that board it is (400, 50).
    const Vector2 p = event->mPosition - mPosition;
    const Vector2 panelPoint = p - mHorizontalPanel->getPosition();
    const Vector2 circlePoint = p - mVerticalBoard->getPosition();
    if (event->mButton != 0) {
        if (mHolding)
            dropPlanet();
        return handled;
    }
    // The arrows do nothing while a planet is held; a press on one then counts as a press beside
    // the slots and puts the planet back.
    if (!mHolding)
        for (Arrow arrow : {Arrow::Up, Arrow::Down, Arrow::Right, Arrow::Left})
            if (GraphicObject* button = getButton(arrow); button->hitTest(p.x, p.y))
                onArrowButton(arrow);

    bool panelHandled = false;
    for (std::size_t k = 0; k < mPlanets.size(); ++k) {
        if (!mPlanets[k].object->hitTest(panelPoint.x, panelPoint.y))
            continue;
        // Three cases: an empty hand picks, another kind is exchanged, and the same kind falls
        // through with panelHandled false, so that the last step sets the held planet down.
        if (!mHolding) {
            pickPlanet(k);
            panelHandled = true;
        } else if (mPlanets[mHeldPlanet].kind != mPlanets[k].kind) {
            // The old planet must go back first, because picking overwrites mHeldPlanet and the
            // old one would stay hidden with no slot holding it.
            dropPlanet();
            pickPlanet(k);
            panelHandled = true;
        }
        break;
    }
    bool circleHandled = false;
    OrbitCircle& circle = mCircles[static_cast<std::size_t>(mActualCircle)];
    // mActualCircle changes as soon as a move starts, so the circle takes no press until the
    // vertical board has arrived. A planet held during that time is dropped by such a press.
    if (circle.frame->hitTest(circlePoint.x, circlePoint.y) && !BoardSupport::isRunning(kMoveRun)) {
        clickCircle(circlePoint);
        // Set even when no slot was hit, so a press between two slots keeps the planet in hand.
        circleHandled = true;
    }
    if (mHolding && !panelHandled && !circleHandled)
        dropPlanet();
    return handled;
}

// ---- planets ----------------------------------------------------------------------

void OrbitsGameObject::playSound(const std::string& id) const
{
    if (SoundManager* sound = SoundManager::instance(); sound != nullptr && !id.empty())
        sound->playSoundByName(id.c_str(), kOneShotGroup);
}

void OrbitsGameObject::pickPlanet(std::size_t index)
{
    // A hidden planet is in a slot or in hand already and cannot be taken twice, though the sound
    // plays in that case too.
    if (!mHolding && mPlanets[index].object->isVisible())
        takePlanet(index);
    playSound(mPickSoundId);
}

// Used for a pick from the panel and for a planet lifted out of a slot. It does not look whether
// another is held, so the callers must have ended that hold.
void OrbitsGameObject::takePlanet(std::size_t index)
{
    OrbitPlanet& planet = mPlanets[index];
    mSnapshotStale = true;
    mHeldPlanet = index;
    mHolding = true;
    planet.object->setVisible(false);
    // Without the cursor sprite the planet is still held; it is just not drawn at the pointer.
    if (Sprite* cursor = cursorPlanet()) {
        cursor->setTexture(planet.object->getTextureId(), true);
        cursor->setSize(planet.object->getSize());
        float x = 0.0f;
        float y = 0.0f;
        pointerPosition(&x, &y);
        cursor->setPosition(x, y);
        cursor->setVisible(true);
        cursor->setFrame(1);
    }
}

// Gives the held planet back to the panel, not to the slot it may have come from. With an empty
// hand it does nothing, so callers need not ask first.
void OrbitsGameObject::dropPlanet()
{
    if (!mHolding)
        return;
    mSnapshotStale = true;
    mPlanets[mHeldPlanet].object->setVisible(true);
    if (mCursorPlanet != nullptr)
        mCursorPlanet->setVisible(false);
    mHolding = false;
    playSound(mPlaceSoundId);
}

// Keeps the slot's kind and its picture together, which is why slots are changed through here. It
// leaves the panel alone: the caller has to hide or show the matching planets, or call
// syncPanelToSlots().
void OrbitsGameObject::showKind(OrbitSlot& slot, std::int32_t kind)
{
    mSnapshotStale = true;
    slot.current = kind;
    slot.sprite->setTexture(textureForKind(kind).c_str(), kind != 0);
    // The slot takes the size of the new planet's picture; an emptied one is not resized here.
    if (kind != 0) {
        float width = 0.0f;
        float height = 0.0f;
        slot.sprite->getTextureRect(nullptr, nullptr, &width, &height);
        slot.sprite->setSize(width, height);
        slot.sprite->setFrame(0);
    }
}

void OrbitsGameObject::clickCircle(const Vector2& point)
{
    OrbitCircle& circle = mCircles[static_cast<std::size_t>(mActualCircle)];
    const Vector2 local = point - circle.frame->getPosition();
    auto hit = std::find_if(circle.slots.begin(), circle.slots.end(),
                            [&](const OrbitSlot& s) { return s.sprite->hitTest(local.x, local.y); });
    if (hit != circle.slots.end()) {
        OrbitSlot& slot = *hit;
        // Kept because showKind() overwrites it. Setting a planet of kind 5 on a slot with kind 2
        // puts 5 in the slot and then takes a hidden planet of kind 2 into the hand, so the two
        // are exchanged in one press.
        const std::int32_t old = slot.current;
        if (mHolding) {
            // The held planet stays hidden: it is in the slot now.
            showKind(slot, kindFromName(mPlanets[mHeldPlanet].object->getTextureId()));
            if (mCursorPlanet != nullptr)
                mCursorPlanet->setVisible(false);
            // Ended before the exchange below, which may start a new hold with the planet that was
            // in the slot.
            mHolding = false;
            playSound(mPlaceSoundId);
            playSound(mPlaceSoundId);
        } else {
            playSound(mPickSoundId);
            showKind(slot, 0);
        }
        // The planet that was in the slot is one of the hidden ones of its
        // kind; a planet still on the panel must stay there.
        if (old != 0)
            for (std::size_t k = 0; k < mPlanets.size(); ++k)
                if (mPlanets[k].kind == old && !mPlanets[k].object->isVisible()) {
                    // One is enough: planets of a kind are interchangeable, so the first hidden
                    // one stands for the one lifted.
                    takePlanet(k);
                    break;
                }
        // The spin and the flag are worked out after the slot has its new kind, and before a
        // solved board stops the spins again.
        updateSpin(slot);
        recomputeOneCorrect();
    }
    // Taking a planet out of a solved board clears mSolved, so solving it again sets the notify
    // item once more.
    if (allCorrect())
        finish();
    else
        mSolved = false;
}

void OrbitsGameObject::stopSpin(OrbitSlot& slot)
{
    // The run goes first, as it could turn the sprite again after the angle is set back. The angle
    // is set because a spin cut short leaves the planet tilted.
    if (BoardSupport::isRunning(slot.spinRun.c_str()))
        removeRun(slot.spinRun);
    if (slot.sprite->getRotation() != 0.0f)
        slot.sprite->setRotation(0.0f);
}

void OrbitsGameObject::updateSpin(OrbitSlot& slot)
{
    // Knowing whether the run is on makes repeated calls harmless: a spin is started once. With
    // target 3, kind 3 starts it and another kind ends it; an empty slot whose target is 0 matches
    // but does not spin.
    const bool running = BoardSupport::isRunning(slot.spinRun.c_str());
    if (running && slot.current != slot.target)
        stopSpin(slot);
    else if (!running && slot.current == slot.target && slot.current != 0)
        play(kRotateBy, slot.spinRun.c_str(), false, slot.sprite, "1 1 360");
}

void OrbitsGameObject::recomputeOneCorrect()
{
    // Works out the flag afresh from the slots. The sound is not touched here: update() sees the
    // difference to mSoundPlaying and starts or stops the loop.
    mOneCorrect = false;
    for (const OrbitCircle& circle : mCircles)
        for (const OrbitSlot& slot : circle.slots)
            mOneCorrect = mOneCorrect || (slot.current == slot.target && slot.current != 0);
}

bool OrbitsGameObject::allCorrect() const
{
    // Without this, a board with no slots would count as solved. A slot with target 0 must be
    // empty, so a planet too many also keeps the board unsolved.
    if (mCircles.empty())
        return false;
    for (const OrbitCircle& circle : mCircles)
        for (const OrbitSlot& slot : circle.slots)
            if (slot.current != slot.target)
                return false;
    return true;
}

void OrbitsGameObject::finish()
{
    // The notify item is set once per solution, while the spins are stopped on each call, since
    // clickCircle() may have started one just before.
    if (!mSolved) {
        mSolved = true;
        BoardSupport::setStateOnChange(mNotifyItem, 1);
    }
    for (OrbitCircle& circle : mCircles)
        for (OrbitSlot& slot : circle.slots)
            stopSpin(slot);
}

// The first planets of each kind, as many as the slots hold, are hidden;
// the rest are on the panel.
void OrbitsGameObject::syncPanelToSlots()
{
    // Counts the kinds in the slots and then takes one off for each panel planet hidden. With
    // three of kind 2 in slots and two on the panel, both are hidden and 1 is left over, so one
    // slot is emptied, the last of that kind in the lowest circle that has it.
    std::map<std::int32_t, int> placed;
    for (const OrbitCircle& circle : mCircles)
        for (const OrbitSlot& slot : circle.slots)
            if (slot.current != 0)
                ++placed[slot.current];
    for (OrbitPlanet& planet : mPlanets) {
        // A kind that no slot holds gets an entry of 0 here, so its planets are shown.
        int& left = placed[planet.kind];
        const bool inSlot = left > 0;
        if (inSlot)
            --left;
        if (planet.object->isVisible() == inSlot)
            planet.object->setVisible(!inSlot);
    }
    // Slots holding more of a kind than the panel has are emptied.
    for (auto& [kind, extra] : placed)
        for (OrbitCircle& circle : mCircles)
            for (auto slot = circle.slots.rbegin(); slot != circle.slots.rend() && extra > 0; ++slot)
                if (slot->current == kind) {
                    showKind(*slot, 0);
                    --extra;
                }
}

// Up is usable below the top circle, down above the bottom one; a button
// widget shows it.
void OrbitsGameObject::updateArrows()
{
    // The comparison with "on" finds a widget whose look disagrees. A usable button in another
    // state than disabled is left as it is. Left and right are not handled, as the sky wraps
    // sideways.
    const auto apply = [](GraphicObject* button, bool on) {
        if (button->isEnabled() != on)
            button->setEnabled(on);
        if (auto* widget = dynamic_cast<Button*>(button))
            if ((widget->getState() == Button::STATE_DISABLED) == on)
                widget->setState(on ? Button::STATE_NORMAL : Button::STATE_DISABLED);
    };
    apply(mButtonUp, mActualCircle < kCircleCount - 1);
    apply(mButtonDown, mActualCircle > 0);
}

// ---- moves ------------------------------------------------------------------------

void OrbitsGameObject::onArrowButton(Arrow arrow)
{
    // Turned down while a move runs, so a step starts from a place where the parts have come to
    // rest.
    GraphicObject* button = getButton(arrow);
    if (mBroken || button == nullptr || !button->isEnabled() || isBusy())
        return;
    // How far the sky stands from its start. With 5 rows of 120 the limit is 240, two whole rows
    // either way, because the halved row count is an integer.
    const float v = mSkyFrame->getPosition().y - mInitialSkyY;
    const float limit = static_cast<float>((gameConfig.rows / 2) * mRowHeight);
    const float row = static_cast<float>(mRowHeight);
    const float column = static_cast<float>(mColumnWidth);
    switch (arrow) {
    case Arrow::Up:
        // The circle and the sky move together or not at all.
        if (mActualCircle < kCircleCount - 1 && v < limit && moveSky(0.0f, row))
            moveBoard(mBoardStep);
        break;
    case Arrow::Down:
        if (mActualCircle > 0 && -limit < v && moveSky(0.0f, -row))
            moveBoard(-mBoardStep);
        break;
    case Arrow::Right:
        // The sky moves against the arrow: looking right slides it to the left by one column.
        moveSky(-column, 0.0f);
        break;
    case Arrow::Left:
        moveSky(column, 0.0f);
        break;
    }
    // moveBoard() may have changed the circle in view, so the up and down buttons are judged
    // again.
    updateArrows();
    mMoveMade = true;
    mSnapshotStale = true;
}

bool OrbitsGameObject::moveSky(float dx, float dy)
{
    if (BoardSupport::isRunning(kSkyRun))
        return false;
    // The steps are whole numbers held as floats, so the casts lose nothing and the text has no
    // fraction.
    play(kMoveBy, kSkyRun, false, mSkyFrame,
         words(static_cast<int>(dx), static_cast<int>(dy), gameConfig.moveDuration));
    // A step sideways turns the dial by 45 degrees against the sign of dx; a step up or down
    // leaves it alone.
    if (dx != 0.0f)
        play(kRotateBy, kMoveRun, true, mPositionIndicator, words(0, gameConfig.moveDuration, dx > 0.0f ? -45 : 45));
    return true;
}

void OrbitsGameObject::moveBoard(std::int32_t step)
{
    play(kMoveBy, kMoveRun, false, mVerticalBoard, words(0, step, gameConfig.moveDuration));
    // Counted at once, not when the slide ends, so code that uses the circle in view must look at
    // kMoveRun first, as the press handler does.
    mActualCircle += step > 0 ? 1 : -1;
}

void OrbitsGameObject::wrapSky()
{
    // With a width of 1200 and 12 columns of 100, the limits are -580 and 400 and the jump is
    // 1000. A sky at -600 goes to 400 and one at 500 to -500, both within the limits. The jump is
    // a whole number of columns, so the sky stays on the lattice that settleRestoredState() uses.
    mMoveMade = false;
    const float width = mSkyFrame->getSize().x;
    const int x = static_cast<int>(mSkyFrame->getPosition().x);
    const int low = static_cast<int>(-(width * 0.5f - static_cast<float>(mColumnWidth) + 80.0f));
    const int high = static_cast<int>(width * 0.5f - 2.0f * static_cast<float>(mColumnWidth));
    const float jump = static_cast<float>(mColumnWidth * (gameConfig.columns - 2));
    if (x < low)
        mSkyFrame->move(jump, 0.0f);
    if (x > high)
        mSkyFrame->move(-jump, 0.0f);
}

void OrbitsGameObject::stopMoves()
{
    for (const char* run : {kMoveRun, kSkyRun, kIndicatorRun, kResetSkyRun})
        removeRun(run);
}

// ---- commands ---------------------------------------------------------------------

void OrbitsGameObject::reset()
{
    if (!ensureStarted())
        return;
    // The next update sees this and ends the loop sound.
    mOneCorrect = false;
    dropPlanet();
    // The slots are all emptied below, so no planet has a reason to stay hidden.
    for (OrbitPlanet& planet : mPlanets)
        if (!planet.object->isVisible())
            planet.object->setVisible(true);
    for (OrbitCircle& circle : mCircles)
        for (OrbitSlot& slot : circle.slots) {
            showKind(slot, 0);
            stopSpin(slot);
        }
    mSolved = false;
    // Moves stopped half-way: everything goes back from where it stands.
    stopMoves();
    mMoveMade = false;
    const Vector2 sky = mSkyFrame->getPosition();
    const float dx = mInitialSkyX - sky.x;
    const float dy = mInitialSkyY - sky.y;
    const float db = mInitialBoardY - mVerticalBoard->getPosition().y;
    // Takes the shorter way round: from 270 degrees back to 0 the difference of -270 becomes a
    // turn of 90. The result is in degrees, as the effect wants it.
    float turn = std::remainder(mInitialIndicatorRotation - mPositionIndicator->getRotation(),
                                2.0f * std::numbers::pi_v<float>) / kDegree;
    // A remainder this small comes from rounding, and would start a move with nothing to show.
    if (std::fabs(turn) < 0.001f)
        turn = 0.0f;
    if (dx != 0.0f || dy != 0.0f)
        play(kMoveBy, kMoveRun, true, mSkyFrame, words(dx, dy, gameConfig.moveDuration));
    if (turn != 0.0f)
        play(kRotateBy, kMoveRun, true, mPositionIndicator, words(0, gameConfig.moveDuration, turn));
    if (db != 0.0f)
        play(kMoveBy, kMoveRun, false, mVerticalBoard, words(0, db, gameConfig.moveDuration));
    // Set while the parts are still on their way; kMoveRun keeps presses off the circle until they
    // arrive.
    mActualCircle = mStartCircle;
    updateArrows();
    mSnapshotStale = true;
}

void OrbitsGameObject::skip()
{
    if (!ensureStarted())
        return;
    dropPlanet();
    // Fills the slots by kind alone. The panel is brought in line afterwards, and it has enough
    // planets because unfillable() was checked at load, so no slot is emptied again.
    for (OrbitCircle& circle : mCircles)
        for (OrbitSlot& slot : circle.slots)
            showKind(slot, slot.target);
    syncPanelToSlots();
    recomputeOneCorrect();
    // Notifies unless the board was solved already, and ends spins left from earlier play.
    finish();
    mSnapshotStale = true;
}

void OrbitsGameObject::stopLoopSound()
{
    if (SoundManager* sound = SoundManager::instance()) {
        std::vector<std::uint32_t> ids;
        // The ids are gathered in a list of their own, so taking sounds out of the group does not
        // disturb the loop. Whatever plays in this group is stopped.
        sound->getGroupInstances(kLoopGroup, ids);
        for (std::uint32_t id : ids) {
            sound->removeFromGroup(id, kLoopGroup);
            sound->stop(id);
        }
    }
    // The flag is part of the save, so the snapshot is renewed if it was set.
    if (mSoundPlaying)
        mSnapshotStale = true;
    mSoundPlaying = false;
}

void OrbitsGameObject::onLostFocus()
{
    // The one-correct flag stays, so the loop starts again at the next update of an enabled board
    // that still has a right slot.
    stopLoopSound();
    mSnapshotStale = true;
}

namespace {

// The parameter names the board's item, not the board. The result may be null, so the actions
// below test it.
OrbitsGameObject* boardOf(const char* owner, const char* parameter)
{
    return BoardSupport::requireBoardNamedBy<OrbitsGameObject>(owner, parameter, "an orbits board's item");
}

void actionReset(const char* parameter)
{
    if (OrbitsGameObject* board = boardOf("ActionResetOrbitsGame", parameter))
        board->reset();
}

void actionSkip(const char* parameter)
{
    if (OrbitsGameObject* board = boardOf("ActionSkipOrbitsGame", parameter))
        board->skip();
}

void actionLostFocus(const char* parameter)
{
    if (OrbitsGameObject* board = boardOf("ActionOrbitsGameLostFocus", parameter))
        board->onLostFocus();
}

} // namespace

std::span<const GameCallbackEntry> OrbitsGameObject::callbacks()
{
    // Static, because the span returned points into this table and must stay valid after the call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionResetOrbitsGame", &actionReset},
        {"ActionSkipOrbitsGame", &actionSkip},
        {"ActionOrbitsGameLostFocus", &actionLostFocus},
    };
    return kAll;
}

} // namespace qor::gui
