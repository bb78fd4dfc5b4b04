#include "AntiSpamEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionMovePath.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "CallbackLookup.h"
#include "Curve.h"
#include "CursorManager.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "InputManager.h"
#include "LogManager.h"
#include "PAItem.h"
#include "Random.h"
#include "SceneManager.h"
#include "Vector2.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;

constexpr std::uint32_t kRoot = EffectBuilder::kRoot;
// The overlay's fades in and out.
constexpr float kOverlayFade = 0.5f;
// The curve's points keep this far from the screen's edges.
constexpr float kEdge = 100.0f;
constexpr int kCurvePoints = 10;

// Each play counts for the hold time, up to the ceiling: a play at the
// ceiling is dropped rather than extending the window.
ActionGraph* buildAntiSpamIncrement(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectAntiSpamIncrement";
    EffectArguments args(kOwner, arguments, "a hold time and a ceiling");
    auto* object = args.subject<GraphicObject>("object != NULL");
    if (object == nullptr || !args.words().exactly(2))
        return nullptr;
    qor::WordListReader& words = args.words();
    float hold = 0.0f;
    std::int32_t ceiling = 0;
    words.read(0, &hold);
    words.read(1, &ceiling);
    hold = effectSeconds(kOwner, "the hold", hold);
    qor::pa::PAItem* counter = EffectObjects::item(kOwner, object->getId());
    if (counter == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::None);
    if (counter->getState() >= ceiling)
        return b.release();
    const std::string up = counter->getIdString() + " 1";
    const std::string down = counter->getIdString() + " -1";
    const std::uint32_t count = b.addNode<qor::ActionCallback>("ActionIncrementState", up.c_str());
    b.chain(kRoot, count);
    b.waitThenCallback(hold, "ActionIncrementState", down.c_str(), count);
    return b.release();
}

// The penalty: for T seconds the overlay fades in and out while the game's
// cursor is taken along a random curve on its carrier.
ActionGraph* buildAntiSpam(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectAntiSpam";
    EffectArguments args(kOwner, arguments, "a penalty time and the carrier item");
    auto* overlay = args.subject<GraphicObject>("object != NULL");
    if (overlay == nullptr || !args.words().atLeast(2))
        return nullptr;
    qor::WordListReader& words = args.words();
    float seconds = 0.0f;
    if (!words.read(0, &seconds)) // logged by the reader
        return nullptr;
    QOR_LOG_COMPONENT("Effects");
    if (!(seconds > 0.0f)) {
        QOR_LOG_ERROR(kOwner << ": a penalty of " << seconds << " s is no time, nothing is played");
        return nullptr;
    }
    if (seconds > AntiSpamEffects::kLongestPenalty) {
        QOR_LOG_ERROR(kOwner << ": a penalty of " << seconds << " s is cut to " << AntiSpamEffects::kLongestPenalty);
        seconds = AntiSpamEffects::kLongestPenalty;
    }
    // The overlay's fades take a second: a shorter penalty fades in and
    // straight out. A negative hold would hand its time to the fade out.
    float shown = seconds - 2.0f * kOverlayFade;
    if (shown < 0.0f) {
        QOR_LOG_WARN(kOwner << ": a penalty of " << seconds << " s is shorter than the overlay's fades, "
                            << "it fades in and straight out");
        shown = 0.0f;
    }
    GraphicObject* carrier = EffectObjects::itemGraphic(kOwner, words.getWords()[1].c_str());

    Vector2 path[kCurvePoints];
    if (carrier != nullptr) {
        Vector2 mouse;
        if (qor::InputManager* input = qor::InputManager::instance())
            input->getMousePosition(&mouse.x, &mouse.y);
        carrier->setPosition(mouse);
        const Vector2 screen = logicalScreenSize();
        for (Vector2& point : path) {
            point.x = Random::instance()->rangeFloat(kEdge, screen.x - kEdge);
            point.y = Random::instance()->rangeFloat(kEdge, screen.y - kEdge);
        }
    }
    overlay->setAlpha(0.0f);
    overlay->setVisible(true);

    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t in = b.addNode<qor::ActionAlphaTo>(overlay, 1.0f, kOverlayFade, qor::LINEAR, nullptr, 0u);
    b.chain(kRoot, in);
    const std::uint32_t wait = b.addNode<qor::ActionWait>(shown);
    b.chain(in, wait);
    const std::uint32_t out = b.addNode<qor::ActionAlphaTo>(overlay, 0.0f, kOverlayFade, qor::LINEAR, nullptr, 0u);
    b.chain(wait, out);
    b.chain(out, b.addNode<qor::ActionVisible>(overlay, false));
    if (carrier == nullptr)
        return b.release();

    b.chain(kRoot, b.addNode<qor::ActionMovePath>(carrier, path, static_cast<std::uint32_t>(kCurvePoints),
                                                   static_cast<std::int32_t>(qor::CURVE_BEZIER), false, seconds,
                                                   qor::LINEAR, nullptr, 0u));
    // The cursor is put on the carrier at once and then every period until
    // about T (a single-precision sum, as the data was tuned with).
    const char* id = carrier->getId();
    std::uint32_t previous = b.addNode<qor::ActionCallback>(AntiSpamEffects::kHoldCursor, id);
    b.chain(kRoot, previous);
    for (float t = AntiSpamEffects::kCursorPeriod; t < seconds; t += AntiSpamEffects::kCursorPeriod)
        previous = b.waitThenCallback(AntiSpamEffects::kCursorPeriod, AntiSpamEffects::kHoldCursor, id, previous).last;
    return b.release();
}

void holdSpriteCursor(const char* parameter)
{
    static std::string lastMissing;
    const char* id = CallbackLookup::text(parameter);
    const qor::SceneManager* scenes = qor::SceneManager::instance();
    const GraphicObject* object = scenes != nullptr ? scenes->findObjectRecursive(id) : nullptr;
    if (object == nullptr) {
        // Called fifty times a second: one line per missing carrier.
        if (lastMissing != id) {
            lastMissing = id;
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR(AntiSpamEffects::kHoldCursor << " finds no object \"" << id << "\"");
        }
        return;
    }
    if (qor::CursorManager* cursors = qor::CursorManager::instance()) {
        const Vector2 at = EffectObjects::worldPosition(object);
        cursors->holdAt(at.x, at.y);
    }
}

} // namespace

namespace AntiSpamEffects {

std::span<const GameEffectEntry> effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {"EffectAntiSpamIncrement", &buildAntiSpamIncrement, EffectShape::SubjectWords},
        {"EffectAntiSpam", &buildAntiSpam, EffectShape::SubjectWords},
    };
    return kAll;
}

std::span<const GameCallbackEntry> callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {kHoldCursor, &holdSpriteCursor},
    };
    return kAll;
}

} // namespace AntiSpamEffects
