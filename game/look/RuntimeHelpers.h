// Small behaviours that authors put on scene objects to tie a visual to a game value, fire an
// authored event after a delay, or set a global rendering value. None keeps state beyond
// its fields.
#pragma once
#include <string>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"

namespace puff {
class SkinnedMeshRenderer;
}
class EnemyPartVisualInflare;
class EnemyVisualMultipleInflare;

// How far the finish target is filled, |1 − CurentSlowHealth / MaxHealth| over its displayed
// health, and whether it still takes syringes (IsAlive): read through the target's authored
// fields, so the look needs nothing of the route's code. False when `finish` has no such
// fields.
bool FinishFill(const puff::Behaviour* finish, bool& alive, float& value);

// Blend shape 0 of `skin` follows the finish target's fill from StartValue to FinishValue
// while the target lives; it keeps its last weight after.
class SetBlendShapeGm final : public puff::Behaviour {
    PUFF_TYPE(SetBlendShapeGm)
public:
    puff::Ref<puff::Behaviour> Finish;  // the FinishDamagiable
    float StartValue = 100;
    float FinishValue = 0;
    puff::Ref<puff::SkinnedMeshRenderer> skin;

    static void describe(puff::Schema<SetBlendShapeGm>& s);

protected:
    void onFrame() override;
};

// Its object moves from StartPoint to FinishPoint with the finish target's fill while the
// target lives; it stays where it is after.
class SetPositionGm final : public puff::Behaviour {
    PUFF_TYPE(SetPositionGm)
public:
    puff::Ref<puff::Behaviour> Finish;  // the FinishDamagiable
    puff::Ref<puff::SceneObject> StartPoint, FinishPoint;

    static void describe(puff::Schema<SetPositionGm>& s);

protected:
    void onFrame() override;
};

// Gives the skinned mesh on its object a material of its own and drives its "_Change" with
// how far the part is swollen (|NeededValueInflare / MaxInflare|) every physics tick.
class SimpleSetter final : public puff::Behaviour {
    PUFF_TYPE(SimpleSetter)
public:
    puff::Ref<EnemyPartVisualInflare> enemypart;
    puff::MaterialRef mat;  // made at start

    static void describe(puff::Schema<SimpleSetter>& s);

protected:
    void onStart() override;
    void onPhysicsTick() override;
};

// Drives "_Change" of a shared material with the part's damage left, |1 − CurentDamage /
// MaxDamage|, every frame.
class UpdateMaterialChange final : public puff::Behaviour {
    PUFF_TYPE(UpdateMaterialChange)
public:
    puff::Ref<EnemyVisualMultipleInflare> enemypart;
    std::string mat;  // a shared material by name

    static void describe(puff::Schema<UpdateMaterialChange>& s);

protected:
    void onFrame() override;
};

// Test(): sets the enemies' global fill colour and texture, as the skin selection does.
class GlobalTextureSetterTest final : public puff::Behaviour {
    PUFF_TYPE(GlobalTextureSetterTest)
public:
    std::string Texture;  // texture name
    puff::Color NewColor;

    void Test();

    static void describe(puff::Schema<GlobalTextureSetterTest>& s);
};

// Destroys its object `time` game seconds after it starts.
class ParticleDestroy final : public puff::Behaviour {
    PUFF_TYPE(ParticleDestroy)
public:
    float time = 2;

    static void describe(puff::Schema<ParticleDestroy>& s);

protected:
    void onStart() override;
};

// Raises OnDelayFinish `Time` game seconds after StartEvent (or the start, with StartOnPlay);
// every StartEvent runs a delay of its own.
class TimeDelayedEvent final : public puff::Behaviour {
    PUFF_TYPE(TimeDelayedEvent)
public:
    float Time = 0;
    puff::Event OnDelayFinish;
    bool StartOnPlay = false;

    void StartEvent();
    void StartWithoutDelay();

    static void describe(puff::Schema<TimeDelayedEvent>& s);

protected:
    void onStart() override;

private:
    puff::Routine Delay();
};
