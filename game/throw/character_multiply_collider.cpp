#include "game/throw/character_multiply_collider.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/throw/gate_crossing.h"
#include "game/throw/player_throw.h"

namespace sk::game {

bool CharacterMultiplyCollider::Check(const StageMultiply* gate) const {
    for (const auto& entry : checkList)
        if (entry.first == gate) return true;
    return false;
}

void CharacterMultiplyCollider::Add(const StageMultiply* gate) {
    if (!Check(gate)) checkList.emplace_back(gate, 0);
}

void CharacterMultiplyCollider::CopyList(const CharacterMultiplyCollider& other) {
    for (const auto& entry : other.checkList) Add(entry.first);
}

void CharacterMultiplyCollider::Awake() {
    // Room for every gate a stage lines up, kept from the start: a copy takes its original's
    // list, and a pool of a thousand would each grow theirs in play otherwise.
    checkList.reserve(kGatesKept);
    Sphere();
}

const SphereCollider* CharacterMultiplyCollider::Sphere() {
    if (sphere_) return sphere_;
    // The sphere is the sensor's size only: the gates' sweeps meet it, no trigger pair.
    SphereCollider* s = GetComponent<SphereCollider>();
    if (s) s->SetEnabled(false);
    sphere_ = s;
    return sphere_;
}

void CharacterMultiplyCollider::Centre(Vec3& pos, float& radius) {
    const SphereCollider* sphere = Sphere();
    const PlayerThrow* flight = playerBase;
    const GameObject* visual = flight && flight->throwStart ? flight->moveTarget : nullptr;
    if (sphere && visual) {
        const Transform& vt = visual->transform();
        if (rideFlight_ != flight->flights) {
            rideFlight_ = flight->flights;
            rides_ = sphere->transform().IsChildOf(vt);
            Quat rot;
            sphere->WorldCentre(pos, rot);
            rideOffset_ = vt.InverseTransformPoint(pos);
            Vec3 half;
            float seg;
            sphere->ScaledSize(half, rideRadius_, seg);
        }
        if (rides_) {
            pos = vt.TransformPoint(rideOffset_);
            radius = rideRadius_;
            return;
        }
    }
    if (sphere) {
        Quat rot;
        sphere->WorldCentre(pos, rot);
        Vec3 half;
        float seg;
        sphere->ScaledSize(half, radius, seg);
    } else {
        pos = transform().position();
        radius = 0;
    }
}

void CharacterMultiplyCollider::JoinSystems() {
    if (crossingSlot_.joined()) return;
    if (GateCrossings* g = GateCrossings::For(*this)) {
        hasLast_ = false;
        g->sensors.Join(*this);
    }
}

void CharacterMultiplyCollider::LeaveSystems() {
    LeaveList<CharacterMultiplyCollider>(*this, &CharacterMultiplyCollider::crossingSlot_);
}

}  // namespace sk::game
