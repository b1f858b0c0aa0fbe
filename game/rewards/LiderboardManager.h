// The results leaderboard after a win: made-up rows generated from the stored level, the
// player's coins and a few random draws; the player's row climbs a few places in about a
// second while its rank and coins count, bounces and sparkles; continue leads through an
// interstitial to the next level. Nothing of it is stored or sent.
#pragma once
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace puff {
class Text;
}
class LiderBoardItems;
class LiderboardNiksData;
class WinMultipler;
class MoneyGoCookyChangedScale;

class LiderboardManager final : public puff::Behaviour {
    PUFF_TYPE(LiderboardManager)
public:
    int FackeItemsNumber = 30;
    std::vector<puff::Ref<LiderBoardItems>> Items;
    puff::Ref<LiderBoardItems> PlayerBoard;
    int StartMoney = 0;
    puff::Ref<LiderboardNiksData> Data;
    puff::Ref<puff::SceneObject> ParentInit;
    std::string PlayerSprite;
    std::string playerNick = "You";
    int startplayerindex = 10;
    int GoUpPosition = 4;
    puff::Ref<WinMultipler> Win;
    puff::Ref<puff::Text> MoneyCount;
    puff::Ref<MoneyGoCookyChangedScale> Money;

    void Init();
    void LookToFackePointAtMid(float position, float pointy);
    void PLayAnimation();
    void ClickedRestart();
    // The climb, the pause and the bounce are over.
    bool Settled() const { return settled_; }

    static void describe(puff::Schema<LiderboardManager>& s);

protected:
    void onStart() override;

private:
    puff::Routine AnimationMove();
    // The row at index i, or null when the authored rows do not reach it.
    LiderBoardItems* row(int i) const;
    bool settled_ = false;
    bool restartRequested_ = false;
};
