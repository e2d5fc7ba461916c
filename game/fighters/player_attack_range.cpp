/*
 * Drives the archer on the floor. OnFloor decides between walking closer and shooting at once, and
 * both ways end in StartAttack, which runs the AttackStart routine. That routine picks a target
 * afresh for each shot, turns, draws and releases, and calls Die after the last one. A direct hit
 * on an enemy goes through Attack instead and involves no shooting.
 */
#include "game/fighters/player_attack_range.h"

#include "engine/scene/object.h"
#include "game/effects/effect_manager.h"
#include "game/enemies/enemy.h"
#include "game/fighters/arrow.h"
#include "game/enemies/battlefield.h"
#include "game/throw/player_throw.h"
#include "game/throw/weapon_bow.h"

namespace sk::game {

void PlayerAttackRange::Ready() {
    onFloor = false;
    shotsFired = 0;
    Player::Ready();
}

void PlayerAttackRange::StartAttack() {
    // Stops a routine still running from an earlier call, so two never shoot side by side.
    StopRoutine(attackCo);
    attackCo = StartRoutine(AttackStart());
}

void PlayerAttackRange::OnFloor(bool moveEnable) {
    if (!ready || die) return;
    onFloor = true;
    PlaceOnFloor(2, 20);
    SwitchCharacterColliders(true);
    Battlefield* stage = Battlefield::Of(*this);
    const Vec3 pos = transform().position();
    Enemy* e = stage ? stage->GetNearestEnemy(pos) : nullptr;
    // With the default range of 20 this is 16: an enemy 18 away makes the archer walk first, one
    // 15 away is shot at from here.
    const float reach = 0.8f * attackRange;
    if (moveEnable && e && glm::distance(pos, e->transform().position()) > reach) {
        if (GameObject* foot = e->NearestPart(pos)) {
            Ref<PlayerAttackRange> self(this);
            Move(foot, reach, [self] {
                if (PlayerAttackRange* p = self.get()) p->StartAttack();
            });
            return;
        }
    }
    // No enemy left (the stage is being cleared): the shooting routine waits for one.
    StartAttack();
}

Vec3 PlayerAttackRange::FirePosition() const {
    const WeaponBow* bow = weapon ? weapon->GetComponent<WeaponBow>() : nullptr;
    if (bow && bow->firePos) return bow->firePos->transform().position();
    // Without a bow or a firing point, arrows start 0.6 above the root.
    return transform().position() + Vec3(0, 0.6f, 0);
}

Routine PlayerAttackRange::AttackStart() {
    PlayAnimation("Idle");
    int shotsLeft = arrowAmount;
    co_await WaitForSeconds{0.016666f};
    while (true) {
        Battlefield* stage = Battlefield::Of(*this);
        Enemy* target = stage ? stage->GetNearestEnemy(transform().position()) : nullptr;
        if (!target) {
            PlayAnimation("Idle");
            // This wait lets the rest of the game run between searches; without it the loop would
            // spin forever while no enemy exists.
            co_await WaitForSeconds{0.016666f};
            continue;
        }
        // Face the enemy while drawing the bow.
        Vec3 look = target->transform().position() - transform().position();
        // Height is dropped so the archer turns but does not tilt. An enemy straight above or
        // below leaves a zero vector, and the rotation stays.
        look.y = 0;
        if (glm::dot(look, look) > 0) transform().SetRotation(Math::LookRotation(look, Math::Up));
        PlayAnimation("Attack");
        // The enemy may be gone by the end of the one-second draw, so it is held by reference and
        // looked up again before release. If it is gone, no arrow flies, but the round still
        // counts against `shotsLeft`.
        Ref<Enemy> aim(target);
        co_await WaitForSeconds{1.0f};
        stage = Battlefield::Of(*this);
        if (Enemy* e = aim.get(); e && stage) {
            GameObject* a = ArrowQuiver::Take(arrow, stage->gameObject());
            if (a) {
                a->transform().SetPosition(FirePosition());
                if (auto* shot = a->GetComponent<Arrow>()) shot->Fire(e);
                ++shotsFired;
            }
        }
        co_await WaitForSeconds{0.5f};
        PlayAnimation("Idle");
        co_await WaitForSeconds{0.5f};
        shotsLeft -= 1;
        // Tested for exactly zero, so a start value of 0 steps to -1 and shooting goes on. A round
        // takes 1 + 0.5 + 0.5 seconds plus a short pause, so five arrows need about ten seconds.
        if (shotsLeft == 0) {
            Die(0);
            co_return;
        }
        co_await WaitForSeconds{0.016666f};
    }
}

// The enemy takes no damage here: the effect is shown and the archer is removed from the stage.
void PlayerAttackRange::Attack(Enemy* /*enemy*/, GameObject* /*attach*/, const Vec3& /*forward*/) {
    EffectManager::Show(EffectManager::EffectType::CharacterRange01Die, transform().position());
    if (Battlefield* stage = Battlefield::Of(*this))
        if (auto* flight = GetPlayerThrow()) stage->RemovePlayer(flight);
}

void PlayerAttackRange::OnEnemy() {
    if (ready && !die && onFloor) Die(0);
}

}  // namespace sk::game
