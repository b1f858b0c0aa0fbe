// Props built in code on the enemies' headless fixture (physics world without gravity).
#pragma once
#include <string>

#include "game/props/DestructableUmflabile.h"
#include "game/props/TNT.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/game_enemies/enemy_fixture.h"

namespace proptest {

using namespace puff;
using enemytest::EnemyTest;

// A prop on a hit box (a box collider on "NoCollision") with a mesh and an effect object.
template <class T>
struct Prop {
    T* prop = nullptr;
    SceneObject* root = nullptr;
    SkinnedMeshRenderer* mesh = nullptr;
    SceneObject* effect = nullptr;
};

template <class T>
Prop<T> makeProp(Scene& s, const Vec3& at, float maxHealth = 100, const std::string& name = "Prop") {
    Prop<T> p;
    SceneObject& o = s.createObject(name);
    o.setActive(false);
    o.transform().setPosition(at);
    o.layer = Layers::number("NoCollision");
    o.add<BoxCollider>().setSize(Vec3(0.5f));
    p.prop = &o.add<T>();
    p.prop->MaxHealth = maxHealth;
    p.mesh = &s.createObject("Mesh", &o.transform()).add<SkinnedMeshRenderer>();
    p.prop->mesh = p.mesh;
    p.effect = &s.createObject("Effect", &o.transform());
    p.effect->setActive(false);
    p.prop->Particles = p.effect;
    o.setActive(true);
    p.root = &o;
    return p;
}

}  // namespace proptest
