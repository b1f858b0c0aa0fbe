/*
 * Maps each piece of progress to an xPrefs key and to the default a missing entry reads as.
 * Counters are added in 64 bits and clamped by saturate before they are stored. Writers whose
 * change must survive a kill end in saveNow, which saves straight away or, while a SaveBatch
 * lives, only marks a save as pending for the outermost batch to carry out.
 */
#include "game/storage/GamePrefs.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/storage/xPrefs.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/prefs/prefs.h"

namespace {
// Sums that would leave the int range stay at its end instead of wrapping round.
int saturate(std::int64_t v) {
    // The sum is still 64-bit here, so 2147483647 + 1 arrives as 2147483648 and comes back as
    // 2147483647.
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Counts the live SaveBatch objects; the flag below records that a save was asked for meanwhile.
int g_batchDepth = 0;
bool g_batchPending = false;

void saveNow() {
    if (g_batchDepth > 0) {
        g_batchPending = true;
        return;
    }
    puff::Prefs::instance().save();
}

// The id must stay plain decimal text: the progress report recognises skin entries by that form.
std::string withId(const std::string& prefix, int id) { return prefix + std::to_string(id); }
}  // namespace

GamePrefs::SaveBatch::SaveBatch() { ++g_batchDepth; }

GamePrefs::SaveBatch::~SaveBatch() {
    // With two batches open, the first to end takes the depth from 2 to 1 and returns. The
    // outermost saves only if something asked for it, so a batch without such writes causes no
    // save.
    if (--g_batchDepth > 0 || !g_batchPending) return;
    g_batchPending = false;
    puff::Prefs::instance().save();
}

int GamePrefs::GetCoins() { return xPrefs::GetInt(COINS_KEY); }

int GamePrefs::IncreaseCoins(int count) {
    const int sum = saturate(static_cast<std::int64_t>(GetCoins()) + count);
    xPrefs::SetInt(COINS_KEY, sum);
    if (count != 0) PUFF_TRACE("coinsCredited", {"amount", count}, {"balance", sum});
    // Raised after the new sum is stored, so a listener that calls GetCoins already sees it; the
    // save comes after the listeners.
    if (OnCoinsRefresgEvent.hasListeners()) OnCoinsRefresgEvent.raise(sum);
    saveNow();
    return sum;
}

int GamePrefs::DecreaseCoins(int count) {
    const int rest = saturate(static_cast<std::int64_t>(GetCoins()) - count);
    // With 50 coins, a count of 80 gives -30: the balance stays, no listener is called and the
    // caller gets -30. A count of 50 gives 0 and succeeds.
    if (rest < 0) {
        puff::log::warn("Decrease fail, new value is " + std::to_string(rest));
    } else {
        xPrefs::SetInt(COINS_KEY, rest);
        if (OnCoinsRefresgEvent.hasListeners()) OnCoinsRefresgEvent.raise(rest);
    }
    saveNow();
    return rest;
}

// Widened to 64 bits because subtracting a large negative `decrease` would overflow an int. An
// exact match counts as enough.
bool GamePrefs::CheckEnoughCoins(int decrease) { return static_cast<std::int64_t>(GetCoins()) - decrease >= 0; }

// Every caller shows or stores the level after this one (index + 1, + 1 again for the
// number shown), so the index read never goes past the last one whose successor fits.
int GamePrefs::GetCurrentLevel() { return std::min(xPrefs::GetInt(CURRENT_LEVEL_KEY, 0), kLastLevelIndex); }

void GamePrefs::SetCurrentLevel(int levelIndex) {
    puff::log::info("setedLevel" + std::to_string(levelIndex));
    xPrefs::SetInt(CURRENT_LEVEL_KEY, levelIndex);
}

void GamePrefs::SetStarted() { xPrefs::SetInt(OpenedLevelKey, GetCurrentLevel()); }

// True while the current level is still the one SetStarted last stored. The default -1 keeps a
// fresh store, whose level reads 0, from counting as a retry.
bool GamePrefs::IsRetray() { return GetCurrentLevel() == xPrefs::GetInt(OpenedLevelKey, -1); }

bool GamePrefs::IsFirstTime() { return xPrefs::GetBool(FirstTimeKey, true); }

void GamePrefs::SetNotFirstTime() { xPrefs::SetBool(FirstTimeKey, false); }

bool GamePrefs::GetSound() { return xPrefs::GetBool(Sound, true); }

// The toggles, a selected skin and unlock progress are saved at once: a player who
// changed or paid for them expects them back after the app is killed.
void GamePrefs::SetSound(bool enabled) {
    xPrefs::SetBool(Sound, enabled);
    saveNow();
}

bool GamePrefs::GetVibrate() { return xPrefs::GetBool(Vibrate, false); }

void GamePrefs::SetVibrate(bool enabled) {
    xPrefs::SetBool(Vibrate, enabled);
    saveNow();
}

int GamePrefs::GetCurentSkin() { return xPrefs::GetInt(CurentCharacterSkin, -1); }

void GamePrefs::SetCurentSkin(int number) {
    xPrefs::SetInt(CurentCharacterSkin, number);
    saveNow();
}

int GamePrefs::GetCurentWatchedSkin(int id) { return xPrefs::GetInt(withId(CurentWatchedAdsSkin, id), 0); }

void GamePrefs::AddCurentWatchedSkin(int id) {
    xPrefs::SetInt(withId(CurentWatchedAdsSkin, id), saturate(static_cast<std::int64_t>(GetCurentWatchedSkin(id)) + 1));
    saveNow();
}

int GamePrefs::GetCurentPowerUp() { return xPrefs::GetInt(CurentEnablePowerUp, -10); }

void GamePrefs::SetPowerUp(int index) { xPrefs::SetInt(CurentEnablePowerUp, index); }

// Stores the same -10 that GetCurentPowerUp falls back to, so a reset and a missing entry look
// alike to callers.
void GamePrefs::ResetPowerUp() { xPrefs::SetInt(CurentEnablePowerUp, -10); }

void GamePrefs::SetBestScore(int score) { xPrefs::SetInt(BEST_SCORE_KEY, score); }

int GamePrefs::GetBestScore() { return xPrefs::GetInt(BEST_SCORE_KEY, 0); }

void GamePrefs::SetCurentPowerUpgrade(int power) { xPrefs::SetInt(CurentPowers, power); }

int GamePrefs::GetCurentPowerUpgrade() { return xPrefs::GetInt(CurentPowers, 0); }

void GamePrefs::IncresePowerUpgrade() {
    SetCurentPowerUpgrade(saturate(static_cast<std::int64_t>(GetCurentPowerUpgrade()) + 1));
}

int GamePrefs::GetOfflineEarnings() { return xPrefs::GetInt(OfflineEarningsUpgrade, 0); }

void GamePrefs::IncreseOfflineEarnings() {
    xPrefs::SetInt(OfflineEarningsUpgrade, saturate(static_cast<std::int64_t>(GetOfflineEarnings()) + 1));
}

bool GamePrefs::IsSkinBayed(int index) { return xPrefs::GetBool(withId(BayedSkin, index), false); }

void GamePrefs::BaySkin(int index) { xPrefs::SetBool(withId(BayedSkin, index), true); }
