/*
 * Keeps spent arrows for reuse and moves each live one in two stages, first by a timed routine on
 * a kinematic body and then by physics. Take hands out an arrow that Fire must launch; Fire2
 * steers it until its computed flight time is up, and Update turns it afterwards. A contact ends
 * the flight and schedules Release, which parks the arrow through Give. Update does nothing until
 * Fire2 has set throwed.
 */
#include "game/fighters/arrow.h"

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "game/enemies/battlefield.h"
#include "game/core/time_manager.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_collider.h"

namespace sk::game {

namespace {
// A missed arrow falls under physics until it meets water; below this it is gone for good.
constexpr float kLostHeight = -10.0f;
}  // namespace

void Arrow::Awake() { rigidBody = GetComponent<Rigidbody>(); }

GameObject* ArrowQuiver::Take(const Template& t, GameObject& stageRoot) {
    auto* quiver = stageRoot.GetComponent<ArrowQuiver>();
    if (!quiver) quiver = stageRoot.AddComponent<ArrowQuiver>();
    // Walks from the back, so the erase below never shifts an entry still to be visited. Refs
    // whose object is gone are dropped on the way; arrows of other templates stay parked.
    for (size_t i = quiver->spare_.size(); i-- > 0;) {
        GameObject* o = quiver->spare_[i].get();
        auto* a = o ? o->GetComponent<Arrow>() : nullptr;
        if (o && (!a || a->templateName_ != t.name)) continue;
        quiver->spare_.erase(quiver->spare_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!o) continue;
        o->transform().SetParent(&stageRoot.transform(), false);
        o->transform().SetLocalPositionAndRotation(Vec3(0), Math::Identity());
        o->SetActive(true);
        // Undoes what the last shot left: physics may have been driving the body, and StopFlight
        // switched the collider off.
        if (a->rigidBody) a->rigidBody->SetKinematic(true);
        if (auto* c = o->GetComponent<Collider>()) c->SetEnabled(true);
        if (auto* trail = o->GetComponent<TrailRenderer>()) trail->Clear();
        a->throwed = false;
        return o;
    }
    GameObject* o = stageRoot.scene().Instantiate(t, &stageRoot.transform());
    // Release destroys an arrow without a template name instead of parking it.
    if (auto* a = o->GetComponent<Arrow>()) a->templateName_ = t.name;
    // Room on the shelf for every arrow made, so giving them all back never grows it.
    if (++quiver->made_ > quiver->spare_.capacity()) quiver->spare_.reserve(2 * quiver->made_);
    return o;
}

void ArrowQuiver::Give(GameObject& arrow) {
    arrow.SetActive(false);
    arrow.transform().SetParent(&transform(), false);
    spare_.emplace_back(&arrow);
}

// With from at the origin and a distance of 30, a head at (0, 0, 40) gives (0, 0, 30); a head at
// (0, 0, 20) is returned as it is.
Vec3 Arrow::AimPoint(const Vec3& from, const Vec3& head, float distance) {
    const Vec3 d = head - from;
    const float len = glm::length(d);
    if (len > distance && len > 0) return from + d / len * distance;
    return head;
}

// Solves dir.y = v.y * time + 0.5 * kGravity * time * time for v.y, with the flat part covered at
// constant speed. For dir (0, 0, 20) and speed 20, time is 1 and the result is (0, 1, 20).
Vec3 Arrow::StartVelocity(const Vec3& dir, float speed, float& time) {
    const Vec3 flat(dir.x, 0, dir.z);
    const float len = glm::length(flat);
    // Straight up or down there is no flat distance to divide by: the time is 0, so Fire2 hands
    // over to physics at its first step.
    if (len <= 0 || speed <= 0) {
        time = 0;
        return Vec3(0, speed > 0 ? speed : 0, 0) * (dir.y < 0 ? -1.0f : 1.0f);
    }
    time = len / speed;
    const Vec3 u = flat / len;
    return Vec3(u.x * speed, dir.y / time - 0.5f * kGravity * time, u.z * speed);
}

void Arrow::Fire(Enemy* enemy) {
    if (!enemy) return;
    const Vec3 p = transform().position();
    const Vec3 t = AimPoint(p, enemy->GetAttackRangeTarget(), distance);
    const float a = Random::Range(-1.0f, 1.0f);
    const float b = Random::Range(-1.0f, 1.0f);
    const Vec3 dir(t.x + a - p.x, t.y + b - p.y, t.z - p.z);
    // A second Fire replaces the first flight; two routines would both move the arrow.
    StopRoutine(throwCo);
    throwCo = StartRoutine(Fire2(dir));
}

Routine Arrow::Fire2(Vec3 dir) {
    throwed = true;
    if (rigidBody) rigidBody->SetKinematic(true);
    float T = 0;
    Vec3 v = StartVelocity(dir, speed, T);
    if (glm::dot(v, v) > 0) transform().SetRotation(Math::LookRotation(v, Math::Up));
    float elapsed = 0;
    GameTimeStep step;
    co_await WaitForSeconds{0.016666f};
    while (true) {
        const float dt = step.Next();
        elapsed += dt;
        v.y += kGravity * dt;
        const Vec3 heading = Math::NormalizedOrZero(v);
        // Keeps its speed along a path that bends down, nose first.
        if (glm::dot(heading, heading) > 0)
            transform().SetPositionAndRotation(transform().position() + heading * speed * dt,
                                               Math::LookRotation(heading, Math::Up));
        if (elapsed >= T) {
            if (rigidBody) {
                // Must come before the velocity goes in, since a kinematic body ignores forces.
                rigidBody->SetKinematic(false);
                rigidBody->AddForce(v, ForceMode::VelocityChange);
            }
            co_return;
        }
        co_await WaitForSeconds{0.016666f};
    }
}

void Arrow::Update() {
    if (!throwed || !rigidBody) return;
    if (transform().position().y < kLostHeight) {
        throwed = false;
        Release();
        return;
    }
    if (rigidBody->isKinematic()) return;
    const Vec3 v = rigidBody->velocity();
    if (glm::dot(v, v) > 0) transform().SetRotation(Math::LookRotation(v, Math::Up));
}

void Arrow::StopFlight() {
    StopRoutine(throwCo);
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(false);
}

void Arrow::Release() {
    StopRoutine(throwCo);
    Battlefield* stage = Battlefield::Of(*this);
    auto* quiver = stage ? stage->GetComponent<ArrowQuiver>() : nullptr;
    if (quiver && !templateName_.empty()) quiver->Give(gameObject());
    else scene().Destroy(&gameObject());
}

Routine Arrow::ReleaseAfter(float seconds) {
    co_await WaitForSeconds{seconds};
    Release();
}

void Arrow::DestroyAfter(float seconds) {
    // On the arrow itself: a release that finds the arrow already parked (or taken again for
    // another shot) cannot happen, since parking ends the arrow's routines.
    StartRoutine(ReleaseAfter(seconds));
}

void Arrow::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    static const int water = Layers::NameToLayer("Water");
    static const int structure = Layers::NameToLayer("Structure");
    // Tested before the layers, so a body part counts as a hit whatever its layer. A factor of 2
    // and damage of 1 deal 2, and a factor above 1 is also passed on as true.
    if (auto* part = o.GetComponent<EnemyCollider>()) {
        StopFlight();
        throwed = false;
        if (rigidBody) rigidBody->SetKinematic(true);
        if (Enemy* e = part->GetEnemy()) e->OnHit(part->damageX * damage, part->damageX > 1);
        transform().SetParent(&o.transform(), true);
        DestroyAfter(2);
        return;
    }
    if (o.layer == water) {
        // throwed stays set here, so Update may still release the arrow below kLostHeight before
        // the 2 seconds are out.
        StopFlight();
        DestroyAfter(2);
        return;
    }
    if (o.layer == structure) {
        throwed = false;
        StopFlight();
        if (rigidBody) rigidBody->SetKinematic(false);
        DestroyAfter(3);
    }
}

}  // namespace sk::game
