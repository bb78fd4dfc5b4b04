#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qor {
class ActionGraph;
}

// The layout of an effect's argument list. A builder is registered with the
// layout it reads; a place where data names an effect passes the layout it
// builds, and the builder is called only when it reads what it is given
// (EffectRegistry::reads). Element 0 of every layout that holds objects is a
// qor::GraphicObject; a builder that needs a kind of object (a sprite, a
// text) tests it with dynamic_cast.
enum class EffectShape : std::uint8_t {
    None,               // reads nothing: fits every list
    Words,              // [1] the parameter text
    Subject,            // [0] a graphic object
    SubjectWords,       // [0] a graphic object, [1] the parameter text (what <playEffect> passes)
    MessageBoxEntry,    // [0] the box, [1] its position before, [2] its position (Vector2*), [3] the parameter text
    SceneLink,          // [0] the scene id to hide, [1] the one to show, [2] a bool* modal flag, [3] the parameter text
    ObjectiveAppear,    // [0] the objective list, [1] the new objective's text
    ObjectiveDisappear, // [0] the objective list, [1] the objective's text, [2] its strike
    ObjectiveHint,      // [0] the objective's text, [1] its picture
    Objects,            // graphic objects
    ObjectNumberPairs,  // (graphic object, a number held in the pointer) pairs
    ObjectNumberTriples, // (graphic object, number, number) triples
    ObjectTargetPairs,  // (graphic object, const Vector2* target) pairs
    ObjectTextPairs,    // (graphic object, C string) pairs
    LeakReport,         // (const Vector2* leak, direction text) pairs, then an item id and a number
    Text,               // [0] a C string of the caller's (the gear board's level)
    CodeOnly,           // a list only the game's code builds: never played from data
};

// Named effects: each name maps to a builder that makes a fresh action graph
// for one play, which then runs as the action-manager category of its run
// name (the effect name followed by a tag, or the tag alone). An empty or
// unregistered name plays nothing. Main thread only.
class EffectRegistry {
public:
    using Arguments = std::vector<void*>;
    // Takes the run name and the effect's arguments; returns a new graph or
    // null. Builders first remove the category of their run name, so a
    // second play replaces the first.
    using Builder = qor::ActionGraph* (*)(const char* runName, Arguments* arguments);

    // Where data named an effect, for the line that refuses a play.
    struct Origin {
        const char* element;
        const char* file;
    };

    static constexpr std::uint32_t kDefaultLogicLayer = 2;

    static EffectRegistry* instance();
    static void destroyInstance();

    // A name already registered keeps its first builder and shape. Without a
    // shape the builder is the code's alone: data never plays it.
    void registerEffect(const char* name, Builder builder);
    void registerEffect(const char* name, Builder builder, EffectShape shape);
    bool hasEffect(const char* name) const;
    // The shape the name was registered with; none for an unknown name.
    std::optional<EffectShape> shapeOf(const char* name) const;

    // Whether a builder of shape `builder` reads a list laid out as `layout`.
    static bool reads(EffectShape builder, EffectShape layout);
    static const char* describe(EffectShape shape);

    // The check of every place where data names an effect: false, with one
    // error line naming the effect, the element and the file, when the name
    // is registered with a shape that does not read `layout`. An empty or
    // unknown name passes (playing it plays nothing).
    bool fits(const char* name, EffectShape layout, const Origin& origin) const;
    // playEffect after fits(): nothing plays when it does not fit.
    void playFromData(const char* name, EffectShape layout, const Origin& origin, const char* tag, bool appendTag,
                      Arguments* arguments, std::uint32_t logicLayer = kDefaultLogicLayer);

    void playEffect(const char* name, const char* tag, bool appendTag, Arguments* arguments,
                    std::uint32_t logicLayer = kDefaultLogicLayer);
    void playEffect1(const char* name, const char* tag, void* p1);
    void playEffect2(const char* name, const char* tag, void* p1, void* p2, std::uint32_t logicLayer);
    void playEffect3(const char* name, void* p1, void* p2, void* p3);
    void playEffect4(const char* name, const char* tag, void* p1, void* p2, void* p3, void* p4);

    // By effect name and tag (always appended).
    void finishEffect(const char* name, const char* tag);
    void stopEffect(const char* name, const char* tag);
    bool isEffectPlaying(const char* name, const char* tag);
    // By run name given whole.
    void finishEffectCategory(const char* runName);
    void stopEffectCategory(const char* runName);
    bool isEffectCategoryPlaying(const char* runName);

    bool hasReleaseItemToInventoryEffect() const;

    // Called as a play's graph is scheduled, with the effect's name and its
    // run name. Tests record what a press played with it. Null for none.
    using PlayObserver = void (*)(void* context, const char* name, const char* runName);
    void setPlayObserver(PlayObserver observer, void* context)
    {
        mPlayObserver = observer;
        mPlayObserverContext = context;
    }

    EffectRegistry(const EffectRegistry&) = delete;
    EffectRegistry& operator=(const EffectRegistry&) = delete;

private:
    EffectRegistry() = default;
    ~EffectRegistry() = default;

    struct Entry {
        Builder builder;
        EffectShape shape;
    };
    std::map<std::string, Entry, std::less<>> mEffects;
    PlayObserver mPlayObserver = nullptr;
    void* mPlayObserverContext = nullptr;
};
