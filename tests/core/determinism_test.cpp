// Determinism: the same scene, seed and script give the same state frame for frame, seen
// through a hash of every transform and every authored field.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/random.h"
#include "platform/core/state_hash.h"
#include "platform/core/template.h"
#include "platform/core/value_type.h"
#include "tests/core/core_test_support.h"

namespace puff {
namespace {

// Wanders about on random turns, spawns copies of a template, destroys them after a random
// delay and changes colour from a routine: a bit of every scheduler.
class Wanderer : public Behaviour {
    PUFF_TYPE(Wanderer)
public:
    // The names given here are the ones used elsewhere: invoke("Turn") finds the operation by its
    // string, so renaming one side alone breaks the chain of turns.
    static void describe(Schema<Wanderer>& s) {
        s.field("speed", &Wanderer::speed)
            .field("heading", &Wanderer::heading)
            .field("turns", &Wanderer::turns)
            .field("tint", &Wanderer::tint)
            .field("spawn", &Wanderer::spawn)
            .field("last", &Wanderer::last)
            .op("Turn", &Wanderer::Turn);
    }
    float speed = 1;
    Vec3 heading{0, 0, 1};
    int turns = 0;
    Color tint;
    TemplateRef spawn;
    Ref<SceneObject> last;

    // Each call schedules the next one with a new delay and angle, so one pending Turn is kept
    // going from the first call in onStart().
    void Turn(float deg) {
        heading = angleAxisDeg(deg, kUp) * heading;
        ++turns;
        // One draw a statement, so the sequence does not hang on the compiler's argument order.
        const float delay = Random.rangeInclusive(0.1f, 0.5f);
        invoke("Turn", delay, Arg(Random.rangeInclusive(-90.0f, 90.0f)));
    }

protected:
    void onStart() override {
        invoke("Turn", Random.rangeInclusive(0.1f, 0.5f), Arg(30.0f));
        startRoutine(blink());
    }
    void onPhysicsTick() override { transform().translate(heading * speed * Time::delta()); }
    void onFrame() override {
        // The spawn test comes first, so a Wanderer without a template draws nothing here. The
        // number of draws per frame thus depends on state, and reordering these conditions changes
        // every later value in the sequence.
        if (spawn && Random.value() < 0.05f) {
            SceneObject& c = scene()->instantiate(*spawn);
            c.transform().setPosition(transform().position());
            last = &c;
        }
        // `last` stays set until the delayed destruction happens, so further requests, each with
        // its own draw, can follow meanwhile. A newer copy replaces it, and the older one is then
        // no longer picked for destruction.
        if (last && Random.value() < 0.03f) scene()->destroy(*last, Random.rangeInclusive(0.0f, 0.3f));
    }

private:
    Routine blink() {
        for (;;) {
            co_await seconds(Random.rangeInclusive(0.05f, 0.2f));
            tint = Color{Random.value(), Random.value(), Random.value()};  // braces: drawn left to right
        }
    }
};
PUFF_DEFINE(Wanderer, Behaviour)

TemplateRef puffTemplate() {
    auto t = std::make_shared<Template>("templates/Puff");
    SceneObject& root = t->makeObject("puff", nullptr);
    // The template's own `spawn` stays empty, so copies wander and turn but never spawn copies
    // themselves.
    root.add<Wanderer>().speed = 3;
    SceneObject& tail = t->makeObject("tail", &root);
    tail.transform().setLocalPosition({0, 0, -0.5f});
    return t;
}

// Returns 151 hashes: index 0 is the state right after activation, before any frame, and index f
// the state after f frames.
std::vector<std::uint64_t> run(std::uint64_t seed, const TemplateRef& spawn) {
    std::vector<std::uint64_t> hashes;
    Engine e({.scenes = {}, .seed = seed});
    // Building in a batch lets speed, spawn and position be set before any lifecycle step runs.
    test::Batch b;
    for (int i = 0; i < 10; ++i) {
        SceneObject& o = b.object("w" + std::to_string(i));
        o.transform().setLocalPosition({static_cast<float>(i), 0, 0});
        Wanderer& w = o.add<Wanderer>();
        w.speed = 1 + 0.1f * static_cast<float>(i);
        // Objects 0, 3, 6 and 9 spawn copies; 1, 5 and 9 carry a rider, so object 9 does both.
        if (i % 3 == 0) w.spawn = spawn;
        if (i % 4 == 1) b.object("rider", &o).transform().setLocalPosition({0, 1, 0});
    }
    b.activate(e.scene());
    hashes.push_back(stateHash(e.scene()));
    for (int f = 0; f < 150; ++f) {
        // Slow motion covers loop steps 50 to 99, so the comparison also spans both changes of
        // time scale.
        if (f == 50) Time::setScale(0.2f);
        if (f == 100) Time::setScale(1);
        e.frame(1.0 / 60.0);
        hashes.push_back(stateHash(e.scene()));
    }
    // The ten batch objects are roots and the riders are children, so passing 12 takes at least
    // three live copies.
    EXPECT_GT(e.scene().roots().size(), 12u);  // copies were spawned (and some destroyed)
    return hashes;
}

TEST(Determinism, TheSameSceneSeedAndScriptGiveTheSameStateFrameForFrame) {
    TemplateRef spawn = puffTemplate();
    auto first = run(7, spawn);
    auto second = run(7, spawn);
    // Checked first because the loop indexes both vectors by the size of the first.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t f = 0; f < first.size(); ++f) ASSERT_EQ(first[f], second[f]) << "frame " << f;
    // The hash does follow the state: another seed parts ways after the first frame.
    auto other = run(8, spawn);
    // Entry 0 precedes the first frame, so no random draw has touched the state yet and the seed
    // cannot show.
    EXPECT_EQ(other[0], first[0]);
    EXPECT_NE(other.back(), first.back());
}

TEST(Determinism, TheHashSeesPlacementFlagsFieldsReferencesAndComponents) {
    Engine e;
    SceneObject& a = e.scene().createObject("a");
    SceneObject& b = e.scene().createObject("b", &a.transform());
    Wanderer& w = a.add<Wanderer>();
    const std::uint64_t h0 = stateHash(e.scene());
    EXPECT_EQ(stateHash(e.scene()), h0);

    // The changes pile up, and each hash is compared with the one just before it, so a failure
    // names the single change that went unseen. Several are tiny on purpose: speed moves from 1 to
    // the next float above it.
    std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"field", [&] { w.speed = std::nextafter(w.speed, 2.0f); }},
        {"vector field", [&] { w.heading.x = 1e-7f; }},
        {"reference", [&] { w.last = &b; }},
        {"template", [&] { w.spawn = std::make_shared<Template>("templates/Other"); }},
        {"parent's placement",
         [&] {
             a.transform().setLocalPosition({0, 1e-4f, 0});
         }},
        {"active flag", [&] { b.setActive(false); }},
        {"enabled flag", [&] { w.setEnabled(false); }},
        {"layer", [&] { b.layer = 9; }},
        {"name", [&] { b.name = "c"; }},
        {"component", [&] { b.add<test::Probe>(); }},
    };
    std::uint64_t before = h0;
    for (auto& [what, change] : changes) {
        change();
        const std::uint64_t after = stateHash(e.scene());
        EXPECT_NE(after, before) << what;
        before = after;
    }
}

}  // namespace
}  // namespace puff
