#include "game/ui/StartUITutorialDisable.h"

#include <algorithm>

#include "game/run/OfferScreenEvents.h"
#include "game/storage/GamePrefs.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(StartUITutorialDisable, puff::Behaviour)

void StartUITutorialDisable::describe(puff::Schema<StartUITutorialDisable>& s) {
    s.field("DisableLevels", &StartUITutorialDisable::DisableLevels)
        .op("Check", &StartUITutorialDisable::Check)
        .op("Disable", &StartUITutorialDisable::Disable)
        .op("TrayToEnable", &StartUITutorialDisable::TrayToEnable);
}

bool StartUITutorialDisable::listed() const {
    return std::find(DisableLevels.begin(), DisableLevels.end(), GamePrefs::GetCurrentLevel()) != DisableLevels.end();
}

void StartUITutorialDisable::onStart() {
    Instance = this;
    Check();
    // An offer screen already open when the hint comes up hides it as well.
    if (OfferScreenEvents::OpenCount() > 0) Disable();
    opened_ = OfferScreenEvents::WasOpened.add([self = puff::Ref<StartUITutorialDisable>(this)] {
        if (self) self->OpenedUI();
    });
    closed_ = OfferScreenEvents::WasClosed.add([self = puff::Ref<StartUITutorialDisable>(this)] {
        if (self) self->TrayToEnable();
    });
    if (object().activeSelf()) {
        shown_ = true;
        PUFF_TRACE("hintShown", {"hint", object().name});
    }
}

// However the hint goes (hidden here, or with the start panel when the run starts), a hint
// that was shown is reported hidden once.
void StartUITutorialDisable::onDisable() {
    if (shown_) PUFF_TRACE("hintHidden", {"hint", object().name});
    shown_ = false;
}

void StartUITutorialDisable::onDestroy() {
    OfferScreenEvents::WasOpened.remove(opened_);
    OfferScreenEvents::WasClosed.remove(closed_);
}

void StartUITutorialDisable::Check() {
    if (listed()) Disable();
}

void StartUITutorialDisable::Disable() {
    if (!object().activeSelf()) return;
    object().setActive(false);  // traced by onDisable
}

void StartUITutorialDisable::TrayToEnable() {
    if (listed() || object().activeSelf()) return;
    object().setActive(true);
    shown_ = true;
    PUFF_TRACE("hintShown", {"hint", object().name});
}
