/*
 * Runs a grid puzzle whose tiles are rearranged by swapping cells, columns or lines, or by sliding
 * a line or column round. load reads and judges the data, the first update, render or command
 * builds the sprites, and pointer events then turn into selections and moves. mTiles holds the
 * tiles in cell order, line by line, and each change to it ends in remember, which refreshes the
 * text that save writes. Moves shown as effects run under one name, and while it runs new moves
 * are refused and the finish test waits. When the numbers match the finish configuration, the
 * notify item is set to state 1.
 */
#include "TileSwapObject.h"

#include "ActionManager.h"
#include "BoardSupport.h"
#include "DragBoardInput.h"
#include "EffectRegistry.h"
#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

namespace qor::gui {
namespace {

// These values index both kArrowSuffixes and mArrows, and showArrows fills its flags in the same
// order, so the order has to change in all of them together.
enum Arrow : std::size_t { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };
constexpr const char* kArrowSuffixes[] = {"_up", "_down", "_left", "_right"};

// Numbers are printed here, not into the engine's shared text buffer: a
// save may run beside other formatting.
std::string printInt(std::int64_t value)
{
    return std::to_string(value);
}

using BoardSupport::formatFloat;

void addText(TiXmlElement* element, const char* name, const std::string& text)
{
    xmlAddChildText(element, name, text.c_str());
}

// Slide modes keep their selection only while a button is held, whereas the tap modes keep it
// between presses. The press, release and unselect code branch on this difference.
bool isSlideMode(std::int32_t mode)
{
    return mode == TileSwapObject::SLIDE_COLUMN || mode == TileSwapObject::SLIDE_LINE;
}

// Truncation toward zero, as the cells are held in floats.
std::uint32_t whole(float value)
{
    // Negative values and NaN fail the comparison and become 0, which keeps the conversion to an
    // unsigned number defined.
    return value > 0.0f ? static_cast<std::uint32_t>(value) : 0u;
}

// Undoes the conversion createButtons makes when it registers the board as listener. The casts are
// unchecked, so the receiver has to be a TileSwapObject.
TileSwapObject* boardOf(EventReceiver* receiver)
{
    return static_cast<TileSwapObject*>(static_cast<GraphicObject*>(receiver));
}

bool onColumnClick(EventReceiver* receiver, const Event* event)
{
    TileSwapObject::onColumnButton(receiver, event, true);
    return true;
}

bool onLineClick(EventReceiver* receiver, const Event* event)
{
    TileSwapObject::onColumnButton(receiver, event, false);
    return true;
}

// The effect kinds the data names, in the order the element holds them,
// with what each is given: the switches (tile, target) pairs, the others
// the tiles.
struct EffectField {
    const char* name;
    std::size_t kind;
    EffectShape layout;
};
// One table serves reading, saving and playing, so a new effect kind needs a row here as well as a
// slot in mEffectIds. The static_assert further down compares only the number of slots with
// EFFECT_KINDS and does not notice a missing row.
constexpr EffectField kEffectFields[] = {
    {"switch-single-effect-id", TileSwapObject::SWITCH_SINGLE, EffectShape::ObjectTargetPairs},
    {"switch-column-effect-id", TileSwapObject::SWITCH_COLUMN, EffectShape::ObjectTargetPairs},
    {"switch-line-effect-id", TileSwapObject::SWITCH_LINE, EffectShape::ObjectTargetPairs},
    {"select-single-effect-id", TileSwapObject::SELECT_SINGLE, EffectShape::Objects},
    {"select-column-effect-id", TileSwapObject::SELECT_COLUMN, EffectShape::Objects},
    {"select-line-effect-id", TileSwapObject::SELECT_LINE, EffectShape::Objects},
    {"unselect-effect-id", TileSwapObject::UNSELECT, EffectShape::Objects},
};

} // namespace

TileSwapObject::TileSwapObject()
{
    setCropContent(true);
    setHitTestContentOnly(true);
}

TileSwapObject::~TileSwapObject() = default;

// ---- definition and saved state ----------------------------------------------------

static_assert(std::tuple_size_v<decltype(TileSwapData::mEffectIds)> == TileSwapObject::EFFECT_KINDS);

// Fills this record from the element and gathers faults in bounds instead of stopping at the
// first. Faults in the grid or the configurations make load refuse the data, while a bad
// tile-offset or input-mode is logged and replaced by a usable value.
void TileSwapData::read(const XmlFieldReader& fields, const std::string& id, BoardSupport::Bounds* bounds)
{
    const XmlFieldReader::Need required = XmlFieldReader::Need::Required;
    // Every number within the board's bounds before a cell is built: two
    // sides whose product wraps would make a board of a few cells indexed
    // far past them.
    bounds->read("column-count", &mColumns, 0, BoardSupport::kMaxCount, required);
    bounds->read("line-count", &mLines, 0, BoardSupport::kMaxCount, required);
    bounds->grid("line-count", mColumns, mLines);
    fields.read("column-button", &mColumnButtonId);
    fields.read("line-button", &mLineButtonId);
    fields.read("tile-prefix", &mTilePrefix, required);
    mSelectionMask = 0;
    // A nonzero number sets the bit. That is why save can write the masked bit itself: whatever
    // value the constant has, it comes back as allowed.
    const std::pair<const char*, std::uint32_t> selections[] = {{"single-select", TileSwapObject::SINGLE},
                                                                {"column-select", TileSwapObject::COLUMN},
                                                                {"line-select", TileSwapObject::LINE}};
    for (const auto& [name, bit] : selections) {
        std::int32_t allowed = 0;
        fields.read(name, &allowed, required);
        if (allowed != 0)
            mSelectionMask |= bit;
    }
    fields.read("grabbing-sound-id", &mGrabbingSoundId, required);
    fields.read("dropping-sound-id", &mDroppingSoundId, required);
    fields.read("dragging-sound-id", &mDraggingSoundId, required);
    fields.read("start-config", &mStartConfig, required);
    // A first load has no current-config, so play begins from the start configuration. A save
    // written by a running board carries one and resumes there.
    if (fields.read("current-config", &mCurrentConfig) != XmlFieldReader::Result::Read)
        mCurrentConfig = mStartConfig;
    fields.read("finish-config", &mFinishConfig, required);
    fields.read("notify-item", &mNotifyItemId, required);
    for (const EffectField& field : kEffectFields)
        fields.read(field.name, &mEffectIds[field.kind], required);
    fields.read("arrows-prefix", &mArrowsPrefix, required);
    // Tile numbers name the tile items: whole numbers within the most a
    // board holds, one per cell, the finish a rearrangement of the tiles.
    std::vector<std::int32_t> start;
    std::vector<std::int32_t> current;
    std::vector<std::int32_t> finish;
    bounds->words("start-config", mStartConfig, &start, 0, BoardSupport::kMaxCount);
    bounds->words("current-config", mCurrentConfig, &current, 0, BoardSupport::kMaxCount);
    bounds->words("finish-config", mFinishConfig, &finish, 0, BoardSupport::kMaxCount);
    // Widened before multiplying, so the product is not formed in the narrower type of the two
    // sides.
    const std::size_t tileCount = static_cast<std::size_t>(mColumns) * mLines;
    // Counts are compared only once the single values are known to be good, so one bad number does
    // not also raise a misleading count fault. The start configuration is not measured here; reset
    // passes it through applyConfig, which ignores one that does not fit.
    if (bounds->good()) {
        if (tileCount == 0)
            bounds->fault(std::string("no cells, element: ") + (mColumns == 0 ? "column-count" : "line-count") +
                          ", column-count: " + std::to_string(mColumns) + ", line-count: " + std::to_string(mLines));
        else if (current.size() != tileCount || finish.size() != tileCount)
            bounds->fault("current-config has " + std::to_string(current.size()) + " and finish-config " +
                          std::to_string(finish.size()) + " numbers for " + std::to_string(tileCount) + " cells");
        else if (!BoardSupport::isRearrangement(current, finish))
            bounds->fault("finish-config is no rearrangement of current-config");
    }

    QOR_LOG_COMPONENT("Game");
    std::string offset;
    if (fields.read("tile-offset", &offset) == XmlFieldReader::Result::Read) {
        // The words are counted first, because a wrong count keeps the old offset and is logged,
        // while two words go through the same bounds check as the other numbers.
        const std::vector<std::string> words = splitString(offset.c_str(), ' ');
        if (words.size() == 2)
            bounds->read("tile-offset", &mTileOffset, -BoardSupport::kMaxUnits, BoardSupport::kMaxUnits);
        else
            QOR_LOG_ERROR("A tile-swap board needs two numbers in \"tile-offset\", kept "
                          << mTileOffset.x << " " << mTileOffset.y << ", id: " << id << ", value: \"" << offset
                          << "\", file: " << fields.getFile());
    }
    // Starts from the present mode, and the member is written only after a successful read. A
    // number outside 0 to 3 becomes 0, the tap input.
    std::int32_t mode = mInputMode;
    if (fields.read("input-mode", &mode, required) == XmlFieldReader::Result::Read) {
        if (mode < 0 || mode > 3)
            QOR_LOG_ERROR("A tile-swap board's \"input-mode\" is 0 to 3, tap input kept, id: "
                          << id << ", mode: " << mode << ", file: " << fields.getFile());
        mInputMode = mode >= 0 && mode <= 3 ? mode : 0;
    }
    // One flag for each of the modes 1 to 3: mode 2 sets the flag at index 1, and mode 0 leaves
    // them all false.
    for (std::size_t i = 0; i < mInputModes.size(); ++i)
        mInputModes[i] = mInputMode == static_cast<std::int32_t>(i + 1);
}

// Takes an element in two stages: everything is read into a copy and judged, and only then do the
// frame and the members change. A refusal at takesWhole therefore leaves the board as it was. For
// a board already built, the last step brings its tiles to the loaded arrangement.
void TileSwapObject::load(TiXmlElement* element)
{
    QOR_LOG_COMPONENT("Game");
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    BoardSupport::Bounds bounds(fields);
    // A board that plays takes a saved arrangement of its own grid and tiles
    // only: another would index past its tiles or lay them out on other
    // cells.
    if (mInitialized) {
        bounds.keeps("column-count", mColumns);
        bounds.keeps("line-count", mLines);
        for (const char* config : {"start-config", "current-config", "finish-config"})
            bounds.keepsCount(config, mTiles.size());
    }
    // Read whole into a copy before any of it is taken.
    TileSwapData data = *this;
    data.read(fields, BoardSupport::idIn(fields, getIdString()), &bounds);
    // contents() gives the tiles in play, so this catches a configuration that is consistent in
    // itself but belongs to other tiles. It is tested after good(), when the text is known to hold
    // proper numbers.
    if (mInitialized && bounds.good() &&
        !BoardSupport::isRearrangement(parseConfig(data.mCurrentConfig, "current-config"), contents()))
        bounds.fault("current-config is no rearrangement of its tiles, element: current-config, config: \"" +
                     data.mCurrentConfig + "\"");
    if (!BoardSupport::takesWhole(bounds, mTaken && !mFailed, "Game", "tile-swap board", getIdString(),
                                  fields.getFile()))
        return;
    // The frame's load has to come before restoreArrangement, which looks up the cell sprites
    // among the children this call brings back.
    Frame::load(element);
    mCellIds.clear(); // named after the id, which the element may change
    mFile = fields.getFile();
    static_cast<TileSwapData&>(*this) = std::move(data);
    mTaken = true;
    // Data that was taken although it has faults cannot be played, so the board is disabled here
    // instead of failing later in build.
    if (!bounds.good()) {
        fail(bounds.why());
        return;
    }
    // A board that already plays takes the saved arrangement now: nothing
    // else would bring its tiles there.
    if (mInitialized && !mFailed)
        restoreArrangement();
}

// Writes the fields that TileSwapData::read takes, under the same names, so that a new field has
// to be added on both sides. Before the board is built no current-config is written, and a later
// load then begins from the start configuration.
void TileSwapObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    Frame::save(element);
    xmlSetName(element, "tile-swap-game-object");
    addText(element, "column-count", printInt(mColumns));
    addText(element, "line-count", printInt(mLines));
    addText(element, "column-button", mColumnButtonId);
    addText(element, "line-button", mLineButtonId);
    addText(element, "single-select", printInt(mSelectionMask & SINGLE));
    addText(element, "column-select", printInt(mSelectionMask & COLUMN));
    addText(element, "line-select", printInt(mSelectionMask & LINE));
    addText(element, "tile-prefix", mTilePrefix);
    addText(element, "grabbing-sound-id", mGrabbingSoundId);
    addText(element, "dropping-sound-id", mDroppingSoundId);
    addText(element, "dragging-sound-id", mDraggingSoundId);
    addText(element, "start-config", mStartConfig);
    addText(element, "finish-config", mFinishConfig);
    addText(element, "notify-item", mNotifyItemId);
    for (const EffectField& field : kEffectFields)
        addText(element, field.name, mEffectIds[field.kind]);
    addText(element, "input-mode", printInt(mInputMode));
    addText(element, "arrows-prefix", mArrowsPrefix);
    addText(element, "tile-offset", formatFloat(mTileOffset.x) + " " + formatFloat(mTileOffset.y));
    // Kept current by every change on the main thread, so a save reads no
    // live tile.
    if (mInitialized && !mTiles.empty())
        addText(element, "current-config", mCurrentConfig);
}

// ---- start -----------------------------------------------------------------------

bool TileSwapObject::fail(const std::string& what)
{
    QOR_LOG_COMPONENT("Game");
    // Logged for the first failure only, since ensureStarted may be asked again on later frames.
    if (!mFailed)
        QOR_LOG_ERROR("A tile-swap board cannot start, disabled: " << what << ", id: " << mId << ", file: " << mFile);
    // ensureStarted refuses to build while mFailed is set, and clearing mInitialized along with
    // the tiles keeps the input code from working on an empty board.
    mFailed = true;
    mInitialized = false;
    mTiles.clear();
    mFinishContents.clear();
    setEnabled(false);
    // The constant result lets build leave with a single return statement.
    return false;
}

// A word that is no number still takes its place as 0, so the numbers after it keep their cells:
// "3 x 1" becomes 3, 0, 1. The rearrangement tests made on the result then decide whether it can
// be used.
std::vector<std::int32_t> TileSwapObject::parseConfig(const std::string& text, const char* what) const
{
    QOR_LOG_COMPONENT("Game");
    std::vector<std::int32_t> numbers;
    for (const std::string& word : splitString(text.c_str(), ' ')) {
        std::int32_t value = 0;
        if (!parseInt(word.c_str(), &value))
            QOR_LOG_ERROR("A tile-swap board's " << what << " holds a word that is no number, read as 0, id: " << mId
                                                 << ", word: \"" << word << "\"");
        numbers.push_back(value);
    }
    return numbers;
}

// The number is joined straight onto the prefix: with the prefix "tile_" the content 4 names the
// item "tile_4".
pa::PAItem* TileSwapObject::tileItem(std::int32_t content) const
{
    return BoardSupport::findItem(mTilePrefix + std::to_string(content));
}

// Cell sprites are named after their cell and not their tile, so that sprites restored from a save
// can be matched to cells again. A board "puzzle" names its sixth cell "puzzle_cell_5".
std::string TileSwapObject::cellId(std::size_t index) const
{
    return mId + "_cell_" + std::to_string(index);
}

void TileSwapObject::start()
{
    ensureStarted();
}

// The single gate to a built board: update, render, presses and the commands pass through it, so
// whichever comes first does the building. Callers have to stop on false, as there are no tiles
// then.
bool TileSwapObject::ensureStarted()
{
    if (mInitialized)
        return true;
    if (mFailed) {
        // Refused at load: its item may have enabled it since.
        if (isEnabled())
            setEnabled(false);
        return false;
    }
    return build();
}

// Makes a cell sprite look like the tile item's picture. The definition is applied first and
// skipped when it is already the same; size, scale, filter, colour and frame follow, so the
// picture's live values win over those of the definition. Visibility is left alone, because hidden
// missing tiles have to stay hidden.
void TileSwapObject::dressSprite(Sprite* sprite, GraphicObject* picture)
{
    auto* source = dynamic_cast<Sprite*>(picture);
    if (source != nullptr && std::string(sprite->getSpriteId()) != source->getSpriteId())
        if (SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance())
            definitions->applyDefinition(source->getSpriteId(), sprite);
    sprite->setSize(picture->getSize());
    sprite->setScale(picture->getScale());
    sprite->setFilteringMode(picture->getFilteringMode());
    sprite->setColor(picture->getColor());
    if (source != nullptr)
        sprite->setFrame(source->getFrame());
    // Cell positions are centres, so the sprite has to be anchored in its middle whatever hotspot
    // the picture has.
    sprite->setHotspot(0.5f, 0.5f);
}

// Turns the configuration text and the scene's tile items into sprites, buttons and arrows. The
// tile items and the notify item are looked up before anything is created, so a missing one fails
// without leaving a half-built grid.
bool TileSwapObject::build()
{
    // The cells and configurations were judged when they were read.
    const std::size_t tileCount = static_cast<std::size_t>(mColumns) * mLines;
    const std::vector<std::int32_t> current = parseConfig(mCurrentConfig, "current-config");
    const std::vector<std::int32_t> finish = parseConfig(mFinishConfig, "finish-config");
    if (tileCount == 0 || current.size() != tileCount || finish.size() != tileCount)
        return fail("its configurations do not fit its " + std::to_string(tileCount) + " cells");

    // Tile 1 has to exist even if no cell holds it, because its picture gives the size of every
    // cell.
    pa::PAItem* first = tileItem(1);
    GraphicObject* firstPicture = first != nullptr ? first->getGraphicObject() : nullptr;
    if (firstPicture == nullptr)
        return fail("no tile item \"" + mTilePrefix + "1\"");
    std::vector<pa::PAItem*> items;
    for (std::int32_t content : current) {
        pa::PAItem* item = tileItem(content);
        // This check is what makes the unchecked cast to Sprite in the loop below valid.
        if (item == nullptr || dynamic_cast<Sprite*>(item->getGraphicObject()) == nullptr)
            return fail("no tile item with a sprite \"" + mTilePrefix + std::to_string(content) + "\"");
        items.push_back(item);
    }
    mNotifyItem = BoardSupport::findItem(mNotifyItemId);
    if (mNotifyItem == nullptr)
        return fail("no notify item \"" + mNotifyItemId + "\"");
    if (pa::PASavingManager* saving = pa::PASavingManager::instance())
        saving->markItemChanged(first);
    // The offset is added before scaling: a picture 64 wide with an offset of 2 and a scale of 0.5
    // makes cells 33 wide. A negative offset makes the tiles overlap.
    mCellSize = Vector2((firstPicture->getWidth() + mTileOffset.x) * firstPicture->getScaleX(),
                        (firstPicture->getHeight() + mTileOffset.y) * firstPicture->getScaleY());
    // topLeft subtracts half the size from the position, which holds only with the hotspot in the
    // middle. Hotspot, size and cell size also have to be set before createButtons, which lays the
    // buttons out from them.
    setHotspot(0.5f, 0.5f);
    setSize(static_cast<float>(mColumns) * mCellSize.x, static_cast<float>(mLines) * mCellSize.y);
    createButtons(getScene());

    pa::TagRegistry* tags = pa::PAManager::peekInstance() != nullptr ? pa::PAManager::peekInstance()->getTagRegistry()
                                                                      : nullptr;
    // Items with this tag in the tag registry start hidden, and showMissing reveals them later.
    // The tag is consulted only for newly made sprites; a restored one keeps the visibility it
    // has.
    const std::string missingTag = mTilePrefix + "missing";
    mTiles.clear();
    mFinishContents = finish;
    for (std::size_t i = 0; i < tileCount; ++i) {
        pa::PAItem* item = items[i];
        if (pa::PASavingManager* saving = pa::PASavingManager::instance())
            saving->markItemChanged(item);
        GraphicObject* picture = item->getGraphicObject();
        const std::string id = cellId(i);
        // A sprite restored by the frame's load under this cell's id is the
        // cell's sprite: a second one would be drawn over it.
        auto* sprite = dynamic_cast<Sprite*>(LayeredContainer<GraphicObject>::findById(id.c_str()));
        const bool existing = sprite != nullptr;
        if (!existing) {
            SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
            const char* spriteId = static_cast<Sprite*>(picture)->getSpriteId();
            sprite = definitions != nullptr ? definitions->createSprite(spriteId) : nullptr;
            if (sprite == nullptr) {
                QOR_LOG_COMPONENT("Game");
                QOR_LOG_ERROR("A tile-swap board's tile has no sprite definition, drawn blank, id: "
                              << mId << ", sprite: \"" << spriteId << "\"");
                // A blank sprite of the right size still fills the cell, so mTiles keeps one
                // sprite per cell and its index arithmetic holds.
                sprite = new Sprite(picture->getWidth(), picture->getHeight());
            }
            sprite->setId(id.c_str());
            sprite->setVisible(tags == nullptr || !tags->hasItem(missingTag, item));
        }
        dressSprite(sprite, picture);
        // A restored sprite is already a child of the frame, so only a new one is added.
        if (!existing)
            add(sprite, picture->getLayer());
        // The index into mTiles is line times columns plus column, and the later cell lookups and
        // moves depend on this order.
        mTiles.push_back(Tile{current[i], sprite});
    }
    placeAtCells();

    SceneManager* sceneManager = SceneManager::instance();
    for (std::size_t i = 0; i < mArrows.size(); ++i)
        mArrows[i] = sceneManager != nullptr
                         ? sceneManager->findObjectRecursive((mArrowsPrefix + kArrowSuffixes[i]).c_str())
                         : nullptr;
    // Modes 2 and 3 show the slide direction with arrows. The arrow code tests for null, so a
    // missing marker costs only its display.
    if (mInputMode >= 2 && std::find(mArrows.begin(), mArrows.end(), nullptr) != mArrows.end()) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_WARN("A tile-swap board misses an arrow marker, played without it, id: "
                     << mId << ", prefix: \"" << mArrowsPrefix << "\"");
    }

    mInitialized = true;
    // Set although nothing has moved, so that the first update also recognises a board that
    // begins, or was saved, already finished.
    mMoved = true;
    mHasSelection = false;
    mGrabbing = false;
    // The slide inputs begin with lines. For taps the first allowed kind is taken in the order
    // single, column, line, so a board allowing columns and lines begins with columns.
    if (mInputMode != 0)
        mSelectionMode = SLIDE_LINE;
    else
        mSelectionMode = (mSelectionMask & SINGLE) != 0 ? SINGLE : (mSelectionMask & COLUMN) != 0 ? COLUMN : LINE;
    remember();
    return true;
}

// Looks for a button with this id before copying the template. The result is null when neither
// exists, and the caller then leaves that place without a button.
Button* TileSwapObject::makeButton(Button* templateButton, const std::string& id)
{
    // A button restored by the frame's load keeps its place: a copy beside
    // it would take its clicks twice.
    auto* button = dynamic_cast<Button*>(LayeredContainer<GraphicObject>::findById(id.c_str()));
    if (button == nullptr) {
        if (templateButton == nullptr)
            return nullptr;
        button = new Button(*templateButton);
        button->setId(id.c_str());
        add(button, 0);
    }
    return button;
}

// Gives each column and line a button when that kind of selection is allowed. It can run over
// restored buttons, as it reuses them, places them again and adds the listener only if it is not
// there yet.
void TileSwapObject::createButtons(Scene* scene)
{
    QOR_LOG_COMPONENT("Game");
    const float width = getWidth();
    const float height = getHeight();
    // The scene's id goes in front with no separator: scene "hall" gives "hallbutton_column_2".
    // The number after the last underscore matters, because buttonClicked reads the column or line
    // back from it.
    const std::string sceneId = scene != nullptr ? scene->getId() : "";
    auto templateOf = [&](const std::string& id) -> Button* {
        if (id.empty() || scene == nullptr)
            return nullptr;
        auto* button = dynamic_cast<Button*>(scene->findObject(id.c_str()));
        if (button == nullptr)
            QOR_LOG_ERROR("A tile-swap board's button template is no button of its scene, id: "
                          << mId << ", template: \"" << id << "\"");
        return button;
    };
    struct Row {
        std::uint32_t bit;
        const std::string& templateId;
        const char* name;
        std::uint32_t count;
        EventCallback callback;
    };
    const Row rows[] = {{COLUMN, mColumnButtonId, "column", mColumns, &onColumnClick},
                        {LINE, mLineButtonId, "line", mLines, &onLineClick}};
    for (const Row& row : rows) {
        if ((mSelectionMask & row.bit) == 0)
            continue;
        Button* templateButton = templateOf(row.templateId);
        for (std::uint32_t n = 0; n < row.count; ++n) {
            Button* button = makeButton(templateButton, sceneId + "button_" + row.name + "_" + std::to_string(n));
            if (button == nullptr)
                continue;
            // Positions are relative to the board's middle. With four columns of 50 the width is
            // 200, and column 1 is centred at -100 + 25 + 50 = -25. Column buttons sit just above
            // the grid, line buttons just left of it.
            if (row.bit == COLUMN)
                button->setPosition(-width / 2.0f + mCellSize.x / 2.0f + static_cast<float>(n) * mCellSize.x,
                                    -height / 2.0f - button->getHeight() / 2.0f);
            else
                button->setPosition(-width / 2.0f - button->getWidth() / 2.0f,
                                    -height / 2.0f + mCellSize.y / 2.0f + static_cast<float>(n) * mCellSize.y);
            // Converted once, so that the lookup and the registration use the same pointer, the
            // one boardOf later converts back.
            EventReceiver* receiver = this;
            if (!button->hasListener(ButtonClickEvent::sTypeId, receiver))
                button->addListener(ButtonClickEvent::sTypeId, receiver, row.callback);
            button->setEnabled(true);
        }
    }
}

// ---- arrangement -------------------------------------------------------------------

Vector2 TileSwapObject::topLeft() const
{
    // The board's own turn is not considered here, so the cell geometry built on this corner
    // describes the unrotated grid.
    return Vector2(mPosition.x - getWidth() / 2.0f, mPosition.y - getHeight() / 2.0f);
}

Vector2 TileSwapObject::localCellCentre(std::size_t index) const
{
    const Vector2 centre = cellCentre(static_cast<std::uint32_t>(index % mColumns),
                                      static_cast<std::uint32_t>(index / mColumns));
    return Vector2(centre.x - mPosition.x, centre.y - mPosition.y);
}

// Puts the sprites in their cells at once, without an effect, for a board that was just built or
// restored.
void TileSwapObject::placeAtCells()
{
    for (std::size_t i = 0; i < mTiles.size(); ++i)
        mTiles[i].sprite->setPosition(localCellCentre(i));
}

// Keeps sprite ids in step with the cells, since a save stores the sprites under these ids and
// restoreArrangement finds them by them. The names are cached and built again when the count
// differs or load has emptied the cache. Two sprites may share an id during the loop, but not
// after it.
void TileSwapObject::renameSprites()
{
    if (mCellIds.size() != mTiles.size()) {
        mCellIds.clear();
        for (std::size_t i = 0; i < mTiles.size(); ++i)
            mCellIds.push_back(cellId(i));
    }
    // Only the sprites a move brought to another cell change their name.
    for (std::size_t i = 0; i < mTiles.size(); ++i)
        if (mTiles[i].sprite->getIdString() != mCellIds[i])
            mTiles[i].sprite->setId(mCellIds[i].c_str());
}

// Has to follow any change to mTiles. Without it a save would write the previous arrangement, and
// the sprite ids would name the cells they have left.
void TileSwapObject::remember()
{
    mCurrentConfig = BoardSupport::joinNumbers(contents());
    renameSprites();
    markChanged();
}

std::vector<std::int32_t> TileSwapObject::contents() const
{
    std::vector<std::int32_t> numbers;
    for (const Tile& tile : mTiles)
        numbers.push_back(tile.content);
    return numbers;
}

// Brings a built board to the arrangement just loaded. The new tile list is assembled apart from
// mTiles and replaces it only after every cell has found a sprite. When the text or the sprites do
// not fit, remember writes the arrangement in play back into mCurrentConfig.
void TileSwapObject::restoreArrangement()
{
    const std::vector<std::int32_t> saved = parseConfig(mCurrentConfig, "current-config");
    if (!BoardSupport::isRearrangement(saved, contents())) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR("A tile-swap board's saved current-config is no rearrangement of its tiles, kept as it was, id: "
                      << mId << ", config: \"" << mCurrentConfig << "\"");
        remember();
        return;
    }
    // Moves under way would land relative to where the load put the tiles.
    if (ActionManager* actions = ActionManager::instance())
        actions->removeCategory(kSwitchRun);
    // The loaded arrangement knows nothing of a selection or grab in progress, so both are
    // dropped, with no unselect effect.
    mHasSelection = false;
    mGrabbing = false;
    if (mInputMode == 0 && (mSelectionMask & SINGLE) != 0)
        mSelectionMode = SINGLE;
    // The frame's load gave the saved cells' sprites back under their ids;
    // each shows the tile its cell holds now.
    std::vector<Tile> tiles;
    // A working copy in which a sprite is struck out once a cell has taken it, so that no sprite
    // can serve two cells, even when several tiles carry the same number.
    std::vector<Tile> live = mTiles;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        auto* sprite = dynamic_cast<Sprite*>(LayeredContainer<GraphicObject>::findById(cellId(i).c_str()));
        if (sprite == nullptr) {
            // Not in the saved children: take the live sprite of such a tile.
            for (Tile& tile : live)
                if (tile.sprite != nullptr && tile.content == saved[i]) {
                    sprite = tile.sprite;
                    break;
                }
        }
        const auto unused = std::find_if(live.begin(), live.end(), [&](const Tile& t) { return t.sprite == sprite; });
        // A sprite outside the board's own list, or one already taken, ends the search. The null
        // test comes first because struck-out entries hold null and would match it.
        if (sprite == nullptr || unused == live.end()) {
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR("A tile-swap board's saved cells do not match its sprites, kept as it was, id: " << mId);
            remember();
            return;
        }
        unused->sprite = nullptr;
        pa::PAItem* item = tileItem(saved[i]);
        if (item != nullptr && item->getGraphicObject() != nullptr)
            dressSprite(sprite, item->getGraphicObject());
        // Shown opaque whatever alpha the picture's colour or an interrupted effect has left.
        sprite->setAlpha(1.0f);
        tiles.push_back(Tile{saved[i], sprite});
    }
    mTiles = std::move(tiles);
    placeAtCells();
    mMoved = true;
    remember();
}

// ---- frame ----------------------------------------------------------------------

void TileSwapObject::update(float seconds)
{
    if (!mEnabled || !ensureStarted())
        return;
    Frame::update(seconds);
    // The finish test waits until the moving tiles have landed. mMoved stays set in the meantime,
    // so the test is made on a later frame and not lost.
    if (mMoved && !isBusy())
        checkFinish();
}

void TileSwapObject::render()
{
    render(0.0f, 0.0f);
}

void TileSwapObject::render(float x, float y)
{
    if (!mVisible)
        return;
    // The result is not needed: a board drawn before its first update is built here, and one that
    // failed still draws as an ordinary frame.
    ensureStarted();
    Frame::render(x, y);
}

void TileSwapObject::subscribeInput()
{
    DragBoardInput::subscribe(*this);
}

void TileSwapObject::unsubscribeInput()
{
    DragBoardInput::unsubscribe(*this);
}

// Tells whether the point touches a child, after bringing it into the board's own coordinates by
// taking off the position and turning it back.
bool TileSwapObject::pick(float x, float y, std::int32_t method)
{
    Vector2 p(x - mPosition.x, y - mPosition.y);
    if (mRotation != 0.0f)
        p.rotate(-mRotation);
    // The tile of the cell under the point first: a click costs the same on
    // any size of board.
    if (mRotation == 0.0f && !mTiles.empty() && isInsideGrid(x, y)) {
        const Vector2 cell = cellAt(x, y);
        Sprite* tile = tileAt(whole(cell.x), whole(cell.y));
        if (tile != nullptr && tile->pick(p.x, p.y, method))
            return true;
    }
    for (auto layer = mLayers.rbegin(); layer != mLayers.rend(); ++layer)
        for (GraphicObject* child : (*layer)->mObjects)
            if (child->pick(p.x, p.y, method))
                return true;
    return false;
}

// Only switches count. Selection effects run under another name, so a tap is not held up by the
// selection shown just before it.
bool TileSwapObject::isBusy()
{
    return BoardSupport::isRunning(kSwitchRun);
}

// ---- geometry --------------------------------------------------------------------

bool TileSwapObject::isInsideGrid(float x, float y) const
{
    const Vector2 corner = topLeft();
    // The borders themselves count as outside.
    return corner.x < x && x < corner.x + getWidth() && corner.y < y && y < corner.y + getHeight();
}

// Returns column and line as whole numbers held in floats. With the corner at 100 and cells of 50,
// x = 260 gives floor(3.2) = 3, which three columns clamp to 2. The guard avoids a division by a
// zero size and the wrap of an unsigned 0 - 1.
Vector2 TileSwapObject::cellAt(float x, float y) const
{
    if (mColumns == 0 || mLines == 0 || mCellSize.x <= 0.0f || mCellSize.y <= 0.0f)
        return Vector2();
    const Vector2 corner = topLeft();
    const float column = std::floor((x - corner.x) / mCellSize.x);
    const float line = std::floor((y - corner.y) / mCellSize.y);
    // A drag may leave the grid before its direction is known: the nearest
    // cell stands for the pointer.
    return Vector2(std::clamp(column, 0.0f, static_cast<float>(mColumns - 1)),
                   std::clamp(line, 0.0f, static_cast<float>(mLines - 1)));
}

Vector2 TileSwapObject::cellCentre(std::uint32_t column, std::uint32_t line) const
{
    const Vector2 corner = topLeft();
    return Vector2(corner.x + mCellSize.x / 2.0f + static_cast<float>(column) * mCellSize.x,
                   corner.y + mCellSize.y / 2.0f + static_cast<float>(line) * mCellSize.y);
}

Sprite* TileSwapObject::tileAt(std::uint32_t column, std::uint32_t line) const
{
    const std::size_t index = static_cast<std::size_t>(line) * mColumns + column;
    return column < mColumns && index < mTiles.size() ? mTiles[index].sprite : nullptr;
}

// ---- effects and sounds ----------------------------------------------------------

void TileSwapObject::playEffect(std::size_t kind, const char* run, std::vector<void*>& arguments)
{
    // The table supplies the argument layout and the field name that belong to the kind. A kind
    // without a row plays nothing.
    for (const EffectField& field : kEffectFields)
        if (field.kind == kind)
            BoardSupport::playEffect(mEffectIds[kind], field.layout, {field.name, mFile.c_str()}, run, &arguments, 2);
}

// Shows a switch that has already been made in mTiles. The callers swap the tiles first and pass
// the sprites with their new centres, because remember, at the end, records and names the new
// order.
void TileSwapObject::playSwitch(std::size_t kind, const std::vector<std::pair<Sprite*, Vector2>>& moves)
{
    // The effect takes world points; the targets stay alive until it is built.
    std::vector<Vector2> targets;
    // The arguments hold pointers into this vector, so it must not grow after the first one is
    // taken. Without the reserve a reallocation would leave them dangling.
    targets.reserve(moves.size());
    std::vector<void*> arguments;
    for (const auto& [sprite, centre] : moves) {
        targets.push_back(localToWorld(centre.x, centre.y));
        arguments.push_back(sprite);
        arguments.push_back(&targets.back());
    }
    playEffect(kind, kSwitchRun, arguments);
    // Set while the effect has only just begun; update waits for its end before it tests for the
    // finish.
    mMoved = true;
    remember();
}

void TileSwapObject::playSound(const std::string& name)
{
    if (name.empty())
        return;
    if (SoundManager* sounds = SoundManager::instance())
        sounds->playSoundByName(name.c_str(), 0);
}

// ---- selection and switches ------------------------------------------------------

void TileSwapObject::collectSelection(std::vector<void*>& sprites) const
{
    // Taps and slides share the collection: a slide along a line gathers the same tiles as a line
    // selection. In single mode the line and the column both matter, in the others only one of
    // them.
    const auto column = whole(mSelectedCell.x);
    const auto line = whole(mSelectedCell.y);
    if (mSelectionMode == SINGLE) {
        sprites.push_back(tileAt(column, line));
    } else if (mSelectionMode == COLUMN || mSelectionMode == SLIDE_COLUMN) {
        for (std::uint32_t l = 0; l < mLines; ++l)
            sprites.push_back(tileAt(column, l));
    } else if (mSelectionMode == LINE || mSelectionMode == SLIDE_LINE) {
        for (std::uint32_t c = 0; c < mColumns; ++c)
            sprites.push_back(tileAt(c, line));
    }
    // tileAt gives null for a cell without a tile, and the effects must not receive one.
    std::erase(sprites, nullptr);
}

// Makes a cell, column or line the one selection, ending an earlier one first. The mode comes by
// value and is stored after unselect, which may itself set mSelectionMode back to SINGLE. For a
// column or line the other coordinate is only a valid filler, as in the 0 the button handler
// passes.
void TileSwapObject::select(std::int32_t mode, std::uint32_t column, std::uint32_t line)
{
    if (!ensureStarted() || column >= mColumns || line >= mLines)
        return;
    if (mHasSelection)
        unselect();
    mSelectionMode = mode;
    mSelectedCell = Vector2(static_cast<float>(column), static_cast<float>(line));
    std::vector<void*> sprites;
    collectSelection(sprites);
    const std::size_t kind = mode == SINGLE ? SELECT_SINGLE : (mode == COLUMN || mode == SLIDE_COLUMN) ? SELECT_COLUMN
                                                                                                       : SELECT_LINE;
    playEffect(kind, kSelectRun, sprites);
    mHasSelection = true;
}

// The tiles are collected before the mode changes, as the mode decides which tiles belong to the
// selection.
void TileSwapObject::unselect()
{
    if (!mHasSelection)
        return;
    std::vector<void*> sprites;
    collectSelection(sprites);
    playEffect(UNSELECT, kSelectRun, sprites);
    // A column or line picked with a button is a one-time choice: where single tiles may be
    // selected, the next tap is a single one again. Slide modes keep their direction for the next
    // drag.
    if (!isSlideMode(mSelectionMode) && (mSelectionMask & SINGLE) != 0)
        mSelectionMode = SINGLE;
    mHasSelection = false;
}

// The moves are listed before the swap, while index a still holds the tile that is going to cell
// b. After the swap the same lines would send both tiles back where they came from.
void TileSwapObject::switchTiles(std::uint32_t columnA, std::uint32_t lineA, std::uint32_t columnB,
                                 std::uint32_t lineB)
{
    if (columnA >= mColumns || columnB >= mColumns || lineA >= mLines || lineB >= mLines || mTiles.empty())
        return;
    const std::size_t a = static_cast<std::size_t>(lineA) * mColumns + columnA;
    const std::size_t b = static_cast<std::size_t>(lineB) * mColumns + columnB;
    std::vector<std::pair<Sprite*, Vector2>> moves{{mTiles[a].sprite, cellCentre(columnB, lineB)},
                                                   {mTiles[b].sprite, cellCentre(columnA, lineA)}};
    std::swap(mTiles[a], mTiles[b]);
    playSwitch(SWITCH_SINGLE, moves);
}

void TileSwapObject::switchColumns(std::uint32_t a, std::uint32_t b)
{
    if (a >= mColumns || b >= mColumns || mTiles.empty())
        return;
    std::vector<std::pair<Sprite*, Vector2>> moves;
    for (std::uint32_t l = 0; l < mLines; ++l) {
        const std::size_t ia = static_cast<std::size_t>(l) * mColumns + a;
        const std::size_t ib = static_cast<std::size_t>(l) * mColumns + b;
        moves.emplace_back(mTiles[ia].sprite, cellCentre(b, l));
        moves.emplace_back(mTiles[ib].sprite, cellCentre(a, l));
        std::swap(mTiles[ia], mTiles[ib]);
    }
    playSwitch(SWITCH_COLUMN, moves);
}

void TileSwapObject::switchLines(std::uint32_t a, std::uint32_t b)
{
    if (a >= mLines || b >= mLines || mTiles.empty())
        return;
    std::vector<std::pair<Sprite*, Vector2>> moves;
    for (std::uint32_t c = 0; c < mColumns; ++c) {
        const std::size_t ia = static_cast<std::size_t>(a) * mColumns + c;
        const std::size_t ib = static_cast<std::size_t>(b) * mColumns + c;
        moves.emplace_back(mTiles[ia].sprite, cellCentre(c, b));
        moves.emplace_back(mTiles[ib].sprite, cellCentre(c, a));
        std::swap(mTiles[ia], mTiles[ib]);
    }
    playSwitch(SWITCH_LINE, moves);
}

// Moves the board to a whole configuration in one switch, used by reset and skip. A list of the
// wrong length, or one that is no rearrangement of the present tiles, changes nothing and returns
// false.
bool TileSwapObject::applyConfig(const std::vector<std::int32_t>& contents)
{
    QOR_LOG_COMPONENT("Game");
    const std::size_t count = mTiles.size();
    if (contents.size() != count) {
        QOR_LOG_ERROR("A tile-swap configuration has " << contents.size() << " numbers for " << count
                                                       << " cells, ignored, id: " << mId);
        return false;
    }
    const auto swaps = BoardSupport::swapsTo(this->contents(), contents);
    if (!swaps) {
        QOR_LOG_ERROR("A tile-swap configuration is no rearrangement of the board's tiles, ignored, id: " << mId);
        return false;
    }
    // The swaps build on one another, so they are applied in the order given. The targets are then
    // taken from the final order, and tiles that stay get their own centre as target.
    for (const auto& [i, j] : *swaps)
        std::swap(mTiles[i], mTiles[j]);
    std::vector<std::pair<Sprite*, Vector2>> moves;
    for (std::size_t i = 0; i < count; ++i)
        moves.emplace_back(mTiles[i].sprite, cellCentre(static_cast<std::uint32_t>(i % mColumns),
                                                        static_cast<std::uint32_t>(i / mColumns)));
    playSwitch(SWITCH_SINGLE, moves);
    return true;
}

// Turns the selected line round by step cells. With four columns and step 1, cell 0 takes the tile
// of cell 1 and cell 3 that of cell 0, so the tiles go left and the first comes in at the right.
// The sprites jump without an effect, so the board is not busy afterwards.
void TileSwapObject::slideLine(std::int32_t step)
{
    if (isBusy() || mTiles.empty())
        return;
    const auto line = whole(mSelectedCell.y);
    if (line >= mLines)
        return;
    const auto columns = static_cast<std::int32_t>(mColumns);
    // The new order is written into a copy while mTiles is read. In place, the first cell would be
    // overwritten before the last one takes its tile.
    std::vector<Tile> tiles = mTiles;
    for (std::int32_t c = 0; c < columns; ++c) {
        // The remainder of a negative number is negative in C++, hence the second step: for c = 0,
        // step = -1 and four columns, -1 becomes 3.
        const std::int32_t from = ((c + step) % columns + columns) % columns;
        const std::size_t at = static_cast<std::size_t>(line) * mColumns + static_cast<std::size_t>(c);
        tiles[at] = mTiles[static_cast<std::size_t>(line) * mColumns + static_cast<std::size_t>(from)];
        tiles[at].sprite->setPosition(localCellCentre(at));
    }
    mTiles = std::move(tiles);
    mMoved = true;
    remember();
    playSound(mDraggingSoundId);
}

void TileSwapObject::slideColumn(std::int32_t step)
{
    if (isBusy() || mTiles.empty())
        return;
    const auto column = whole(mSelectedCell.x);
    if (column >= mColumns)
        return;
    const auto lines = static_cast<std::int32_t>(mLines);
    std::vector<Tile> tiles = mTiles;
    for (std::int32_t l = 0; l < lines; ++l) {
        const std::int32_t from = ((l + step) % lines + lines) % lines;
        const std::size_t at = static_cast<std::size_t>(l) * mColumns + column;
        tiles[at] = mTiles[static_cast<std::size_t>(from) * mColumns + column];
        tiles[at].sprite->setPosition(localCellCentre(at));
    }
    mTiles = std::move(tiles);
    mMoved = true;
    remember();
    playSound(mDraggingSoundId);
}

// A selection puts the test off and leaves mMoved set, so update asks again until the tiles are
// released. Past that point the flag is cleared, so that an arrangement is judged once and the
// notify item is not set again on each frame.
bool TileSwapObject::checkFinish()
{
    if (mHasSelection || !mInitialized)
        return false;
    mMoved = false;
    // Numbers are compared and not sprites, so two tiles with the same number may stand in for
    // each other.
    for (std::size_t i = 0; i < mTiles.size(); ++i)
        if (i >= mFinishContents.size() || mTiles[i].content != mFinishContents[i])
            return false;
    if (mNotifyItem != nullptr)
        mNotifyItem->setState(1);
    return true;
}

// ---- commands --------------------------------------------------------------------

void TileSwapObject::reset()
{
    if (isBusy() || !ensureStarted())
        return;
    // The selection is dropped whether or not the configuration could be applied.
    applyConfig(parseConfig(mStartConfig, "start-config"));
    unselect();
}

void TileSwapObject::skip()
{
    // A skip before the first update starts the board first, so the
    // finish configuration has tiles to move.
    if (isBusy() || !ensureStarted())
        return;
    // The win is not declared here. The tiles move as in play, and a later update finds the board
    // finished once they have landed and nothing is selected.
    applyConfig(parseConfig(mFinishConfig, "finish-config"));
}

// The index counts from 0 and tile numbers from 1, so index 0 reveals tile 1. Only the first tile
// with that number is shown, wherever it lies at the moment.
void TileSwapObject::showMissing(std::int32_t index)
{
    if (!ensureStarted())
        return;
    for (Tile& tile : mTiles)
        if (tile.content == index + 1) {
            tile.sprite->setVisible(true);
            return;
        }
}

// Sends the sprites off by dy without touching mTiles, so the arrangement and the saved text stay
// as they are. Each movement is named after its sprite and not after the switch run.
void TileSwapObject::slideAll(float dy, float seconds)
{
    if (!ensureStarted())
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    if (effects == nullptr)
        return;
    for (const Tile& tile : mTiles) {
        const Vector2 p = tile.sprite->getPosition();
        // The effect takes its values as text: the target x, the target y and the duration,
        // separated by blanks.
        std::string words = formatFloat(p.x) + " " + formatFloat(p.y + dy) + " " + formatFloat(seconds);
        EffectRegistry::Arguments arguments{tile.sprite, words.data()};
        effects->playEffect("EffectMoveTo", tile.sprite->getId(), true, &arguments, 2);
    }
}

// ---- buttons ---------------------------------------------------------------------

void TileSwapObject::onColumnButton(EventReceiver* receiver, const Event* event, bool column)
{
    boardOf(receiver)->buttonClicked(event, column ? COLUMN : LINE);
}

// Handles the column and line buttons: a click on the selected column or line releases it, another
// one selects it instead. It returns true in every case, even when the click is ignored during a
// switch.
bool TileSwapObject::buttonClicked(const Event* event, std::int32_t mode)
{
    if (isBusy() || event == nullptr || !mInitialized)
        return true;
    // The cast is unchecked and relies on the callback being registered for ButtonClickEvent only.
    const Button* sender = static_cast<const ButtonClickEvent*>(event)->mButton;
    if (sender == nullptr)
        return true;
    const std::string& id = sender->getIdString();
    const std::size_t underscore = id.rfind('_');
    std::int32_t n = -1;
    // From "hallbutton_line_2" the text after the last underscore gives 2. An id without such a
    // number is ignored, and select refuses a number beyond the grid.
    if (underscore == std::string::npos || !parseInt(id.c_str() + underscore + 1, &n) || n < 0)
        return true;
    const auto index = static_cast<std::uint32_t>(n);
    if (mode == COLUMN) {
        if (mHasSelection && mSelectionMode == COLUMN && whole(mSelectedCell.x) == index)
            unselect();
        else
            select(COLUMN, index, 0);
    } else {
        if (mHasSelection && mSelectionMode == LINE && whole(mSelectedCell.y) == index)
            unselect();
        else
            select(LINE, 0, index);
    }
    return true;
}

// ---- pointer ---------------------------------------------------------------------

bool TileSwapObject::arrowVisible(std::size_t which) const
{
    return mArrows[which] != nullptr && mArrows[which]->isVisible();
}

void TileSwapObject::showArrows(bool up, bool down, bool left, bool right)
{
    const bool shown[] = {up, down, left, right};
    for (std::size_t i = 0; i < mArrows.size(); ++i)
        if (mArrows[i] != nullptr)
            mArrows[i]->setVisible(shown[i]);
}

// Up and down arrows share the x of the pointer's column and keep their own y, so they slide along
// the edge of the board. cellAt clamps, so a pointer beyond the grid gives the nearest column.
void TileSwapObject::placeColumnArrows(float x, float y)
{
    const Vector2 cell = cellAt(x, y);
    const float centre = cellCentre(whole(cell.x), whole(cell.y)).x;
    for (std::size_t which : {UP, DOWN})
        if (mArrows[which] != nullptr)
            mArrows[which]->setX(centre);
}

// The left and right arrows follow the pointer's line in the same way, changing only their y.
void TileSwapObject::placeLineArrows(float x, float y)
{
    const Vector2 cell = cellAt(x, y);
    const float centre = cellCentre(whole(cell.x), whole(cell.y)).y;
    for (std::size_t which : {LEFT, RIGHT})
        if (mArrows[which] != nullptr)
            mArrows[which]->setY(centre);
}

// Filters a press before it reaches the tap or slide handling: it has to be inside the grid, come
// from a usable button and hit a tile or the collision polygon.
bool TileSwapObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (event == nullptr || !mEnabled || !ensureStarted())
        return false;
    // The buttons take their clicks here; the board goes on whatever they did.
    Frame::onMouseButtonPress(event);
    const float x = event->mPosition.x;
    const float y = event->mPosition.y;
    const std::int32_t button = event->mButton;
    if (!isInsideGrid(x, y))
        return false;
    mPressPoint = Vector2(x, y);
    // Taps accept button 0 only. Slide modes let the others through, because in mode 2 button 1
    // changes the direction.
    if (!isSlideMode(mSelectionMode) && button != 0)
        return false;
    const bool hit = hasCollisionPolygon() ? pointInPolygon(getCollisionPolygon(), x, y) : pick(x, y, PICK_AABB);
    if (!hit)
        return false;
    // While a slide holds its selection, a second button must not start another one.
    if (isSlideMode(mSelectionMode) && mHasSelection)
        return false;
    // Moves are relative: a second swap before the first lands would send
    // its tiles off their cells.
    if (isBusy())
        return true;
    if (mInputMode != 0)
        return pressSlide(x, y, button);
    return pressTap(x, y);
}

// Plays the two-step tap: the first selects, the second either releases the same tile, column or
// line or switches the two. With column 1 selected, a tap in column 3 exchanges both columns
// whatever line it hits.
bool TileSwapObject::pressTap(float x, float y)
{
    const Vector2 cell = cellAt(x, y);
    const std::uint32_t column = whole(cell.x);
    const std::uint32_t line = whole(cell.y);
    if (!mHasSelection) {
        select(mSelectionMode, column, line);
        return true;
    }
    const std::uint32_t selectedColumn = whole(mSelectedCell.x);
    const std::uint32_t selectedLine = whole(mSelectedCell.y);
    // After a switch no unselect effect plays: the switch makes its tiles
    // opaque.
    if (mSelectionMode == SINGLE) {
        if (column == selectedColumn && line == selectedLine)
            unselect();
        else
            switchTiles(selectedColumn, selectedLine, column, line);
    } else if (mSelectionMode == COLUMN) {
        if (column == selectedColumn)
            unselect();
        else
            switchColumns(selectedColumn, column);
    } else if (mSelectionMode == LINE) {
        if (line == selectedLine)
            unselect();
        else
            switchLines(selectedLine, line);
    }
    if (!isSlideMode(mSelectionMode) && (mSelectionMask & SINGLE) != 0)
        mSelectionMode = SINGLE;
    // The switch branches do not call unselect, so the selection is ended here for them.
    mHasSelection = false;
    return true;
}

// Starts a slide according to the input mode. Mode 3 leaves the direction open until the pointer
// has moved, mode 2 uses the direction last chosen with button 1, and in mode 1 button 0 slides
// along the line.
bool TileSwapObject::pressSlide(float x, float y, std::int32_t button)
{
    if (mInputMode == 3 && mEnabled && !arrowVisible(UP) && !arrowVisible(DOWN) && !arrowVisible(LEFT) &&
        !arrowVisible(RIGHT))
        showArrows(true, true, true, true);
    const Vector2 cell = cellAt(x, y);
    const std::uint32_t column = whole(cell.x);
    const std::uint32_t line = whole(cell.y);
    if (mInputMode == 3) {
        if (button != 0)
            return false;
        playSound(mGrabbingSoundId);
        mPressPoint = Vector2(x, y);
        // Marks a grab whose direction is not known yet. The selection made below uses the last
        // direction for the time being, and onMouseMove replaces it once the drag is clear.
        mGrabbing = true;
        select(mSelectionMode, column, line);
        if (arrowVisible(UP))
            placeColumnArrows(x, y);
        else if (arrowVisible(LEFT))
            placeLineArrows(x, y);
        return true;
    }
    // Button 1 only turns the direction between line and column and shows the fitting pair of
    // arrows; nothing is selected or moved.
    if (mInputMode == 2 && button == 1) {
        if (mSelectionMode == SLIDE_LINE) {
            mSelectionMode = SLIDE_COLUMN;
            showArrows(true, true, false, false);
            placeColumnArrows(x, y);
        } else {
            mSelectionMode = SLIDE_LINE;
            showArrows(false, false, true, true);
            placeLineArrows(x, y);
        }
        return true;
    }
    if (mInputMode == 1) {
        playSound(mGrabbingSoundId);
        if (button == 0)
            mSelectionMode = SLIDE_LINE;
    } else if (button != 0) {
        // Only ends a selection a column or line button made.
        if (mHasSelection)
            return pressTap(x, y);
        return true;
    }
    return pressTap(x, y);
}

// Turns a drag into steps of the selected line or column. Without a drag it just lets the visible
// arrows follow the pointer, in the modes that have them.
bool TileSwapObject::onMouseMove(const MouseMoveEvent* event)
{
    if (event == nullptr || !mEnabled)
        return false;
    Frame::onMouseMove(event);
    if (!mInitialized)
        return true;
    const float x = event->mPosition.x;
    const float y = event->mPosition.y;
    const bool inside = isInsideGrid(x, y);
    if ((mInputMode == 2 || mInputMode == 3) && !mHasSelection && inside) {
        if (arrowVisible(UP))
            placeColumnArrows(x, y);
        else if (arrowVisible(LEFT))
            placeLineArrows(x, y);
    }
    const bool dragging = (mHasSelection && isSlideMode(mSelectionMode)) ||
                          (mInputMode == 3 && (mHasSelection || mGrabbing));
    if (!dragging)
        return true;
    const float dx = x - mPressPoint.x;
    const float dy = y - mPressPoint.y;
    if (mInputMode == 3 && mGrabbing) {
        // One direction has to exceed the other by the threshold: a move of 30 across and 10 down
        // counts as 20 in favour of across. Near the diagonal neither wins, and the grab waits for
        // the next move.
        const bool across = std::fabs(dx) - std::fabs(dy) > kDirectionThreshold;
        const bool down = std::fabs(dy) - std::fabs(dx) > kDirectionThreshold;
        if (!across && !down)
            return true;
        // The provisional selection ends before the mode changes, so the unselect effect reaches
        // the tiles that were really selected.
        unselect();
        const Vector2 cell = cellAt(x, y);
        mSelectionMode = across ? SLIDE_LINE : SLIDE_COLUMN;
        showArrows(!across, !across, across, across);
        select(mSelectionMode, whole(cell.x), whole(cell.y));
        if (across)
            placeLineArrows(x, y);
        else
            placeColumnArrows(x, y);
        mGrabbing = false;
        // Steps count from the point where the direction became clear, so the distance spent on
        // deciding does not also move the tiles.
        mPressPoint = Vector2(x, y);
        return true;
    }
    // In mode 3 a drag may turn without letting go: when the other direction clearly prevails, the
    // column or line under the pointer is selected in place of the old one. The press point stays,
    // so the same move can go on to make a step below.
    if (mInputMode == 3 && mHasSelection && inside) {
        const Vector2 cell = cellAt(x, y);
        if (mSelectionMode == SLIDE_LINE && std::fabs(dy) - std::fabs(dx) > kDirectionThreshold) {
            unselect();
            mSelectionMode = SLIDE_COLUMN;
            showArrows(true, true, false, false);
            placeColumnArrows(x, y);
            select(SLIDE_COLUMN, whole(cell.x), whole(cell.y));
        } else if (mSelectionMode == SLIDE_COLUMN && std::fabs(dx) - std::fabs(dy) > kDirectionThreshold) {
            unselect();
            mSelectionMode = SLIDE_LINE;
            showArrows(false, false, true, true);
            placeLineArrows(x, y);
            select(SLIDE_LINE, whole(cell.x), whole(cell.y));
        }
    }
    bool stepped = false;
    // Dragging left past the threshold gives step 1, which moves the tiles left, so they follow
    // the pointer. One event makes at most one step, however far it went.
    if (mSelectionMode == SLIDE_LINE && mHasSelection) {
        if (dx < -kStepThreshold)
            slideLine(1), stepped = true;
        else if (dx > kStepThreshold)
            slideLine(-1), stepped = true;
    } else if (mSelectionMode == SLIDE_COLUMN && mHasSelection) {
        if (dy < -kStepThreshold)
            slideColumn(1), stepped = true;
        else if (dy > kStepThreshold)
            slideColumn(-1), stepped = true;
    }
    // The next step is measured from here, so a long drag moves the tiles cell by cell and not on
    // every event.
    if (stepped)
        mPressPoint = Vector2(x, y);
    return true;
}

// Ends a slide. Taps return early, because their selection has to outlive the release until the
// second tap.
bool TileSwapObject::onMouseButtonRelease(const MouseButtonReleaseEvent* event)
{
    if (event == nullptr || !mEnabled)
        return false;
    Frame::onMouseButtonRelease(event);
    if (!isSlideMode(mSelectionMode))
        return false;
    const std::int32_t button = event->mButton;
    if (mInputMode == 1) {
        if (mHasSelection) {
            playSound(mDroppingSoundId);
            if (button == 0)
                unselect();
        }
    } else if ((mInputMode == 2 || mInputMode == 3) && mHasSelection && button == 0) {
        playSound(mDroppingSoundId);
        unselect();
    }
    // A grab released before its direction was clear has to be cleared too, otherwise later moves
    // in mode 3 would still count as dragging with no button held.
    if (!mHasSelection && mInputMode == 3 && mGrabbing && button == 0)
        mGrabbing = false;
    return true;
}

} // namespace qor::gui
