#pragma once

#include "ActionFactory.h"
#include "ActionGraph.h"
#include "EffectRegistry.h"
#include "WordListReader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace qor {
class GraphicObject;
class Sprite;
struct Vector2;
namespace pa {
class PAItem;
}
} // namespace qor

// What a new play does to a graph already running under its run name.
enum class CategoryPolicy {
    Remove,          // drop it where it stands
    FinishAndRemove, // run its remaining nodes to their end, then drop it
    Keep,            // leave it running; the new play builds an empty graph
    Finish,          // run its remaining nodes to their end; it then ends by itself
    None,            // run beside it
};

// An effect's argument list: element 0 the subject, element 1 the parameter
// text. Every read is bounds-tested; a short list or a null subject is logged
// once and the reads answer null/false, so the builder returns no graph.
class EffectArguments {
public:
    // `owner` names the effect, `usage` says what the parameter text holds;
    // both must outlive this object.
    EffectArguments(const char* owner, const EffectRegistry::Arguments* arguments, const char* usage);

    // `check` is the condition logged when it fails ("sprite != NULL").
    template <class T>
    T* subject(const char* check = "object != NULL")
    {
        return static_cast<T*>(pointerAt(0, check));
    }
    // The subject as an object of kind T (a sprite, a frame): null, logged
    // once as a missing subject is, when it is missing or of another kind.
    // Data hands an item's object of whatever kind the item is bound to.
    template <class T>
    T* subjectAs(const char* check)
    {
        auto* object = static_cast<qor::GraphicObject*>(pointerAt(0, check));
        T* kind = dynamic_cast<T*>(object);
        if (object != nullptr && kind == nullptr)
            otherKind(object, check);
        return kind;
    }
    // Element `index` of a list whose layout the caller fixes (a hint
    // manager, a pointer to a flag): logged and null when the list is short
    // or the element null.
    template <class T>
    T* at(std::size_t index, const char* check)
    {
        return static_cast<T*>(pointerAt(index, check));
    }
    // The parameter words; a list without a parameter text reads as no words.
    // Element 1 is read as text only here: in other layouts it is a pointer
    // to something else (a map, a flag, a position).
    qor::WordListReader& words();
    bool isGood() const { return mGood && (!mWords || mWords->isGood()); }

private:
    void* pointerAt(std::size_t index, const char* check);
    void otherKind(const qor::GraphicObject* object, const char* check);
    static std::string parameterText(const EffectRegistry::Arguments* arguments);

    const char* mOwner;
    const EffectRegistry::Arguments* mArguments;
    const char* mUsage;
    std::optional<qor::WordListReader> mWords; // made on first use
    bool mGood = true;
};

// For builders that walk their list themselves (the boards' pairs and
// triples): false, logged once naming the effect and what it needs, when the
// list is null or shorter than `least` elements; the builder then builds
// nothing.
bool listHolds(const char* owner, const EffectRegistry::Arguments* arguments, std::size_t least, const char* holds);

void logOtherKind(const char* owner, const qor::GraphicObject* object, std::size_t index);
// Element `index` of such a list as an object of kind T (a sprite, say):
// null when it is missing or null, and, logged, when it is of another kind.
template <class T>
T* objectAt(const char* owner, const EffectRegistry::Arguments& arguments, std::size_t index)
{
    if (index >= arguments.size() || arguments[index] == nullptr)
        return nullptr;
    auto* object = static_cast<qor::GraphicObject*>(arguments[index]);
    T* kind = dynamic_cast<T*>(object);
    if (kind == nullptr)
        logOtherKind(owner, object, index);
    return kind;
}

// Builds one play's graph: applies the run name's policy, takes each node
// from the factory's pools, adds it under the graph's node indexer (ids
// follow the order of adding) and wires the edges. The graph is deleted
// unless the builder hands it out with release().
class EffectBuilder {
public:
    // Node id of the graph's root: chaining after it starts a node with the graph.
    static constexpr std::uint32_t kRoot = 0;

    // The end of a pattern: its first node and up to two last ones (the
    // nodes a following node waits for).
    struct Steps {
        std::uint32_t first = kRoot;
        std::uint32_t last = kRoot;
        std::uint32_t alsoLast = kRoot; // kRoot: none
    };

    // A builder that applies its policy after building its nodes passes none
    // here and calls applyPolicy itself.
    explicit EffectBuilder(const char* runName);
    EffectBuilder(const char* runName, CategoryPolicy policy);
    ~EffectBuilder();
    EffectBuilder(const EffectBuilder&) = delete;
    EffectBuilder& operator=(const EffectBuilder&) = delete;

    void applyPolicy(CategoryPolicy policy);
    // True when the keep policy found the run name playing: the builder
    // then returns release() untouched, an empty graph.
    bool isKept() const { return mKept; }

    // Takes an action of class A, calls its setup with the values and adds it.
    template <class A, class... Values>
    std::uint32_t addNode(Values&&... values)
    {
        A* action = qor::ActionFactory::instance()->create<A>();
        action->setup(std::forward<Values>(values)...);
        return add(action);
    }
    // Adds an action already set up; returns its id.
    std::uint32_t add(qor::ActionNode* action);

    // `child` starts when `parent` is done (kRoot: with the graph).
    void chain(std::uint32_t parent, std::uint32_t child);
    // Every last node of `steps` before `child`.
    void chain(const Steps& steps, std::uint32_t child);
    // `child` starts again each time `parent` ends: a cycle, so finished
    // nodes stay in the graph and it runs until its category is stopped.
    // False when the graph refuses the link (logged by the graph).
    bool loopBack(std::uint32_t parent, std::uint32_t child);

    // Node patterns; each starts after `after` and returns its ends.
    // Alpha 0, visible and enabled now; fades to 1 in 0.5 s, easing out.
    Steps showAndFadeIn(qor::GraphicObject* object, std::uint32_t after = kRoot);
    // Alpha 1 now; fades to 0 in 0.5 s, moves to (0, 2000), then hides and
    // disables it.
    Steps fadeAndHide(qor::GraphicObject* object, std::uint32_t after = kRoot);
    Steps waitThenCallback(float seconds, const char* callback, const char* parameters,
                           std::uint32_t after = kRoot);
    // "ActionSetItemState" "<item> <state>".
    std::uint32_t setStateByCallback(const char* itemId, std::int32_t state, std::uint32_t after = kRoot);
    // "ActionSetItemVisible" "<item> 1|0".
    std::uint32_t setVisibleByCallback(const char* itemId, bool visible, std::uint32_t after = kRoot);
    // Alpha changed by `change` at once when the node runs.
    std::uint32_t alphaStep(qor::GraphicObject* object, float change, std::uint32_t after = kRoot);
    // Moves are relative; the offset is taken now.
    std::uint32_t moveBy(qor::GraphicObject* object, float dx, float dy, float seconds, std::uint32_t interpolation,
                         std::uint32_t after = kRoot);
    std::uint32_t moveTo(qor::GraphicObject* object, float x, float y, float seconds, std::uint32_t interpolation,
                         std::uint32_t after = kRoot);

    // The hint box's wave strips, the children "HUD_BLK_BOX_WAVE" and
    // "HUD_BLK_BOX_WAVE2" of `box`: set at x = -42 now, then from when
    // `after` ends each slides 84 to the right (in 1.5 s and 1.0 s) and
    // jumps back, for as long as the graph runs.
    void hintBoxWaves(qor::GraphicObject* box, const char* owner, std::uint32_t after);
    // The same for a box shown `seconds`: each strip slides the laps that
    // start within that time (at most kMaxWaveLaps) and rests, so the graph
    // has no cycle and ends by itself.
    void hintBoxWavesFor(qor::GraphicObject* box, const char* owner, std::uint32_t after, float seconds);
    static constexpr int kMaxWaveLaps = 64;
    // "hud_soundwave" shown by callback, then its "soundwaveAnimation"
    // played; returns the last node.
    std::uint32_t soundWaveOn(const char* owner, std::uint32_t after);
    // Its animation stopped, then the item hidden, by callbacks: {stop, hide}.
    Steps soundWaveOff(std::uint32_t after);

    qor::ActionGraph* graph() const { return mGraph; }
    // Hands the graph to the caller.
    qor::ActionGraph* release();

private:
    qor::ActionString mRunName; // from the action memory, like the graph
    qor::ActionGraph* mGraph;
    bool mKept = false;
};

// How builders reach the game's objects. `owner` names the effect in the
// log line of a miss; every miss answers null and the builder leaves out
// what needed the object.
namespace EffectObjects {
// Any item, enabled or not, unless `enabledOnly`.
qor::pa::PAItem* item(const char* owner, const char* itemId, bool enabledOnly = false);
// The item's graphic object, taken through the item so the save writer
// sees it changed.
qor::GraphicObject* itemGraphic(const char* owner, const char* itemId);
// A child of a frame, by id.
qor::GraphicObject* child(const char* owner, qor::GraphicObject* frame, const char* id);
// An object at the top level of any scene, or inside frames too.
qor::GraphicObject* sceneObject(const char* owner, const char* id, bool recursive = false);
// Where the object's origin lands on the screen, through its parents.
qor::Vector2 worldPosition(const qor::GraphicObject* object);
} // namespace EffectObjects

// A duration read from the data: a negative one or one that is not a number
// is logged once, naming the effect and what it times, and counts as 0 (a
// negative wait would hand time back to the nodes after it).
float effectSeconds(const char* owner, const char* what, float seconds);

// The platform's logical screen size (1024 by 768 with the bundled settings).
qor::Vector2 logicalScreenSize();
