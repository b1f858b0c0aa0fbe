// The game's whole saved progress: level, coins, skins, the coming run's power-up, sound
// and vibration, and two analytics markers. Every value sits behind the tamper check of
// xPrefs, so a hand-edited value reads as its default. Coin changes, skin unlocks and
// selections and the two toggles are saved to disk at once; other writes are saved when
// the store next saves (scene load, exit). Main thread only.
#pragma once
#include <string>

#include "platform/core/signal.h"

class GamePrefs {
public:
    // Listeners get the new balance after every successful change of it.
    using OnCoinsRefresh = puff::Signal<int /*count*/>;
    static inline OnCoinsRefresh OnCoinsRefresgEvent;

    static inline const std::string COINS_KEY = "coins";
    static inline const std::string SOUND_KEY = "sound";  // not read or written by any operation
    static inline const std::string BEST_SCORE_KEY = "best_score";
    static inline const std::string CURRENT_LEVEL_KEY = "current_level";
    static inline const std::string LevelSaved = "ioptalevel";  // not read or written by any operation
    static inline const std::string Sound = "Sound";
    static inline const std::string Vibrate = "Vibrate";
    static inline const std::string CurentPowers = "PlayerPower";
    static inline const std::string OfflineEarningsUpgrade = "PlayerOfflineEarnings";
    static inline const std::string BayedSkin = "BayedSkin";  // + skin index
    static inline const std::string CurentCharacterSkin = "CurentCharacterSkin";
    static inline const std::string CurentEnablePowerUp = "PowerUpEnabled";
    static inline const std::string CurentWatchedAdsSkin = "CurentWatchedAdsSkin";  // + skin id
    // Stored keys that have no named constant of their own.
    static inline const std::string OpenedLevelKey = "OpenedLevel";
    static inline const std::string FirstTimeKey = "FirstTime";

    static int GetCoins();
    // Adds `count` and saves; returns the new balance (held at the int range's ends).
    static int IncreaseCoins(int count);
    // Takes `count` when the balance suffices and saves; returns balance − count, negative
    // (and nothing taken) when refused.
    static int DecreaseCoins(int count);
    static bool CheckEnoughCoins(int decrease);

    // The highest level index played: a stored index above it (a forged store, --level
    // 2147483647) reads as this one, so "the next level" is always a number.
    static constexpr int kLastLevelIndex = 2147483647 - 1;
    static int GetCurrentLevel();
    static void SetCurrentLevel(int levelIndex);
    static void SetStarted();
    static bool IsRetray();

    static bool IsFirstTime();
    static void SetNotFirstTime();
    static bool GetSound();
    static void SetSound(bool enabled);
    static bool GetVibrate();
    static void SetVibrate(bool enabled);

    static int GetCurentSkin();
    static void SetCurentSkin(int number);
    static int GetCurentWatchedSkin(int id);
    static void AddCurentWatchedSkin(int id);

    static int GetCurentPowerUp();
    static void SetPowerUp(int index);
    static void ResetPowerUp();

    // While one is alive, the saves the operations above would make at once are held back;
    // the outermost one saves once when it ends, so writes that belong together (a
    // purchase's coins and the unlock they paid for) reach the disk in one transaction.
    class SaveBatch {
    public:
        SaveBatch();
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;
    };

    static void SetBestScore(int score);
    static int GetBestScore();
    static void SetCurentPowerUpgrade(int power);
    static int GetCurentPowerUpgrade();
    static void IncresePowerUpgrade();
    static int GetOfflineEarnings();
    static void IncreseOfflineEarnings();
    static bool IsSkinBayed(int index);
    static void BaySkin(int index);
};
