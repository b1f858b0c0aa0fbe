// The soska power-up: thrown like a syringe, it swallows the first enemy it strikes. Over
// 1 / ChangeScaleSpeed seconds the enemy shrinks to almost nothing while the soska grows a
// little and its sack swells; then the enemy dies, the burst effect pops and the soska goes.
#pragma once
#include "platform/core/object.h"

namespace puff {
class SkinnedMeshRenderer;
}

class Bulet;
class Enemy;

class SoskaPowerUp final : public puff::Behaviour {
    PUFF_TYPE(SoskaPowerUp)
public:
    puff::Ref<Bulet> curentBullet;
    bool IsEnabled = false;
    // The marker of the struck point, moving and shrinking with the enemy.
    puff::Ref<puff::SceneObject> CopyObject;
    float ChangeScaleSpeed = 1;
    // Blend shape 0 is the sack's swelling.
    puff::Ref<puff::SkinnedMeshRenderer> meshSak;
    float MaxValueSack = 300;
    puff::Ref<puff::SceneObject> DestroyParticle;

    void IsInsideEnemy(Enemy& enemy);
    void SetBlendShape(float amount);

    static void describe(puff::Schema<SoskaPowerUp>& s);

protected:
    void onCreate() override;

private:
    puff::Routine SoskaAnimation(puff::Ref<Enemy> enemy);
};
