// The physics world of one runtime: Bullet behind the Rigidbody and Collider components,
// stepped at the fixed step of scaled time. Owned by the Runtime (Install adds it); bodies and
// colliders join the world of their own scene's runtime while they are active and enabled.
//
// FixedStep(dt), after the components' FixedUpdate:
//   1. kinematic bodies and static colliders whose transform moved go where it says; a dynamic
//      body whose transform was set is moved there (no sweep for that move); sleeping bodies
//      around a solid that moves, changes filter or leaves the world (at once, for leaving)
//      are woken, so a stack falls when what holds it up goes; joints whose bodies are both
//      in the world hold;
//   2. gathered forces and torques act, Bullet steps by dt (joints included), joints that
//      broke let go and the others are closed up, dynamic bodies write their transforms;
//   3. trigger overlaps are read from Bullet's contact manifolds at the new poses (fast movers
//      are swept from their old pose, so they cannot tunnel through thin volumes) and
//      compared with the last step's;
//   4. every pair that began to overlap gets OnTriggerEnter, in the order of the colliders'
//      instance ids. Callbacks may deactivate, destroy, re-parent or switch colliders: each
//      delivery checks that both colliders are still in the world.
// The work sits in a file per job: physics_world.cpp (installation, settings, the step's
// order), body_sync.cpp (1, 2), triggers.cpp (3, 4), queries.cpp (ray casts), sleep_wake.cpp
// (waking) and joint.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/runtime.h"
#include "engine/scene/system_members.h"

class btCollisionObject;
class btTransform;
namespace sk::physics_detail {
struct Volume;
class StaticField;
}

namespace sk {

class Collider;
class Joint;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;

    // Adds a world to `runtime` (or returns the one it has).
    static PhysicsWorld& Install(Runtime& runtime);
    // The current runtime's world, or null.
    static PhysicsWorld* Current();
    // Current(), or null after one warning per runtime that there is no world.
    static PhysicsWorld* ForComponent();
    // The world of `c`'s runtime, or null after one warning per runtime that there is none.
    static PhysicsWorld* ForComponent(const Component& c);

    void FixedStep(float dt) override;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);

    // Layer collision matrix: whether colliders on layers a and b collide and trigger.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool LayersInteract(int a, int b) const;

    // `staticOnly`: among the colliders on no body only (Physics::RaycastStatic).
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit, bool staticOnly = false) const;

    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    // Joints holding their bodies now.
    int jointCount() const;
    // Times a height grid for the still colliders was built (RaycastStatic answers from them).
    int staticGridBuilds() const;

private:
    friend class Rigidbody;
    friend class Collider;
    friend class Joint;
    struct Impl;
    struct NearestEntry;
    // Body sync (body_sync.cpp): the Bullet side of the components, and the step's traffic.
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool forgetPairs);
    // Re-reads the collider's shape, attachment and pose (keeps its overlap record).
    void RefreshCollider(Collider& c);
    // Re-attaches every collider in the subtree of `root`.
    void RefreshSubtree(GameObject& root);
    // Rebuilds the body's Bullet side (kinematic switch, mass, colliders changed).
    void RebuildBody(Rigidbody& rb);
    void PushTransforms();
    void Integrate(float dt);
    void PullTransforms();
    void WritePose(Rigidbody& rb);

    // Triggers (triggers.cpp).
    void FindOverlaps();
    void AddCurrent(Collider* a, Collider* b);
    void Dispatch();
    void Deliver(Collider& self, Collider& other);
    void ForgetPairs(const Collider& c);

    // Queries (queries.cpp).
    static physics_detail::Volume VolumeOf(const Collider& c, const btTransform& pose);
    // The height grid of the colliders on no body in `layerMask`, built again if any of them
    // came, went or moved since it was built.
    const physics_detail::StaticField& StaticGrid(uint32_t layerMask) const;

    // Waking (sleep_wake.cpp): wakes the sleeping dynamic bodies whose boxes touch the box of
    // `o` (grown a little): what rests on it, before it goes or moves.
    void WakeAround(const btCollisionObject& o);

    // Joints (joint.cpp).
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    // Before the step: break thresholds follow the step length, and joints that wait for
    // their bodies hold once both are in the world.
    void ConnectJoints(float dt);
    bool Connect(Joint& j);
    void Disconnect(Joint& j);
    // Lets go of the joints on `rb` before its Bullet body leaves or is rebuilt.
    void DropJoints(Rigidbody& rb);
    // After the step: joints that broke in it let go; the others are closed up.
    void CheckJoints();
    void ProjectJoints();

    Runtime& runtime_;
    std::unique_ptr<Impl> impl_;
    Vec3 gravity_{0, -9.81f, 0};
    uint32_t matrix_[32];
    MemberList<Rigidbody> bodies_;
    MemberList<Collider> colliders_;

    struct Pair {
        uint64_t key;  // lower instance id in the high half
        Collider* a;
        Collider* b;
        Handle ha, hb;
        friend bool operator<(const Pair& x, const Pair& y) { return x.key < y.key; }
    };
    // Overlapping pairs of the last step and of this one, sorted by key; pairs that began.
    std::vector<Pair> previous_, current_, entered_, dispatching_;
    std::vector<Handle> receivers_;
    std::vector<Collider*> rebuild_;
    std::vector<Collider*> orphans_, subtree_;  // lent to RemoveBody and RefreshSubtree
    struct NestedWrite {
        int depth;  // of its transform
        Rigidbody* body;
    };
    std::vector<NestedWrite> nestedWrites_;
    std::vector<const Collider*> swept_;
    MemberList<Joint> joints_;
    bool jointsWaiting_ = false;  // some joint may be able to hold now
    float jointStep_ = 0.02f;     // the step the break thresholds were scaled by
    // Dynamic bodies asleep after the last step; no more can be asleep until the next one.
    int sleepers_ = 0;
};

}  // namespace sk
