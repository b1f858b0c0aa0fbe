// The bot's visits to the shop, through the same taps a finger gives. On the start panel,
// when the shop button shows an affordable unlock (or, with advertisements ready, after
// every third won level), it opens the shop, buys random unlocks on the common page while
// the coins last, on advertisement visits watches the rare page's coin reward and one epic item's
// advertisement (then buys on the rare page if that became affordable), makes sure the
// newest unlock is the selected skin, and closes the shop.
#pragma once
#include <functional>
#include <memory>

#include "platform/core/math.h"

namespace puff {
class Engine;
class HookHandle;
}  // namespace puff

namespace puffapp {

struct ShopBotStats {
    int visits = 0;
    int coinUnlocks = 0;
    int adsWatched = 0;
};

class ShopBot {
public:
    using Tap = std::function<void(puff::Vec2 /*pixel*/)>;
    explicit ShopBot(bool useAds);
    ~ShopBot();

    // One look before a run starts; true while the shop holds the bot (the run waits). A tap
    // asked for goes through `tap` (one per call at most).
    bool step(const Tap& tap);
    const ShopBotStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Taps the start panel's shop button once it can be used (for a screenshot of the shop).
[[nodiscard]] puff::HookHandle openShopWhenReady(puff::Engine& engine);

}  // namespace puffapp
