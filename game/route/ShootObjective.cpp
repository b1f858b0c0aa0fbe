/*
 * Completes an objective on the next throw after activation. IsOnThisArena subscribes to the
 * ShootController's WasShoted, and Finished unsubscribes before it reports completion.
 */
#include "game/route/ShootObjective.h"

#include "game/shooting/ShootController.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(ShootObjective, IObjective)

void ShootObjective::describe(puff::Schema<ShootObjective>& s) {
    s.field("CharacterIsHere", &ShootObjective::CharacterIsHere)
        .field("ObjectiveIsFinish", &ShootObjective::ObjectiveIsFinish)
        .field("AutoStart", &ShootObjective::AutoStart)
        .op("Finished", &ShootObjective::Finished);
}

void ShootObjective::onStart() {
    if (AutoStart) IsOnThisArena();
}

void ShootObjective::IsOnThisArena() {
    // With AutoStart the player's later arrival calls this again; WAsAdded prevents a second
    // subscription.
    if (WAsAdded || !IsAlive()) return;
    WAsAdded = true;
    CharacterIsHere.raise();
    if (ShootController::Instance) {
        controller_ = ShootController::Instance;
        shotListener_ = controller_->WasShoted.add([self = puff::Ref<ShootObjective>(this)] {
            if (self) self->Finished();
        });
    }
}

void ShootObjective::Finished() {
    // Unsubscribing first keeps further throws from finishing the objective again. When Finished
    // is called by name before activation, there is no controller and this is skipped.
    if (controller_) controller_->WasShoted.remove(shotListener_);
    controller_ = nullptr;
    shotListener_ = 0;
    ObjectiveIsFinish.raise();
    ObjectiveFinish();
}
