#include "game/enemies/Enemy.h"

#include <cmath>

#include "game/enemies/EnemyAnimationController.h"
#include "game/enemies/EnemyPartControllerBase.h"
#include "game/player/Player.h"
#include "game/rewards/InGameMoneyHelper.h"
#include "platform/audio/audio.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/value_type.h"
#include "platform/physics/rigid_body.h"
#include "platform/ragdoll/puppet.h"

PUFF_DEFINE(Enemy, IObjective)

void Enemy::describe(puff::Schema<Enemy>& s) {
    s.field("Parts", &Enemy::Parts)
        .field("MoveSpeed", &Enemy::MoveSpeed)
        .field("NeedMove", &Enemy::NeedMove)
        .field("isAlive", &Enemy::isAlive)
        .field("DestroyCharacterTime", &Enemy::DestroyCharacterTime)
        .field("ShootDistance", &Enemy::ShootDistance)
        .field("Damage", &Enemy::Damage)
        .field("AtackDelay", &Enemy::AtackDelay)
        .field("OldAtackTime", &Enemy::OldAtackTime)
        .field("animcontrol", &Enemy::animcontrol)
        .field("WasDead", &Enemy::WasDead)
        .field("MoneyPrice", &Enemy::MoneyPrice)
        .op("SetMove", &Enemy::SetMove)
        .op("Atack", &Enemy::Atack)
        .op("ApplyDamage", &Enemy::ApplyDamage)
        .op("Win", &Enemy::Win)
        .op("Dead", &Enemy::Dead)
        .op("KnockedDown", &Enemy::KnockedDown);
}

void Enemy::Init() {
    if (auto* body = Parts.get())
        body->WasKilled.add([self = puff::Ref<Enemy>(this)] {
            if (self) self->Dead();
        });
    // Waiting for its arena it only stands: its ragdoll is held on the animation instead of
    // being simulated. A hit or a burst part brings the physics back at once.
    holdRagdoll(!NeedMove);
}

void Enemy::SetMove() {
    if (auto* a = animcontrol.get()) a->SetMove();
    NeedMove = true;
    holdRagdoll(false);
    listenForRevive();
}

// Only an enemy whose arena the player reached can stand in the player's way after a revive;
// the player exists by then.
void Enemy::listenForRevive() {
    Player* player = Player::Instance.get();
    if (!player || revived_) return;
    player_ = player;
    revived_ = player->OnRevied.add([self = puff::Ref<Enemy>(this)] {
        // The revive has closed the objectives of the arena it finished before it says so.
        if (self && !self->Alive) self->KnockedDown();
    });
}

void Enemy::onDestroy() {
    if (Player* player = player_.get())
        if (revived_) player->OnRevied.remove(revived_);
    revived_ = 0;
}

void Enemy::KnockedDown() {
    if (gone_) return;
    gone_ = true;
    isAlive = false;  // first: the body's death below must not count as a kill
    NeedMove = false;
    PUFF_TRACE("enemyKnockedDown", {"enemy", object().name});
    puff::playSound("enemyDown");
    if (auto* body = Parts.get()) body->DeadCharacter();
    throwOffRoad();
    destroyObject(object(), DestroyCharacterTime);
}

// Every bone of the limp body is flung the same way: to the side of the road the enemy stands
// on, a little ahead and up, so the player rides on through empty road.
void Enemy::throwOffRoad() {
    auto* body = Parts.get();
    puff::Puppet* rig = body ? body->pupet.get() : nullptr;
    Player* player = Player::Instance.get();
    if (!rig || !player) return;
    const puff::Vec3 up(0, 1, 0);
    const puff::Vec3 fwd = player->transform().forward();
    const puff::Vec3 right = player->transform().right();
    const puff::Vec3 at = transform().position();
    float side = glm::dot(at - player->transform().position(), right);
    // One standing dead ahead goes to a side its place picks, so a group in a row splits.
    if (std::abs(side) < 0.3f) side = std::fmod(std::abs(at.x + at.z) * 10.0f, 2.0f) < 1.0f ? 1.0f : -1.0f;
    const puff::Vec3 dir = puff::safeNormalize(right * (side > 0 ? 1.0f : -1.0f) + fwd * 0.5f + up * 0.9f);
    constexpr float kSpeed = 7.0f;  // metres per second given to every bone
    for (const puff::Muscle& m : rig->muscles())
        if (puff::RigidBody* b = m.body.get()) b->addForce(dir * kSpeed, puff::ForceMode::VelocityChange);
}

void Enemy::holdRagdoll(bool hold) {
    if (auto* body = Parts.get())
        if (auto* rig = body->pupet.get()) rig->setHeld(hold);
}

void Enemy::onPhysicsTick() {
    if (!isAlive || !Alive || !NeedMove || !Player::Instance) return;
    Move();
    CheckWin();
}

float Enemy::distanceToPlayer() const {
    if (!Player::Instance) return 0;
    return glm::length(transform().position() - Player::Instance->transform().position());
}

void Enemy::Move() {
    Player* player = Player::Instance.get();
    if (!player) return;
    const puff::Vec3 u = puff::safeNormalize(transform().position() - player->transform().position());
    const puff::Vec3 step(-u.x, 0, -u.z);
    // Standing right on (or right above) the player gives no direction: keep facing as before.
    const bool turn = step.x != 0 || step.z != 0;
    // The flat part of the 3D direction, not renormalised: a height difference slows the walk.
    const bool walk = distanceToPlayer() > ShootDistance;
    puff::Transform& t = transform();
    // Turning and stepping at once moves the whole body (every bone below) once, not twice.
    if (turn && walk)
        t.setPositionAndRotation(t.position() + step * MoveSpeed * puff::Time::fixedDelta(), puff::lookRotation(step));
    else if (turn) t.setRotation(puff::lookRotation(step));
    else if (walk) t.translate(step * MoveSpeed * puff::Time::fixedDelta());
    CheckDistance();
}

void Enemy::CheckDistance() {
    if (Player::Instance && distanceToPlayer() < ShootDistance) TrayToAtack();
}

void Enemy::TrayToAtack() {
    const float now = static_cast<float>(puff::Time::sinceSceneLoad());
    if (now > OldAtackTime + AtackDelay) {
        OldAtackTime = now;
        Atack();
    }
}

void Enemy::Atack() {
    if (!Alive) return;
    OldAtackTime = static_cast<float>(puff::Time::sinceSceneLoad());
    // A crawler without its pelvis still hurts, only without the animation.
    if (!Parts || Parts->HaveTaze())
        if (auto* a = animcontrol.get()) a->SetAtack();
    invoke("ApplyDamage", 0.8f);
}

void Enemy::ApplyDamage() {
    if (Alive && IsAlive() && Player::Instance) Player::Instance->Damaged(Damage);
}

void Enemy::CheckWin() {
    if (Player::Instance && !Player::Instance->IsAlive) Win();
}

void Enemy::Win() {
    isAlive = false;
    if (auto* a = animcontrol.get()) a->SetWin();
}

void Enemy::Dead() {
    if (!isAlive) return;
    isAlive = false;
    gone_ = true;
    PUFF_TRACE("enemyKilled", {"enemy", object().name}, {"coins", MoneyPrice});
    puff::playSound("enemyDown");
    destroyObject(object(), DestroyCharacterTime);
    WasDead.raise();
    ObjectiveFinish();
    InGameMoneyHelper::EnemyWasKilled(MoneyPrice);
}

void Enemy::ObjectiveFinish() { IObjective::ObjectiveFinish(); }
