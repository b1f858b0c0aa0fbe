/*
 * Drives the damage overlay from the player's signals. Once the level reports loaded, Prepare
 * schedules Init, which subscribes to hits, deaths and revives. A hit starts a flash routine and a
 * death a fade routine, each carrying the counter value it was started with. After every wait a
 * routine compares that value with the current one and stops if it is outdated, so two routines
 * never fight over one image.
 */
#include "game/player/DamageUI.h"

#include "game/player/Player.h"
#include "game/run/LevelManager.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/value_type.h"
#include "platform/ui/image.h"

PUFF_DEFINE(DamageUI, puff::Behaviour)

void DamageUI::describe(puff::Schema<DamageUI>& s) {
    s.field("anim", &DamageUI::anim)
        .field("DeadAnimSpeed", &DamageUI::DeadAnimSpeed)
        .field("DeadAnimCurve", &DamageUI::DeadAnimCurve)
        .field("DeadImg", &DamageUI::DeadImg)
        .field("imgAnim", &DamageUI::imgAnim)
        .field("FlashCurve", &DamageUI::FlashCurve)
        .op("Prepare", &DamageUI::Prepare)
        .op("Init", &DamageUI::Init)
        .op("WasDamaged", &DamageUI::WasDamaged)
        .op("Dead", &DamageUI::Dead)
        .op("Revived", &DamageUI::Revived);
}

void DamageUI::onStart() {
    if (LevelManager::Instance)
        LevelManager::Instance->OnLoaded.add([self = puff::Ref<DamageUI>(this)] {
            if (self) self->Prepare();
        });
}

// Init is called by name after a short delay instead of directly from the loaded signal.
void DamageUI::Prepare() { invoke("Init", 0.2f); }

void DamageUI::Init() {
    Player* player = Player::Instance.get();
    if (!player) {
        puff::log::warn("DamageUI: there is no player to listen to");
        return;
    }
    unsubscribe();  // a second level-loaded signal must not double the listeners
    player_ = player;
    puff::Ref<DamageUI> self(this);
    hited_ = player->WasHited.add([self] {
        if (self) self->WasDamaged();
    });
    killed_ = player->WasKilled.add([self] {
        if (self) self->Dead();
    });
    revived_ = player->OnRevied.add([self] {
        if (self) self->Revived();
    });
}

void DamageUI::unsubscribe() {
    // The player may be gone already; then only the ids are cleared. Zeroed ids make a repeated
    // call harmless.
    if (Player* player = player_.get()) {
        if (hited_) player->WasHited.remove(hited_);
        if (killed_) player->WasKilled.remove(killed_);
        if (revived_) player->OnRevied.remove(revived_);
    }
    hited_ = killed_ = revived_ = 0;
    player_ = nullptr;
}

void DamageUI::onDestroy() { unsubscribe(); }

void DamageUI::WasDamaged() {
    if (anim) anim->setTrigger("hit");
    // The empty check must stay in front of the routine, which reads the last key at once.
    if (!FlashCurve.empty()) startRoutine(FadeFlash(++flash_));
}

puff::Routine DamageUI::FadeFlash(int flash) {
    const float end = FlashCurve.keys.back().time;
    float t = 0;
    if (imgAnim) imgAnim->setAlpha(FlashCurve.evaluate(0));
    while (t < end) {
        co_await puff::nextFrame();
        if (flash != flash_) co_return;
        // Time is added after the wait, so the last write falls at or just past the end of the
        // curve.
        t += puff::Time::delta();
        if (imgAnim) imgAnim->setAlpha(FlashCurve.evaluate(t));
    }
}

void DamageUI::Dead() {
    if (anim) anim->setEnabled(false);
    if (imgAnim) imgAnim->setEnabled(false);
    if (DeadImg) DeadImg->setEnabled(true);
    startRoutine(PlayAnim(++fade_));
}

// DeadAnimSpeed must be above zero for the loop to finish; at 2 the fade takes about half a
// second. The last write can use a progress slightly over 1.
puff::Routine DamageUI::PlayAnim(int fade) {
    co_await puff::nextFrame();
    float progress = 0;
    while (progress < 1) {
        progress += puff::Time::delta() * DeadAnimSpeed;
        co_await puff::endOfFrame();
        if (fade != fade_) co_return;  // revived meanwhile
        if (DeadImg) DeadImg->setAlpha(DeadAnimCurve.evaluate(progress));
    }
}

void DamageUI::Revived() {
    // Outdates a running fade first, so it cannot make the picture visible again after the alpha
    // is reset below.
    ++fade_;
    if (anim) anim->setEnabled(true);
    if (imgAnim) imgAnim->setEnabled(true);
    if (DeadImg) {
        DeadImg->setEnabled(false);
        DeadImg->setAlpha(0);
    }
}
