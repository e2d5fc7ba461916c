// A character's gate sensor: a child of the character whose sphere gates meet (GateCrossings
// sweeps it each step while the component is enabled; the sphere collider gives its size and
// stays out of the trigger world), and the record of the gates this character has passed
// during the current throw (cleared on every reset, copied into each gate copy so no copy
// multiplies at a gate its source passed).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/system_members.h"

namespace sk {
class SphereCollider;
}

namespace sk::game {

class PlayerThrow;
class StageMultiply;

class CharacterMultiplyCollider : public Component {
public:
    bool Check(const StageMultiply* gate) const;
    void Add(const StageMultiply* gate);
    // Forgets the gates passed, and where the sensor was: its next sweep starts where it is.
    void Clear() {
        checkList.clear();
        hasLast_ = false;
    }
    void CopyList(const CharacterMultiplyCollider& other);
    void SetPlayer(PlayerThrow* p) { playerBase = p; }
    PlayerThrow* GetPlayer() const { return playerBase; }

    void Awake() override;
    void JoinSystems() override;
    void LeaveSystems() override;

    PlayerThrow* playerBase = nullptr;
    // Gates passed, each once; the value is always 0. Keys are identities only, never
    // dereferenced. A handful per throw: a flat list that keeps its storage across reuses, so
    // passing a gate allocates nothing once the list has grown.
    std::vector<std::pair<const StageMultiply*, int>> checkList;
    static constexpr size_t kGatesKept = 8;

private:
    friend class GateCrossings;
    const SphereCollider* Sphere();  // found on first need, switched off
    // Where the sphere's centre is now, and its radius. In flight the sensor rides the
    // visuals the flight moves each step: the centre is kept as a point in the visual's frame,
    // found once a flight (as Player::BodyPosition keeps the body), so the sensor's own place
    // in the hierarchy is not brought up to date for every step of the flight.
    void Centre(Vec3& pos, float& radius);
    SystemSlot crossingSlot_;
    const SphereCollider* sphere_ = nullptr;
    Vec3 last_{0}, from_{0};  // where it was at the last step; where this step's sweep starts
    float radius_ = 0;
    Vec3 rideOffset_{0};         // the centre in the visual's frame, for the flight below
    float rideRadius_ = 0;
    uint32_t rideFlight_ = 0;    // the flight (PlayerThrow::flights) those were found in; 0 none
    bool rides_ = false;         // the sensor is under the visual in that flight
    bool hasLast_ = false;
    bool swept_ = false;      // swept in the step being tested
};

}  // namespace sk::game
