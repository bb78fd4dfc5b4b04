/*
 * Runs a grid of tile sprites whose integer states step round a cycle when pressed, and sets a
 * notify item to state 1 once they equal the finish layout. load() reads the XML into plain data,
 * and start() later builds the sprites from it, called by whichever update, render, mouse event or
 * command comes first. Presses, reset and skip change the states at once, play an effect to show
 * it and set mCheckPending. update() then compares the states with the finish layout, but only
 * after the effect has ended. Each change also copies the states into mSnapshot under a mutex, and
 * save() writes that copy.
 */
#include "LightsOutObject.h"

#include "BoardSupport.h"

#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "PAItem.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdint>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "LightsOutObject";
// The values index kEffectChildren, kEffectLayouts and mEffectIds alike, so the order of all of
// them must stay the same.
enum EffectSlot { kSet = 0, kSwitch = 1, kHighlight = 2 };
constexpr const char* kEffectChildren[3] = {"set-effect-id", "switch-effect-id", "highlight-effect-id"};
// What each slot's effect is given: (tile, lit) pairs to set, (tile, lit,
// lit next) triples to switch, one such triple to highlight.
constexpr EffectShape kEffectLayouts[3] = {EffectShape::ObjectNumberPairs, EffectShape::ObjectNumberTriples,
                                           EffectShape::ObjectNumberTriples};

// An effect argument holding an integer.
void* word(std::int32_t value)
{
    // The number itself travels in the pointer's bits and must not be dereferenced. Going through
    // intptr_t widens it with its sign, so a fixed state such as -1 is still -1 when cast back.
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

using BoardSupport::appendText;
using BoardSupport::findItem;
using BoardSupport::joinNumbers;

} // namespace

LightsOutObject::LightsOutObject()
{
    setCropContent(false);
}

LightsOutObject::~LightsOutObject() = default;

// Needs mColumns and mLines already read, since the list must hold exactly one state per tile: a 3
// x 3 grid takes 9 entries. A missing or empty element leaves the target list as it was, while a
// list that fails a check leaves it empty.
bool LightsOutData::readConfig(TiXmlElement* element, const char* name, std::vector<std::int32_t>* config,
                               BoardSupport::Bounds* bounds) const
{
    const TiXmlElement* child = element->FirstChildElement(name);
    if (child == nullptr || child->GetText() == nullptr)
        return false;
    config->clear();
    // Within the most a count may be, so a step never overflows; below the
    // board's own count is checked once every state is read.
    std::vector<std::int32_t> values;
    if (!bounds->words(name, child->GetText(), &values, -BoardSupport::kMaxCount, BoardSupport::kMaxCount - 1))
        return false;
    if (values.size() != static_cast<std::size_t>(mColumns) * mLines) {
        bounds->fault(std::string("a configuration does not fit its grid (config.size() == mColumns * mLines), "
                                  "element: ") +
                      name + ", entries: " + std::to_string(values.size()) + ", grid: " + std::to_string(mColumns) +
                      " x " + std::to_string(mLines));
        return false;
    }
    *config = std::move(values);
    return true;
}

// The grid size comes first because readConfig() measures each layout against it, and the state
// count is compared with the layouts only at the end, when all three are known.
void LightsOutData::read(TiXmlElement* element, const XmlFieldReader& fields, BoardSupport::Bounds* bounds)
{
    // Every number within the board's bounds before a tile is built.
    bounds->read("column-count", &mColumns, 1, BoardSupport::kMaxCount);
    bounds->read("line-count", &mLines, 1, BoardSupport::kMaxCount);
    bounds->grid("line-count", mColumns, mLines);
    fields.read("tile-id", &mTileId);
    bounds->read("state-count", &mStateCount, 0, BoardSupport::kMaxCount);
    if (const TiXmlElement* child = element->FirstChildElement("switch-offsets");
        child != nullptr && child->GetText() != nullptr) {
        const std::vector<std::string> words = BoardSupport::wordsOf(child->GetText());
        mSwitchOffsets.clear();
        // The loop below stops at the last full pair, so with 5 words it reads two pairs and
        // leaves the fifth alone.
        if (words.size() % 2 != 0)
            bounds->fault("switch offsets come in pairs (offsetList.size() % 2 == 0), element: switch-offsets, "
                          "words: " +
                          std::to_string(words.size()));
        const auto limit = static_cast<float>(BoardSupport::kMaxCount);
        for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
            Vector2 offset;
            // An offset is kept only when both of its words pass, so half a pair never reaches the
            // list.
            if (bounds->word("switch-offsets", i, words[i], &offset.x, -limit, limit) &&
                bounds->word("switch-offsets", i + 1, words[i + 1], &offset.y, -limit, limit))
                mSwitchOffsets.push_back(offset);
        }
    }
    readConfig(element, "start-config", &mStartConfig, bounds);
    readConfig(element, "finish-config", &mFinishConfig, bounds);
    readConfig(element, "saved-config", &mSavedConfig, bounds);
    fields.read("notify-item", &mNotifyItemId);
    for (int i = 0; i < 3; ++i)
        fields.read(kEffectChildren[i], &mEffectIds[i]);
    // A switchable tile needs a state to go to: the count divides each step.
    if (bounds->good() && mStateCount < 1 && hasSwitchableTile())
        bounds->fault("a board with switchable tiles needs a state count of at least 1, state-count: " +
                      std::to_string(mStateCount));
    else if (bounds->good())
        statesWithinCount(bounds);
}

void LightsOutObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    BoardSupport::Bounds bounds(fields);
    // A board that runs takes a saved state of its own grid only: another
    // grid or state count would index past its tiles or step by zero.
    if (mInitialized && !mBroken) {
        bounds.keeps("column-count", mColumns);
        bounds.keeps("line-count", mLines);
        bounds.keeps("state-count", mStateCount);
        for (const char* config : {"start-config", "finish-config", "saved-config"})
            bounds.keepsCount(config, mTiles.size());
    }
    // Read whole into a copy before any of it is taken.
    LightsOutData data = *this;
    data.read(element, fields, &bounds);
    // Nothing of this object has changed up to here, so a refused load leaves a running board as
    // it was. Passing does not mean the data was good: faulty data let through is taken and then
    // refused below.
    if (!BoardSupport::takesWhole(bounds, mTaken && !mBroken, kComponent, "lights-out board", getId(),
                                  fields.getFile()))
        return;
    GraphicObject::load(element);
    mFile = fields.getFile();
    // Assigns only the data part of the object. The tiles, their sprites and the run flags stay
    // untouched, which lets a running board take new data.
    static_cast<LightsOutData&>(*this) = std::move(data);
    mTaken = true;
    if (!bounds.good())
        refuse(bounds.why());
    // A saved game given to a board that already runs: its tiles take the
    // saved states at once.
    const TiXmlElement* saved = element->FirstChildElement("saved-config");
    if (saved != nullptr && saved->GetText() != nullptr && mInitialized && !mBroken &&
        mSavedConfig.size() == mTiles.size()) {
        std::vector<void*> arguments;
        for (std::size_t i = 0; i < mTiles.size(); ++i) {
            mTiles[i].state = mSavedConfig[i];
            arguments.push_back(mTiles[i].sprite);
            arguments.push_back(word(mTiles[i].state));
        }
        play(kSet, &arguments);
        // Forgets the earlier result so that a restored layout which is already solved notifies
        // again at the next check.
        mSolved = false;
        mCheckPending = true;
        keepSnapshot();
    } else if (!mInitialized) {
        // Before the tiles exist the saved layout stands in for them, so a save made ahead of
        // start() writes back what was loaded.
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        mSnapshot = mSavedConfig;
    }
}

// Stops at the first state out of range. With a count of 3 the states 0, 1 and 2 pass, 3 fails,
// and anything negative passes as a fixed tile.
bool LightsOutData::statesWithinCount(BoardSupport::Bounds* bounds) const
{
    const std::pair<const char*, const std::vector<std::int32_t>*> configs[] = {
        {"start-config", &mStartConfig}, {"finish-config", &mFinishConfig}, {"saved-config", &mSavedConfig}};
    for (const auto& [name, config] : configs)
        for (std::int32_t state : *config)
            if (state >= mStateCount) {
                bounds->fault(name, std::to_string(state),
                              "a state below state-count " + std::to_string(mStateCount) + " (or a fixed one, below 0)");
                return false;
            }
    return true;
}

// Looks through all three layouts, not just the one shown first, because reset() and skip() can
// bring the others onto the tiles later.
bool LightsOutData::hasSwitchableTile() const
{
    for (const std::vector<std::int32_t>* config : {&mStartConfig, &mFinishConfig, &mSavedConfig})
        for (std::int32_t state : *config)
            if (state >= 0)
                return true;
    return false;
}

void LightsOutObject::refuse(const std::string& why)
{
    // mBroken goes along by address. It is the flag that start(), update(), the mouse handlers and
    // applyConfig() test before they act.
    BoardSupport::refuse(&mBroken, kComponent, "lights-out", getId(), mFile, why);
}

// Uses the same child names as LightsOutData::read(), so a name changed here must change there
// too.
void LightsOutObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    element->SetValue(kElementName);
    appendText(element, "column-count", std::to_string(mColumns));
    appendText(element, "line-count", std::to_string(mLines));
    appendText(element, "tile-id", mTileId);
    appendText(element, "state-count", std::to_string(mStateCount));
    // Written as they are read: floats, never truncated.
    std::string offsets;
    for (const Vector2& offset : mSwitchOffsets) {
        if (!offsets.empty())
            offsets += ' ';
        offsets += BoardSupport::formatFloat(offset.x) + " " + BoardSupport::formatFloat(offset.y);
    }
    appendText(element, "switch-offsets", offsets);
    appendText(element, "start-config", joinNumbers(mStartConfig));
    appendText(element, "finish-config", joinNumbers(mFinishConfig));
    {
        // The states come from the locked copy and not from mTiles, which the other methods change
        // without holding this mutex.
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        appendText(element, "saved-config", joinNumbers(mSnapshot));
    }
    appendText(element, "notify-item", mNotifyItemId);
    for (int i = 0; i < 3; ++i)
        appendText(element, kEffectChildren[i], mEffectIds[i]);
}

// Main thread: the states changed, so the next save pass writes the board.
void LightsOutObject::keepSnapshot()
{
    // The list is built before the lock is taken, so the lock is held only for the move.
    std::vector<std::int32_t> states = getStates();
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        mSnapshot = std::move(states);
    }
    markChanged();
}

// Row by row, the order in which the layouts are written, so the result can be loaded again as a
// saved-config.
std::vector<std::int32_t> LightsOutObject::getStates() const
{
    std::vector<std::int32_t> states;
    states.reserve(mTiles.size());
    for (const Tile& tile : mTiles)
        states.push_back(tile.state);
    return states;
}

bool LightsOutObject::isBusy() const
{
    // play() starts the effects of every slot under this one name, highlights included.
    return BoardSupport::isRunning(kRunName);
}

// The arguments must be grouped the way kEffectLayouts gives for the slot: pairs for kSet, triples
// for the other two.
void LightsOutObject::play(std::size_t slot, std::vector<void*>* arguments) const
{
    BoardSupport::playEffect(mEffectIds[slot], kEffectLayouts[slot], {kEffectChildren[slot], mFile.c_str()}, kRunName,
                             arguments, 2);
}

void LightsOutObject::start()
{
    if (mInitialized || mBroken)
        return;
    // Set before anything can fail, so a start that fails is not tried again on the next frame.
    mInitialized = true;
    mHoverTile = Vector2(-1.0f, -1.0f);
    qor::pa::PAItem* templateItem = findItem(mTileId);
    // An item whose graphic is not a Sprite counts as no template, just like an item that was not
    // found.
    Sprite* templateTile = templateItem != nullptr ? dynamic_cast<Sprite*>(templateItem->getGraphicObject()) : nullptr;
    if (templateTile == nullptr) {
        refuse("no template tile sprite, tile-id: \"" + mTileId + "\"");
        return;
    }
    mNotifyItem = findItem(mNotifyItemId);
    if (mNotifyItem == nullptr) {
        refuse("no notify item, notify-item: \"" + mNotifyItemId + "\"");
        return;
    }
    // A saved layout wins over the start layout, so a loaded game resumes where it was. Later
    // steps rely on at least one tile, hence the check for a count of 0.
    const std::vector<std::int32_t>& layout = !mSavedConfig.empty() ? mSavedConfig : mStartConfig;
    const std::size_t count = static_cast<std::size_t>(mColumns) * mLines;
    if (count == 0 || layout.size() != count) {
        refuse("no layout for its " + std::to_string(mColumns) + " x " + std::to_string(mLines) + " grid");
        return;
    }
    const Vector2 tile = templateTile->getSize();
    mTileSize = tile;
    setSize(mColumns * tile.x, mLines * tile.y);
    // Centre of the first tile, measured from the centre of the board. Three columns of width 40
    // make the board 120 wide, so x0 = 20 - 60 = -40 and the columns sit at -40, 0 and 40.
    // setSize() has to come first because getSize() is read here.
    const float x0 = tile.x / 2.0f - getSize().x / 2.0f;
    const float y0 = tile.y / 2.0f - getSize().y / 2.0f;
    std::vector<void*> arguments;
    mTiles.reserve(count);
    std::size_t k = 0;
    for (std::uint32_t r = 0; r < mLines; ++r)
        for (std::uint32_t c = 0; c < mColumns; ++c, ++k) {
            Sprite* sprite = SpriteDefinitionManager::instance()->createSprite(templateTile->getSpriteId());
            if (sprite == nullptr) {
                refuse(std::string("no sprite definition \"") + templateTile->getSpriteId() + "\" for its tiles");
                return;
            }
            sprite->setSpriteId(templateTile->getSpriteId());
            sprite->setSize(templateTile->getSize());
            sprite->setScale(templateTile->getScale());
            sprite->setColor(templateTile->getColor());
            const RenderProperties properties = templateTile->getRenderProperties();
            sprite->setRenderProperties(properties.sourceBlendFactor, properties.destinationBlendFactor,
                                        properties.textureEnvOperation, properties.filteringMode, properties.zWrite);
            // The positions are tile centres, so each sprite's hotspot must be its middle.
            sprite->setHotspot(0.5f, 0.5f);
            sprite->setPosition(x0 + c * tile.x, y0 + r * tile.y);
            add(sprite, templateTile->getLayer());
            // Tiles are stored row by row, which the index row * mColumns + column used elsewhere
            // depends on.
            mTiles.push_back({layout[k], sprite});
            arguments.push_back(sprite);
            arguments.push_back(word(layout[k]));
        }
    play(kSet, &arguments);
    // A board that begins in its finish layout is found solved too, once the set effect has ended.
    mCheckPending = true;
    keepSnapshot();
}

void LightsOutObject::update(float)
{
    if (!mInitialized)
        start();
    // While an effect runs the flag stays set, so the check is put off to a later frame and not
    // lost.
    if (mBroken || !mCheckPending || isBusy())
        return;
    mCheckPending = false;
    checkFinish();
}

// Every tile must match, fixed ones included, and a finish layout of another size never counts as
// solved. The item is notified only on the change from unsolved to solved; leaving the finish
// layout arms it again.
void LightsOutObject::checkFinish()
{
    bool solved = mTiles.size() == mFinishConfig.size();
    for (std::size_t i = 0; solved && i < mTiles.size(); ++i)
        solved = mTiles[i].state == mFinishConfig[i];
    if (solved && !mSolved && mNotifyItem != nullptr)
        mNotifyItem->setState(1);
    mSolved = solved;
}

void LightsOutObject::render(float x, float y)
{
    if (!mInitialized)
        start();
    Frame::render(x, y);
}

// Gives column and row, which may lie outside the grid, so callers check the range. For a board
// 120 wide with hotspot 0.5 at x = 300 the left edge is 240; with tiles 40 wide, x = 290 gives 50
// / 40 = 1.25, so column 1. floor() turns a point just left of the edge into -1, where truncation
// would give column 0.
Vector2 LightsOutObject::tileAt(float x, float y) const
{
    const Vector2 position = getPosition();
    const Vector2 hotspot = getHotspot();
    const Vector2 size = getSize();
    // Guards the divisions below and answers with the same -1, -1 that stands for no tile.
    if (mTileSize.x <= 0.0f || mTileSize.y <= 0.0f)
        return Vector2(-1.0f, -1.0f);
    return Vector2(std::floor((x - (position.x - hotspot.x * size.x)) / mTileSize.x),
                   std::floor((y - (position.y - hotspot.y * size.y)) / mTileSize.y));
}

bool LightsOutObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (!mInitialized)
        start();
    Frame::onMouseButtonPress(event);
    if (mBroken || !isEnabled() || !hitTest(event->mPosition.x, event->mPosition.y))
        return false;
    // The press landed on the board, so it is reported as handled although nothing switches.
    // Refusing presses during an effect keeps one switch from starting over another.
    if (isBusy() || event->mButton != 0)
        return true;
    const Vector2 at = tileAt(event->mPosition.x, event->mPosition.y);
    if (at.x < 0.0f || at.y < 0.0f || at.x >= static_cast<float>(mColumns) || at.y >= static_cast<float>(mLines))
        return false;
    std::vector<void*> arguments;
    // Offsets count from the pressed tile, which itself switches only if 0, 0 is listed. Pressing
    // column 1, row 1 with offset -1, 0 switches column 0, row 1.
    for (const Vector2& offset : mSwitchOffsets) {
        const float column = at.x + offset.x;
        const float row = at.y + offset.y;
        // Must come before the casts, because converting a negative float to an unsigned type is
        // undefined.
        if (column < 0.0f || row < 0.0f)
            continue;
        const auto c = static_cast<std::uint32_t>(column);
        const auto r = static_cast<std::uint32_t>(row);
        // A grid loaded over the running board may be larger than its tiles.
        const std::size_t index = static_cast<std::size_t>(r) * mColumns + c;
        // The column needs its own test: on a 3-wide grid, column 3 of row 0 would give index 3,
        // which is the first tile of row 1.
        if (c >= mColumns || r >= mLines || index >= mTiles.size())
            continue;
        Tile& tile = mTiles[index];
        if (tile.state < 0)
            continue;
        // With 3 states a tile goes 0, 1, 2 and back to 0. The division relies on read() having
        // demanded a count of at least 1 for boards with switchable tiles.
        const std::int32_t next = (tile.state + 1) % mStateCount;
        arguments.push_back(tile.sprite);
        arguments.push_back(word(tile.state));
        arguments.push_back(word(next));
        tile.state = next;
    }
    if (qor::SoundManager* sound = qor::SoundManager::instance())
        sound->playSoundByName(kPressSound, 0);
    play(kSwitch, &arguments);
    mCheckPending = true;
    keepSnapshot();
    return true;
}

bool LightsOutObject::onMouseMove(const MouseMoveEvent* event)
{
    if (!mInitialized)
        start();
    Frame::onMouseMove(event);
    if (mBroken)
        return false;
    const bool busy = isBusy();
    if (!hitTest(event->mPosition.x, event->mPosition.y)) {
        // Leaving the board clears the highlight even during an effect, whereas moving about
        // inside it changes nothing until the effect ends.
        setHoverTile(-1.0f, -1.0f);
        return false;
    }
    if (busy)
        return true;
    const Vector2 at = tileAt(event->mPosition.x, event->mPosition.y);
    setHoverTile(at.x, at.y);
    return true;
}

void LightsOutObject::onEnabledChanged()
{
    Frame::onEnabledChanged();
    if (!isEnabled())
        setHoverTile(-1.0f, -1.0f);
}

// A position of -1, -1 means no tile. The old tile is switched off before the new one is lit, and
// any position outside the grid just clears the highlight.
void LightsOutObject::setHoverTile(float column, float row)
{
    if ((column != mHoverTile.x || row != mHoverTile.y) && mHoverTile.x >= 0.0f && mHoverTile.y >= 0.0f)
        highlightTile(static_cast<std::uint32_t>(mHoverTile.y) * mColumns + static_cast<std::uint32_t>(mHoverTile.x),
                      false);
    if (column >= 0.0f && row >= 0.0f && column < static_cast<float>(mColumns) && row < static_cast<float>(mLines)) {
        highlightTile(static_cast<std::uint32_t>(row) * mColumns + static_cast<std::uint32_t>(column), true);
        mHoverTile = Vector2(column, row);
    } else {
        mHoverTile = Vector2(-1.0f, -1.0f);
    }
}

void LightsOutObject::highlightTile(std::uint32_t index, bool on)
{
    if (index >= mTiles.size())
        return;
    // The tile's state is passed but not changed. The third value is 1 for on and 0 for off here,
    // not a next state.
    std::vector<void*> arguments{mTiles[index].sprite, word(mTiles[index].state), word(on ? 1 : 0)};
    play(kHighlight, &arguments);
}

// Only tiles that differ are changed and handed to the effect. Unlike a press, this also
// overwrites fixed tiles, and a layout shorter than the board leaves the remaining tiles as they
// are.
void LightsOutObject::applyConfig(const std::vector<std::int32_t>& config)
{
    // A command before the first update starts the board, or it would be lost.
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    std::vector<void*> arguments;
    for (std::size_t i = 0; i < mTiles.size() && i < config.size(); ++i) {
        if (mTiles[i].state == config[i])
            continue;
        arguments.push_back(mTiles[i].sprite);
        arguments.push_back(word(mTiles[i].state));
        arguments.push_back(word(config[i]));
        mTiles[i].state = config[i];
    }
    play(kSwitch, &arguments);
    keepSnapshot();
}

void LightsOutObject::reset()
{
    applyConfig(mStartConfig);
    // The check also clears mSolved if the start layout is not the finish, so solving the board
    // again notifies again.
    mCheckPending = true;
}

// Goes the same way as a solve by hand: the notify item is set by update() after the effect, not
// by this call.
void LightsOutObject::skip()
{
    applyConfig(mFinishConfig);
    mCheckPending = true;
}

namespace {

// The board of the item named by the whole parameter; a miss or another
// class is the data's error, logged.
LightsOutObject* boardOf(const char* owner, const char* parameter)
{
    return BoardSupport::requireBoard<LightsOutObject>(owner, CallbackLookup::text(parameter),
                                                       "a lights-out board's item (obj != NULL)");
}

void actionReset(const char* parameter)
{
    if (LightsOutObject* board = boardOf("ActionLightsOutReset", parameter))
        board->reset();
}

void actionSkip(const char* parameter)
{
    if (LightsOutObject* board = boardOf("ActionLightsOutSkip", parameter))
        board->skip();
}

} // namespace

std::span<const GameCallbackEntry> LightsOutObject::callbacks()
{
    // Static storage keeps the table alive after the call, as the returned span only points into
    // it.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionLightsOutReset", &actionReset},
        {"ActionLightsOutSkip", &actionSkip},
    };
    return kAll;
}

} // namespace qor::gui
