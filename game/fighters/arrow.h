// An archer's arrow: made per shot under the stage, aimed at an enemy's head (no farther than
// `distance`, with a random offset), flown along a shallow arc at `speed`, then handed to
// physics. It sticks in the enemy body part it hits and deals the part's factor times
// `damage`, sinks in water, drops off a structure, and is destroyed a few seconds later.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/object.h"

namespace sk { class Rigidbody; }

namespace sk::game {

class Enemy;

class Arrow : public Component {
public:
    // ---- authored ----
    float speed = 20;     // units per second
    float damage = 1;     // before the part's factor
    float distance = 30;  // the farthest aim point

    // ---- runtime ----
    Rigidbody* rigidBody = nullptr;
    RoutineHandle throwCo;
    bool throwed = false;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // Aims at `enemy` and starts the flight.
    void Fire(Enemy* enemy);
    // Where Fire aims before its random offset: the head, pulled in to `distance` from `from`.
    static Vec3 AimPoint(const Vec3& from, const Vec3& head, float distance);
    // The start velocity of the flight toward `dir` (the aim point minus the start) at `speed`
    // under the arrow's own gravity, and the time it takes to reach the aim point.
    static Vec3 StartVelocity(const Vec3& dir, float speed, float& time);
    static constexpr float kGravity = -2.0f;

private:
    Routine Fire2(Vec3 dir);
    void DestroyAfter(float seconds);
    void StopFlight();
};

}  // namespace sk::game
