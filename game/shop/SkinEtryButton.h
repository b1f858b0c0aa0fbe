// The start panel's shop button: opens the shop screen, and its animator's "active" flag is
// on while the balance covers the cheapest next coin unlock of the common or rare page.
#pragma once
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/core/template.h"

namespace puff {
class Animator;
}
class PriceData;

class SkinEtryButton final : public puff::Behaviour {
    PUFF_TYPE(SkinEtryButton)
public:
    puff::TemplateRef SkinTemplate;    // authored: the shop screen
    puff::Ref<puff::Animator> anim;    // authored
    puff::Ref<PriceData> CammonPrice;  // authored
    puff::Ref<PriceData> Rare;         // authored

    void UpdateAnimation(int hz);
    void Clicked();
    bool EnoughMoney() const;
    int GetMinPrice() const;
    static int GetBaiedCammon();
    static int GetBaiedRare();

    static void describe(puff::Schema<SkinEtryButton>& s);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    puff::ListenerId coins_ = 0;
};
