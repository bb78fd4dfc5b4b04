/*
 * Connects named callbacks to tile-swap boards. Each callback takes its parameter apart, finds the
 * board through board() and hands the work to the TileSwapObject. A word list that does not fit,
 * or an item without a board, ends the callback before the board is changed.
 */
#include "TileSwapCallbacks.h"

#include "CallbackLookup.h"
#include "LogManager.h"
#include "PAItem.h"
#include "TileSwapObject.h"
#include "WordListReader.h"

#include <string>

using qor::gui::TileSwapObject;
using qor::pa::PAItem;

namespace {

using CallbackLookup::requireItem;
using CallbackLookup::text;

// The board of the item named by the first word (the item queued for the
// journal); null, logged, for a missing item or one bound to anything
// else.
TileSwapObject* board(const char* owner, const std::string& id, PAItem** itemOut = nullptr)
{
    PAItem* item = requireItem(owner, id);
    if (item == nullptr)
        return nullptr;
    auto* object = dynamic_cast<TileSwapObject*>(item->getGraphicObject());
    if (object == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " needs a tile-swap board, item: \"" << id << "\"");
    }
    // Filled in even when the item has no board, so callers must test the returned object and not
    // the item. For a missing item it is left untouched.
    if (itemOut != nullptr)
        *itemOut = item;
    return object;
}

// The whole parameter is the item id here, as in skip; it is not split into words.
void reset(const char* parameter)
{
    if (TileSwapObject* object = board("ActionTileSwapReset", text(parameter)))
        object->reset();
}

void skip(const char* parameter)
{
    if (TileSwapObject* object = board("ActionTileSwapSkip", text(parameter)))
        object->skip();
}

void showMissing(const char* parameter)
{
    constexpr const char* kOwner = "ActionTileSwapShowMissing";
    qor::WordListReader words(kOwner, text(parameter), "a board item and a tile number");
    std::int32_t piece = 0;
    if (!words.exactly(2) || !words.read(1, &piece))
        return;
    PAItem* item = nullptr;
    TileSwapObject* object = board(kOwner, words.getWords()[0], &item);
    if (object == nullptr)
        return;
    // Checked before the item is made visible, so a wrong number leaves the board as it was. The
    // data counts tiles from 1 and the board from 0: tile 1 is passed on as 0.
    if (piece <= 0) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(kOwner << " needs a tile number from 1, list: \"" << text(parameter) << "\"");
        return;
    }
    item->setVisible(true);
    object->showMissing(piece - 1);
}

// The second word is not used.
void slideAll(const char* parameter)
{
    // The distance is the third word and the duration the fourth. Further words are accepted and
    // ignored.
    constexpr const char* kOwner = "ActionTileSlideAll";
    qor::WordListReader words(kOwner, text(parameter), "a board item, a word, dy and a duration");
    float dy = 0.0f;
    float seconds = 0.0f;
    if (!words.atLeast(4) || !words.read(2, &dy) || !words.read(3, &seconds))
        return;
    if (TileSwapObject* object = board(kOwner, words.getWords()[0]))
        object->slideAll(dy, seconds);
}

// Lives as long as the program, so the span made from it stays valid.
constexpr GameCallbackEntry kCallbacks[] = {
    {"ActionTileSwapReset", &reset},
    {"ActionTileSwapShowMissing", &showMissing},
    {"ActionTileSwapSkip", &skip},
    {"ActionTileSlideAll", &slideAll},
};

} // namespace

namespace TileSwapCallbacks {

std::span<const GameCallbackEntry> callbacks()
{
    return kCallbacks;
}

} // namespace TileSwapCallbacks
