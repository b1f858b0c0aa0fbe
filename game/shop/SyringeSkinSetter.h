// Decides which catalogue entry the shooter fires this run — the power-up taken for the run,
// else the skin selected in the shop, else the default — arms the shooter with its template
// and publishes its fill colour and texture to the enemies' materials.
#pragma once
#include "game/shop/SyringeSkinData.h"
#include "platform/core/object.h"

class ShootController;

class SyringeSkinSetter final : public puff::Behaviour {
    PUFF_TYPE(SyringeSkinSetter)
public:
    static inline puff::Ref<SyringeSkinSetter> Instance;

    puff::Ref<SyringeSkinData> Skins;

    // The entry for this run; null only when the catalogue has no default skin.
    SyringaSkinData* GetNeededSkin() const;
    void Set(ShootController& controller);

    static void RefreshCharacterSkin();
    static void SelectedSkin(int id);
    static void SelectPowerUp(int id);
    static void LevelIsComplited();

    static void describe(puff::Schema<SyringeSkinSetter>& s);

protected:
    void onCreate() override;
    // This run fires a power-up projectile the catalogue has.
    bool usesPowerUp() const;
    void onDestroy() override;
};
