// Code signals and authored events raised while their listeners change: removals take
// effect at once, additions from the next raise, clear() removes everything; listeners whose
// target died are skipped.
#include <gtest/gtest.h>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/value_type.h"
#include "tests/core/core_test_support.h"

namespace puff {
namespace {

using test::addProbe;
using test::Probe;
using test::trace;
using test::traceWith;
using Strings = std::vector<std::string>;

TEST(Signals, ListenersChangingTheListWhileRaisedAreHandledInOrder) {
    Signal<int> sig;
    Strings log;
    ListenerId self = 0, victim = 0;
    sig.add([&](int v) { log.push_back("first " + std::to_string(v)); });
    self = sig.add([&](int v) {
        log.push_back("once " + std::to_string(v));
        sig.remove(self);
    });
    sig.add([&](int v) {
        log.push_back("remover " + std::to_string(v));
        sig.remove(victim);
        sig.add([&log](int w) { log.push_back("added " + std::to_string(w)); });
    });
    victim = sig.add([&](int) { log.push_back("victim"); });
    sig.raise(1);
    EXPECT_EQ(log, (Strings{"first 1", "once 1", "remover 1"}));
    log.clear();
    sig(2);
    EXPECT_EQ(log, (Strings{"first 2", "remover 2", "added 2"}));
    EXPECT_EQ(sig.size(), 4u);  // first, remover and the two added

    // clear() from inside: nothing after it runs, and nothing is left.
    Signal<> s2;
    int after = 0;
    s2.add([&] { s2.clear(); });
    s2.add([&] { ++after; });
    s2.raise();
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(s2.hasListeners());
    s2.raise();  // empty: nothing happens
}

TEST(Events, AuthoredListenersCallOperationsByNameAndSkipDeadOrUnknownTargets) {
    trace().clear();
    Engine e;
    SceneObject& a = e.scene().createObject("a");
    SceneObject& b = e.scene().createObject("b");
    SceneObject& lamp = e.scene().createObject("lamp");
    Probe& pa = addProbe(a, "a");
    Probe& pb = addProbe(b, "b");
    Event ev;
    ev.addPersistent(Ref<Object>(&pa), "MarkWith", Arg("x"));
    ev.addPersistent(Ref<Object>(&pb), "Mark");
    ev.addPersistent(Ref<Object>(&pa), "NoSuchOperation");
    ev.addPersistent(Ref<Object>(&lamp), "SetActive", Arg(false));
    ev.addPersistent(Ref<Object>(&pa), "AddCalls", Arg(10));
    int code = 0;
    ev.add([&] { ++code; });
    log::Capture cap;
    ev();
    EXPECT_EQ(traceWith("call:"), (Strings{"call:a:x", "call:b"}));
    EXPECT_TRUE(cap.contains("NoSuchOperation", log::Level::Error));
    EXPECT_FALSE(lamp.activeSelf());
    EXPECT_EQ(pa.calls, 11);
    EXPECT_EQ(code, 1);

    // b's object is destroyed: its listener is skipped, the others still run.
    e.scene().destroy(b);
    e.runFrames(1);
    trace().clear();
    ev.raise();
    EXPECT_EQ(traceWith("call:"), Strings{"call:a:x"});
    EXPECT_EQ(code, 2);
}

TEST(Events, ListenersMayRemoveThemselvesAndClearRemovesEveryKindAtOnce) {
    trace().clear();
    Engine e;
    SceneObject& o = e.scene().createObject("o");
    Probe& p = addProbe(o, "p");
    Event ev;
    Strings log;
    ListenerId once = 0;
    once = ev.add([&] {
        log.push_back("once");
        ev.remove(once);
    });
    ev.add([&] {
        log.push_back("adder");
        if (log.size() < 3) ev.add([&] { log.push_back("added"); });
    });
    ev.raise();
    ev.raise();
    EXPECT_EQ(log, (Strings{"once", "adder", "adder", "added"}));

    // clear() from a code listener: the code listeners after it do not run (the authored ones
    // come first in a raise and have run already).
    Event ev2;
    ev2.add([&] { ev2.clear(); });
    ev2.addPersistent(Ref<Object>(&p), "Mark");
    int later = 0;
    ev2.add([&] { ++later; });
    ev2.raise();
    EXPECT_EQ(p.calls, 1);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(ev2.hasListeners());
    EXPECT_EQ(ev.codeListenerCount(), 2u);
    ev.clear();
    EXPECT_FALSE(ev.hasListeners());
}

// Holds an event and has an operation that clears it, as a loader clearing "OnLoaded" does.
class EventHolder : public Behaviour {
    PUFF_TYPE(EventHolder)
public:
    static void describe(Schema<EventHolder>& s) {
        s.field("onFire", &EventHolder::onFire).op("ClearIt", &EventHolder::ClearIt);
    }
    Event onFire;
    void ClearIt() { onFire.clear(); }
};
PUFF_DEFINE(EventHolder, Behaviour)

TEST(Events, AnAuthoredListenerThatClearsTheEventStopsTheRest) {
    trace().clear();
    Engine e;
    SceneObject& o = e.scene().createObject("o");
    Probe& p = addProbe(o, "p");
    EventHolder& h = o.add<EventHolder>();
    h.onFire.addPersistent(Ref<Object>(&p), "MarkWith", Arg("before"));
    h.onFire.addPersistent(Ref<Object>(&h), "ClearIt");
    h.onFire.addPersistent(Ref<Object>(&p), "MarkWith", Arg("after"));
    int code = 0;
    h.onFire.add([&] { ++code; });
    h.onFire.raise();
    EXPECT_EQ(p.args, Strings{"before"});
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(h.onFire.hasListeners());
    // Listeners added after the clear work as usual.
    h.onFire.addPersistent(Ref<Object>(&p), "MarkWith", Arg("new"));
    h.onFire.raise();
    EXPECT_EQ(p.args, (Strings{"before", "new"}));
}

}  // namespace
}  // namespace puff
