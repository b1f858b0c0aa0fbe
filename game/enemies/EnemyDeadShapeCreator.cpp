/*
 * Makes the copy in one pass: Dead instantiates the template, moves it to the reference, then
 * bakes the skinned mesh and hands the result to the copy's renderer. The flag alive_ lets only
 * the first call through.
 */
#include "game/enemies/EnemyDeadShapeCreator.h"

#include <memory>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

PUFF_DEFINE(EnemyDeadShapeCreator, puff::Behaviour)

void EnemyDeadShapeCreator::describe(puff::Schema<EnemyDeadShapeCreator>& s) {
    s.field("Renderer", &EnemyDeadShapeCreator::Renderer)
        .field("RefPointAndScale", &EnemyDeadShapeCreator::RefPointAndScale)
        .field("RefObject", &EnemyDeadShapeCreator::RefObject)
        .op("Dead", &EnemyDeadShapeCreator::Dead)
        .op("TestCreate", &EnemyDeadShapeCreator::TestCreate);
}

void EnemyDeadShapeCreator::onEnable() {
    if (!Renderer) Renderer = get<puff::SkinnedMeshRenderer>();
}

void EnemyDeadShapeCreator::Dead() {
    if (!alive_) return;
    // Cleared before the checks below, so a call that finds no template or scene uses up the
    // single chance too, and the warning is not repeated.
    alive_ = false;
    if (!RefObject || RefObject->empty() || !scene()) {
        puff::log::warn("EnemyDeadShapeCreator on \"" + object().name + "\" has no RefObject to leave behind");
        return;
    }
    puff::SceneObject& copy = scene()->instantiate(*RefObject);
    created_ = &copy;
    const puff::Transform& ref = RefPointAndScale ? RefPointAndScale->transform() : transform();
    copy.transform().setPositionAndRotation(ref.position(), ref.rotation());
    // The reference's world scale becomes the copy's local scale: a reference scaled 0.5 under a
    // parent scaled 2 gives 1.
    copy.transform().setLocalScale(ref.lossyScale());
    auto* filter = copy.get<puff::MeshRenderer>();
    auto* source = Renderer.get();
    // Without either renderer the copy stays where it was placed, with the mesh its template gave
    // it.
    if (!filter || !source) return;
    auto baked = std::make_shared<puff::Mesh>();
    source->bakeMesh(*baked);
    filter->setMesh(baked);
}
