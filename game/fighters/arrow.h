// An archer's arrow: taken per shot from the stage's quiver (made the first times), aimed at
// an enemy's head (no farther than `distance`, with a random offset), flown along a shallow arc
// at `speed`, then handed to physics. It sticks in the enemy body part it hits and deals the
// part's factor times `damage`, sinks in water, drops off a structure, and goes back to the
// quiver a few seconds later. The quiver lives on the stage's root and goes with the stage.
#pragma once

#include "engine/base/math.h"
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace sk { class Rigidbody; }

namespace sk::game {

class Enemy;

// The spare arrows of one stage: a shot takes one of its template's, a spent arrow comes back,
// so a long fight makes no new objects for its arrows.
class ArrowQuiver : public Component {
public:
    // An active arrow of template `t` under `stageRoot`, from its quiver or newly made.
    static GameObject* Take(const Template& t, GameObject& stageRoot);
    // Parks a spent arrow (inactive, under the quiver's object) for the next shot.
    void Give(GameObject& arrow);
    int Spare() const { return static_cast<int>(spare_.size()); }

private:
    std::vector<ObjectRef> spare_;
    size_t made_ = 0;  // arrows this quiver made
};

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
    friend class ArrowQuiver;
    std::string templateName_;  // which quiver slot it goes back to
    Routine Fire2(Vec3 dir);
    Routine ReleaseAfter(float seconds);
    // Back to the stage's quiver, or destroyed where there is none.
    void Release();
    void DestroyAfter(float seconds);
    void StopFlight();
};

}  // namespace sk::game
