// A runtime with a physics world, helpers that build bodies and colliders, and a component
// that records the trigger events its object receives.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "support/runtime_fixture.h"

namespace sk::test {

// Appends "<own object>←<other collider's object>" to a shared log for every enter event.
class TriggerLog : public Component {
public:
    explicit TriggerLog(std::vector<std::string>* log) : log_(log) {}
    void OnTriggerEnter(Collider& other) override {
        log_->push_back(gameObject().name + "<-" + other.gameObject().name);
    }

private:
    std::vector<std::string>* log_;
};

class PhysicsFixture : public RuntimeFixture {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        RuntimeFixture::SetUp();
        world = &PhysicsWorld::Install(runtime());
        Physics::SetGravity(Vec3(0, -8, 0));
    }

    // One frame that holds exactly one physics step.
    void FixedSteps(int n = 1) { Step(n, kStep); }

    // An object at `pos` (local to `parent` when there is one).
    GameObject* Object(const std::string& name, const Vec3& pos = Vec3(0), Transform* parent = nullptr) {
        GameObject* o = scene().CreateObject(name, parent);
        o->transform().SetLocalPosition(pos);  // local under a parent, else world
        return o;
    }
    Rigidbody* Body(GameObject* o, bool kinematic = false, bool gravity = true, float mass = 1) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetKinematic(kinematic);
        rb->SetUseGravity(gravity);
        rb->SetMass(mass);
        return rb;
    }
    BoxCollider* Box(GameObject* o, const Vec3& size, bool trigger = false) {
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return c;
    }
    SphereCollider* Sphere(GameObject* o, float radius, bool trigger = false) {
        auto* c = o->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        c->SetTrigger(trigger);
        return c;
    }
    void Record(GameObject* o) { o->AddComponent<TriggerLog>(&events); }

    PhysicsWorld* world = nullptr;
    std::vector<std::string> events;
};

}  // namespace sk::test
