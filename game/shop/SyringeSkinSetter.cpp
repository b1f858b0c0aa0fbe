/*
 * Chooses the projectile entry for the run and hands it to the shooter. SelectedSkin and
 * SelectPowerUp store a choice first, then refresh, because Set reads the choice back from
 * GamePrefs through GetNeededSkin. A valid power-up takes precedence over the selected skin until
 * LevelIsComplited, reached through the run hook, resets it.
 */
#include "game/shop/SyringeSkinSetter.h"

#include "game/run/RunHooks.h"
#include "game/shooting/ShootController.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/render/global_shader.h"
#include "platform/render/texture_library.h"

PUFF_DEFINE(SyringeSkinSetter, puff::Behaviour)

void SyringeSkinSetter::describe(puff::Schema<SyringeSkinSetter>& s) { s.field("Skins", &SyringeSkinSetter::Skins); }

namespace {
// The setter whose LevelIsComplited fills the run controller's slot.
const void* g_hookOwner = nullptr;
}  // namespace

void SyringeSkinSetter::onCreate() {
    Instance = this;
    // Remembers who filled the hook last, so a setter destroyed after its replacement was created
    // leaves the new hook alone.
    g_hookOwner = this;
    RunHooks::LevelIsComplited = [self = puff::Ref<SyringeSkinSetter>(this)] {
        if (self) SyringeSkinSetter::LevelIsComplited();
    };
}

void SyringeSkinSetter::onDestroy() {
    if (g_hookOwner != this) return;
    g_hookOwner = nullptr;
    RunHooks::LevelIsComplited = nullptr;
}

// Has to agree with GetNeededSkin on when a power-up counts: the index is not negative and the
// catalogue has an entry there.
bool SyringeSkinSetter::usesPowerUp() const {
    const int power = GamePrefs::GetCurentPowerUp();
    return power >= 0 && Skins && Skins->PowerUpAt(power);
}

SyringaSkinData* SyringeSkinSetter::GetNeededSkin() const {
    const SyringeSkinData* skins = Skins.get();
    if (!skins) return nullptr;
    const int power = GamePrefs::GetCurentPowerUp();
    if (power >= 0) {
        if (SyringaSkinData* p = skins->PowerUpAt(power)) return p;
        // A stored index the catalogue has no power-up for counts as none.
        puff::log::warn("stored power-up " + std::to_string(power) +
                        " is not in the skin catalogue; using the selected skin");
    }
    return skins->GetCurentSelectedSkin();
}

void SyringeSkinSetter::Set(ShootController& controller) {
    SyringaSkinData* entry = GetNeededSkin();
    if (!entry) {
        puff::log::warn("SyringeSkinSetter on '" + object().name +
                        "': the skin catalogue has no entry to use; the shooter keeps its own syringe");
        // Both this early exit and the normal path prepare a bullet, so the shooter is readied
        // even when it keeps its own syringe.
        controller.PrepareCurentBullet();
        return;
    }
    puff::GlobalShader::setColor(puff::GlobalShader::MainColor, entry->EnemyFillColor.vec());
    // An empty name (or one the texture library cannot find) leaves the fill plain.
    puff::GlobalShader::setTexture(puff::GlobalShader::MainTexture,
                                   puff::TextureLibrary::texture(entry->EnemyFillTexture));
    if (entry->Template) {
        controller.Bullet = entry->Template;
        // Records the skin id that matches the template: -1 for a power-up or the default skin,
        // otherwise the stored id. With 103 stored and rare position 3 empty, the default's
        // template goes with -1. Skins cannot be null here, since an entry was found.
        controller.BulletSkin = usesPowerUp() ? -1 : Skins->ResolvedId(GamePrefs::GetCurentSkin());
        controller.BulletSkinTemplate = entry->Template;
    } else
        puff::log::warn("skin entry '" + entry->object().name +
                        "' names no syringe template; the shooter keeps its own");
    // Comes after the assignments above so that the bullet is prepared with the new template.
    controller.PrepareCurentBullet();
}

void SyringeSkinSetter::RefreshCharacterSkin() {
    // Does nothing unless both shooter and setter exist; the stored choice is then picked up by a
    // later Set.
    if (ShootController::Instance && Instance) Instance->Set(*ShootController::Instance);
}

void SyringeSkinSetter::SelectedSkin(int id) {
    GamePrefs::SetCurentSkin(id);
    PUFF_TRACE("skinSelected", {"skin", id});
    RefreshCharacterSkin();
}

void SyringeSkinSetter::SelectPowerUp(int id) {
    GamePrefs::SetPowerUp(id);
    RefreshCharacterSkin();
}

void SyringeSkinSetter::LevelIsComplited() { GamePrefs::ResetPowerUp(); }
