#include "game/ui/register_types.h"

#include "game/run/RunHooks.h"
#include "game/shooting/ShootingHooks.h"
#include "game/ui/HapticPulse.h"
#include "game/ui/PrivacyClicking.h"
#include "game/ui/SetTutorialEnemy.h"
#include "game/ui/SettingButton.h"
#include "game/ui/SettingCloseButton.h"
#include "game/ui/SoundButtonCeckMark.h"
#include "game/ui/StartUITutorialDisable.h"
#include "game/ui/VibrateButtonCeckMark.h"
#include "game/ui/VibrationButton.h"
#include "platform/core/schema.h"

void registerUiGameTypes() {
    for (const puff::TypeInfo* t :
         {&SettingButton::staticType(), &SettingCloseButton::staticType(), &SoundButtonCeckMark::staticType(),
          &VibrateButtonCeckMark::staticType(), &VibrationButton::staticType(), &PrivacyClicking::staticType(),
          &HapticPulse::staticType(), &StartUITutorialDisable::staticType(), &SetTutorialEnemy::staticType(),
          &SetTutorialSpecialObject::staticType()})
        puff::TypeRegistry::add(*t);
    // A syringe's hit gives the light pulse (silent while vibration is off).
    ShootingHooks::LightImpact = [] { HapticPulse::Pulse(puff::Impact::Light); };
    // A press on anything of the UI layer neither starts the run nor throws.
    RunHooks::PointerOverUIObject = [] { return MouseOverUILayerObject::IsPointerOverUIObject(); };
}
