// Switches the four top-level panels (start, in-game, win, lose) on the run controller's orders.
#pragma once
#include "platform/core/object.h"

class UIManager final : public puff::Behaviour {
    PUFF_TYPE(UIManager)
public:
    static inline puff::Ref<UIManager> Instance;

    puff::Ref<puff::SceneObject> StartUI, MainUI, WinUI, LoseUI;  // StartUI and LoseUI may be absent
    float DelayToWin = 0, DelayToLose = 0;

    void Win() { invoke("SetWin", DelayToWin); }
    void SetWin();
    void Lose() { invoke("SetLose", DelayToLose); }
    void SetLose();
    void PlayGame();

    static void describe(puff::Schema<UIManager>& s);

protected:
    void onCreate() override { Instance = this; }
};
