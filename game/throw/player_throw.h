// The flight of a thrown character. Sits on the root of every character object: the visuals
// (`moveTarget`) never fly with physics of their own; a small invisible flight body (`dummy`,
// a rigid body with a trigger) is launched on a ballistic arc and the visuals are put on it
// every physics step. The flight body's contact sensor (CharacterRigidBodyDummy) ends the
// flight and hands the character to its fighter (the PlayerBase on the same object).
// Gate copies (Copy / ThrowCopy) use the same flight body with their own start.
// The character object is owned by its pool (CharacterList) or by whoever took it from there.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace sk {
class GameObject;
class Rigidbody;
class TrailRenderer;
}  // namespace sk

namespace sk::game {

class CharacterMultiplyCollider;
class PlayerBase;
class Player;

class PlayerThrow : public Component {
public:
    // ---- authored in the character template ----
    Rigidbody* dummy = nullptr;                          // the flight body (carries CharacterRigidBodyDummy)
    GameObject* moveTarget = nullptr;                    // the part holding the visuals
    GameObject* showObject = nullptr;                    // reset to the identity pose at launch
    CharacterMultiplyCollider* multiplyCollider = nullptr;  // the record of gates passed
    bool rotateEnemyOnly = false;                        // in flight face the travel direction, no tumble
    TrailRenderer* trail = nullptr;                      // streak behind the flying character

    // ---- runtime ----
    int characterNo = 0;  // the pool this object goes back to
    // Made on demand in its instanced form for a standard number (the instanced pool was dry):
    // it keeps that number but goes back to the instanced pool. Written by the pools only.
    bool instancedForm = false;
    int skinNo = 0;  // the skin the pools dressed this object in (CharacterList::SetSkin)
    Vec3 dummyInitPos{0};
    Vec3 showObjectInitPos{0};
    Quat showObjectInitRot{1, 0, 0, 0};
    Vec3 moveTargetInitPos{0};
    bool throwStart = false;  // from the launch until the flight ends; drives the following
    uint32_t flights = 0;     // launches so far, this one included (a new flight, a new count)
    Vec3 throwTarget{0};
    float throwTime = 0;      // seconds, of the last launch
    RoutineHandle jumpCo;
    std::vector<Vec3> throwPointList;  // spread offsets of gate copies
    static constexpr size_t kThrowPointsKept = 8;  // room kept from the start

    void Awake() override;
    void FixedUpdate() override;

    // Launches the character toward the world point `target`: horizontal speed `speed`,
    // vertical start speed such that the arc passes through the target under `gravity`
    // (negative, units/s²). A target straight above or below the character (no horizontal
    // distance) is refused with a warning: it has no finite flight.
    void Throw(const Vec3& target, float speed, float gravity);
    // Ends the flight where the visuals are: the root jumps there, the flight body parks.
    void StopThrow();
    // Every flight part back to rest (the pool calls it on release).
    void ResetState();
    // ResetState, then the fighter's Ready.
    void Ready();
    // The fighter's ShowActive (launcher seats: false while refilling, true when ready).
    void ActiveCharacter(bool enable);
    Vec3 GetVelocity() const;
    void SetCharacterNo(int no) { characterNo = no; }
    int GetCharacterNo() const { return characterNo; }

    // Gate copies: `amount` copies of this character burst out around it and fly on with its
    // velocity; each copy knows every gate this one has passed.
    void Copy(int amount);
    // Fills throwPointList with `amount` spread offsets (a spiral across the lane).
    void GetThrowPoint(int amount);
    // On a copy: launches it with the velocity of `original` and drifts it out to `startPos`
    // (an offset from the source's path) over 0.3 s of game time.
    void ThrowCopy(PlayerThrow* original, const Vec3& startPos);

    // The launch velocity from `from` to `target`, and the flight time through `time`. Shared
    // with the aim preview so the dotted arc and the flight agree. False (and no velocity)
    // when the target has no horizontal distance.
    static bool LaunchVelocity(const Vec3& from, const Vec3& target, float speed, float gravity,
                               Vec3& velocity, float& time);

    // The fighter on this object, or none.
    PlayerBase* GetPlayerBase() const;

private:
    Routine JumpRun(Vec3 velocity);
    Routine ThrowCopyRun(Vec3 velocity, Vec3 startPos);
    void ParkDummy();
    void Follow();
};

}  // namespace sk::game
