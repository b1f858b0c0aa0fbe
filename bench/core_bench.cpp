// Engine core costs: an empty frame per behaviour (every behaviour with empty physics, frame
// and late frame hooks, one physics tick a frame), the instantiation of a 200-object
// template with a few components per object, and a look-up by type on every frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/autoplay_find.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/scene_test_access.h"
#include "platform/core/template.h"
#include "platform/core/value_type.h"

namespace {

using namespace puff;

class Idle : public Behaviour {
    PUFF_TYPE(Idle)
public:
    static void describe(Schema<Idle>&) {}

protected:
    void onPhysicsTick() override {}
    void onFrame() override {}
    void onLateFrame() override {}
};
PUFF_DEFINE(Idle, Behaviour)

// A typical authored behaviour: numbers, a vector, a text, references and an event.
class Part : public Behaviour {
    PUFF_TYPE(Part)
public:
    static void describe(Schema<Part>& s) {
        s.field("health", &Part::health)
            .field("offset", &Part::offset)
            .field("label", &Part::label)
            .field("root", &Part::root)
            .field("neighbours", &Part::neighbours)
            .field("onHit", &Part::onHit)
            .op("Hit", &Part::Hit);
    }
    float health = 100;
    Vec3 offset{0};
    std::string label = "part";
    Ref<SceneObject> root;
    std::vector<Ref<SceneObject>> neighbours;
    Event onHit;
    void Hit() { health -= 1; }
};
PUFF_DEFINE(Part, Behaviour)

class Marker : public Component {
    PUFF_TYPE(Marker)
public:
    static void describe(Schema<Marker>& s) { s.field("kind", &Marker::kind).field("weight", &Marker::weight); }
    int kind = 0;
    float weight = 1;
};
PUFF_DEFINE(Marker, Component)

void BM_EmptyFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    for (int i = 0; i < n; ++i) e.scene().createObject("idle").add<Idle>();
    e.frame(0.02);                       // starts
    for (auto _ : state) e.frame(0.02);  // exactly one physics tick a frame
    state.counters["per_behaviour"] =
        benchmark::Counter(static_cast<double>(std::max(n, 1)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 200 objects: a root, 18 limbs of 11 segments (one child of the root and a chain of ten
// below it) and a tail; each segment has a Part (referring to the root and its parent, with
// an authored listener on the parent) and a Marker, the first of a limb also an Idle.
Template& bigTemplate() {
    static std::unique_ptr<Template> t = [] {
        auto owned = std::make_unique<Template>("templates/Bench200");
        Template& tpl = *owned;
        SceneObject& root = tpl.makeObject("root", nullptr);
        root.add<Part>();
        root.add<Marker>();
        for (int limb = 0; limb < 18; ++limb) {
            SceneObject* prev = &root;
            for (int seg = 0; seg < 11; ++seg) {
                SceneObject& o = tpl.makeObject("segment", prev);
                o.transform().setLocalPosition({0.1f * static_cast<float>(seg), 0, 0});
                Part& p = o.add<Part>();
                p.root = &root;
                p.neighbours = {prev};
                p.onHit.addPersistent(Ref<Object>(static_cast<Object*>(prev->get<Part>())), "Hit");
                o.add<Marker>().kind = seg;
                if (seg == 0) o.add<Idle>();
                prev = &o;
            }
        }
        tpl.makeObject("tail", &root).add<Marker>();
        return owned;
    }();
    return *t;
}

void BM_Instantiate200(benchmark::State& state) {
    Template& t = bigTemplate();
    if (t.objectCount() != 200) state.SkipWithError("template is not 200 objects");
    Engine e;
    for (auto _ : state) {
        SceneObject& copy = e.scene().instantiate(t);
        benchmark::DoNotOptimize(&copy);
        state.PauseTiming();
        e.scene().destroy(copy);
        SceneTestAccess::flushDestroyed(e.scene(), Time::time());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Instantiate200)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy200(benchmark::State& state) {
    Template& t = bigTemplate();
    Engine e;
    for (auto _ : state) {
        SceneObject& copy = e.scene().instantiate(t);
        e.scene().destroy(copy);
        SceneTestAccess::flushDestroyed(e.scene(), Time::time());
    }
}
BENCHMARK(BM_InstantiateAndDestroy200)->Unit(benchmark::kMicrosecond);

// A look-up of one type on every frame of a scene of n objects, in which each frame one object
// is made and one destroyed and a component of another type joins an object already there (as
// a ragdoll's bodies or a kill's particles do): the whole scan (Scene::findAll, second argument
// 0) against the bot's incremental finder (app/autoplay_find.h, 1). The changes cost the same
// in both.
class Wanted : public Component {
    PUFF_TYPE(Wanted)
public:
    static void describe(Schema<Wanted>&) {}
};
PUFF_DEFINE(Wanted, Component)

void BM_LookUpEveryFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool incremental = state.range(1) != 0;
    Engine e;
    Scene& s = e.scene();
    for (int i = 0; i < n; ++i) {
        SceneObject& o = s.createObject("o");
        o.add<Marker>();
        if (i % 100 == 0) o.add<Wanted>();
    }
    SceneObject& host = *s.objects()[static_cast<std::size_t>(n / 2)];
    puffapp::FoundInScene<Wanted> found;
    std::size_t seen = 0;
    for (auto _ : state) {
        SceneObject& made = s.createObject("made");
        made.add<Marker>();
        Marker& joined = host.add<Marker>();
        seen += incremental ? found.in(s).size() : s.findAll<Wanted>().size();
        s.destroy(made);
        s.destroy(joined);
        SceneTestAccess::flushDestroyed(s, Time::time());
    }
    benchmark::DoNotOptimize(seen);
    if (incremental) state.counters["whole_searches"] = static_cast<double>(found.wholeSearches());
}
BENCHMARK(BM_LookUpEveryFrame)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
