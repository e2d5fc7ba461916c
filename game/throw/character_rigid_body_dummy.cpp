/*
 * Turns the flight body's contacts into the end of a throw and a call on the fighter. Where a
 * contact ends the throw, StopThrow runs first, because it moves the character to where the visual
 * has flown; the fighter then reacts from the landing place. A contact before an owner is set does
 * nothing, while a missing fighter still lets the throw stop.
 */
#include "game/throw/character_rigid_body_dummy.h"

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/effects/effect_manager.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_collider.h"
#include "game/enemies/stage_castle_landing.h"
#include "game/enemies/player_base.h"
#include "game/throw/player_throw.h"

namespace sk::game {

void CharacterRigidBodyDummy::OnTriggerEnter(Collider& other) {
    PlayerThrow* owner = playerBase;
    if (!owner) return;
    GameObject& o = other.gameObject();
    PlayerBase* fighter = owner->GetPlayerBase();

    if (auto* landing = o.GetComponent<StageCastleLanding>()) {
        owner->StopThrow();
        landing->ArrivePlayer(fighter);
        return;
    }
    static const int water = Layers::NameToLayer("Water");
    static const int floor = Layers::NameToLayer("Floor");
    static const int structure = Layers::NameToLayer("Structure");
    if (o.layer == water) {
        // The body keeps falling (and may touch the floor below); the fighter leaves later.
        if (fighter) fighter->Die(3.0f);
        if (EffectManager::IsInstance())
            if (Effect* splash = EffectManager::instance()->GetEffect(EffectManager::EffectType::Splash)) {
                splash->transform().SetPosition(transform().position());
                splash->StartPlay(true);
            }
        return;
    }
    if (o.layer == floor) {
        owner->StopThrow();
        if (fighter) fighter->OnFloor(true);
        return;
    }
    // A part whose enemy is missing or already dead falls through to the structure test.
    if (auto* part = o.GetComponent<EnemyCollider>(); part && part->GetEnemy() && !part->GetEnemy()->IsDie()) {
        owner->StopThrow();
        // StopThrow has just parked this body under the character again, so the direction is
        // measured from that parked place.
        const Vec3 at = transform().position();
        Vec3 forward = other.ClosestPoint(at) - at;
        // A zero vector has no direction: the closest point was this body's own position, so the
        // other object's origin is used.
        if (glm::dot(forward, forward) == 0.0f) forward = o.transform().position() - at;
        if (fighter) fighter->Attack(part->GetEnemy(), &o, forward);
        return;
    }
    if (o.layer == structure) {
        owner->StopThrow();
        if (fighter) fighter->OnStructure();
    }
}

}  // namespace sk::game
