/*
 * Names a power-up by testing an object for one of three behaviours. The lookup by index resolves
 * a catalogue entry to its template and hands the template's root to the same test.
 */
#include "game/powerups/PowerUpKind.h"

#include "game/powerups/RocketPowerUp.h"
#include "game/powerups/SoskaPowerUp.h"
#include "game/powerups/TntPowerUp.h"
#include "game/shop/SyringaSkinData.h"
#include "game/shop/SyringeSkinData.h"
#include "game/shop/SyringeSkinSetter.h"
#include "platform/core/template.h"

const char* PowerUpKindOf(const puff::SceneObject& projectile) {
    if (projectile.get<RocketPowerUp>()) return "rocket";
    if (projectile.get<TntPowerUp>()) return "tnt";
    if (projectile.get<SoskaPowerUp>()) return "soska";
    return nullptr;
}

const char* PowerUpKindAt(int index) {
    const SyringeSkinSetter* setter = SyringeSkinSetter::Instance.get();
    const SyringeSkinData* skins = setter ? setter->Skins.get() : nullptr;
    const SyringaSkinData* entry = skins ? skins->PowerUpAt(index) : nullptr;
    // A missing setter, catalogue or entry has already become a null entry, so this one check
    // covers the whole chain.
    if (!entry || !entry->Template || entry->Template->empty()) return nullptr;
    return PowerUpKindOf(entry->Template->root());
}
