// Pose memory of one ragdoll body: where it sits relative to a root position, and a glide
// back there over a few seconds of game time.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace sk::game {

class CharacterRigidBody : public Component {
public:
    void SaveInfo(const Vec3& rootPos);
    void LoadInfo(const Vec3& rootPos, float time);

    Vec3 pos{0};
    Quat rot{1, 0, 0, 0};

private:
    Routine MoveRotate(Vec3 rootPos, float time);
};

}  // namespace sk::game
