#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"
#include "engine/scene/object.h"

// The world's own jobs: installation, settings and the order of the step. The rest sits in a
// file per job: body_sync.cpp (components to Bullet and back), triggers.cpp (overlaps and
// their events), queries.cpp (ray casts), sleep_wake.cpp (waking what rested on a support) and
// joint.cpp.

namespace sk {
using namespace physics_detail;

// ---- installation ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), impl_(std::make_unique<Impl>()), bodies_(&Rigidbody::worldSlot_),
      colliders_(&Collider::worldSlot_), joints_(&Joint::worldSlot_) {
    std::fill(std::begin(matrix_), std::end(matrix_), 0xFFFFFFFFu);
    impl_->dynamics.setGravity(ToBt(gravity_));
    previous_.reserve(256);
    current_.reserve(256);
    entered_.reserve(64);
    receivers_.reserve(32);
    swept_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    while (!joints_.empty()) {
        Joint* j = joints_.back();
        RemoveJoint(*j);
        j->world_ = nullptr;
    }
    while (!colliders_.empty()) {
        Collider* c = colliders_.back();
        RemoveCollider(*c, true);
        c->world_ = nullptr;
    }
    while (!bodies_.empty()) {
        Rigidbody* rb = bodies_.back();
        RemoveBody(*rb);
        rb->world_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Install(Runtime& runtime) { return *InstallSystem<PhysicsWorld>(runtime, runtime); }

PhysicsWorld* PhysicsWorld::Current() { return CurrentSystem<PhysicsWorld>(); }

namespace {
PhysicsWorld* WarnIfNone(PhysicsWorld* w, const Runtime* rt) {
    static const Runtime* warned = nullptr;
    if (!w && rt != warned) {
        warned = rt;
        Log::Warning("Physics: no PhysicsWorld installed; rigid bodies, colliders and ray casts do nothing");
    }
    return w;
}
}  // namespace

PhysicsWorld* PhysicsWorld::ForComponent() { return WarnIfNone(Current(), Runtime::Current()); }

PhysicsWorld* PhysicsWorld::ForComponent(const Component& c) {
    return WarnIfNone(SystemOf<PhysicsWorld>(c), c.scene().runtime());
}

// ---- settings --------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    impl_->dynamics.setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_)
        if (rb->body_) rb->body_->activate(true);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("Physics::IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) +
                     " and " + std::to_string(b));
        return;
    }
    const uint32_t ba = 1u << a, bb = 1u << b;
    if (ignore) {
        matrix_[a] &= ~bb;
        matrix_[b] &= ~ba;
    } else {
        matrix_[a] |= bb;
        matrix_[b] |= ba;
    }
    // Bodies pick up their new masks at the next step; static solids re-enter now. A refresh
    // moves the collider to the end of the list, so the static ones are gathered first.
    for (Rigidbody* rb : bodies_) rb->dynLayer_ = -1;
    std::vector<Collider*> statics;
    for (Collider* c : colliders_)
        if (c->staticObject_) statics.push_back(c);
    for (Collider* c : statics) RefreshCollider(*c);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !LayersInteract(a, b); }

bool PhysicsWorld::LayersInteract(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (matrix_[a] & (1u << b)) != 0;
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    PushTransforms();
    ConnectJoints(dt);
    Integrate(dt);
    CheckJoints();
    PullTransforms();
    FindOverlaps();
    Dispatch();
}

}  // namespace sk
