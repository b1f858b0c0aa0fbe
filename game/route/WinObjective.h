// The objective of the last arena: arriving there declares the win. It never reports itself
// done, so its arena never finishes and the player stays there.
#pragma once
#include "game/route/IObjective.h"

class WinObjective final : public IObjective {
    PUFF_TYPE(WinObjective)
public:
    // Raised on arrival.
    puff::Event CharacterIsHere;
    // Declare the win on arrival; when cleared an authored event calls FinishGame.
    bool AutoFinishGame = true;

    void IsOnThisArena() override;
    void FinishGame();

    static void describe(puff::Schema<WinObjective>& s);
};
