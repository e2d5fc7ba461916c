/*
 * Remembers where a body sits as an offset from a root position plus its world rotation, and later
 * glides it to the same offset around the root passed then. SaveInfo has to run first: with the
 * default values the glide ends on the root itself, unrotated.
 */
#include "game/throw/character_rigid_body.h"

#include <algorithm>

#include "engine/scene/transform.h"
#include "game/core/time_manager.h"

namespace sk::game {

void CharacterRigidBody::SaveInfo(const Vec3& rootPos) {
    pos = transform().position() - rootPos;
    rot = transform().rotation();
}

void CharacterRigidBody::LoadInfo(const Vec3& rootPos, float time) { StartRoutine(MoveRotate(rootPos, time)); }

Routine CharacterRigidBody::MoveRotate(Vec3 rootPos, float time) {
    auto clock = [] {
        TimeManager* t = TimeManager::instance();
        return t ? t->GetScaledGameTime() : 0.0f;
    };
    const Vec3 start = transform().position();
    const Vec3 target = rootPos + pos;
    const Vec3 startEuler = transform().eulerAngles();
    const Vec3 targetEuler = Math::EulerAngles(rot);
    float elapsed = 0;
    float last = clock();
    while (true) {
        co_await WaitForSeconds{0.016666f};
        const float now = clock();
        // Progress follows the scaled game clock instead of counting waits, so a late wake-up
        // moves the body further and does not lengthen the glide.
        elapsed += now - last;
        last = now;
        // With time 2 and 0.5 elapsed, k is 0.25; a time of zero or less gives 1, so the first
        // wake-up lands on the target and ends.
        const float k = time > 0 ? std::clamp(elapsed / time, 0.0f, 1.0f) : 1.0f;
        transform().SetPositionAndRotation(start + (target - start) * k,
                                           Math::Euler(startEuler + (targetEuler - startEuler) * k));
        if (elapsed >= time) co_return;
    }
}

}  // namespace sk::game
