// The humanoid body: dies when its head or body bursts, or when it has lost a leg and both
// forearms; losing both legs also bursts the pelvis. Five seconds after death every part
// still whole bursts. An unset part counts as burst.
#pragma once
#include "game/enemies/EnemyPartControllerBase.h"

class EnemyPartController final : public EnemyPartControllerBase {
    PUFF_TYPE(EnemyPartController)
public:
    puff::Ref<CharacterPartController> LHand;
    puff::Ref<CharacterPartController> LForeArm;
    puff::Ref<CharacterPartController> RHand;
    puff::Ref<CharacterPartController> RForeArm;
    puff::Ref<CharacterPartController> RLeg;
    puff::Ref<CharacterPartController> LLeg;
    puff::Ref<CharacterPartController> Body;
    puff::Ref<CharacterPartController> Taze;

    void Init();
    void RefreshPart() override;
    // Whether the character can go on with the parts it has.
    bool IsAlive();
    void CeckingToDestroyMore();
    void DeadCharacter() override;
    void GoKillAnotherParts();
    bool HaveLegs() override;
    bool HaveTaze() override;

    static void describe(puff::Schema<EnemyPartController>& s);

protected:
    void onStart() override { Init(); }
};
