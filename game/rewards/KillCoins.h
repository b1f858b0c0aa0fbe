// The coins of a kill, shown where they are earned: a fan of coin pictures pops up from the
// point of the screen where the enemy fell, with a "+N" over them, and flies to the in-game
// coin counter, which gives a small bump as they land. Only a picture: the run's counters
// already hold the coins. One sits on the game canvas, published in Instance.
#pragma once
#include "platform/core/object.h"
#include "platform/core/template.h"

class KillCoins final : public puff::Behaviour {
    PUFF_TYPE(KillCoins)
public:
    static inline puff::Ref<KillCoins> Instance;

    puff::TemplateRef Coin;               // authored: one coin picture
    puff::TemplateRef Label;              // authored: the "+N" text (its Text's text is set)
    puff::Ref<puff::SceneObject> Target;  // authored: where the coins fly to
    int MaxCoins = 5;                     // pictures of one kill at most
    float CoinScale = 0.6f;

    // `screen` is a point in screen pixels, y up (a camera's worldToScreenPoint).
    void Play(puff::Vec3 screen, int coins);
    // Coin pictures a kill of `coins` shows.
    static int PicturesFor(int coins, int maxCoins);

    static void describe(puff::Schema<KillCoins>& s);

protected:
    void onCreate() override { Instance = this; }
};
