/*
 * Exercises an event router's delivery rules: who is called, in what order, who is merely told
 * that another receiver handled the event, and when changes to the listeners take effect. Probes
 * append their names to one shared journal, and a test compares that journal with an expected
 * sequence, so a missing, extra or misplaced call shows up. Reading the journal also empties it,
 * so an expectation covers just the dispatches since the last reading. Several tests hook code
 * into a probe's callback to change listeners, or dispatch again, while a dispatch is still
 * running.
 */
#include "EventRouter.h"
#include "GenericEvent.h"
#include "KeyPressEvent.h"
#include "KeyReleaseEvent.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qor;

// A listener that writes what happens to it into a shared journal.
struct Probe : public EventReceiver {
    Probe(std::string n, std::vector<std::string>& j) : name(std::move(n)), journal(j) {}

    void onEventHandledElsewhere(const Event&) override { journal.push_back(name + ":notice"); }

    // Static because it is registered as a plain function pointer; the receiver argument is the
    // way back to the object. The downcast holds because the tests register nothing but probes
    // with it.
    static bool call(EventReceiver* receiver, const Event*)
    {
        Probe* self = static_cast<Probe*>(receiver);
        // Logged before the hook runs, so entries from a nested dispatch come after the entry of
        // the probe that started it.
        self->journal.push_back(self->name);
        if (self->onCall)
            self->onCall();
        // Read after the hook, so a hook must not destroy the probe it belongs to.
        return self->result;
    }
    // Does not run the hook; the suffix shows which of the two callbacks a registration ended up
    // with.
    static bool callValue(EventReceiver* receiver, const Event*)
    {
        Probe* self = static_cast<Probe*>(receiver);
        self->journal.push_back(self->name + ":value");
        return self->valueResult;
    }

    std::string name;
    // A reference, so that all probes of a test write into the fixture's single list and the order
    // between receivers can be seen. The list must outlive the probes.
    std::vector<std::string>& journal;
    // True means the event counts as handled, and receivers after this one get a notice instead of
    // their callback.
    bool result = false;
    bool valueResult = false;
    std::function<void()> onCall;
};

class RouterTest : public ::testing::Test {
protected:
    std::unique_ptr<Probe> probe(const std::string& name) { return std::make_unique<Probe>(name, journal); }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
    using Log = std::vector<std::string>;

    EventRouter router;
    std::vector<std::string> journal;
    // Serves both as the dispatched event and, in one test, as the filter of a value listener.
    KeyPressEvent key;
    const TypeId kKey = KeyPressEvent::sTypeId;
};

TEST_F(RouterTest, SameReceiverTwiceKeepsFirstCallback)
{
    auto a = probe("a");
    router.addListener(kKey, a.get(), &Probe::call);
    // The receiver is already registered for this type, so this call changes nothing: the log
    // shows "a", not "a:value". With a single entry kept, one removal below is enough.
    router.addListener(kKey, a.get(), &Probe::callValue);
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"a"}));
    router.removeListener(kKey, a.get());
    EXPECT_FALSE(router.hasListener(kKey, a.get()));
    EXPECT_FALSE(router.dispatch(key));
    EXPECT_TRUE(take().empty());
}

TEST_F(RouterTest, HandledTurnsTheRestIntoNoticesOncePerCall)
{
    auto a = probe("a"), b = probe("b"), c = probe("c");
    for (Probe* p : {a.get(), b.get(), c.get()})
        router.addListener(kKey, p, &Probe::call);
    b->result = true;

    EXPECT_TRUE(router.dispatch(key));
    EXPECT_EQ(take(), Log({"a", "b", "c:notice"}));
    // c was told already and has not run since: no second notice.
    EXPECT_TRUE(router.dispatch(key));
    EXPECT_EQ(take(), Log({"a", "b"}));

    // With b no longer handling the event, c's callback runs again, and that makes c due for a new
    // notice the next time b handles one.
    b->result = false;
    EXPECT_FALSE(router.dispatch(key));
    EXPECT_EQ(take(), Log({"a", "b", "c"}));
    b->result = true;
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"a", "b", "c:notice"}));
}

TEST_F(RouterTest, NotifyOnlyRunsNoCallback)
{
    auto a = probe("a"), deaf = probe("deaf");
    // Turns off notices alone: the plain dispatch further down still runs this probe's callback.
    deaf->setHearsHandled(false);
    router.addListener(kKey, a.get(), &Probe::call);
    router.addListener(kKey, deaf.get(), &Probe::call);

    // The last argument asks for notices without callbacks. The answer is true although no
    // callback ran to handle anything.
    EXPECT_TRUE(router.dispatch(key, nullptr, nullptr, true));
    EXPECT_EQ(take(), Log({"a:notice"}));
    router.dispatch(key, nullptr, nullptr, true);
    EXPECT_TRUE(take().empty());
    // Running a's callback resets its notified state, which is why the notify-only dispatch after
    // it reaches a again.
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"a", "deaf"}));
    router.dispatch(key, nullptr, nullptr, true);
    EXPECT_EQ(take(), Log({"a:notice"}));
}

TEST_F(RouterTest, NonReceivingReceiverGetsNothingAndKeepsItsFlag)
{
    auto a = probe("a"), b = probe("b");
    router.addListener(kKey, a.get(), &Probe::call);
    router.addListener(kKey, b.get(), &Probe::call);
    a->result = true;
    // Blocks both callback and notice, unlike switching off notices alone.
    b->setReceiving(false);
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"a"}));
    // b's notified flag did not change, so it is told once it listens again.
    b->setReceiving(true);
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"a", "b:notice"}));
}

TEST_F(RouterTest, IncludeAndExcludeSets)
{
    auto a = probe("a"), b = probe("b"), c = probe("c");
    for (Probe* p : {a.get(), b.get(), c.get()})
        router.addListener(kKey, p, &Probe::call);

    EventRouter::ReceiverSet onlyB{b.get()}, notB{b.get()}, none;
    router.dispatch(key, &onlyB);
    EXPECT_EQ(take(), Log({"b"}));
    router.dispatch(key, nullptr, &notB);
    EXPECT_EQ(take(), Log({"a", "c"}));
    // An empty include set selects nobody, whereas a null one means no restriction. With nobody
    // selected even a notify-only dispatch answers false.
    EXPECT_FALSE(router.dispatch(key, &none, nullptr, true));
    EXPECT_TRUE(take().empty());
}

// Include and exclude sets are walked beside the listeners; a callback that
// changes the include set it is being offered from must not derail the walk.
TEST_F(RouterTest, SmallIncludeSetsAmongManyListeners)
{
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 40; ++i) {
        probes.push_back(probe(std::to_string(i)));
        router.addListener(kKey, probes.back().get(), &Probe::call);
    }
    EventRouter::ReceiverSet include{probes[31].get(), probes[2].get(), probes[17].get(), probes[5].get()};
    EventRouter::ReceiverSet exclude{probes[17].get()};
    // Erases a member that the walk has yet to reach. Of 2, 5, 17 and 31, probe 5 is dropped here
    // and 17 is excluded, so 2 and 31 remain.
    probes[2]->onCall = [&] { include.erase(probes[5].get()); };
    router.dispatch(key, &include, &exclude);
    EXPECT_EQ(take(), Log({"2", "31"}));

    // Now 5 handles the event: 2 and 5 run, while 17 and 31 come later and get notices. The
    // exclude set is not passed this time, so 17 takes part again.
    probes[5]->result = true;
    probes[2]->onCall = nullptr;
    include.insert(probes[5].get());
    EXPECT_TRUE(router.dispatch(key, &include));
    EXPECT_EQ(take(), Log({"2", "5", "17:notice", "31:notice"}));

    // Receivers that do not listen here are simply not found.
    auto stranger = probe("stranger");
    EventRouter::ReceiverSet strangers{stranger.get()};
    EXPECT_FALSE(router.dispatch(key, &strangers));
    EXPECT_TRUE(take().empty());
}

TEST_F(RouterTest, NoListenersForTheTypeAnswersFalse)
{
    EXPECT_FALSE(router.dispatch(key, nullptr, nullptr, true));
    EXPECT_FALSE(router.hasListeners(kKey));
    EXPECT_FALSE(router.hasValueListeners(kKey));
}

TEST_F(RouterTest, SelfRemovalWaitsForTheOutermostDispatch)
{
    auto a = probe("a"), b = probe("b");
    router.addListener(kKey, a.get(), &Probe::call);
    router.addListener(kKey, b.get(), &Probe::call);
    // a removes b, which was not reached yet: b still gets this event.
    a->onCall = [&] {
        router.removeListener(kKey, a.get());
        router.removeListener(kKey, b.get());
        // Still listed, because removals made while this type is being dispatched are applied when
        // the dispatch ends.
        EXPECT_TRUE(router.hasListener(kKey, a.get()));
    };
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"a", "b"}));
    EXPECT_FALSE(router.hasListener(kKey, a.get()));
    router.dispatch(key);
    EXPECT_TRUE(take().empty());
}

// A listener already reached may be removed and freed by a later one (an
// object taken out of its scene by a click): the deferred removal must not
// read the freed receiver (ASan checks).
TEST_F(RouterTest, ReceiverFreedAfterItsDeferredRemovalIsNeverRead)
{
    auto gone = probe("gone"), deleter = probe("deleter"), other = probe("other");
    router.addListener(kKey, gone.get(), &Probe::call);
    router.addListener(kKey, deleter.get(), &Probe::call);
    deleter->onCall = [&] {
        router.removeListener(kKey, gone.get());
        router.addListener(kKey, other.get(), &Probe::call);
        // Frees the probe while its removal is still pending. From here on the router may use the
        // pointer as a value to compare, but must not follow it.
        gone.reset();
    };
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"gone", "deleter"}));
    // Without this the hook would run again in the next dispatch, when the freed probe's pointer
    // is already null.
    deleter->onCall = nullptr;
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"deleter", "other"}));
}

TEST_F(RouterTest, ListenerAddedDuringDispatchHearsTheNextEvent)
{
    auto a = probe("a"), late = probe("late");
    router.addListener(kKey, a.get(), &Probe::call);
    a->onCall = [&] { router.addListener(kKey, late.get(), &Probe::call); };
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"a"}));
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"a", "late"}));
}

TEST_F(RouterTest, ChangesAfterANestedDispatchStayDeferred)
{
    auto outer = probe("outer"), inner = probe("inner"), late = probe("late");
    router.addListener(kKey, outer.get(), &Probe::call);
    int depth = 0;
    outer->onCall = [&] {
        // The nested dispatch calls this same hook again; the second entry returns here, which
        // ends the recursion and gives exactly two "outer" entries.
        if (depth++ > 0)
            return;
        router.dispatch(key); // nested, same type, same router
        // The inner dispatch has finished but the outer one is still walking the listeners, so the
        // end of a nested dispatch must not apply changes or lift the deferral.
        router.addListener(kKey, late.get(), &Probe::call);
        router.removeListener(kKey, outer.get());
        EXPECT_FALSE(router.hasListener(kKey, late.get()));
        EXPECT_TRUE(router.hasListener(kKey, outer.get()));
    };
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"outer", "outer"}));
    EXPECT_TRUE(router.hasListener(kKey, late.get()));
    EXPECT_FALSE(router.hasListener(kKey, outer.get()));
    (void)inner;
}

TEST_F(RouterTest, OtherTypesChangeAtOnceDuringADispatch)
{
    auto a = probe("a"), b = probe("b");
    router.addListener(kKey, a.get(), &Probe::call);
    const TypeId release = KeyReleaseEvent::sTypeId;
    a->onCall = [&] {
        // Deferral goes by event type: no release event is being dispatched, so b is registered at
        // once and the nested dispatch below already reaches it.
        router.addListener(release, b.get(), &Probe::call);
        EXPECT_TRUE(router.hasListener(release, b.get()));
        router.dispatch(KeyReleaseEvent());
    };
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"a", "b"}));
}

TEST_F(RouterTest, ValueListenersMatchTheFilterAndRunAfterGeneric)
{
    auto generic = probe("generic"), escape = probe("escape");
    KeyPressEvent filter;
    filter.mKey = 27;
    // Registered before the generic listener, yet it runs after it: generic listeners come first
    // whatever the order of registration.
    router.addListener(filter, escape.get(), &Probe::callValue);
    router.addListener(kKey, generic.get(), &Probe::call);

    struct Case { int key, character; Log expected; };
    // The whole value has to match, not just the key: 27 with character 1 misses the filter, whose
    // character was left at its default.
    const Case cases[] = {
        {27, 0, {"generic", "escape:value"}},
        {27, 1, {"generic"}},
        {13, 0, {"generic"}},
    };
    for (const Case& c : cases) {
        KeyPressEvent event;
        event.mKey = c.key;
        event.mCharacter = c.character;
        router.dispatch(event);
        EXPECT_EQ(take(), c.expected) << "key " << c.key << " character " << c.character;
    }
    EXPECT_TRUE(router.hasListeners(filter, false));
    EXPECT_TRUE(router.hasValueListeners(kKey));
    EXPECT_TRUE(router.hasAnyListeners(filter, false, true, false));
}

TEST_F(RouterTest, GenericEventFiltersShareOneBucket)
{
    auto a = probe("a"), b = probe("b");
    GenericEvent f1, f2;
    router.addListener(f1, a.get(), &Probe::callValue);
    router.addListener(f2, b.get(), &Probe::callValue);
    router.dispatch(GenericEvent());
    EXPECT_EQ(take(), Log({"a:value", "b:value"}));
}

TEST_F(RouterTest, ReceiverListeningTwiceIsCalledTwiceGenericFirst)
{
    auto a = probe("a");
    router.addListener(kKey, a.get(), &Probe::call);
    router.addListener(key, a.get(), &Probe::callValue);
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"a", "a:value"}));
    // The generic callback now handles the event, so the same probe's value registration turns
    // into a notice: "a", then "a:notice".
    a->result = true;
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"a", "a:notice"}));
}

TEST_F(RouterTest, BucketsAreFoundByValueNotByObject)
{
    auto a = probe("a");
    auto first = std::make_unique<KeyPressEvent>();
    first->mKey = 65;
    router.addListener(*first, a.get(), &Probe::callValue);

    // A separate object with equal fields must find, and remove from, the bucket that the first
    // object created.
    KeyPressEvent sameValue;
    sameValue.mKey = 65;
    EXPECT_TRUE(router.hasListener(sameValue, a.get()));
    router.removeListener(sameValue, a.get());
    EXPECT_FALSE(router.hasListener(*first, a.get()));
}

// A filter given back to its pool gets a new value from its next user; the
// router's bucket must not change with it.
TEST_F(RouterTest, RecyclingAFilterDoesNotMoveItsBucket)
{
    auto a = probe("a"), b = probe("b");
    auto filter = std::make_unique<KeyPressEvent>();
    filter->mKey = 65;
    router.addListener(*filter, a.get(), &Probe::callValue);
    router.removeListener(*filter, a.get());
    filter->mKey = 66; // recycled for another value
    router.addListener(*filter, b.get(), &Probe::callValue);
    // The filter is gone before the dispatch, so the router has to match against a value of its
    // own rather than this object.
    filter.reset();

    KeyPressEvent event;
    event.mKey = 66;
    router.dispatch(event);
    EXPECT_EQ(take(), Log({"b:value"}));
    event.mKey = 65;
    router.dispatch(event);
    EXPECT_TRUE(take().empty());
}

TEST_F(RouterTest, DeliveryFollowsCreationOrderNotAddresses)
{
    // Side by side in memory, created from the highest address down: address
    // order and creation order are opposite.
    std::array<std::optional<Probe>, 8> probes;
    for (int i = 7; i >= 0; --i)
        probes[i].emplace(std::to_string(i), journal);
    // Registered from 0 up, the reverse of their creation, so the expected 7 down to 0 rules out
    // registration order as well.
    for (auto& p : probes)
        router.addListener(kKey, &*p, &Probe::call);
    router.dispatch(key);
    EXPECT_EQ(take(), Log({"7", "6", "5", "4", "3", "2", "1", "0"}));
}

TEST_F(RouterTest, NullEventFormsFailCleanly)
{
    auto a = probe("a");
    // Silences assertions while null events are passed in; the previous handler is put back at the
    // end so that later tests keep theirs.
    qor::AssertHandler previous = qor::setAssertHandler([](const char*, const char*, int) {});
    // The cast gives the null an event pointer type, which selects the pointer form of the call.
    router.addListener(static_cast<const Event*>(nullptr), a.get(), &Probe::call);
    EXPECT_FALSE(router.dispatch(static_cast<const Event*>(nullptr)));
    EXPECT_FALSE(router.hasListener(static_cast<const Event*>(nullptr), a.get()));
    qor::setAssertHandler(previous);
}

} // namespace
