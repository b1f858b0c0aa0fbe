/*
 * Opens the power-up offer when the stored level calls for one. SetIfNeeded filters by level, then
 * by a power-up already held, and InstanciateObj spawns the screen and marks it free where needed.
 */
#include "game/powerups/PowerUpUIStarted.h"

#include <algorithm>

#include "game/powerups/PowerUpKind.h"
#include "game/powerups/PowerUpUIBase.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(PowerUpUIStarted, puff::Behaviour)

void PowerUpUIStarted::describe(puff::Schema<PowerUpUIStarted>& s) {
    s.field("NeededToSetAtLevel", &PowerUpUIStarted::NeededToSetAtLevel)
        .field("FreeLevel", &PowerUpUIStarted::FreeLevel)
        .field("Screen", &PowerUpUIStarted::Screen)
        .op("SetIfNeeded", &PowerUpUIStarted::SetIfNeeded)
        .op("InstanciateObj", &PowerUpUIStarted::InstanciateObj);
}

void PowerUpUIStarted::SetIfNeeded() {
    const int level = GamePrefs::GetCurrentLevel();
    const bool listed =
        std::find(NeededToSetAtLevel.begin(), NeededToSetAtLevel.end(), level) != NeededToSetAtLevel.end();
    // FreeLevel need not be listed, and it wins if it is: with FreeLevel 2 and a list of 2 and 5,
    // level 2 opens the free screen and level 5 the paid one.
    if (!listed && level != FreeLevel) return;
    const int held = GamePrefs::GetCurentPowerUp();
    // A held index that the catalogue cannot resolve to a known kind does not suppress the offer.
    if (held >= 0 && PowerUpKindAt(held)) {
        puff::log::info("power-up " + std::to_string(held) + " is still held from an unfinished run; no offer");
        return;
    }
    InstanciateObj(level == FreeLevel);
}

void PowerUpUIStarted::InstanciateObj(bool IsFree) {
    if (!Screen || Screen->empty() || !scene()) {
        puff::log::warn("PowerUpUIStarted on '" + object().name + "': no offer screen template");
        return;
    }
    puff::SceneObject& screen = scene()->instantiate(*Screen);
    PowerUpUIBase* base = screen.get<PowerUpUIBase>();
    if (!base) {
        puff::log::warn("the offer screen '" + Screen->path() + "' has no PowerUpUIBase on its root");
        return;
    }
    if (IsFree) {
        // PlayChose reads this flag to take SelectedFree instead of a random draw.
        base->ItIsFree = true;
        base->SetFree();
    }
}
