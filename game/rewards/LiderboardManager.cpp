/*
 * Fills the leaderboard rows with generated figures and runs the player's climb through them.
 * onStart draws the goal row and reads the balance, Init builds the rows from these and starts
 * AnimationMove, and that routine moves the player's row, scrolls the content with it and sets
 * settled_ at its end. The rows must be filled before the climb starts, because it takes its start
 * and finish ranks from them. ClickedRestart is independent of the climb and leaves the screen
 * through the advertisement.
 */
#include "game/rewards/LiderboardManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/rewards/LiderBoardItems.h"
#include "game/rewards/LiderboardNiksData.h"
#include "game/rewards/MoneyGoCookyChangedScale.h"
#include "game/rewards/WinMultipler.h"
#include "game/run/LevelManager.h"
#include "game/run/RestartButton.h"
#include "game/run/RunHooks.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text.h"

PUFF_DEFINE(LiderboardManager, puff::Behaviour)

void LiderboardManager::describe(puff::Schema<LiderboardManager>& s) {
    s.field("FackeItemsNumber", &LiderboardManager::FackeItemsNumber)
        .field("Items", &LiderboardManager::Items)
        .field("PlayerBoard", &LiderboardManager::PlayerBoard)
        .field("StartMoney", &LiderboardManager::StartMoney)
        .field("Data", &LiderboardManager::Data)
        .field("ParentInit", &LiderboardManager::ParentInit)
        .field("PlayerSprite", &LiderboardManager::PlayerSprite)
        .field("playerNick", &LiderboardManager::playerNick)
        .field("startplayerindex", &LiderboardManager::startplayerindex)
        .field("GoUpPosition", &LiderboardManager::GoUpPosition)
        .field("Win", &LiderboardManager::Win)
        .field("MoneyCount", &LiderboardManager::MoneyCount)
        .field("Money", &LiderboardManager::Money)
        .op("Init", &LiderboardManager::Init)
        .op("PLayAnimation", &LiderboardManager::PLayAnimation)
        .op("ClickedRestart", &LiderboardManager::ClickedRestart);
}

namespace {
// Rounds to the nearest whole number; in the default rounding mode a half goes to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int R(double x) { return static_cast<int>(std::nearbyint(x)); }
// The clamp on t lets callers pass a progress that has run past 1 and still get the end value.
double lerp(double a, double b, double t) { return a + (b - a) * std::clamp(t, 0.0, 1.0); }
// Brings 64-bit results back into the range from 0 to the largest int.
int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
}
}  // namespace

// Null also stands for an unset entry in Items, so callers test the result and not the index.
LiderBoardItems* LiderboardManager::row(int i) const {
    if (i < 0 || i >= static_cast<int>(Items.size())) return nullptr;
    return Items[static_cast<std::size_t>(i)].get();
}

void LiderboardManager::onStart() {
    // Replaces the authored value with 4, 5 or 6. This and StartMoney must be set before Init,
    // which builds the rows around them.
    GoUpPosition = puff::Random.rangeInclusive(4, 6);
    StartMoney = GamePrefs::GetCoins();
    if (auto* t = MoneyCount.get()) t->setText("+" + std::to_string(Win ? Win->ResultedMoney : 0));
    Init();
}

void LiderboardManager::Init() {
    // Start number for the names: row i uses a + i for both flag and nickname, so one draw changes
    // the whole board.
    const int a = puff::Random.rangeInclusive(0, 99);
    FackeItemsNumber = static_cast<int>(Items.size());
    const std::int64_t N = FackeItemsNumber;
    const std::int64_t b = std::abs(1000 - static_cast<std::int64_t>(GamePrefs::GetCurrentLevel()));
    const std::int64_t c = GamePrefs::GetCoins();
    const std::int64_t d = puff::Random.rangeInclusive(1, 9);
    // In 64 bits: a large balance times d would overflow an int.
    const std::int64_t K = 10 * b + c * d;
    for (int i = 0; i < FackeItemsNumber; ++i) {
        LiderBoardItems* r = row(i);
        if (!r) continue;
        // Rows up to the goal row get more than the player's starting coins, the later ones
        // usually less. With StartMoney 500, 30 rows and goal row 4, row 0 shows 560, row 4 shows
        // 552 and row 5 shows 494. The floor of 5 keeps the later rows positive for a player with
        // few coins.
        const std::int64_t money = i <= GoUpPosition ? std::int64_t{StartMoney} + 2 * (N - i)
                                                     : std::max<std::int64_t>(5, GoUpPosition + StartMoney - 2 * i);
        r->Money = clampToInt(money);
        r->Flag = Data ? Data->Getflag(a + i) : std::string{};
        r->Nikname = Data ? Data->GetNick(a + i) : std::string{};
        r->Ranking = clampToInt(K + N - i);
        r->UpdateData();
    }
    if (LiderBoardItems* p = PlayerBoard.get()) {
        p->Money = StartMoney;
        p->Flag = PlayerSprite;
        p->Nikname = playerNick;
        // An unset start rank (authored 0) starts from the rank of the row whose place it takes.
        if (p->Ranking <= 0)
            if (LiderBoardItems* r = row(startplayerindex)) p->Ranking = r->Ranking;
        p->UpdateData();
    }
    // Scrolls to the start row before the climb begins, so the view does not jump on its first
    // step.
    if (LiderBoardItems* r = row(startplayerindex)) LookToFackePointAtMid(0, r->transform().localPosition().y);
    settled_ = false;
    startRoutine(AnimationMove());
}

void LiderboardManager::LookToFackePointAtMid(float position, float pointy) {
    puff::SceneObject* content = ParentInit.get();
    if (!content) return;
    const puff::Vec3 at = content->transform().localPosition();
    // Sets only the height and keeps x. With position 0, as both callers here pass it, a row at
    // local y -500 puts the content at 436.
    content->transform().setLocalPosition({at.x, position * -856.0f - 64.0f + std::abs(pointy), 0.0f});
}

void LiderboardManager::PLayAnimation() { startRoutine(AnimationMove()); }

// Moves the player's row from the start row to the goal row in about one second, then bounces it.
// Each early exit sets settled_, so whoever waits for Settled() is not left waiting when rows are
// missing.
puff::Routine LiderboardManager::AnimationMove() {
    LiderBoardItems* player = PlayerBoard.get();
    LiderBoardItems* from = row(startplayerindex);
    LiderBoardItems* to = row(GoUpPosition);
    // Without the rows the climb has nowhere to go.
    if (!player || !from || !to || !ParentInit) {
        settled_ = true;
        co_return;
    }
    if (MoneyGoCookyChangedScale* m = Money.get()) m->TestAnimation();
    double progress = 0;
    const double speed = 1;
    const puff::Vec3 start = from->transform().localPosition();
    const int startRank = player->Ranking;
    const int finishRank = to->Ranking;
    PUFF_TRACE("leaderboardShown", {"from", startRank}, {"to", finishRank});
    bool first = true;
    while (progress < 1) {
        // The first pass does not wait, so the row is placed on its starting stretch without an
        // extra frame in between.
        if (!first) co_await puff::endOfFrame();
        first = false;
        // Looked up again on each pass, since the rows may have been destroyed during the wait.
        LiderBoardItems* target = row(GoUpPosition);
        if (!target || !ParentInit || !PlayerBoard) {
            settled_ = true;  // the rows went away: nothing left to climb
            co_return;
        }
        progress += speed * puff::Time::delta();
        const double t = std::clamp(progress, 0.0, 1.0);
        const puff::Vec3 goal = target->transform().localPosition();
        const puff::Vec3 p(static_cast<float>(lerp(start.x, goal.x, t)), static_cast<float>(lerp(start.y, goal.y, t)),
                           static_cast<float>(lerp(start.z, goal.z, t)));
        LookToFackePointAtMid(0, p.y);
        // The content was scrolled just above, and transformPoint uses its new place. In the other
        // order the player's row would lag behind the list by one step.
        player->transform().setPosition(ParentInit->transform().transformPoint(p));
        player->SetRank(R(lerp(startRank, finishRank, progress)));
        // The balance is read on each pass, so coins stored during the climb are included in the
        // count.
        player->SetCoin(R(lerp(StartMoney, GamePrefs::GetCoins(), progress)));
    }
    co_await puff::seconds(0.5f);
    co_await puff::endOfFrame();
    if (puff::Tweens::instance()) {
        puff::Transform& tr = player->transform();
        puff::sequence()
            .append(puff::scaleTo(tr, 0.8f, 0.2f))
            .append(puff::scaleTo(tr, 1.0f, 0.2f))
            .append(puff::scaleTo(tr, 0.85f, 0.2f))
            .append(puff::scaleTo(tr, 1.0f, 0.23f))
            .append(puff::scaleTo(tr, 0.93f, 0.2f))
            .append(puff::scaleTo(tr, 1.0f, 0.25f))
            .setTarget(&player->object());
    }
    player->PlayParticles();
    // The sum of the six bounce steps, 1.28 s. It is waited for even without tweens, so the two
    // lists of times must be changed together.
    co_await puff::seconds(0.2f + 0.2f + 0.2f + 0.23f + 0.2f + 0.25f);
    settled_ = true;
}

void LiderboardManager::ClickedRestart() {
    // One request per screen: a second press while the advertisement shows does nothing.
    if (restartRequested_) return;
    // Set before the advertisement is requested and not cleared in this class, so the callback
    // below is asked for once per object.
    restartRequested_ = true;
    if (LevelManager::Instance) LevelManager::Instance->EnableSplashEarlier();
    // The reload waits for the advertisement's callback. The completion hook runs first, while the
    // finished level's scene is still in place, and is skipped when none is set.
    puff::Ads::instance().showInterstitial("FinishWin", [] {
        if (RunHooks::LevelIsComplited) RunHooks::LevelIsComplited();
        ReloadGameScene();
    });
}
