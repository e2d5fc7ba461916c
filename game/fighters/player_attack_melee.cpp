/*
 * Runs the close fighter from landing or impact to its exit. An impact goes through Attack, which
 * hangs the fighter on the struck part by way of an anchor object and hands the blows to
 * FighterSystem; DropOff later frees it and takes it out of play. A landing goes through OnFloor,
 * which waits, walks to an enemy and ends in Die. The `die` and `onFloor` flags decide which of
 * these events still count, and Ready clears `onFloor` for the next use.
 */
#include "game/fighters/player_attack_melee.h"

#include <cmath>

#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/core/delays.h"
#include "game/effects/effect_manager.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_collider.h"
#include "game/enemies/battlefield.h"
#include "game/fighters/fighter_system.h"
#include "game/throw/character.h"
#include "game/throw/player_throw.h"

namespace sk::game {

using Fx = EffectManager::EffectType;

// With attack 10 over 5 seconds on a part of factor 2, the interval is 0.5, the count ceil(5 /
// 0.5) = 10 and each blow deals 2 * (10 / 10) = 2, 20 in total. With attackTime 0 the same ten
// blows come with interval 0.
PlayerAttackMelee::Strikes PlayerAttackMelee::StrikesFor(int attack, float attackTime, float damageX) {
    Strikes s;
    if (attack <= 0) return s;
    if (attackTime <= 0) {
        s.count = attack;
    } else {
        // In single precision, as the fighters have always counted: for the attack values in
        // use this gives exactly `attack` blows.
        s.interval = attackTime / static_cast<float>(attack);
        s.count = static_cast<int>(std::ceil(attackTime / s.interval));
    }
    if (s.count <= 0) return Strikes{};
    s.damage = damageX * static_cast<float>(attack / s.count);
    return s;
}

void PlayerAttackMelee::Create() {
    Player::Create();
    if (!anchor_.get()) {
        GameObject* hold = scene().CreateObject("ClingAnchor");
        hold->transform().ReserveChildren(1);  // the fighter
        anchor_ = hold;
    }
}

// Does its own preparation and does not call Player::Ready: the play model is shown, the ragdoll
// hidden, and `onFloor` cleared so that OnEnemy ignores contacts until the next landing.
void PlayerAttackMelee::Ready() {
    ready = true;
    onFloor = false;
    if (character) character->SetActive(false);
    if (characterAnimIns) characterAnimIns->SetActive(true);
    ResetState();
}

void PlayerAttackMelee::OnFloor(bool /*moveEnable*/) {
    if (!ready || die) return;
    onFloor = true;
    PlaceOnFloor(10, 15);
    SwitchCharacterColliders(false);
    PlayAnimation("Idle");
    Delays* delays = Delays::instance();
    if (!delays) return;
    Ref<PlayerAttackMelee> self(this);  // none once the pools take the fighter back
    delays->Delay(0.5f, [self] {
        PlayerAttackMelee* p = self.get();
        // Half a second is long enough for the fighter to die or be switched off, so its state is
        // checked again before it starts to walk. With no enemy found it stays where it landed.
        if (!p || !p->gameObject().activeInHierarchy() || p->die) return;
        Battlefield* stage = Battlefield::Of(*p);
        const Vec3 pos = p->transform().position();
        Enemy* e = stage ? stage->GetNearestEnemy(pos) : nullptr;
        if (!e) return;
        // An enemy more than 20 units behind along z is not walked to: for a fighter at z 30, an
        // enemy at z 9 ends it here, one at z 10 is still approached.
        if (e->transform().position().z < pos.z - 20) {
            p->Die(0);
            return;
        }
        p->Move(e->NearestPart(pos), 0.5f, [self] {
            if (PlayerAttackMelee* q = self.get()) q->Die(0);
        });
    });
}

void PlayerAttackMelee::Attack(Enemy* enemy, GameObject* attach, const Vec3& forward) {
    auto* part = attach ? attach->GetComponent<EnemyCollider>() : nullptr;
    if (!enemy || !part || die) return;
    StopWalk();
    if (auto* flight = GetPlayerThrow()) flight->SetEnabled(false);
    throwStart = false;

    Character* play = characterAnimIns ? characterAnimIns->GetComponent<Character>() : nullptr;
    const Vec3 at = play && play->hips ? play->hips->transform().position() : transform().position();
    GameObject* hold = anchor_.get();
    // The anchor made in Create is held by a reference that can come up empty, so a new one is
    // made when needed.
    if (!hold) {
        hold = scene().CreateObject("ClingAnchor");
        anchor_ = hold;
    }
    // Detached and reset first, so that no rotation or scale from the part it last hung on carries
    // over. It must be in place at the hips before the fighter is hung from it.
    hold->transform().SetParent(nullptr, false);
    hold->transform().SetPositionAndRotation(at, Math::Identity());
    hold->transform().SetLocalScale(Vec3(1));
    hold->transform().SetParent(&attach->transform(), true);
    transform().SetParent(&hold->transform(), true);
    // A zero vector gives no direction to look in, so the fighter then keeps its rotation.
    if (glm::dot(forward, forward) > 0) transform().SetRotation(Math::LookRotation(forward, Math::Up));

    if (character) character->SetActive(false);
    if (characterAnimIns) characterAnimIns->SetActive(true);
    if (play) play->ResetPos();
    // The body sensor stays off while clinging: what it feels (an enemy walking into a fighter)
    // matters only to one on the floor (OnEnemy), and on a part it would ride the part's body.
    SwitchCharacterColliders(false);
    part->AddPlayer(this);
    if (FighterSystem* fighters = FighterSystem::For(*this)) fighters->StartStrikes(*this, enemy, part);
}

// The blows are over (or the enemy died): drop off the part and leave play.
void PlayerAttackMelee::DropOff(EnemyCollider* part) {
    // Moving under the stage takes the fighter off the anchor, so it falls by itself instead of
    // following the enemy's part.
    Battlefield* stage = Battlefield::Of(*this);
    if (stage) transform().SetParent(&stage->transform(), true);
    PlayAnimation("Fall");
    SetRootFalling(true);
    // Set directly because Die would show the same effect a second time.
    die = true;
    EffectManager::Show(Fx::CharacterMelee01Die, transform().position());
    if (part) part->RemovePlayer(this);
    if (stage)
        if (auto* flight = GetPlayerThrow()) stage->RemovePlayer(flight);
}

void PlayerAttackMelee::OnEnemy() {
    if (ready && !die && onFloor) Die(3);
}

void PlayerAttackMelee::Die(float delay) {
    EffectManager::Show(Fx::CharacterMelee01Die, transform().position());
    Player::Die(delay);
}

}  // namespace sk::game
