// A headless engine with input, UI, physics and animation, the shooting types registered, and
// stand-ins for the receivers a syringe meets (damageable hit boxes, boats, enemies).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shooting/Bulet.h"
#include "game/shooting/IDamagiable.h"
#include "platform/anim/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/template.h"
#include "platform/input/input.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_system.h"

namespace shooting_test {

// Marks an enemy body. The syringe only passes the enemy on by reference and never looks
// inside, so the enemy hook hands out the marker's address as the enemy (the real enemy type
// belongs to the enemies and is not linked here).
class EnemyMark final : public puff::Behaviour {
    PUFF_TYPE(EnemyMark)
public:
    static void describe(puff::Schema<EnemyMark>&) {}
    Enemy* asEnemy() { return reinterpret_cast<Enemy*>(this); }
};

// A damageable thing that records its hits; it may stick the syringe like a body part does.
class DamageProbe final : public puff::Behaviour, public IDamagiable {
    PUFF_TYPE(DamageProbe)
public:
    static void describe(puff::Schema<DamageProbe>&) {}
    struct Hit {
        puff::Ref<Bulet> bulet;
        puff::Vec3 force{0}, point{0};
    };
    std::vector<Hit> hits;
    std::vector<float> simple;
    bool stick = false;
    void Damage(Bulet& b, puff::Vec3 force, puff::Vec3 point) override;
    void DamageSimple(float amount) override { simple.push_back(amount); }
};

// Stands in for a boat: found by the boat hook on the touched object, strips the syringe.
class BoatStandIn final : public puff::Behaviour, public IDamagiable {
    PUFF_TYPE(BoatStandIn)
public:
    static void describe(puff::Schema<BoatStandIn>&) {}
    std::vector<DamageProbe::Hit> hits;
    void Damage(Bulet& b, puff::Vec3 force, puff::Vec3 point) override;
    void DamageSimple(float) override {}
};

void registerAllTypes();

class ShootingWorld : public ::testing::Test {
protected:
    ShootingWorld();
    ~ShootingWorld() override;

    puff::Scene& scene() { return engine.scene(); }
    // Frames of exactly one physics tick each.
    void ticks(int n);
    // Runs ticks until `done` holds or `limit` ticks have passed; true when it held.
    template <class F>
    bool tickUntil(F done, int limit = 500) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            ticks(1);
        }
        return done();
    }

    puff::SceneObject& box(const std::string& name, puff::Vec3 pos, puff::Vec3 size, int layer = 0,
                           puff::Transform* parent = nullptr);
    // A template from tests/fixtures/game_shooting (kept for the test's life).
    puff::TemplateRef fixture(const std::string& name);
    // A syringe of the fixture template launched from `from` along `dir`, as the thrower does.
    Bulet& launch(puff::Vec3 from, puff::Vec3 dir, const std::string& templateName = "Syringe");

    int setSlowMotion = 0, unsetSlowMotion = 0, impacts = 0;

    puff::Engine engine;
    puff::Input input{engine, 720, 1280};
    puff::UiSystem ui{engine};
    puff::PhysicsWorld physics;
    puff::AnimationSystem animation{engine};

private:
    std::vector<puff::TemplateRef> templates_;
};

}  // namespace shooting_test
