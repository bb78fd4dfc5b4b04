/*
 * Keeps a table from effect name to the builder that makes its action graph, and plays, finishes
 * and stops effects by run name. A play from data first compares the argument layout it offers
 * with the one the builder declared; a play from code goes straight to the lookup, the builder and
 * the action manager's schedule call. The run name joins name and tag, or is the tag alone, and is
 * the key under which later finish, stop and playing queries find the run. Effects have to be
 * registered before they are played, and again after the instance is destroyed.
 */
#include "EffectRegistry.h"

#include "ActionGraph.h"
#include "ActionManager.h"
#include "ActionMemory.h"
#include "Assert.h"
#include "LogManager.h"

#include <string_view>

namespace {

EffectRegistry* gInstance = nullptr;

// Element 0 of the layout is a graphic object.
bool holdsSubject(EffectShape layout)
{
    // A layout not listed here counts as having no object in front, so a new one that starts with
    // an object needs a case, or builders of shape Subject are refused for it.
    switch (layout) {
    case EffectShape::Subject:
    case EffectShape::SubjectWords:
    case EffectShape::MessageBoxEntry:
    case EffectShape::ObjectiveAppear:
    case EffectShape::ObjectiveDisappear:
    case EffectShape::ObjectiveHint:
    case EffectShape::Objects:
    case EffectShape::ObjectNumberPairs:
    case EffectShape::ObjectNumberTriples:
    case EffectShape::ObjectTargetPairs:
    case EffectShape::ObjectTextPairs:
        return true;
    default:
        return false;
    }
}

// Has to give the same text as playEffect does with appendTag set, or finish, stop and the playing
// query miss the run: "Fade" and "Door" give "FadeDoor". A null part adds nothing.
std::string joinName(const char* name, const char* tag)
{
    std::string runName(name != nullptr ? name : "");
    if (tag != nullptr)
        runName += tag;
    return runName;
}

} // namespace

EffectRegistry* EffectRegistry::instance()
{
    if (gInstance == nullptr)
        gInstance = new EffectRegistry();
    return gInstance;
}

void EffectRegistry::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

// Without a declared shape the effect is CodeOnly, which reads() refuses for every layout, so
// playFromData does not play it.
void EffectRegistry::registerEffect(const char* name, Builder builder)
{
    registerEffect(name, builder, EffectShape::CodeOnly);
}

void EffectRegistry::registerEffect(const char* name, Builder builder, EffectShape shape)
{
    QOR_ASSERT_VOID(name != nullptr && *name != '\0' && builder != nullptr);
    // emplace leaves an existing entry alone, so the first registration of a name wins.
    mEffects.emplace(name, Entry{builder, shape});
}

bool EffectRegistry::hasEffect(const char* name) const
{
    return name != nullptr && mEffects.find(std::string_view(name)) != mEffects.end();
}

std::optional<EffectShape> EffectRegistry::shapeOf(const char* name) const
{
    const auto it = name != nullptr ? mEffects.find(std::string_view(name)) : mEffects.end();
    if (it == mEffects.end())
        return std::nullopt;
    return it->second.shape;
}

// The match is one-sided. A Words builder accepts SubjectWords, but a SubjectWords builder refuses
// Words; a Subject builder accepts any layout with an object in front. Shapes without a case of
// their own need exactly the same layout.
bool EffectRegistry::reads(EffectShape builder, EffectShape layout)
{
    switch (builder) {
    case EffectShape::None:
        return true;
    case EffectShape::CodeOnly:
        return false;
    case EffectShape::Subject:
        return holdsSubject(layout);
    case EffectShape::Words:
        return layout == EffectShape::Words || layout == EffectShape::SubjectWords;
    default:
        return builder == layout;
    }
}

const char* EffectRegistry::describe(EffectShape shape)
{
    switch (shape) {
    case EffectShape::None: return "nothing";
    case EffectShape::Words: return "a parameter text";
    case EffectShape::Subject: return "an object";
    case EffectShape::SubjectWords: return "an object and a parameter text";
    case EffectShape::MessageBoxEntry: return "a message box, its positions and a parameter text";
    case EffectShape::SceneLink: return "the scenes to hide and show, a modal flag and a parameter text";
    case EffectShape::ObjectiveAppear: return "an objective list and a text";
    case EffectShape::ObjectiveDisappear: return "an objective list, a text and its strike";
    case EffectShape::ObjectiveHint: return "an objective's text and picture";
    case EffectShape::Objects: return "objects";
    case EffectShape::ObjectNumberPairs: return "pairs of an object and a number";
    case EffectShape::ObjectNumberTriples: return "triples of an object and two numbers";
    case EffectShape::ObjectTargetPairs: return "pairs of an object and a target point";
    case EffectShape::ObjectTextPairs: return "pairs of an object and a text";
    case EffectShape::LeakReport: return "leaks with their directions, an item and a result";
    case EffectShape::Text: return "a text";
    case EffectShape::CodeOnly: return "a list only the game's code makes";
    }
    return "an unknown list";
}

bool EffectRegistry::fits(const char* name, EffectShape layout, const Origin& origin) const
{
    const std::optional<EffectShape> shape = shapeOf(name);
    // An unknown name passes here so that playEffect reports it once as unregistered, and not as a
    // bad layout.
    if (!shape || reads(*shape, layout))
        return true;
    QOR_LOG_ERROR("Effect not played, it reads " << describe(*shape) << " but is given " << describe(layout)
                                                 << ": " << name << ", element: "
                                                 << (origin.element != nullptr ? origin.element : "")
                                                 << ", file: " << (origin.file != nullptr ? origin.file : ""));
    return false;
}

void EffectRegistry::playFromData(const char* name, EffectShape layout, const Origin& origin, const char* tag,
                                  bool appendTag, Arguments* arguments, std::uint32_t logicLayer)
{
    if (fits(name, layout, origin))
        playEffect(name, tag, appendTag, arguments, logicLayer);
}

void EffectRegistry::playEffect(const char* name, const char* tag, bool appendTag, Arguments* arguments,
                                std::uint32_t logicLayer)
{
    if (name == nullptr || *name == '\0')
        return;
    // The name comes from data: an unknown one is bad data, not a caller's slip.
    auto it = mEffects.find(std::string_view(name));
    if (it == mEffects.end()) {
        QOR_LOG_ERROR("Effect not registered, skipped: " << name);
        return;
    }
    // From the action memory: a play allocates nothing once warm.
    qor::ActionString runName(appendTag ? name : "");
    // With name "Fade" and tag "Door" the run is "FadeDoor" if appendTag is set and "Door" if not;
    // the second form is reached through the category calls, not through finishEffect or
    // stopEffect.
    if (tag != nullptr)
        runName += tag;
    // The builder may decline by returning null; then nothing is scheduled and the observer hears
    // nothing.
    qor::ActionGraph* graph = it->second.builder(runName.c_str(), arguments);
    if (graph == nullptr)
        return;
    // A null result means the manager did not take the graph, so it is still owned here and has to
    // be deleted. The observer is told only about runs that were scheduled.
    if (qor::ActionManager::instance()->schedule(graph, runName.c_str(), logicLayer, true) == nullptr)
        delete graph; // an empty run name: nothing can hold the graph
    else if (mPlayObserver != nullptr)
        mPlayObserver(mPlayObserverContext, name, runName.c_str());
}

void EffectRegistry::playEffect1(const char* name, const char* tag, void* p1)
{
    // The pack lives on the stack and is gone when this call returns, so a builder must copy out
    // whatever its graph needs later.
    Arguments arguments{p1};
    playEffect(name, tag, true, &arguments, kDefaultLogicLayer);
}

void EffectRegistry::playEffect2(const char* name, const char* tag, void* p1, void* p2, std::uint32_t logicLayer)
{
    Arguments arguments{p1, p2};
    playEffect(name, tag, true, &arguments, logicLayer);
}

void EffectRegistry::playEffect3(const char* name, void* p1, void* p2, void* p3)
{
    Arguments arguments{p1, p2, p3};
    playEffect(name, "", true, &arguments, kDefaultLogicLayer);
}

void EffectRegistry::playEffect4(const char* name, const char* tag, void* p1, void* p2, void* p3, void* p4)
{
    Arguments arguments{p1, p2, p3, p4};
    playEffect(name, tag, true, &arguments, kDefaultLogicLayer);
}

void EffectRegistry::finishEffect(const char* name, const char* tag)
{
    finishEffectCategory(joinName(name, tag).c_str());
}

void EffectRegistry::stopEffect(const char* name, const char* tag)
{
    stopEffectCategory(joinName(name, tag).c_str());
}

bool EffectRegistry::isEffectPlaying(const char* name, const char* tag)
{
    return isEffectCategoryPlaying(joinName(name, tag).c_str());
}

void EffectRegistry::finishEffectCategory(const char* runName)
{
    qor::ActionManager::instance()->finishCategory(runName);
}

void EffectRegistry::stopEffectCategory(const char* runName)
{
    qor::ActionManager::instance()->removeCategory(runName);
}

bool EffectRegistry::isEffectCategoryPlaying(const char* runName)
{
    return qor::ActionManager::instance()->hasCategory(runName);
}

bool EffectRegistry::hasReleaseItemToInventoryEffect() const
{
    return hasEffect("EffectReleaseItemToInventory");
}
