#include "game/run/register_types.h"

#include "game/run/BossLevelData.h"
#include "game/run/GameManager.h"
#include "game/run/LevelManager.h"
#include "game/run/LevelText.h"
#include "game/run/RestartButton.h"
#include "game/run/RunHooks.h"
#include "game/run/UIManager.h"
#include "game/services/RateUsSettings.h"
#include "game/services/ServicesHooks.h"
#include "platform/core/schema.h"

void registerRunGameTypes() {
    for (const puff::TypeInfo* t :
         {&GameManager::staticType(), &UIManager::staticType(), &LevelManager::staticType(), &LevelText::staticType(),
          &NewLevelText::staticType(), &BossLevelData::staticType(), &BossUISetting::staticType(),
          &RestartButton::staticType(), &RestartInvokeSc::staticType()})
        puff::TypeRegistry::add(*t);
    // The analytics bridge shows the banner once a level is in place.
    ServicesHooks::AddLevelLoadedListener = [](std::function<void()> listener) {
        if (LevelManager::Instance) LevelManager::Instance->OnLoaded.add(std::move(listener));
    };
    // The win waits for the rate-us prompt on the levels it lists.
    RunHooks::RateUsCheck = [](std::function<void()> then) {
        RateUsSettings* r = RateUsSettings::Instance.get();
        return r && r->CeckToShow(std::move(then));
    };
}
