/*
 * Adds the type descriptions of the player, damage overlay and lose panel to the type registry.
 */
#include "game/player/register_types.h"

#include "game/player/DamageUI.h"
#include "game/player/LoseUI.h"
#include "game/player/Player.h"
#include "platform/core/schema.h"

void registerPlayerGameTypes() {
    for (const puff::TypeInfo* t : {&Player::staticType(), &DamageUI::staticType(), &LoseUI::staticType()})
        puff::TypeRegistry::add(*t);
}
