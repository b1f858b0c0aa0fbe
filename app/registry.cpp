#include "app/registry.h"

#include "game/run/GameManager.h"
#include "game/run/LevelManager.h"
#include "game/run/UIManager.h"
#include "game/services/AdsController.h"
#include "game/services/ClickInvoke.h"
#include "platform/core/schema.h"

namespace puffapp {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const puff::TypeInfo* t : {&GameManager::staticType(), &UIManager::staticType(), &LevelManager::staticType(),
                                    &ClickInvoke::staticType(), &AdsController::staticType()})
        puff::TypeRegistry::add(*t);
}

}  // namespace puffapp
