// One coin picture's flight, shared by the coin bursts: from the paying element to a quick
// first stop near it, then on to the target in 0.2-0.25 s; `arrive` runs when it lands (or on
// the same schedule when there is no picture to fly).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace coinflight {

// finalScale < 0: the picture keeps its scale; otherwise it grows to it over 0.2 s.
void FlyOne(puff::Behaviour& owner, const puff::TemplateRef& picture, const puff::Ref<puff::SceneObject>& target,
            float finalScale, std::function<void()> arrive);

// One payout's ledger: `value` coins promised, `credited` of them stored so far. Each share
// is credited as its coin lands; whatever is left when the payout is cut short (the paying
// object disabled or destroyed, the scene reloaded) is credited at once, never twice.
struct Payout {
    int value = 0;
    int credited = 0;
    bool closed = false;
    void credit(int n);  // at most what is still open
};
using Payouts = std::vector<std::shared_ptr<Payout>>;

// Coins still to be credited by the open payouts.
int Outstanding(const Payouts& open);
// Credits what every open payout still owes and forgets them.
void SettleAll(Payouts& open);

}  // namespace coinflight
