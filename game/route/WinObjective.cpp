/*
 * Raises the arrival event and then, if AutoFinishGame is set, asks the GameManager for the win.
 */
#include "game/route/WinObjective.h"

#include "game/run/GameManager.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(WinObjective, IObjective)

void WinObjective::describe(puff::Schema<WinObjective>& s) {
    s.field("CharacterIsHere", &WinObjective::CharacterIsHere)
        .field("AutoFinishGame", &WinObjective::AutoFinishGame)
        .op("FinishGame", &WinObjective::FinishGame);
}

void WinObjective::IsOnThisArena() {
    CharacterIsHere.raise();
    if (AutoFinishGame) FinishGame();
}

void WinObjective::FinishGame() {
    // Repeated calls do no harm: GameManager::Win returns once a result has been declared.
    if (GameManager::Instance) GameManager::Instance->Win();
}
