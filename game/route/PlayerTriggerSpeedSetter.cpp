/*
 * Reacts to a collider entering the trigger by passing NewSpeed to the path follower of the
 * MovingController found on the collider's object.
 */
#include "game/route/PlayerTriggerSpeedSetter.h"

#include "game/route/MovingController.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/physics/collider.h"
#include "platform/route/path_follower.h"

PUFF_DEFINE(PlayerTriggerSpeedSetter, puff::Behaviour)

void PlayerTriggerSpeedSetter::describe(puff::Schema<PlayerTriggerSpeedSetter>& s) {
    s.field("NewSpeed", &PlayerTriggerSpeedSetter::NewSpeed);
}

void PlayerTriggerSpeedSetter::onTriggerEnter(puff::Collider& other) {
    // Objects without a MovingController fall through below and leave the trigger unspent.
    if (Used) return;
    if (auto* controller = other.object().get<MovingController>()) Set(*controller);
}

void PlayerTriggerSpeedSetter::Set(MovingController& controller) {
    if (controller.spline) controller.spline->setSpeed(NewSpeed);
    // The trigger counts as spent even if the controller has no spline.
    Used = true;
    PUFF_TRACE("speedChanged", {"speed", NewSpeed});
}
