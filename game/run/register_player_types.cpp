/*
 * Passes the type descriptions of Player, DamageUI and LoseUI to the type registry when called.
 */
#include "game/run/register_player_types.h"

#include "game/run/DamageUI.h"
#include "game/run/LoseUI.h"
#include "game/run/Player.h"
#include "platform/core/schema.h"

void registerPlayerGameTypes() {
    for (const puff::TypeInfo* t : {&Player::staticType(), &DamageUI::staticType(), &LoseUI::staticType()})
        puff::TypeRegistry::add(*t);
}
