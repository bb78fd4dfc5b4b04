/*
 * Supplies the callbacks for a skip button that fills up over a wait and for the show of a found
 * pair of cards. The skip-button callbacks share one prefix word and find their objects and items
 * by adding fixed suffixes such as _arrow, _fill and _logic to it. Init starts timed effects on
 * them, stop removes those effects by name, and reset first calls stop and then puts the parts
 * back for another run. The pair callback stands apart: it dresses a show place as the card and
 * sends it to the middle. Effects get their numbers as text, built by the small format helpers.
 */
#include "MiniGameCallbacks.h"

#include "ActionManager.h"
#include "CallbackLookup.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "GUI/Button.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "Mask.h"
#include "MiniGameEffects.h"
#include "PAItem.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "WordListReader.h"

#include <cstdio>
#include <string>

using qor::GraphicObject;
using qor::pa::PAItem;

namespace {

using CallbackLookup::text;

// These names serve twice: as the keys in kCallbacks and as the owner named in log lines. Reset
// also calls stop through kStop.
constexpr const char* kInit = "ActionInitSkipButton";
constexpr const char* kStop = "ActionStopSkipButton";
constexpr const char* kReset = "ActionResetSkipButton";
constexpr const char* kCorrect = "ActionMatch2CorrectEffect";
// The effects are played on this logic layer, each with its object's id as tag.
constexpr std::uint32_t kLogicLayer = 2;
// The arrow turns 65 degrees over the wait; reset turns it back by as much,
// and the fill's mask to 32 degrees before its start.
constexpr float kArrowBack = -1.134464f;
constexpr float kMaskBack = -0.5585054f;
// Degrees per radian, as the data's turns are given.
constexpr float kDegrees = 57.295776f;
// The found pair is shown side by side on this line, about x = 512.
constexpr float kShowMiddle = 512.0f;
constexpr float kShowY = 293.0f;

// An object by id in any scene, frames included; null, logged.
GraphicObject* findObject(const char* owner, const std::string& id)
{
    const qor::SceneManager* scenes = qor::SceneManager::instance();
    // An empty id skips the lookup and ends in the same log line as an id that no scene knows.
    GraphicObject* object = scenes != nullptr && !id.empty() ? scenes->findObjectRecursive(id.c_str()) : nullptr;
    if (object == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " finds no object \"" << id << "\"; that step is left out");
    }
    return object;
}

// Does nothing, without a log line, when the registry, the object or the object's id is missing;
// callers may therefore pass what they found unchecked.
void play(const char* effect, GraphicObject* object, const std::string& parameters)
{
    EffectRegistry* effects = EffectRegistry::instance();
    if (effects == nullptr || object == nullptr || object->getId() == nullptr)
        return;
    // Arguments only borrows the text's buffer. A temporary string from the caller lives until
    // this call returns, so no copy is made here.
    EffectRegistry::Arguments arguments{object, const_cast<char*>(parameters.c_str())};
    effects->playEffect(effect, object->getId(), true, &arguments, kLogicLayer);
}

// Fixed three decimals, so a wait of 12.5 becomes "12.500" in the effects' parameters.
std::string seconds3(float seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// Six significant digits, no trailing zeros, words separated by one blank.
std::string general(std::initializer_list<float> values)
{
    std::string words;
    for (float value : values) {
        char text[32];
        // For example 417, 293 and 0.6 become "417 293 0.6"; the float nearest to 0.6 loses its
        // stray digits at six significant ones.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        if (!words.empty())
            words += ' ';
        words += text;
    }
    return words;
}

// The prefix word of the skip-button callbacks; empty (logged) when missing.
std::string prefixOf(qor::WordListReader& words)
{
    return words.atLeast(1) ? words.getWords()[0] : std::string();
}

// Starts the wait. Arrow, fill and logic item are handled one by one, so a missing part leaves the
// others running. All the effects get the same wait text and so span the same time.
void initSkipButton(const char* parameter)
{
    qor::WordListReader words(kInit, text(parameter), "the skip button's prefix");
    const std::string prefix = prefixOf(words);
    // Without a prefix the ids would shrink to bare suffixes such as "_arrow", so nothing is
    // started.
    if (prefix.empty())
        return;
    const std::string wait = seconds3(MiniGameEffects::skipSeconds());
    if (GraphicObject* arrow = findObject(kInit, prefix + "_arrow")) {
        play("EffectRotateBy", arrow, "0 " + wait + " 65.0");
        play("EffectMoveBy", arrow, "-5.0 10.0 " + wait);
    }
    // Only the fill's mask turns and moves; the fill object itself keeps its place. Reset
    // accordingly restores the mask and not the object.
    if (GraphicObject* fill = findObject(kInit, prefix + "_fill")) {
        play("EffectRotateMaskBy", fill, "65.0 " + wait);
        play("EffectMoveMaskBy", fill, "-4.0 11.0 " + wait);
    }
    // The logic item ends the wait: it is enabled first, and its object then carries the effect
    // that is given the wait and the state 1.
    if (PAItem* logic = CallbackLookup::requireItem(kInit, prefix + "_logic")) {
        logic->setEnabled(true);
        if (GraphicObject* object = logic->getGraphicObject())
            play("EffectWaitAndSetState", object, wait + " 1");
        else {
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR(kInit << ": the item \"" << prefix << "_logic\" has no object; the wait never ends");
        }
    }
}

void stopSkipButton(const char* parameter)
{
    qor::WordListReader words(kStop, text(parameter), "the skip button's prefix");
    const std::string prefix = prefixOf(words);
    if (prefix.empty())
        return;
    qor::ActionManager* actions = qor::ActionManager::instance();
    // Each name is an effect followed directly by an object id, the same pairs init hands to play.
    // With the prefix "skip" the first is "EffectRotateByskip_arrow". An effect added to or
    // renamed in init needs the same change here, or stop leaves it running.
    const std::string runs[] = {"EffectRotateBy" + prefix + "_arrow", "EffectMoveBy" + prefix + "_arrow",
                                "EffectRotateMaskBy" + prefix + "_fill", "EffectMoveMaskBy" + prefix + "_fill",
                                "EffectWaitAndSetState" + prefix + "_logic"};
    for (const std::string& run : runs)
        actions->removeCategory(run.c_str());
}

// Takes five words: "skip 100 200 30 40" puts skip_arrow at 100, 200 and the mask of skip_fill at
// 30, 40. Missing objects are logged and passed over, so the remaining parts are still reset.
void resetSkipButton(const char* parameter)
{
    qor::WordListReader words(kReset, text(parameter), "the skip button's prefix, the arrow's x y and the fill's x y");
    if (!words.atLeast(5))
        return;
    const std::string prefix = words.getWords()[0];
    // A number that does not read counts as 0.
    std::int32_t place[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < 4; ++i)
        words.read(i + 1, &place[i]);
    // Stop comes before any placing, so that a turn or move still under way does not carry the
    // parts off from their restored places. It gets the prefix alone, the one word it reads.
    if (qor::CallbackManager* callbacks = qor::CallbackManager::instance())
        callbacks->callCallback(prefix.c_str(), kStop);
    if (GraphicObject* arrow = findObject(kReset, prefix + "_arrow")) {
        arrow->setPosition(static_cast<float>(place[0]), static_cast<float>(place[1]));
        arrow->setRotation(kArrowBack);
    }
    if (GraphicObject* fill = findObject(kReset, prefix + "_fill")) {
        if (qor::Mask* mask = fill->getMask()) {
            mask->setPosition(static_cast<float>(place[2]), static_cast<float>(place[3]));
            mask->setRotation(kMaskBack);
        } else {
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR(kReset << ": the object \"" << prefix << "_fill\" has no mask; it is only shown");
        }
        fill->setVisible(true);
    }
    // The button is shut twice, in its own look and in the item bound to it. The particles below
    // are likewise hidden and have their item disabled.
    if (GraphicObject* object = findObject(kReset, prefix + "_button")) {
        if (auto* button = dynamic_cast<qor::gui::Button*>(object))
            button->setState(qor::gui::Button::STATE_DISABLED);
        if (PAItem* bound = PAItem::fromObject(object))
            bound->setEnabled(false);
    }
    if (GraphicObject* particles = findObject(kReset, prefix + "_particles")) {
        particles->setVisible(false);
        if (PAItem* bound = PAItem::fromObject(particles))
            bound->setEnabled(false);
    }
    // Both items are enabled again so that the next run can start; init enables the logic item
    // once more itself.
    for (const char* suffix : {"_init", "_logic"})
        if (PAItem* item = CallbackLookup::requireItem(kReset, prefix + suffix))
            item->setEnabled(true);
}

// Puts the show place exactly over the card, gives it the card's picture, and then moves,
// straightens and scales it in the same duration. The card itself is only read.
void match2CorrectEffect(const char* parameter)
{
    qor::WordListReader words(kCorrect, text(parameter), "a show place, a card and a duration");
    if (!words.atLeast(3))
        return;
    float duration = 0.6f;
    // A duration of 0 is accepted. The default is assigned again because the read may have stored
    // a negative number.
    if (!words.read(2, &duration) || duration < 0.0f)
        duration = 0.6f;
    GraphicObject* place = findObject(kCorrect, words.getWords()[0]);
    GraphicObject* card = findObject(kCorrect, words.getWords()[1]);
    if (place == nullptr || card == nullptr)
        return;
    const qor::Vector2 at = card->getPosition();
    place->setPosition(at.x, at.y);
    place->setRotation(card->getRotation());
    auto* shown = dynamic_cast<qor::Sprite*>(place);
    auto* picture = dynamic_cast<qor::Sprite*>(card);
    // Both must be sprites for the picture to be copied; otherwise the place keeps its own picture
    // and still makes the move.
    if (shown != nullptr && picture != nullptr) {
        // The card's picture is the cell it shows of its texture.
        shown->setTexture(picture->getTextureId(), false);
        shown->setFrame(picture->getFrame());
    }
    place->setAlpha(1.0f);
    place->setVisible(true);
    // With a width of 200 and a hotspot of 0.5, half is 96. A place with "Left" in its id then
    // goes to x = 512 - 95 = 417, the other one to 512 + 96 = 608.
    const float half = place->getSize().x * place->getHotspot().x - 4.0f;
    const std::string id = place->getId() != nullptr ? place->getId() : "";
    const float x = id.find("Left") != std::string::npos ? kShowMiddle - (half - 1.0f) : kShowMiddle + half;
    play("EffectMoveTo", place, general({x, kShowY, duration}));
    // The place has just taken the card's rotation in radians, so turning by its negative in
    // degrees ends upright. A rotation of 0.5 over 0.6 seconds gives "0 0.6 -28.6479".
    play("EffectRotateBy", place, "0 " + general({duration, -place->getRotation() * kDegrees}));
    play("EffectScaleTo", place, general({1.0f, 1.0f, duration}));
}

// Reset reaches stop by its name through the callback manager, so the stop entry is needed even
// where no data names it.
constexpr GameCallbackEntry kCallbacks[] = {
    {kInit, &initSkipButton},
    {kStop, &stopSkipButton},
    {kReset, &resetSkipButton},
    {kCorrect, &match2CorrectEffect},
};

} // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run.
std::span<const GameCallbackEntry> MiniGameCallbacks::callbacks()
{
    return kCallbacks;
}
