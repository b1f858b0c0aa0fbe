#include "app/registry.h"

#include "game/run/BossLevelData.h"
#include "game/run/GameManager.h"
#include "game/run/LevelText.h"
#include "game/run/RestartButton.h"
#include "game/run/LevelManager.h"
#include "game/run/UIManager.h"
#include "game/services/AdsController.h"
#include "game/services/ClickInvoke.h"
#include "game/services/ImpresionSents.h"
#include "platform/core/schema.h"

namespace puffapp {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const puff::TypeInfo* t : {&GameManager::staticType(), &UIManager::staticType(), &LevelManager::staticType(),
                                    &ClickInvoke::staticType(), &AdsController::staticType(),
                                    &LevelText::staticType(), &NewLevelText::staticType(), &BossLevelData::staticType(),
                                    &BossUISetting::staticType(), &RestartButton::staticType(),
                                    &RestartInvokeSc::staticType(), &ImpresionSents::staticType(),
                                    &AdNotReadyClicked::staticType()})
        puff::TypeRegistry::add(*t);
}

}  // namespace puffapp
