/*
 * Backs the core tests with one process-wide trace that Probe hooks and operations append to, so a
 * test can compare the order of calls across objects. Each hook writes its entry or bumps its
 * counter first and only then runs the test's optional action, so whatever that action notes comes
 * after the hook's own entry. Tick hooks always count but write to the trace only when traceTicks
 * is set. Batch holds objects outside a scene until activate() hands them all over together.
 */
#include "tests/core/core_test_support.h"

#include <utility>

#include "platform/core/scene_test_access.h"
#include "platform/core/value_type.h"

namespace puff::test {

std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}
void note(std::string s) { trace().push_back(std::move(s)); }

std::vector<std::string> traceWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& s : trace())
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
}

int traceIndex(const std::string& s) {
    auto& t = trace();
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == s) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- Probe

PUFF_DEFINE(Probe, Behaviour)

std::string Probe::pendingTag;

void Probe::describe(Schema<Probe>& s) {
    s.field("tag", &Probe::tag)
        .field("traceTicks", &Probe::traceTicks)
        .op("Mark", &Probe::Mark)
        .op("MarkWith", &Probe::MarkWith)
        .op("AddCalls", &Probe::AddCalls)
        .op("CancelMarks", &Probe::CancelMarks)
        .op("Repeat", &Probe::Repeat);
}

// Takes the pending tag and leaves it empty, so a Probe added without addProbe() gets an empty
// tag, not the previous one's.
Probe::Probe() : tag(std::exchange(pendingTag, {})) {}

void Probe::Mark() {
    ++calls;
    note("call:" + tag);
}
void Probe::MarkWith(std::string s) {
    ++calls;
    args.push_back(s);
    note("call:" + tag + ":" + s);
}
void Probe::AddCalls(int n) { calls += n; }
void Probe::Repeat() {
    Mark();
    invoke("Repeat", 0);
}
void Probe::CancelMarks() {
    note("cancel:" + tag);
    cancelInvoke("Mark");
}

void Probe::onCreate() {
    note("create:" + tag);
    if (atCreate) atCreate(*this);
}
void Probe::onEnable() {
    note("enable:" + tag);
    if (atEnable) atEnable(*this);
}
void Probe::onDisable() {
    note("disable:" + tag);
    if (atDisable) atDisable(*this);
}
void Probe::onStart() {
    note("start:" + tag);
    if (atStart) atStart(*this);
}
void Probe::onDestroy() {
    note("destroy:" + tag);
    if (atDestroy) atDestroy(*this);
}
void Probe::onPhysicsTick() {
    ++physicsTicks;
    if (traceTicks) note("physics:" + tag);
    if (atPhysics) atPhysics(*this);
}
void Probe::onFrame() {
    ++frames;
    if (traceTicks) note("frame:" + tag);
    if (atFrame) atFrame(*this);
}
void Probe::onLateFrame() {
    ++lateFrames;
    if (traceTicks) note("late:" + tag);
    if (atLate) atLate(*this);
}

Probe& addProbe(SceneObject& o, const std::string& tag, bool traceTicks) {
    // Must come before add(): the creation step may run inside it and already writes "create:"
    // plus the tag. traceTicks can wait, as only the tick hooks read it.
    Probe::pendingTag = tag;
    Probe& p = o.add<Probe>();
    p.traceTicks = traceTicks;
    return p;
}

// ---------------------------------------------------------------- Slotted

PUFF_DEFINE(Slotted, Behaviour)
Ref<Slotted> Slotted::Instance;

// ---------------------------------------------------------------- Batch

SceneObject& Batch::object(const std::string& name, SceneObject* parent) {
    // Each object has its own allocation, so references returned earlier stay valid when the
    // vector grows.
    objects_.push_back(std::make_unique<SceneObject>(nullptr, name));
    SceneObject& o = *objects_.back();
    if (parent) o.transform().setParent(&parent->transform(), false);
    return o;
}

std::vector<SceneObject*> Batch::activate(Scene& scene) {
    auto roots = SceneTestAccess::adoptAndActivate(scene, std::move(objects_));
    // A moved-from vector has unspecified contents; clearing it lets the batch be filled again.
    objects_.clear();
    return roots;
}

}  // namespace puff::test
