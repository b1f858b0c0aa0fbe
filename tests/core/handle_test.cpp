// Generational handles: a handle to something destroyed reads empty for good, even when its
// slot is reused, and compares equal to null.
#include <gtest/gtest.h>

#include "tests/core/core_test_support.h"

namespace puff {
namespace {

using test::addProbe;
using test::Probe;

TEST(Handles, ADestroyedTargetReadsEmptyEvenAfterItsSlotIsReused) {
    const std::size_t baseline = liveObjectCount();
    {
        Engine e;
        SceneObject& o = e.scene().createObject("o");
        Probe& p = addProbe(o, "p");
        Ref<SceneObject> objRef = &o;
        Ref<Probe> probeRef = &p;
        Ref<Behaviour> asBase = probeRef;
        Ref<Object> asObject(static_cast<Object*>(&p));
        EXPECT_TRUE(asBase == probeRef);
        EXPECT_TRUE(asObject == probeRef);
        EXPECT_FALSE(objRef == probeRef);
        e.scene().destroy(o);
        e.runFrames(1);
        for (int i = 0; i < 200; ++i) {  // reuse the freed slots many times over
            SceneObject& n = e.scene().createObject("n");
            addProbe(n, "n");
            EXPECT_FALSE(objRef);
            EXPECT_FALSE(probeRef);
            e.scene().destroy(n);
            e.runFrames(1);
        }
        EXPECT_EQ(objRef.get(), nullptr);
        EXPECT_TRUE(probeRef == nullptr);
        EXPECT_TRUE(asBase == Ref<Behaviour>());
        EXPECT_FALSE(asObject.alive());
        EXPECT_NE(objRef.identity(), nullptr);  // still knows what it was made from

        // Survivors and objects never destroyed go with the scene at the end.
        e.scene().createObject("kept").surviveReload();
        addProbe(e.scene().createObject("left"), "left");
    }
    EXPECT_EQ(liveObjectCount(), baseline);
}

}  // namespace
}  // namespace puff
