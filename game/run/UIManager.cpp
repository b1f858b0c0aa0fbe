/*
 * Win and Lose only schedule a switch: after the delay the in-game panel gives way to the result
 * panel, whereas PlayGame switches at once. The names given to invoke are also the ones registered
 * in describe, so a rename has to touch both.
 */
#include "game/run/UIManager.h"

#include "platform/core/value_type.h"

PUFF_DEFINE(UIManager, puff::Behaviour)

void UIManager::describe(puff::Schema<UIManager>& s) {
    s.field("StartUI", &UIManager::StartUI)
        .field("MainUI", &UIManager::MainUI)
        .field("WinUI", &UIManager::WinUI)
        .field("LoseUI", &UIManager::LoseUI)
        .field("DelayToWin", &UIManager::DelayToWin)
        .field("DelayToLose", &UIManager::DelayToLose)
        .op("Win", &UIManager::Win)
        .op("SetWin", &UIManager::SetWin)
        .op("Lose", &UIManager::Lose)
        .op("SetLose", &UIManager::SetLose)
        .op("PlayGame", &UIManager::PlayGame);
}

void UIManager::SetWin() {
    if (MainUI) MainUI->setActive(false);
    if (WinUI) WinUI->setActive(true);
}

void UIManager::SetLose() {
    if (MainUI) MainUI->setActive(false);
    if (LoseUI) LoseUI->setActive(true);
}

void UIManager::PlayGame() {
    if (StartUI) StartUI->setActive(false);
    // The lose panel is hidden as well, so calling this after a loss returns to the in-game panel.
    // WinUI is left as it is.
    if (LoseUI) LoseUI->setActive(false);
    if (MainUI) MainUI->setActive(true);
}
