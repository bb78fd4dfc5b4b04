/*
 * Turns text from board definitions and saved games into checked numbers and words, and gives
 * boards shared help with items, sprites, effects, drawing and swaps. A Bounds object reads one
 * element field by field: text() fetches a value, a range test judges it, and the first fault
 * found is the one kept. The keeps functions compare a saved value with the running board and
 * record a misfit in that same place. When the reading is done, takesWhole() decides whether a
 * board that already holds a state may take the element, and refuse() disables a board whose data
 * cannot be used.
 */
#include "BoardSupport.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "GUI/Frame.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "Platform.h"
#include "RenderQuad.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "Texture.h"
#include "WordListReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
#include <system_error>

namespace BoardSupport {

bool readNumbers(const char* owner, const char* text, const char* usage, std::vector<std::int32_t>* values)
{
    // The vector gets one zero per word before anything is read, so its size tells the word count
    // even when the result is false. The read stands left of the &&, so the words after a bad one
    // are still read.
    qor::WordListReader words(owner, text, usage);
    values->assign(words.size(), 0);
    bool good = true;
    for (std::size_t i = 0; i < values->size(); ++i)
        good = words.read(i, &(*values)[i]) && good;
    return good;
}

std::vector<std::string> wordsOf(const std::string& text)
{
    return splitWords(text);
}

std::string joinNumbers(const std::vector<std::int32_t>& values)
{
    std::string text;
    text.reserve(values.size() * 4);
    // The longest int32, "-2147483648", takes 11 characters, so to_chars always has room here. It
    // writes no terminator, which is why the text is appended as a range up to the returned
    // pointer. {3, -1, 20} gives "3 -1 20" and an empty list gives "".
    char number[16];
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ' ';
        text.append(number, std::to_chars(number, number + sizeof number, values[i]).ptr);
    }
    return text;
}

qor::pa::PAItem* namedItem(const char* what, const char* element, const std::string& id, bool optional,
                           std::string* why)
{
    // A null result has two meanings: an optional item that was left blank, with `why` untouched,
    // or an item that was not found, with a reason in `why`. Callers therefore test `why` and not
    // the pointer. A blank id that is not optional falls through and is reported as not found.
    if (optional && id.empty())
        return nullptr;
    qor::pa::PAItem* item = findItem(id);
    if (item == nullptr && why->empty()) // the first reason stands
        *why = std::string("no ") + what + ", " + element + ": \"" + id + "\"";
    return item;
}

void markForSaving(qor::pa::PAItem* item)
{
    // Without a saving manager there is nothing to tell, and the call does nothing.
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::instance())
        saving->markItemChanged(item);
}

namespace {

// Whether `text` is one whole number and nothing else: no blank, no "+",
// nothing past the int32 range.
bool wholeNumber(std::string_view text, std::int32_t* value)
{
    std::int32_t read = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, read);
    // "12a" parses as 12 but stops at the "a", so it is refused; empty text gives an error at
    // once. `value` is written only past this test.
    if (error != std::errc() || stop != end)
        return false;
    *value = read;
    return true;
}

} // namespace

bool trailingNumber(const std::string& text, std::int32_t* value)
{
    // The last underscore counts: "a_3_7" gives 7. "node" and "node_" both fail and leave `value`
    // as it was.
    const std::size_t underscore = text.rfind('_');
    return underscore != std::string::npos && wholeNumber(std::string_view(text).substr(underscore + 1), value);
}

std::int32_t trailingNumber(const std::string& text)
{
    std::int32_t value = 0;
    // Here 0 stands both for a written 0 and for no number at all. A caller that must tell them
    // apart uses the form that returns a bool.
    return trailingNumber(text, &value) ? value : 0;
}

bool numberPair(const std::string& text, std::int32_t* first, std::int32_t* second)
{
    // The first underscore splits the text, so "3_12" gives 3 and 12, while "1_2_3" fails because
    // "2_3" is no whole number. Both halves are parsed into locals first, so a failure changes
    // neither output.
    const std::size_t underscore = text.find('_');
    if (underscore == std::string::npos)
        return false;
    const std::string_view whole(text);
    std::int32_t a = 0;
    std::int32_t b = 0;
    if (!wholeNumber(whole.substr(0, underscore), &a) || !wholeNumber(whole.substr(underscore + 1), &b))
        return false;
    *first = a;
    *second = b;
    return true;
}

std::string formatFloat(float value)
{
    // The largest float has 39 digits before the point; with sign, point, three decimals and the
    // terminator that makes 45 characters, so 48 hold any value. 0.12345 becomes "0.123".
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

void appendText(TiXmlElement* element, const char* name, const std::string& text)
{
    TiXmlElement child(name);
    // InsertEndChild stores a copy of what it is given, so the text and the child can both be
    // locals that end with this function.
    child.InsertEndChild(TiXmlText(text.c_str()));
    element->InsertEndChild(child);
}

qor::pa::PAItem* findItem(const std::string& id)
{
    // A blank id means no item and is never passed on to the lookup.
    return id.empty() ? nullptr : CallbackLookup::findItem(id);
}

bool isRunning(const char* run)
{
    qor::ActionManager* actions = qor::ActionManager::instance();
    return actions != nullptr && actions->hasCategory(run);
}

void playEffect(const std::string& effect, const char* run, std::vector<void*>* arguments, std::uint32_t layer)
{
    // An empty effect name is how data asks for no effect, so it passes quietly, without a log
    // line.
    if (effect.empty())
        return;
    if (EffectRegistry* effects = EffectRegistry::instance())
        effects->playEffect(effect.c_str(), run, false, arguments, layer);
}

void playEffect(const std::string& effect, EffectShape layout, const EffectRegistry::Origin& origin, const char* run,
                std::vector<void*>* arguments, std::uint32_t layer)
{
    if (effect.empty())
        return;
    if (EffectRegistry* effects = EffectRegistry::instance())
        effects->playFromData(effect.c_str(), layout, origin, run, false, arguments, layer);
}

// ---- bounds ------------------------------------------------------------------------

namespace {

bool blankText(const std::string& text)
{
    // Empty text counts as blank too, since nothing but blanks is found in it.
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

std::string wantedWhole(std::int64_t least, std::int64_t most)
{
    return "a whole number of at least " + std::to_string(least) + " and at most " + std::to_string(most);
}

std::string wantedNumber(float least, float most)
{
    return "a number of at least " + shortNumber(least) + " and at most " + shortNumber(most);
}

bool numberWithin(const std::string& text, float least, float most, float* value, std::string* note)
{
    // Both limits are themselves allowed. The number goes through a local, so `value` keeps its
    // old content when the text does not parse or lies outside the limits.
    float read = 0.0f;
    if (!parseFloat(text.c_str(), &read, note) || read < least || read > most)
        return false;
    *value = read;
    return true;
}

bool wholeWithin(const std::string& text, std::int32_t least, std::int32_t most, std::int32_t* value,
                 std::string* note)
{
    std::int32_t read = 0;
    if (!parseInt(text.c_str(), &read, note) || read < least || read > most)
        return false;
    *value = read;
    return true;
}

bool wholeWithin(const std::string& text, std::int32_t least, std::int32_t most, std::uint32_t* value,
                 std::string* note)
{
    std::int32_t read = 0;
    // A negative `least` is refused outright: it could let a negative number through to the cast
    // below, where -1 would become 4294967295.
    if (least < 0 || !wholeWithin(text, least, most, &read, note))
        return false;
    *value = static_cast<std::uint32_t>(read);
    return true;
}

Bounds::Result Bounds::text(const char* name, Need need, std::string* value) const
{
    // A Bounds without fields answers Absent to every name, so its callers need no test of their
    // own.
    if (mFields == nullptr)
        return Result::Absent;
    const Result result = mFields->read(name, value, need);
    // An element that is there but holds only blanks is reported as Empty. The reads built on this
    // then pass it back without parsing it and without recording a fault.
    if (result == Result::Read && blankText(*value))
        return Result::Empty;
    return result;
}

void Bounds::fault(const char* name, const std::string& value, const std::string& wanted)
{
    // Only the first fault is kept; later ones are dropped, so why() names the earliest problem in
    // reading order.
    if (mWhy.empty())
        mWhy = std::string("element: ") + name + ", value: \"" + printable(value) + "\", wanted: " + wanted;
}

bool Bounds::grid(const char* name, std::int64_t columns, std::int64_t rows)
{
    // The sides are 64-bit so that the product of two int32 values cannot overflow: 100000 by
    // 100000 is 10000000000, past the int32 range.
    if (columns * rows <= kMaxCount)
        return true;
    fault(name, std::to_string(rows),
          "at most " + std::to_string(kMaxCount) + " cells in all, with " + std::to_string(columns) + " columns");
    return false;
}

Bounds::Result Bounds::read(const char* name, Need need,
                            const std::function<bool(const std::string&, std::string*)>& within,
                            const std::string& wanted)
{
    std::string given;
    // Absent, Empty and the reader's other answers go straight back, with the caller's value
    // untouched. Only text that was really read reaches `within`, which does the parsing, the
    // range test and the storing.
    const Result result = text(name, need, &given);
    if (result != Result::Read)
        return result;
    std::string note;
    if (!within(given, &note)) {
        // Unreadable covers text that is no number as well as a number out of range; in both cases
        // the fault names what was wanted.
        fault(name, given, wanted);
        return Result::Unreadable;
    }
    // The note matters only for an accepted value, so it is logged after the test has passed.
    loose(name, given, note);
    return Result::Read;
}

void Bounds::loose(const char* name, const std::string& value, const std::string& note) const
{
    // This warns but sets no fault: the value is in use, and good() is not affected.
    if (!note.empty())
        QOR_LOG_WARN("Board value read as sscanf reads it, element: " << name << ", value: \"" << printable(value)
                                                                      << "\", " << note << ", file: "
                                                                      << (mFields != nullptr ? mFields->getFile()
                                                                                             : "(not from a file)"));
}

Bounds::Result Bounds::read(const char* name, std::int32_t* value, std::int32_t least, std::int32_t most, Need need)
{
    return read(
        name, need,
        [&](const std::string& given, std::string* note) { return wholeWithin(given, least, most, value, note); },
        wantedWhole(least, most));
}

Bounds::Result Bounds::read(const char* name, std::uint32_t* value, std::int32_t least, std::int32_t most, Need need)
{
    std::int32_t read = 0;
    // The lower limit is raised to 0 first, so a range of -5 to 10 is tested, and described in the
    // fault, as 0 to 10. `this->` is needed because the local `read` hides the method.
    const Result result = this->read(name, &read, std::max(least, 0), most, need);
    if (result == Result::Read)
        *value = static_cast<std::uint32_t>(read);
    return result;
}

Bounds::Result Bounds::read(const char* name, float* value, float least, float most, Need need)
{
    return read(
        name, need,
        [&](const std::string& given, std::string* note) { return numberWithin(given, least, most, value, note); },
        wantedNumber(least, most));
}

Bounds::Result Bounds::read(const char* name, qor::Vector2* value, float least, float most, Need need)
{
    // Exactly two words are needed, and both must pass before `value` is written, so a bad second
    // number never leaves a half-changed vector.
    const auto within = [&](const std::string& given, std::string* note) {
        const std::vector<std::string> parts = wordsOf(given);
        qor::Vector2 read;
        std::string second;
        if (parts.size() != 2 || !numberWithin(parts[0], least, most, &read.x, note) ||
            !numberWithin(parts[1], least, most, &read.y, &second))
            return false;
        appendWord(*note, second, "; ");
        *value = read;
        return true;
    };
    // substr(2) drops the leading "a " of "a number of at least ...", so the fault reads "two
    // numbers, each number of at least ...".
    return read(name, need, within, "two numbers, each " + wantedNumber(least, most).substr(2));
}

bool Bounds::word(const char* name, std::size_t index, const std::string& word, std::int32_t* value,
                  std::int32_t least, std::int32_t most)
{
    std::string note;
    if (wholeWithin(word, least, most, value, &note)) {
        loose(name, word, note);
        return true;
    }
    // `index` counts from 0 and the message from 1, so the first word is reported as "(word 1)".
    fault(name, word, wantedWhole(least, most) + " (word " + std::to_string(index + 1) + ")");
    return false;
}

bool Bounds::word(const char* name, std::size_t index, const std::string& word, float* value, float least,
                  float most)
{
    std::string note;
    if (numberWithin(word, least, most, value, &note)) {
        loose(name, word, note);
        return true;
    }
    fault(name, word, wantedNumber(least, most) + " (word " + std::to_string(index + 1) + ")");
    return false;
}

bool Bounds::words(const char* name, const std::string& text, std::vector<std::int32_t>* values,
                   std::int32_t least, std::int32_t most)
{
    // All or nothing: the first bad word ends the reading and leaves `values` as it was. Text
    // without words is accepted and gives an empty list.
    const std::vector<std::string> list = wordsOf(text);
    std::vector<std::int32_t> read(list.size(), 0);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!word(name, i, list[i], &read[i], least, most))
            return false;
    *values = std::move(read);
    return true;
}

void Bounds::fault(const std::string& why)
{
    if (mWhy.empty())
        mWhy = why;
}

void Bounds::misfit(const char* name, const std::string& saved, const std::string& running)
{
    // A misfit shares the one place for a reason with fault(), so it is recorded only when nothing
    // was wrong before it.
    if (mWhy.empty())
        mWhy = std::string("it does not fit the board that runs, element: ") + name + ", saved: \"" +
               printable(saved) + "\", running: \"" + printable(running) + "\"";
}

void Bounds::keeps(const char* name, std::int64_t running)
{
    // Any whole number a float holds exactly; past them no count of a board.
    constexpr std::int32_t kWhole = 1 << 24;
    std::string saved;
    std::int32_t value = 0;
    // A missing or blank saved value is no misfit, so an element that lacks the field still fits.
    // One that is given must parse and equal `running`: with 5 running, a saved 6 is a misfit.
    if (text(name, Need::Optional, &saved) == Result::Read &&
        (!wholeWithin(saved, -kWhole, kWhole, &value) || value != running))
        misfit(name, saved, std::to_string(running));
}

void Bounds::keepsText(const char* name, const std::string& running)
{
    std::string saved;
    // This asks the reader itself and not text(), so a value of blanks that was read is compared
    // as it stands, not passed over as Empty. The match is exact.
    if (mFields != nullptr && mFields->read(name, &saved) == Result::Read && saved != running)
        misfit(name, saved, running);
}

void Bounds::keepsCount(const char* name, std::size_t running)
{
    std::string saved;
    if (mFields == nullptr || mFields->read(name, &saved) != Result::Read)
        return;
    // Only the number of words is compared, and the misfit message gives the two counts, not the
    // words.
    const std::size_t count = wordsOf(saved).size();
    if (count != running)
        misfit(name, std::to_string(count) + " words", std::to_string(running) + " words");
}

void Bounds::keepsWords(const char* name, const std::vector<std::string>& running)
{
    std::string saved;
    // The lists are compared word for word and in order; the running words are joined only for the
    // message.
    if (mFields == nullptr || mFields->read(name, &saved) != Result::Read || wordsOf(saved) == running)
        return;
    std::string list;
    for (const std::string& word : running)
        appendWord(list, word);
    misfit(name, saved, list);
}

std::string idIn(const qor::XmlFieldReader& fields, const std::string& current)
{
    // `current` is the answer wherever the reader writes no id of its own.
    std::string id = current;
    fields.read("id", &id);
    return id;
}

bool takesWhole(const Bounds& reading, bool holdsState, const char* component, const char* kind,
                const std::string& id, const std::string& file)
{
    // True does not mean the reading is good: a board that holds no state takes a bad element too,
    // and its caller must then test good() and disable the board. On false the caller has to
    // return before it changes anything, since the board keeps what it has.
    if (reading.good() || !holdsState)
        return true;
    QOR_LOG_COMPONENT(component);
    QOR_LOG_ERROR("A saved " << kind << " is refused whole, it keeps its state: " << reading.why()
                             << ", board: " << id << ", file: " << file);
    return false;
}

void refuse(bool* broken, const char* component, const char* kind, const char* id, const std::string& file,
            const std::string& why)
{
    // Only the first refusal is logged. Once `broken` is set, later calls add no lines, so the log
    // shows the cause and not what followed from it.
    if (!*broken) {
        QOR_LOG_COMPONENT(component);
        QOR_LOG_ERROR("The " << kind << " board is disabled: " << why << ", board: " << id
                             << (file.empty() ? "" : ", file: ") << file);
    }
    *broken = true;
}

bool hasSprite(const std::string& name)
{
    const SpriteDefinitionManager* sprites = SpriteDefinitionManager::instance();
    return sprites != nullptr && sprites->find(name.c_str()) != nullptr;
}

void startFrame(qor::gui::Frame* board)
{
    // The sprite is set only where it is defined; otherwise the frame keeps the background it has.
    if (hasSprite(kInvisibleFrame))
        board->setBackgroundSprite(kInvisibleFrame);
    board->setCropContent(false);
}

void drawStrips(const qor::GraphicObject& board, qor::Texture* texture, const std::vector<BoardStrip>& strips, float x,
                float y)
{
    if (texture == nullptr || strips.empty())
        return;
    PlatformHolder holder;
    Platform* platform = acquirePlatform(&holder);
    if (platform == nullptr)
        return;
    TextureHandle handle = texture->getHandle();
    // A handle of 0 means the texture has none yet, so one is made at the first draw.
    if (handle == 0)
        handle = texture->createHandle();
    std::int32_t height = platform->textureHeight(handle, true);
    // An odd height loses one row, 15 becoming 14, so that half of it is a whole number.
    height -= height % 2;
    // At least 1, because the strip's length is divided by it below.
    const float width = static_cast<float>(std::max(1, platform->textureWidth(handle, true)));
    const float halfHeight = static_cast<float>(height) * 0.5f;

    RenderQuad quad;
    quad.texture = handle;
    quad.state.sourceBlend = board.getSourceBlendFactor();
    quad.state.destinationBlend = board.getDestinationBlendFactor();
    quad.state.textureOp = board.getTextureEnvOperation();
    quad.state.filter = board.getFilteringMode();
    quad.state.zWrite = board.getZWrite();
    quad.addressU = 1; // the texture repeats along the strip
    quad.addressV = 1;
    const float vs[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    for (const BoardStrip& strip : strips) {
        const qor::Vector2 d = strip.to - strip.from;
        // Taken from `d` before the direction is normalized: the true length sets how often the
        // texture repeats.
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        qor::Vector2 u = d;
        u.normalize();
        const qor::Vector2 p(-u.y, u.x); // a quarter turn
        const qor::Vector2 h = p * halfHeight;
        const qor::Vector2 shift = p * strip.offset;
        // The corners run around the quad, and `us` and `vs` follow the same order. A strip from
        // (0,0) to (100,0) with a texture 50 wide and 20 high has h = (0,10), corners (0,-10),
        // (0,10), (100,10), (100,-10), and u from 0 to 2.
        const qor::Vector2 corners[4] = {strip.from - h, strip.from + h, strip.to + h, strip.to - h};
        const float us[4] = {0.0f, 0.0f, length / width, length / width};
        for (int i = 0; i < 4; ++i) {
            const qor::Vector2 corner = corners[i] + shift;
            quad.vertices[i].x = corner.x + x;
            quad.vertices[i].y = corner.y + y;
            quad.vertices[i].z = strip.depth;
            quad.vertices[i].colour = strip.colour;
            quad.vertices[i].u = us[i];
            quad.vertices[i].v = vs[i];
        }
        platform->drawQuad(&quad, true);
    }
    // Pairs with acquirePlatform above; a return added between the two would skip it.
    platform->releaseReference();
}

bool isRearrangement(std::vector<std::int32_t> have, std::vector<std::int32_t> wanted)
{
    // The lists are taken by value because they are sorted here. Repeats count, so {1,1,2} is no
    // rearrangement of {1,2,2}.
    std::sort(have.begin(), have.end());
    std::sort(wanted.begin(), wanted.end());
    return have == wanted;
}

std::optional<std::vector<std::pair<std::size_t, std::size_t>>> swapsTo(std::vector<std::int32_t> have,
                                                                        const std::vector<std::int32_t>& wanted)
{
    // No result means that no swaps can do it; an empty list means that the order is already
    // right.
    if (!isRearrangement(have, wanted))
        return std::nullopt;
    std::vector<std::pair<std::size_t, std::size_t>> swaps;
    for (std::size_t i = 0; i < have.size(); ++i) {
        if (have[i] == wanted[i])
            continue;
        std::size_t j = i + 1;
        // A place that is already right is passed over, which saves swaps when numbers repeat.
        // From {2,1,1} to {1,1,2} the middle 1 stays and the single swap (0,2) is enough.
        while (j < have.size() && (have[j] != wanted[i] || have[j] == wanted[j]))
            ++j;
        if (j == have.size()) // not reached: the later places hold the numbers still wanted
            return std::nullopt;
        std::swap(have[i], have[j]);
        // The pairs must be played in this order, since each is found on the list the earlier ones
        // left. {2,3,1} to {1,2,3} gives (0,2), which makes {1,3,2}, then (1,2).
        swaps.emplace_back(i, j);
    }
    return swaps;
}

void logNotABoard(const char* owner, const char* needs, const qor::pa::PAItem& item)
{
    QOR_LOG_COMPONENT("Callbacks");
    QOR_LOG_ERROR(owner << " needs " << needs << ", item: " << item.getId());
}

void setStateOnChange(qor::pa::PAItem* item, std::int32_t state)
{
    // An item already in this state is left alone, so nothing that setState sets off happens
    // again.
    if (item != nullptr && item->getState() != state)
        item->setState(state);
}

std::vector<qor::pa::PAItem*> allItems()
{
    std::vector<qor::pa::PAItem*> items;
    // With no scene manager the list is simply empty.
    if (qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager())
        scenes->collectAllItems(items);
    return items;
}

std::vector<std::string> tagsOf(const qor::pa::PAItem* item)
{
    std::vector<std::string> names;
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    // Without an adventure manager or a tag registry the item counts as having no tags.
    if (qor::pa::TagRegistry* tags = adventure != nullptr ? adventure->getTagRegistry() : nullptr)
        tags->getTagsOfItem(item, names);
    return names;
}

bool oneItemId(const char* owner, const char* parameter, const char* usage, std::string* id)
{
    qor::WordListReader words(owner, CallbackLookup::text(parameter), usage);
    // Only the form is checked, exactly one word; whether an item has that id is left to the
    // caller. `id` is written only on success.
    if (!words.exactly(1))
        return false;
    *id = words.getWords()[0];
    return true;
}

} // namespace BoardSupport
