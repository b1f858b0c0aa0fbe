/*
 * Adds the static type descriptions of the rewards behaviours to the shared type registry, in one
 * call and in a fixed order.
 */
#include "game/rewards/register_types.h"

#include "game/rewards/InGameMoneyHelper.h"
#include "game/rewards/KillCoins.h"
#include "game/rewards/LiderBoardItems.h"
#include "game/rewards/LiderboardManager.h"
#include "game/rewards/LiderboardNiksData.h"
#include "game/rewards/MoneyEarnedAndKills.h"
#include "game/rewards/MoneyGoAnimation.h"
#include "game/rewards/MoneyGoCookyAnimation.h"
#include "game/rewards/MoneyGoCookyChangedScale.h"
#include "game/rewards/MoneyText.h"
#include "game/rewards/MultiplerArrowAnimation.h"
#include "game/rewards/OfflineOnlineButtonClicked.h"
#include "game/rewards/WinMultipler.h"
#include "game/rewards/WinStars.h"
#include "platform/core/schema.h"

// A new rewards type needs two edits here: its header among the includes and its staticType in the
// list. The list holds addresses because staticType yields an object that add then takes by
// reference, so nothing is copied in the loop itself.
void registerRewardsGameTypes() {
    for (const puff::TypeInfo* t :
         {&InGameMoneyHelper::staticType(), &MoneyText::staticType(), &MoneyEarnedAndKills::staticType(),
          &OfflineOnlineButtonClicked::staticType(), &MultiplerArrowAnimation::staticType(),
          &MoneyGoCookyAnimation::staticType(), &MoneyGoCookyChangedScale::staticType(),
          &MoneyGoAnimation::staticType(), &WinMultipler::staticType(), &LiderboardManager::staticType(),
          &LiderBoardItems::staticType(), &LiderboardNiksData::staticType(), &LiderboardAnimationMove::staticType(),
          &KillCoins::staticType(), &WinStars::staticType()})
        puff::TypeRegistry::add(*t);
}
