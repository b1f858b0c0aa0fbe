/*
 * Raises an authored event the first time a collider whose own object has a MovingController
 * enters.
 */
#include "game/props/CharacterTrigerEnterEvent.h"

#include "game/route/MovingController.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

PUFF_DEFINE(CharacterTrigerEnterEvent, puff::Behaviour)

void CharacterTrigerEnterEvent::describe(puff::Schema<CharacterTrigerEnterEvent>& s) {
    s.field("OnEntered", &CharacterTrigerEnterEvent::OnEntered);
}

void CharacterTrigerEnterEvent::onTriggerEnter(puff::Collider& other) {
    if (Used || !other.object().get<MovingController>()) return;
    // Set before the event is raised, so a handler that causes another entry cannot fire it twice.
    Used = true;
    OnEntered.raise();
    if (auto* body = object().get<puff::RigidBody>())
        if (scene()) scene()->destroy(*body);
}
