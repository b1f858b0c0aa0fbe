// The random unlock of a shop page: a short roulette of highlights over the page's locked
// items, slowing a little with every pass; the last one highlighted is unlocked and selected.
// The winner is drawn and stored when the roulette starts (in the same save as the coins
// that pay for it), so a roulette cut short by a closed shop, or a killed game, never loses
// what was paid; the roulette then only shows the draw.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/signal.h"

class ShopItem;

class UnlockRandomAnim final : public puff::Behaviour {
    PUFF_TYPE(UnlockRandomAnim)
public:
    using OnFinish = puff::Signal<int /*id*/>;
    using Calback = std::function<void(int /*id*/)>;

    std::vector<puff::Ref<ShopItem>> Items;
    float StayOnlineOne = 0.1f;
    float StayDisableOne = 0.1f;
    float TimeMultipler = 1;
    float DownGradeTime = 0.003f;
    int ITerationMin = 3;
    int ITerationMax = 5;
    OnFinish WasFinish;
    int ResultId = -1;
    // How this unlock was paid, for the play trace: "coins" or "roulette" (an advertisement).
    std::string How = "coins";

    // Draws a winner among Items, stores its unlock and selection, then plays the roulette.
    // Nothing happens without a candidate.
    void UnlockOne(Calback calback = {});
    // Plays the roulette over Items for a winner already stored (one of their ids).
    void ShowUnlock(int winnerId, Calback calback = {});
    int GetRandomIndex();
    // Selects the stored winner and tells the listeners; at the roulette's end, or at once
    // when it is cut short.
    void IsFinsih();
    bool IsRunning() const { return running_; }

    // Unlocks and selects one of `candidateIds`, drawn uniformly, and saves; the id, or -1
    // for no candidate.
    static int CommitUnlock(const std::vector<int>& candidateIds, const std::string& how);

    static void describe(puff::Schema<UnlockRandomAnim>& s);

protected:
    void onDisable() override { cutShort(); }
    void onDestroy() override { cutShort(); }

private:
    puff::Routine PlayAnimation(int winnerIndex, Calback calback);
    void cutShort();

    bool running_ = false;
    int winnerId_ = -1;
};
