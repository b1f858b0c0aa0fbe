// Copying live objects and templates: every authored field is copied, and references that
// point inside the copied tree are remapped to the copies while outside ones stay.
#include <gtest/gtest.h>

#include "platform/core/template.h"
#include "platform/core/value_type.h"
#include "tests/core/core_test_support.h"

namespace puff {
namespace {

using test::addProbe;
using test::Probe;
using test::trace;
using test::traceWith;
using Strings = std::vector<std::string>;

// An interface outside the component hierarchy, used to show that a reference typed by such an
// interface is remapped too.
class Markable {
public:
    virtual ~Markable() = default;
    virtual int marks() const = 0;
};

// Markable is the second base, so a Markable pointer to this object may differ from its Behaviour
// pointer; remapping has to convert rather than reuse the address.
class MarkTarget : public Behaviour, public Markable {
    PUFF_TYPE(MarkTarget)
public:
    static void describe(Schema<MarkTarget>&) {}
    int marks() const override { return 7; }
};
PUFF_DEFINE(MarkTarget, Behaviour)

struct Link {
    // A plain described struct, not a component. It puts an object reference one level down, so
    // remapping must go through the struct's own fields, both singly and inside a vector.
    PUFF_STRUCT(Link)
    static void describe(Schema<Link>& s) { s.field("target", &Link::target).field("weight", &Link::weight); }
    Ref<SceneObject> target;
    int weight = 0;
};
PUFF_DEFINE(Link, void)

enum class Mode { Calm = 0, Angry = 7 };

// Holds one field of each kind the copy has to handle: direct references, references in lists and
// structs, event listeners and plain values.
class Linker : public Behaviour {
    PUFF_TYPE(Linker)
public:
    // Copying works from these entries, so a member left out here does not reach the copy unless
    // onCopied carries it over.
    static void describe(Schema<Linker>& s) {
        s.field("self", &Linker::self)
            .field("inner", &Linker::inner)
            .field("outer", &Linker::outer)
            .field("innerProbe", &Linker::innerProbe)
            .field("outerProbe", &Linker::outerProbe)
            .field("anyComponent", &Linker::anyComponent)
            .field("markable", &Linker::markable)
            .field("list", &Linker::list)
            .field("links", &Linker::links)
            .field("link", &Linker::link)
            .field("onHit", &Linker::onHit)
            .field("speed", &Linker::speed)
            .field("label", &Linker::label)
            .field("offset", &Linker::offset)
            .field("turn", &Linker::turn)
            .field("tint", &Linker::tint)
            .field("curve", &Linker::curve)
            .field("gradient", &Linker::gradient)
            .field("prefab", &Linker::prefab)
            .field("mode", &Linker::mode)
            .field("numbers", &Linker::numbers)
            .field("flag", &Linker::flag);
    }
    Ref<SceneObject> self, inner, outer;
    Ref<Probe> innerProbe, outerProbe;
    Ref<Component> anyComponent;
    Ref<Markable> markable;
    std::vector<Ref<SceneObject>> list;
    std::vector<Link> links;
    Link link;
    Event onHit;
    float speed = 1;
    std::string label;
    Vec3 offset{0};
    Quat turn{1, 0, 0, 0};
    Color tint;
    AnimCurve curve;
    Gradient gradient;
    TemplateRef prefab;
    Mode mode = Mode::Calm;
    std::vector<int> numbers;
    bool flag = false;

    int runtimeState = 0;  // not a field: copied by onCopied
    // The added 1000 tells a value carried by this hook from one copied as a field: a source
    // holding 5 must give 1005. The cast relies on the source being a Linker, as it is when a
    // component is copied from its own kind.
    void onCopied(const Component& source) override {
        runtimeState = static_cast<const Linker&>(source).runtimeState + 1000;
    }
};
PUFF_DEFINE(Linker, Behaviour)

SceneObject& childNamed(SceneObject& o, const std::string& name) {
    // Looks at direct children only and returns the first match, so deeper objects are reached by
    // calling it again on the child found.
    for (auto* c : o.transform().children())
        if (c->object().name == name) return c->object();
    // The failure is recorded without stopping the test; returning the parent gives callers a
    // valid reference, though later checks on it will probably fail as well.
    ADD_FAILURE() << "no child " << name;
    return o;
}

// Builds root > inner > deep beside a separate outside object, points a Linker on the root at both
// sides, copies the root and checks where each reference ends up. Raising the copied event then
// shows that its listeners act on the right objects and not merely that the pointers look right.
TEST(Copying, ReferencesInsideTheTreeGoToTheCopiesAndOutsideOnesStay) {
    trace().clear();
    Engine e;
    Scene& s = e.scene();
    SceneObject& outside = s.createObject("outside");
    Probe& outProbe = addProbe(outside, "out");
    SceneObject& root = s.createObject("root");
    SceneObject& inner = s.createObject("inner", &root.transform());
    SceneObject& deep = s.createObject("deep", &inner.transform());
    Probe& inProbe = addProbe(inner, "in");
    MarkTarget& mark = inner.add<MarkTarget>();
    Linker& l = root.add<Linker>();
    l.self = &root;
    l.inner = &inner;
    l.outer = &outside;
    l.innerProbe = &inProbe;
    l.outerProbe = &outProbe;
    l.anyComponent = Ref<Component>(&mark);
    l.markable = Ref<Markable>(&mark);
    // Mixes inside, outside and null entries, so the copy must decide per element and keep both
    // the order and the null.
    l.list = {&inner, &outside, &deep, nullptr};
    l.links = {{&deep, 1}, {&outside, 2}};
    l.link = {&inner, 3};
    l.onHit.addPersistent(Ref<Object>(&inProbe), "MarkWith", Arg("hit"));
    l.onHit.addPersistent(Ref<Object>(&outProbe), "Mark");
    // Targets an object rather than a component, and its effect can be read from activeSelf on
    // each tree after the event is raised.
    l.onHit.addPersistent(Ref<Object>(&deep), "SetActive", Arg(false));
    int codeCalls = 0;
    // A closure has no target that could be remapped, so the counter must still be zero after the
    // copy's event is raised.
    l.onHit.add([&] { ++codeCalls; });
    l.speed = 2.5f;
    l.label = "copied";
    l.offset = {1, 2, 3};
    l.turn = fromEulerDeg({10, 20, 30});
    l.tint = {0.1f, 0.2f, 0.3f, 0.4f};
    l.curve = AnimCurve::linear(0, 1, 2, 3);
    l.gradient.keys = {{0, Color(1, 0, 0)}, {1, Color(0, 0, 1)}};
    l.prefab = std::make_shared<Template>("templates/Thing");
    l.mode = Mode::Angry;
    l.numbers = {4, 5, 6};
    l.flag = true;
    l.runtimeState = 5;

    SceneObject& copy = s.instantiate(root);
    Linker& c = *copy.get<Linker>();
    SceneObject& cInner = childNamed(copy, "inner");
    SceneObject& cDeep = childNamed(cInner, "deep");
    EXPECT_NE(&cInner, &inner);
    EXPECT_EQ(c.self.get(), &copy);
    EXPECT_EQ(c.inner.get(), &cInner);
    EXPECT_EQ(c.outer.get(), &outside);
    EXPECT_EQ(c.innerProbe.get(), cInner.get<Probe>());
    EXPECT_EQ(c.outerProbe.get(), &outProbe);
    EXPECT_EQ(c.anyComponent.get(), cInner.get<MarkTarget>());
    // The expected pointer is converted to the interface first, because the two base subobjects
    // need not share an address.
    EXPECT_EQ(c.markable.get(), static_cast<Markable*>(cInner.get<MarkTarget>()));
    EXPECT_EQ(c.list, (std::vector<Ref<SceneObject>>{&cInner, &outside, &cDeep, nullptr}));
    ASSERT_EQ(c.links.size(), 2u);
    EXPECT_EQ(c.links[0].target.get(), &cDeep);
    EXPECT_EQ(c.links[0].weight, 1);
    EXPECT_EQ(c.links[1].target.get(), &outside);
    EXPECT_EQ(c.link.target.get(), &cInner);
    EXPECT_EQ(c.link.weight, 3);
    // The original still points at its own tree.
    EXPECT_EQ(l.inner.get(), &inner);
    // Checked through the vector as well, since remapping in place on shared elements would
    // redirect the original's links.
    EXPECT_EQ(l.links[0].target.get(), &deep);

    // Plain values, and state that is not a field through onCopied.
    EXPECT_EQ(c.speed, 2.5f);
    EXPECT_EQ(c.label, "copied");
    EXPECT_EQ(c.offset, Vec3(1, 2, 3));
    EXPECT_EQ(c.turn, l.turn);
    EXPECT_EQ(c.tint, l.tint);
    EXPECT_EQ(c.curve, l.curve);
    EXPECT_EQ(c.gradient, l.gradient);
    EXPECT_EQ(c.prefab, l.prefab);
    EXPECT_EQ(c.mode, Mode::Angry);
    EXPECT_EQ(c.numbers, (std::vector<int>{4, 5, 6}));
    EXPECT_TRUE(c.flag);
    EXPECT_EQ(c.runtimeState, 1005);
    EXPECT_EQ(cInner.get<Probe>()->tag, "in");

    // The authored listeners were remapped; code listeners belong to the original only.
    EXPECT_EQ(c.onHit.codeListenerCount(), 0u);
    // Drops what building and copying recorded, leaving only the calls made by raise.
    trace().clear();
    c.onHit.raise();
    // Listeners run in the order they were added, the saved argument travels with the copied one,
    // and the outside probe is called although the event belongs to the copy.
    EXPECT_EQ(traceWith("call:"), (Strings{"call:in:hit", "call:out"}));
    EXPECT_EQ(cInner.get<Probe>()->calls, 1);
    EXPECT_EQ(inProbe.calls, 0);
    EXPECT_FALSE(cDeep.activeSelf());
    EXPECT_TRUE(deep.activeSelf());
    EXPECT_EQ(codeCalls, 0);
}

// Two copies are made from one template, so a remap that leaked from the first into the second, or
// back into the template, would show up as a wrong hand.
TEST(Copying, EachCopyOfATemplateRefersToItselfAndKeepsFlagsAndPlacement) {
    trace().clear();
    Engine e;
    Template t("templates/Pair");
    SceneObject& root = t.makeObject("root", nullptr);
    root.transform().setLocalPosition({1, 0, 0});
    SceneObject& hand = t.makeObject("hand", &root);
    hand.transform().setLocalPosition({0, 2, 0});
    SceneObject& off = t.makeObject("off", &root);
    off.setActive(false);
    addProbe(off, "off");
    Probe& disabled = addProbe(hand, "hand");
    // Disabled inside an active object, unlike the probe on the inactive child: the first still
    // gets its creation step, the second gets none.
    disabled.setEnabled(false);
    Linker& l = root.add<Linker>();
    l.inner = &hand;
    l.innerProbe = &disabled;

    SceneObject& a = e.scene().instantiate(t);
    SceneObject& b = e.scene().instantiate(t);
    EXPECT_EQ(a.get<Linker>()->inner.get(), &childNamed(a, "hand"));
    EXPECT_EQ(b.get<Linker>()->inner.get(), &childNamed(b, "hand"));
    EXPECT_EQ(b.get<Linker>()->innerProbe.get(), childNamed(b, "hand").get<Probe>());
    EXPECT_EQ(l.inner.get(), &hand);  // the template is left as it was
    // Flags: the disabled probe is created but not enabled; the inactive child is not created.
    Probe* copiedHand = childNamed(a, "hand").get<Probe>();
    EXPECT_TRUE(copiedHand->created());
    EXPECT_FALSE(copiedHand->enabled());
    EXPECT_FALSE(childNamed(a, "off").activeSelf());
    EXPECT_TRUE(traceWith("create:off").empty());
    // Covers both copies: one probe is disabled itself and the other sits on an inactive object,
    // so neither may report being enabled.
    EXPECT_EQ(traceWith("enable:"), Strings{});
    // Placement: the template's pose; under a parent, by its local values.
    EXPECT_EQ(childNamed(a, "hand").transform().position(), Vec3(1, 2, 0));
    SceneObject& holder = e.scene().createObject("holder");
    holder.transform().setPosition({0, 0, 10});
    // The template's local position (1, 0, 0) is kept under the holder at z = 10, so the root
    // lands at (1, 0, 10) and the hand, 2 higher, at (1, 2, 10).
    SceneObject& held = e.scene().instantiate(t, &holder.transform());
    EXPECT_EQ(held.transform().parent(), &holder.transform());
    EXPECT_EQ(held.transform().position(), Vec3(1, 0, 10));
    EXPECT_EQ(childNamed(held, "hand").transform().position(), Vec3(1, 2, 10));
}

// The parent is moved, turned and scaled, so the child's local and world values differ in
// position, rotation and scale.
TEST(Copying, ACopyOfALiveChildWithoutAParentKeepsItsWorldPlacement) {
    Engine e;
    SceneObject& parent = e.scene().createObject("parent");
    parent.transform().setPosition({0, 0, 5});
    parent.transform().setLocalRotation(fromEulerDeg({0, 90, 0}));
    parent.transform().setLocalScale(Vec3(2));
    SceneObject& syringe = e.scene().createObject("syringe", &parent.transform());
    syringe.transform().setLocalPosition({1, 0, 0});
    // With no parent given, world values must become the copy's own local ones. Copying the local
    // values alone would leave it at (1, 0, 0), unturned and at scale 1 instead of 2.
    SceneObject& copy = e.scene().instantiate(syringe);
    EXPECT_EQ(copy.transform().parent(), nullptr);
    const Vec3 want = syringe.transform().position();
    EXPECT_NEAR(glm::distance(copy.transform().position(), want), 0, 1e-5);
    EXPECT_LT(angleDeg(copy.transform().rotation(), syringe.transform().rotation()), 1e-3);
    EXPECT_NEAR(glm::distance(copy.transform().lossyScale(), Vec3(2)), 0, 1e-5);
}

}  // namespace
}  // namespace puff
