// The run controller: waits for the level, then for the first valid press, starts the ride,
// and declares the win or the loss exactly once (a revive puts the run back into play).
#pragma once
#include <functional>

#include "game/run/StartPress.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

class GameManager final : public puff::Behaviour {
    PUFF_TYPE(GameManager)
public:
    static inline puff::Ref<GameManager> Instance;
    // Reads the pointer for the start-press rule (tests script it); empty: the platform's.
    static inline std::function<StartPressInput()> ReadPointer;

    puff::Event OnLose;
    puff::Event OnGameStarted;
    bool IsPlaying = true;
    bool TestMode = false;

    void InvokeLoadedTest();
    void StartGameWaithing();
    bool isStart();
    void PlayGame();
    void Win();
    void Lose();
    void Revived();
    bool WasSeted() const { return wasSeted; }

    static void describe(puff::Schema<GameManager>& s);

protected:
    void onCreate() override;
    void onStart() override;

private:
    puff::Routine waitForTap();
    bool wasSeted = false;
};
