// Component look-ups on an object, its ancestors and its descendants, active only or with
// inactive ones, by concrete type or by interface.
#include <gtest/gtest.h>

#include "platform/core/value_type.h"
#include "tests/core/core_test_support.h"

namespace puff {
namespace {

using test::addProbe;
using test::Probe;

class Damageable {
public:
    virtual ~Damageable() = default;
};

class Crate : public Behaviour, public Damageable {
    PUFF_TYPE(Crate)
public:
    static void describe(Schema<Crate>&) {}
};
PUFF_DEFINE(Crate, Behaviour)

TEST(Queries, LookUpsFollowTheHierarchyAndTheActiveFlags) {
    Engine e;
    Scene& s = e.scene();
    SceneObject& root = s.createObject("root");
    SceneObject& mid = s.createObject("mid", &root.transform());
    SceneObject& leaf = s.createObject("leaf", &mid.transform());
    SceneObject& hidden = s.createObject("hidden", &root.transform());
    Probe& rootProbe = addProbe(root, "root");
    Crate& crate = leaf.add<Crate>();
    Probe& leafProbe = addProbe(leaf, "leaf");
    Probe& hiddenProbe = addProbe(hidden, "hidden");
    hidden.setActive(false);

    EXPECT_EQ(leaf.get<Damageable>(), static_cast<Damageable*>(&crate));
    EXPECT_EQ(leaf.get<Behaviour>(), static_cast<Behaviour*>(&crate));
    EXPECT_EQ(mid.get<Probe>(), nullptr);
    EXPECT_EQ(leaf.getInParent<Probe>(), &leafProbe);
    EXPECT_EQ(mid.getInParent<Probe>(), &rootProbe);
    EXPECT_EQ(mid.getInParent<Damageable>(), nullptr);
    EXPECT_EQ(root.getInChildren<Damageable>(), static_cast<Damageable*>(&crate));
    EXPECT_EQ(mid.getInChildren<Probe>(), &leafProbe);

    std::vector<Probe*> all;
    root.getAllInChildren(all);
    EXPECT_EQ(all, (std::vector<Probe*>{&rootProbe, &leafProbe}));
    all.clear();
    root.getAllInChildren(all, true);
    EXPECT_EQ(all, (std::vector<Probe*>{&rootProbe, &leafProbe, &hiddenProbe}));
    EXPECT_EQ(s.findAll<Probe>().size(), 2u);
    EXPECT_EQ(s.findAll<Probe>(true).size(), 3u);

    // Below an inactive ancestor an object is inactive too, though its own flag is on.
    root.setActive(false);
    EXPECT_EQ(mid.getInChildren<Probe>(), nullptr);
    EXPECT_EQ(mid.getInChildren<Probe>(true), &leafProbe);
    all.clear();
    mid.getAllInChildren(all);
    EXPECT_TRUE(all.empty());
    all.clear();
    mid.getAllInChildren(all, true);
    EXPECT_EQ(all, std::vector<Probe*>{&leafProbe});
}

// What joined objects already in the scene since a version was read: in the order they
// joined, without the freed ones, and a refusal once the scene has forgotten that far back.
TEST(Queries, TheSceneTellsWhatJoinedItsObjectsSinceAVersion) {
    Engine e;
    Scene& s = e.scene();
    SceneObject& a = s.createObject("a");
    SceneObject& b = s.createObject("b");
    std::vector<Component*> joined;
    const std::uint64_t start = s.componentsVersion();
    ASSERT_TRUE(s.attachedSince(start, joined));
    EXPECT_TRUE(joined.empty());
    Crate& first = a.add<Crate>();
    const std::uint64_t between = s.componentsVersion();
    Probe& second = addProbe(b, "b");
    Crate& third = b.add<Crate>();
    ASSERT_TRUE(s.attachedSince(start, joined));
    EXPECT_EQ(joined, (std::vector<Component*>{&first, &second, &third}));
    joined.clear();
    ASSERT_TRUE(s.attachedSince(between, joined));
    EXPECT_EQ(joined, (std::vector<Component*>{&second, &third}));
    joined.clear();
    s.destroy(second);
    e.runFrames(1);
    ASSERT_TRUE(s.attachedSince(start, joined));
    EXPECT_EQ(joined, (std::vector<Component*>{&first, &third})) << "a freed one is left out";
    joined.clear();
    const std::uint64_t before = s.componentsVersion();
    for (int i = 0; i < 1000; ++i) a.add<Crate>();
    EXPECT_FALSE(s.attachedSince(start, joined)) << "forgotten that far back";
    ASSERT_TRUE(s.attachedSince(s.componentsVersion(), joined));
    EXPECT_TRUE(joined.empty());
    EXPECT_FALSE(s.attachedSince(before, joined));
}

}  // namespace
}  // namespace puff
