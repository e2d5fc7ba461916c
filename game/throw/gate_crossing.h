// Gate crossings: which gate sensors passed through which gates. Once per fixed step, after the
// physics step, each sensor's sphere is swept along the segment from where it was at the last
// step to where it is now and tested against the box of each gate; a sweep that meets a box
// enters that gate (StageMultiply::Enter, which copies a character once per gate per throw).
// No body, no trigger pair and no tree are needed, so a sensor costs the same on a flying
// character and on one walking on the ground. The gate's box and the sensor's sphere are the
// colliders on their objects, read for their shape only: both stay out of the trigger world.
// An engine system, installed in the runtime of the first gate or sensor that joins it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/runtime.h"
#include "engine/scene/system_members.h"

namespace sk::game {

class CharacterMultiplyCollider;
class StageMultiply;

class GateCrossings : public EngineSystem {
public:
    GateCrossings();
    // The system of `c`'s runtime, installed there if it has none.
    static GateCrossings* For(const Component& c);

    void FixedStep(float dt) override;

    // Whether a sphere of `radius` swept from `from` to `to` meets the box of `halfSize` around
    // `centre`, turned by `rotation`.
    static bool SweepMeetsBox(const Vec3& from, const Vec3& to, float radius, const Vec3& centre,
                              const Quat& rotation, const Vec3& halfSize);

    MemberList<StageMultiply> gates;
    MemberList<CharacterMultiplyCollider> sensors;

private:
    struct Hit {
        uint64_t key;
        StageMultiply* gate;
        CharacterMultiplyCollider* sensor;
    };
    std::vector<Hit> hits_;  // this step's entries; keeps its storage
};

}  // namespace sk::game
