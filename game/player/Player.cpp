/*
 * Keeps the player's health and announces hits, deaths and revives through signals. Damaged lowers
 * the health and passes on to Dead at zero, which tells the game manager that the run is lost.
 * Revive reverses this and also finishes the current arena. The route asks a hook installed here
 * whether the player is alive.
 */
#include "game/player/Player.h"

#include <vector>

#include "game/route/MovingController.h"
#include "game/run/GameManager.h"
#include "game/run/RestartButton.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(Player, puff::Behaviour)

void Player::describe(puff::Schema<Player>& s) {
    s.field("IsAlive", &Player::IsAlive)
        .field("CurentHealth", &Player::CurentHealth)
        .op("Damaged", &Player::Damaged)
        .op("Dead", &Player::Dead)
        .op("Revive", &Player::Revive)
        .op("RestartScene", &Player::RestartScene);
}

void Player::onCreate() {
    Instance = this;
    // The ride does not move on from an arena while the player lies dead.
    MovingController::PlayerIsAlive = [self = puff::Ref<Player>(this)] { return !self || self->IsAlive; };
}

void Player::onDestroy() {
    // Only the current instance removes the hook, so a late destroy of an older player does not
    // wipe the one a newer player installed.
    if (Instance.get() == this) MovingController::PlayerIsAlive = nullptr;
}

void Player::Damaged(float amount) {
    if (!IsAlive) return;
    CurentHealth -= amount;
    PUFF_TRACE("playerHit", {"health", CurentHealth});
    WasHited.raise();
    // From 50 health a blow of 60 leaves -10: listeners hear the hit first, then the death.
    if (CurentHealth <= 0) Dead();
}

void Player::Dead() {
    if (!IsAlive) return;
    // Cleared before the signal, so a listener that calls Damaged or Dead again returns at once.
    IsAlive = false;
    WasKilled.raise();
    if (GameManager::Instance) GameManager::Instance->Lose();
}

void Player::Revive() {
    CurentHealth = 100;
    IsAlive = true;
    if (GameManager::Instance) GameManager::Instance->Revived();
    if (MovingController* route = MovingController::Instance.get())
        if (MovingArena* arena = route->ActualArena.get()) {
            // Its enemies stop hurting, and the arena lets the player ride on.
            std::vector<puff::Ref<IObjective>> objectives = arena->Objectives;
            for (auto& o : objectives)
                if (o) o->Alive = false;
            arena->ArenaIsFinish();
        }
    // Raised last, so listeners find the health restored and the arena finished.
    OnRevied.raise();
}

void Player::RestartScene() { ReloadGameScene(); }
