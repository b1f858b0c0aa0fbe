/*
 * Draws a random skin, saves it, and then plays a roulette that ends on it. CommitUnlock settles
 * the result before any animation, so PlayAnimation only shows a winner already stored. Both the
 * full roulette and cutShort end in IsFinsih, which selects the skin and raises WasFinish.
 */
#include "game/shop/UnlockRandomAnim.h"

#include <algorithm>

#include "game/shop/ShopItem.h"
#include "game/shop/SyringeSkinSetter.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(UnlockRandomAnim, puff::Behaviour)

void UnlockRandomAnim::describe(puff::Schema<UnlockRandomAnim>& s) {
    s.field("Items", &UnlockRandomAnim::Items)
        .field("StayOnlineOne", &UnlockRandomAnim::StayOnlineOne)
        .field("StayDisableOne", &UnlockRandomAnim::StayDisableOne)
        .field("TimeMultipler", &UnlockRandomAnim::TimeMultipler)
        .field("DownGradeTime", &UnlockRandomAnim::DownGradeTime)
        .field("ITerationMin", &UnlockRandomAnim::ITerationMin)
        .field("ITerationMax", &UnlockRandomAnim::ITerationMax)
        .field("ResultId", &UnlockRandomAnim::ResultId);
}

int UnlockRandomAnim::GetRandomIndex() { return puff::Random.pick(static_cast<int>(Items.size())); }

// Returns -1 for an empty list and changes nothing. The batch stays open until return, so the
// progress and the selection are written within it together.
int UnlockRandomAnim::CommitUnlock(const std::vector<int>& candidateIds, const std::string& how) {
    if (candidateIds.empty()) return -1;
    const int id = candidateIds[puff::Random.pick(static_cast<int>(candidateIds.size()))];
    GamePrefs::SaveBatch batch;
    GamePrefs::AddCurentWatchedSkin(id);
    GamePrefs::SetCurentSkin(id);
    PUFF_TRACE("skinUnlocked", {"skin", id}, {"how", how});
    return id;
}

void UnlockRandomAnim::UnlockOne(Calback calback) {
    std::vector<int> ids;
    for (auto& item : Items)
        if (item) ids.push_back(item->Id);
    if (ids.empty()) {
        ResultId = -1;
        puff::log::warn("UnlockRandomAnim on '" + object().name + "': no locked item to unlock");
        return;
    }
    ShowUnlock(CommitUnlock(ids, How), std::move(calback));
}

void UnlockRandomAnim::ShowUnlock(int winnerId, Calback calback) {
    // Dropping empty references first lets the search below dereference each item, and keeps
    // winnerIndex valid for the shortened list.
    std::erase_if(Items, [](const puff::Ref<ShopItem>& item) { return !item; });
    // Must come before winnerId_ is overwritten, because IsFinsih announces the winner of the
    // earlier draw from it.
    if (running_) IsFinsih();  // a roulette still showing its draw ends here
    ResultId = -1;
    winnerId_ = winnerId;
    int winnerIndex = -1;
    for (int i = 0; i < static_cast<int>(Items.size()); ++i)
        if (Items[i]->Id == winnerId) winnerIndex = i;
    running_ = true;
    if (winnerIndex >= 0) startRoutine(PlayAnimation(winnerIndex, calback));
    if (runningRoutines() > 0) return;
    // Nothing to show it on (or an object that cannot run it): select at once.
    IsFinsih();
    if (calback) calback(ResultId);
}

puff::Routine UnlockRandomAnim::PlayAnimation(int winnerIndex, Calback calback) {
    co_await puff::endOfFrame();
    // The upper limit is exclusive: 5 and 9 give 5 to 8 passes. With two items or fewer the count
    // is always 3.
    int n = ITerationMax > ITerationMin ? puff::Random.rangeInclusive(ITerationMin, ITerationMax - 1) : ITerationMin;
    if (Items.size() <= 2) n = 3;
    float f = TimeMultipler;
    for (int i = 0; i < n; ++i) {
        // Fresh draws each pass; the last pass shows the winner drawn at the start.
        ResultId = i + 1 < n ? GetRandomIndex() : winnerIndex;
        // Checked again on each pass, as an item can disappear while the routine waits.
        if (ShopItem* item = Items[ResultId].get()) item->SetSelected(true);
        co_await puff::seconds(StayOnlineOne * f);
        if (ShopItem* item = Items[ResultId].get()) item->SetSelected(false);
        co_await puff::seconds(StayDisableOne * f);
        // The step grows with i. Starting at 1 with a DownGradeTime of 0.05, the passes use 1, 1,
        // 0.95 and 0.85.
        f -= DownGradeTime * static_cast<float>(i);
    }
    IsFinsih();
    if (calback) calback(ResultId);
}

// While the roulette runs, ResultId is an index into Items; from here on it is the winner's skin
// id, which the listeners and the callback receive.
void UnlockRandomAnim::IsFinsih() {
    running_ = false;
    ResultId = winnerId_;
    SyringeSkinSetter::SelectedSkin(ResultId);
    if (WasFinish.hasListeners()) WasFinish.raise(ResultId);
}

// Stops the routine before finishing, so it cannot resume and finish a second time. Listeners hear
// of the result through WasFinish.
void UnlockRandomAnim::cutShort() {
    if (!running_) return;
    stopAllRoutines();
    IsFinsih();
}
