// The brain of one enemy, an arena objective: it stands until the player reaches its arena,
// then walks toward the player, attacks on a timer once within reach, cheers when the player
// is dead, and dies when its body reports it killed: the objective is finished, the kill's
// coins are counted for the run and the character is removed a moment later.
#pragma once
#include "game/route/IObjective.h"
#include "platform/core/event.h"
#include "platform/core/signal.h"

class EnemyAnimationController;
class Player;
class EnemyPartControllerBase;

class Enemy final : public IObjective {
    PUFF_TYPE(Enemy)
public:
    puff::Ref<EnemyPartControllerBase> Parts;
    // Units per second.
    float MoveSpeed = 1.5f;
    // Set when the player reaches the arena; the enemy only acts while it is set.
    bool NeedMove = false;
    // False once the enemy has died or won; what the objective reports as alive.
    bool isAlive = true;
    float DestroyCharacterTime = 2;
    // Reach: walks while farther than this, attacks while nearer.
    float ShootDistance = 3;
    // Dealt to the player by one attack.
    float Damage = 100;
    // Least seconds between two attacks.
    float AtackDelay = 2;
    // Seconds since the level loaded at the last attack.
    float OldAtackTime = 0;
    puff::Ref<EnemyAnimationController> animcontrol;
    puff::Event WasDead;
    int MoneyPrice = 5;

    void Init();
    void SetMove();
    void Move();
    void CheckDistance();
    void TrayToAtack();
    void Atack();
    void ApplyDamage();
    void CheckWin();
    void Win();
    void Dead();
    // A revive closed this enemy's objective while it still stood (walking or cheering): the
    // body goes limp and is thrown off the road, then removed. No kill, no coins.
    void KnockedDown();

    bool IsAlive() override { return isAlive; }
    void ObjectiveFinish() override;
    void IsOnThisArena() override { SetMove(); }

    static void describe(puff::Schema<Enemy>& s);

protected:
    void onStart() override { Init(); }
    void onPhysicsTick() override;
    void onDestroy() override;

private:
    float distanceToPlayer() const;
    void holdRagdoll(bool hold);
    void listenForRevive();
    void throwOffRoad();
    puff::Ref<Player> player_;  // whose revive clears this enemy's arena
    puff::ListenerId revived_ = 0;
    bool gone_ = false;  // died or knocked down: the body is on its way out
};
