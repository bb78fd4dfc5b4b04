#pragma once

#include "BoardStrip.h"
#include "CallbackLookup.h"
#include "EffectRegistry.h"
#include "PAItem.h"
#include "Vector2.h"
#include "XmlFieldReader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace qor {
class GraphicObject;
class Texture;
namespace gui {
class Frame;
}
} // namespace qor

// What the puzzle boards share: their number lists read and written, the
// items they look up at start, their effects' runs, their textured strips,
// their refusal of data they can't play, and the look-up of a board by its
// item for a command.
namespace BoardSupport {

// Whole numbers from a word list; a word that does not read is logged by the
// word-list reader as `owner`'s and reads as 0. False when one did not read.
bool readNumbers(const char* owner, const char* text, const char* usage, std::vector<std::int32_t>* values);

// The numbers joined by single blanks. Formatted into local buffers: a save
// may run beside other formatting.
std::string joinNumbers(const std::vector<std::int32_t>& values);
// The words of a text; runs of blanks and line breaks count as one, so the
// data may write one row per line.
std::vector<std::string> wordsOf(const std::string& text);
// "%.3f": a saved float reads back as it was written.
std::string formatFloat(float value);

// A child element holding `text`; an empty text still gets its text node, so
// it is written "<name></name>" as the boards' saved games have it.
void appendText(TiXmlElement* element, const char* name, const std::string& text);

// The item among all scenes' items; null for an empty id or without the
// adventure.
qor::pa::PAItem* findItem(const std::string& id);
// The item the data names in `element` (`what` as "notify item"); null with
// the reason the board can't be played in `why` when it is missing. An
// optional element left empty gives null and no reason.
qor::pa::PAItem* namedItem(const char* what, const char* element, const std::string& id, bool optional,
                           std::string* why);
// Marks the item's state for the next journal.
void markForSaving(qor::pa::PAItem* item);
// The number after the last "_" of a name, when all that follows that "_"
// is one whole number: "x_2" and "x_-1" read, "x_2x", "x_ 2", "x_" and "x"
// do not, and leave `value` alone.
bool trailingNumber(const std::string& text, std::int32_t* value);
// The same number; 0 when there is none.
std::int32_t trailingNumber(const std::string& text);
// The two whole numbers of a text "A_B" and nothing more ("3_4"; not
// "3_4_5", "a_3_4" or "3_"); both left alone when it is not so.
bool numberPair(const std::string& text, std::int32_t* first, std::int32_t* second);

// Whether effects played under `run` are still under way.
bool isRunning(const char* run);
// Plays a named effect under `run` on the given layer; an empty name (an
// optional look the data left out) plays nothing.
void playEffect(const std::string& effect, const char* run, std::vector<void*>* arguments, std::uint32_t layer);
// The same for an effect the board's definition names in `origin`'s element:
// nothing plays (logged) when its builder does not read `layout`.
void playEffect(const std::string& effect, EffectShape layout, const EffectRegistry::Origin& origin, const char* run,
                std::vector<void*>* arguments, std::uint32_t layer);

// ---- bounds ------------------------------------------------------------------------

// The most cells, tiles, pieces, points or nodes a board takes from its data,
// and the most any side, count or state it reads may be: far above every
// puzzle, low enough that the product of two never overflows 32 bits and no
// loop over them hangs.
inline constexpr std::int32_t kMaxCount = 10000;
// Coordinates, sizes and offsets in board units lie within this either way
// (a screen is about a thousand units wide); so do angles in degrees.
inline constexpr float kMaxUnits = 100000.0f;
// Effect durations, in seconds.
inline constexpr float kMaxSeconds = 3600.0f;

// A number the data gives, read as the number forms read it ("%f" by
// parseFloat, "%d" by parseInt: "12px" is 12, "2.5" as a whole number is 2,
// and nothing wraps, "4294967295" being past an int): true when it lies in
// [least, most]. `value` is set only then; `note`, when given, tells what
// the read passed over (parseInt's note).
bool numberWithin(const std::string& text, float least, float most, float* value, std::string* note = nullptr);
bool wholeWithin(const std::string& text, std::int32_t least, std::int32_t most, std::int32_t* value,
                 std::string* note = nullptr);
bool wholeWithin(const std::string& text, std::int32_t least, std::int32_t most, std::uint32_t* value,
                 std::string* note = nullptr);

// Reads a board's element into a copy of the board's state before any of it
// is taken: its numbers within the bounds the board states, any other fault
// the board finds in it, and, for a board built from its state, whether every
// dimension, count and list it was built from keeps its size. The first fault
// (or a number that does not read at all) is kept as the reason, naming its
// element and value, for the board's one line; an absent or empty child is no
// fault here and leaves its value alone. A number read with text after it is
// taken, with one warning naming the element, the value and the file; nothing
// else is logged by the reads themselves.
class Bounds {
public:
    using Result = qor::XmlFieldReader::Result;
    using Need = qor::XmlFieldReader::Need;

    explicit Bounds(const qor::XmlFieldReader& fields)
        : mFields(&fields)
    {
    }
    // For lists and numbers the board reads itself: the reads of children
    // find none.
    Bounds() = default;

    Result read(const char* name, std::int32_t* value, std::int32_t least, std::int32_t most,
                Need need = Need::Optional);
    Result read(const char* name, std::uint32_t* value, std::int32_t least, std::int32_t most,
                Need need = Need::Optional);
    Result read(const char* name, float* value, float least, float most, Need need = Need::Optional);
    // Two numbers, each within the bounds.
    Result read(const char* name, qor::Vector2* value, float least, float most, Need need = Need::Optional);

    // Word `index` (from 0) of the list the child `name` holds.
    bool word(const char* name, std::size_t index, const std::string& word, std::int32_t* value, std::int32_t least,
              std::int32_t most);
    bool word(const char* name, std::size_t index, const std::string& word, float* value, float least, float most);
    // Each word of the list a whole number within the bounds; `values` is
    // replaced only when all are.
    bool words(const char* name, const std::string& text, std::vector<std::int32_t>* values, std::int32_t least,
               std::int32_t most);

    // A fault the board finds itself in numbers read before (a product of
    // two past its limit); the first fault stands.
    void fault(const char* name, const std::string& value, const std::string& wanted);
    // Any other fault, in the board's words ("a board needs at least one
    // node, node-count: 0"); the first fault stands.
    void fault(const std::string& why);
    // Whether a grid of `columns` by `rows` holds at most kMaxCount cells; a
    // fault of the element `name` (its rows) otherwise.
    bool grid(const char* name, std::int64_t columns, std::int64_t rows);

    // The fit of a saved element to the board that runs, judged first: the
    // child `name`, when given, states what the board was built from (the
    // whole number, the text, a list of that many words, those words), or
    // the element does not fit.
    void keeps(const char* name, std::int64_t running);
    void keepsText(const char* name, const std::string& running);
    void keepsCount(const char* name, std::size_t running);
    void keepsWords(const char* name, const std::vector<std::string>& running);

    bool good() const { return mWhy.empty(); }
    const std::string& why() const { return mWhy; }

private:
    // The child's text when it holds one; Absent or Empty otherwise.
    Result text(const char* name, Need need, std::string* value) const;
    // The child's number when `within` takes its text (and sets the value,
    // and the note); a fault wanting `wanted` when it does not.
    Result read(const char* name, Need need, const std::function<bool(const std::string&, std::string*)>& within,
                const std::string& wanted);
    // Warns of what a read passed over, when it passed over anything.
    void loose(const char* name, const std::string& value, const std::string& note) const;
    void misfit(const char* name, const std::string& saved, const std::string& running);

    const qor::XmlFieldReader* mFields = nullptr;
    std::string mWhy;
};

// What a bound asks for, as the refusal names it: "a whole number of at
// least 1 and at most 10000".
std::string wantedWhole(std::int64_t least, std::int64_t most);
std::string wantedNumber(float least, float most);

// ---- an element taken whole or refused whole ------------------------------------------

// The id the element gives its object, or `current` without one: what the
// lines of a reading name before the element is taken.
std::string idIn(const qor::XmlFieldReader& fields, const std::string& current);

// Whether a board takes the element it read whole into a copy of its state
// (`reading` holding the first fault, the fit included). Without a fault it
// does. With one, a board that holds a state (a definition taken before,
// started or not, and not refused since) refuses it whole: one line naming
// the element, the board (`kind` as "lights-out board") and the file, and
// the board keeps its state as it was, playable (false). A board that holds
// none (its definition) takes what it read and is refused by it, inert, as a
// definition's faults have it (true: the caller refuses with
// `reading.why()`).
bool takesWhole(const Bounds& reading, bool holdsState, const char* component, const char* kind,
                const std::string& id, const std::string& file);

// Logs, once, why the board can't be played (`kind` as "lights-out") under
// the board's component, with the file its definition came from (left out
// when empty), and marks it broken.
void refuse(bool* broken, const char* component, const char* kind, const char* id, const std::string& file,
            const std::string& why);

// Whether the game defines a sprite of that name.
bool hasSprite(const std::string& name);

// The name of the game's invisible frame picture.
inline constexpr const char* kInvisibleFrame = "invisibleImageMap";
// A board's frame as the boards start it: nothing cropped, and the game's
// invisible picture when its data defines one (a missing one is no error:
// the board then draws no frame at all).
void startFrame(qor::gui::Frame* board);

// Draws the strips in the board's render state, at the render offset (x, y):
// the texture repeats along each every texture width, and a strip is as wide
// as the texture is high (made even). The platform and the texture's handle
// and size are looked up once for all of them.
void drawStrips(const qor::GraphicObject& board, qor::Texture* texture, const std::vector<BoardStrip>& strips, float x,
                float y);

// Whether `wanted` holds the numbers of `have` in some order.
bool isRearrangement(std::vector<std::int32_t> have, std::vector<std::int32_t> wanted);
// The swaps that bring `have` to `wanted`: place by place, the number wanted
// there comes from the first later place that does not already hold its own.
// None when `wanted` is no rearrangement of `have`.
std::optional<std::vector<std::pair<std::size_t, std::size_t>>> swapsTo(std::vector<std::int32_t> have,
                                                                        const std::vector<std::int32_t>& wanted);

// The data's error of a command `owner` whose item holds no board of the
// class it needs (`needs` as "a magnet board's item").
void logNotABoard(const char* owner, const char* needs, const qor::pa::PAItem& item);

// The board of the item `id` for the command `owner`; a missing item or one
// of another class is logged and gives null.
template <class Board>
Board* requireBoard(const char* owner, const std::string& id, const char* needs)
{
    qor::pa::PAItem* item = CallbackLookup::requireItem(owner, id);
    if (item == nullptr)
        return nullptr;
    auto* board = dynamic_cast<Board*>(item->getGraphicObject());
    if (board == nullptr)
        logNotABoard(owner, needs, *item);
    return board;
}

// Sets the item's state only when it differs, so a restore or a repeated
// step fires no needless state events; a null item is passed over.
void setStateOnChange(qor::pa::PAItem* item, std::int32_t state);
// Every item of every scene; none without the adventure.
std::vector<qor::pa::PAItem*> allItems();
// The names of the item's tags; none without the adventure.
std::vector<std::string> tagsOf(const qor::pa::PAItem* item);

// The one word of a command's parameter, an item id; any other count is
// logged as `owner`'s and gives false.
bool oneItemId(const char* owner, const char* parameter, const char* usage, std::string* id);

// The board of the item the command's parameter names in one word (`needs`
// as "a letters board's item"); anything else is logged and gives null.
template <class Board>
Board* requireBoardNamedBy(const char* owner, const char* parameter, const char* needs)
{
    std::string id;
    return oneItemId(owner, parameter, needs, &id) ? requireBoard<Board>(owner, id, needs) : nullptr;
}

} // namespace BoardSupport
