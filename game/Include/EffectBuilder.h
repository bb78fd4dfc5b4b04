#pragma once

#include "ActionFactory.h"
#include "ActionGraph.h"
#include "EffectRegistry.h"
#include "WordListReader.h"

#include <cstdint>
#include <string>
#include <utility>

namespace qor {
class GraphicObject;
}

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
        return static_cast<T*>(subjectPointer(check));
    }
    // The parameter words; a list without a parameter text reads as no words.
    qor::WordListReader& words() { return mWords; }
    bool isGood() const { return mGood && mWords.isGood(); }

private:
    void* subjectPointer(const char* check);
    static std::string parameterText(const EffectRegistry::Arguments* arguments);

    const char* mOwner;
    const EffectRegistry::Arguments* mArguments;
    qor::WordListReader mWords;
    bool mGood = true;
};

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

    qor::ActionGraph* graph() const { return mGraph; }
    // Hands the graph to the caller.
    qor::ActionGraph* release();

private:
    std::string mRunName;
    qor::ActionGraph* mGraph;
    bool mKept = false;
};
