/*
 * Flies a character by detaching its physics body, copying the body's pose onto the visual at each
 * fixed step, and at the end moving the character to the visual and parking the body again. A
 * flight starts either from a target (Throw) or, for a pooled gate copy, from its source's
 * velocity (Copy, then ThrowCopy). Both set throwStart, which lets FixedUpdate follow the body
 * until StopThrow or ResetState clears it. A reused character goes through Ready before it flies,
 * so nothing of its last flight remains.
 */
#include "game/throw/player_throw.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "game/core/game_config.h"
#include "game/core/game_events.h"
#include "game/core/time_manager.h"
#include "game/enemies/player_base.h"
#include "game/enemies/battlefield.h"
#include "game/throw/character_list.h"
#include "game/throw/character_multiply_collider.h"
#include "game/throw/character_rigid_body_dummy.h"

namespace sk::game {

namespace {

// Each axis gets a whole number from -50 to 49; the upper end is left out.
Vec3 randomTorque() {
    return Vec3(static_cast<float>(Random::RangeHalfOpen(-50, 50)), static_cast<float>(Random::RangeHalfOpen(-50, 50)),
                static_cast<float>(Random::RangeHalfOpen(-50, 50)));
}


}  // namespace

// The local poses saved here are what ParkDummy, StopThrow and ResetState restore, so they must be
// read before any flight moves these objects.
void PlayerThrow::Awake() {
    // Room for a gate's copies (a gate makes at most its amount less one), once per character:
    // a crowd of pooled characters would otherwise each grow it on a first copy in play.
    throwPointList.reserve(kThrowPointsKept);
    if (multiplyCollider) multiplyCollider->SetPlayer(this);
    if (dummy) {
        if (auto* sensor = dummy->GetComponent<CharacterRigidBodyDummy>()) sensor->SetPlayer(this);
        dummyInitPos = dummy->transform().localPosition();
        dummy->gameObject().SetActive(false);
    }
    if (moveTarget) moveTargetInitPos = moveTarget->transform().localPosition();
    if (showObject) {
        showObjectInitPos = showObject->transform().localPosition();
        showObjectInitRot = showObject->transform().localRotation();
    }
}

PlayerBase* PlayerThrow::GetPlayerBase() const { return GetComponent<PlayerBase>(); }

// Horizontal speed is constant, so the time is horizontal distance over speed, and the vertical
// part is solved from height = vy * t + gravity * t * t / 2. Gravity is signed: 10 away at equal
// height with speed 5 and gravity -10 gives time 2 and an upward speed of 10. On false, velocity
// and time are left untouched.
bool PlayerThrow::LaunchVelocity(const Vec3& from, const Vec3& target, float speed, float gravity, Vec3& velocity,
                                 float& time) {
    const Vec3 h(target.x - from.x, 0, target.z - from.z);
    const float dist = glm::length(h);
    if (dist <= Math::Epsilon || speed <= 0) return false;
    time = dist / speed;
    const Vec3 u = h / dist;
    velocity = Vec3(u.x * speed, (target.y - from.y) / time - 0.5f * gravity * time, u.z * speed);
    return true;
}

void PlayerThrow::Throw(const Vec3& target, float speed, float gravity) {
    Vec3 v;
    float t = 0;
    if (!LaunchVelocity(transform().position(), target, speed, gravity, v, t)) {
        Log::Warning("PlayerThrow::Throw: target has no horizontal distance from the character; not thrown");
        return;
    }
    SetEnabled(true);
    throwTime = t;
    throwTarget = target;
    if (!dummy) return;
    // Placed and detached while still parked, so the body enters the physics world once.
    GameObject& body = dummy->gameObject();
    body.transform().SetLocalPosition(dummyInitPos);
    body.transform().SetRotation(Math::Identity());
    body.transform().SetParent(nullptr, true);
    body.SetActive(true);
    dummy->SetKinematic(false);
    // A start routine left from an earlier throw must not push the body a second time.
    StopRoutine(jumpCo);
    jumpCo = StartRoutine(JumpRun(v));
}

Routine PlayerThrow::JumpRun(Vec3 velocity) {
    if (showObject) showObject->transform().SetLocalPositionAndRotation(Vec3(0), Math::Identity());
    // VelocityChange ignores mass, so a heavy character gets the same computed arc as a light one.
    dummy->AddForce(velocity, ForceMode::VelocityChange);
    dummy->AddTorque(randomTorque());
    if (PlayerBase* fighter = GetPlayerBase()) fighter->StartJump();
    throwStart = true;
    // A new number tells the gate sensor to find its offset in the visual's frame again
    // (CharacterMultiplyCollider::Centre).
    ++flights;
    if (trail) trail->emitting = true;
    co_return;
}

void PlayerThrow::FixedUpdate() {
    if (throwStart) Follow();
}

void PlayerThrow::Follow() {
    if (!dummy || !moveTarget) return;
    Transform& mt = moveTarget->transform();
    const Vec3 pos = dummy->position();
    // Here the visual faces along its path instead of tumbling with the body. A body with no
    // velocity gives no direction, so the last rotation stays.
    if (rotateEnemyOnly) {
        const Vec3 v = dummy->velocity();
        if (glm::dot(v, v) > 0) mt.SetPositionAndRotation(pos, Math::LookRotation(v, Math::Up));
        else mt.SetPosition(pos);
    } else {
        mt.SetPositionAndRotation(pos, dummy->rotation());
    }
}

// Also runs on a body that is already parked, since StopThrow and ResetState both call it whether
// or not a flight is on.
void PlayerThrow::ParkDummy() {
    if (!dummy) return;
    GameObject& body = dummy->gameObject();
    dummy->SetKinematic(true);
    body.SetActive(false);
    body.transform().SetParent(&transform(), false);
    body.transform().SetLocalPosition(dummyInitPos);
    body.transform().SetRotation(Math::Identity());
}

void PlayerThrow::StopThrow() {
    StopRoutine(jumpCo);
    // Kept before the flag is cleared, so that Landed goes out only when a flight really ended.
    const bool flying = throwStart;
    throwStart = false;
    if (trail) trail->emitting = false;
    // The gate sensor stays on until the next reset: a landed fighter that walks (or is carried)
    // through a gate is copied there like a flying one, once per gate.
    if (moveTarget) {
        // The flight moved the visual and left the character's own transform behind. The character
        // takes over the visual's pose, which must be read before the visual goes back to its
        // saved offset.
        Transform& mt = moveTarget->transform();
        transform().SetPositionAndRotation(mt.position(), mt.rotation());
        mt.SetLocalPositionAndRotation(moveTargetInitPos, Math::Identity());
    }
    // Sent after the move above, so the position is the landing place and not the launch place.
    if (flying) GameEvents::Emit(events::Landed{handle(), transform().position()});
    ParkDummy();
}

void PlayerThrow::ResetState() {
    if (multiplyCollider) {
        multiplyCollider->Clear();
        multiplyCollider->SetEnabled(true);
    }
    throwStart = false;
    if (moveTarget) moveTarget->transform().SetLocalPositionAndRotation(moveTargetInitPos, Math::Identity());
    ParkDummy();
    if (showObject) showObject->transform().SetLocalPositionAndRotation(showObjectInitPos, showObjectInitRot);
    if (trail) {
        trail->emitting = false;
        // Drops the points already drawn; otherwise the old streak would still hang from the
        // reused character.
        trail->Clear();
    }
}

void PlayerThrow::Ready() {
    ResetState();
    if (PlayerBase* p = GetPlayerBase()) p->Ready();
}

void PlayerThrow::ActiveCharacter(bool enable) {
    if (PlayerBase* p = GetPlayerBase()) p->ShowActive(enable);
}

Vec3 PlayerThrow::GetVelocity() const { return dummy ? dummy->velocity() : Vec3(0); }

// ---- gate copies --------------------------------------------------------------------------

void PlayerThrow::GetThrowPoint(int amount) {
    throwPointList.clear();
    // Drawn before the amount test, so the random sequence advances even when no points are made.
    const float a0 = Random::Range(0.0f, 360.0f);
    if (amount < 1) return;
    // The step never falls below a seventh of a turn: 3 points stand 120 degrees apart, 10 points
    // about 51.4, with the eighth back at the first one's angle.
    const float step = std::max(360.0f / static_cast<float>(amount), 360.0f / 7.0f);
    const float spread = GameConfig::instance() ? GameConfig::instance()->multiplyDistance : 0.35f;
    for (int i = 0; i < amount; ++i) {
        const float angle = glm::radians(a0 + static_cast<float>(i) * step);
        const Vec3 dir(std::cos(angle), std::sin(angle), 0);
        // The distance factor runs from 1 to 7 and starts over, so the points wind outwards. With
        // a spread of 0.35, the fourth point lies 0.98 to 1.82 from the centre.
        const float ring = static_cast<float>(i % 7 + 1);
        const float r = Random::Range(0.7f * spread, 1.3f * spread);
        throwPointList.push_back(dir * ring * r);
    }
}

namespace {
// Gate copies made in one frame across the stage: a crowd pouring through a chain of gates
// multiplies, and past this many the copies of that frame are not made (the frame stays short).
constexpr int kMaxCopiesPerFrame = 200;
// The frame and its count are shared by all characters, so the limit holds for the whole stage.
uint64_t g_copyFrame = 0;
int g_copiesThisFrame = 0;
}  // namespace

void PlayerThrow::Copy(int amount) {
    if (Time::frameCount() != g_copyFrame) {
        g_copyFrame = Time::frameCount();
        g_copiesThisFrame = 0;
    }
    // With 195 copies already made this frame, a request for 10 yields 5; once the limit is
    // reached it yields none.
    amount = std::min(amount, kMaxCopiesPerFrame - g_copiesThisFrame);
    GetThrowPoint(amount);
    if (amount <= 0) return;
    g_copiesThisFrame += amount;
    CharacterList* list = CharacterList::instance();
    Battlefield* stage = Battlefield::Current();
    for (int i = 0; i < amount; ++i) {
        GameObject* c = list ? list->GetCharacter(characterNo, true) : nullptr;
        if (!c) return;
        auto* copy = c->GetComponent<PlayerThrow>();
        if (!copy) continue;
        c->transform().SetParent(transform().parent(), true);
        c->SetActive(true);
        // In flight the visual shows where the source is; its own transform still stands at the
        // launch place.
        const Transform& src = moveTarget ? moveTarget->transform() : transform();
        c->transform().SetPositionAndRotation(src.position(), src.rotation());
        // Must come before the steps below: it empties the copy's gate list and parks its body,
        // which would undo the pose and the gates given to it there.
        copy->Ready();
        copy->rotateEnemyOnly = rotateEnemyOnly;
        if (stage) stage->AddPlayer(copy);
        // ThrowCopy detaches the body with its world pose kept, so the flight starts from this
        // place, with the source's current tumble.
        if (copy->dummy) {
            copy->dummy->transform().SetPosition(c->transform().position());
            copy->dummy->transform().SetRotation(dummy ? dummy->rotation() : Math::Identity());
        }
        copy->ThrowCopy(this, throwPointList[static_cast<size_t>(i)]);
        GameEvents::Emit(events::Copied{});
        // The copy's sensor is first swept in the next fixed step, so the list arrives in time to
        // stop it multiplying at the gate that made it.
        if (copy->multiplyCollider && multiplyCollider) copy->multiplyCollider->CopyList(*multiplyCollider);
    }
}

// Here startPos is an offset from the source, not a place: the body starts at the source and
// ThrowCopyRun spreads it out.
void PlayerThrow::ThrowCopy(PlayerThrow* original, const Vec3& startPos) {
    SetEnabled(true);
    const Vec3 v = original ? original->GetVelocity() : Vec3(0);
    if (!dummy) return;
    GameObject& body = dummy->gameObject();
    body.transform().SetParent(nullptr, true);
    body.SetActive(true);
    dummy->SetKinematic(false);
    StartRoutine(ThrowCopyRun(v, startPos));
}

Routine PlayerThrow::ThrowCopyRun(Vec3 velocity, Vec3 startPos) {
    float elapsed = 0;
    GameTimeStep step;
    if (showObject) showObject->transform().SetLocalPositionAndRotation(Vec3(0), Math::Identity());
    dummy->AddForce(velocity, ForceMode::VelocityChange);
    dummy->AddTorque(randomTorque());
    if (PlayerBase* fighter = GetPlayerBase()) fighter->StartJump();
    throwStart = true;
    ++flights;
    // A copy draws no streak of its own: it flies in a bundle beside its source, whose streak
    // reads for the bundle, and a thousand ribbons would be a thousand draws.
    Vec3 prev(0);
    co_await WaitForSeconds{0.016666f};
    while (true) {
        elapsed += step.Next();
        const float k = std::clamp(elapsed / 0.3f, 0.0f, 1.0f);
        // Each pass covers the share k of what is left, and k reaches 1 at 0.3 seconds, so the
        // shifts add up to exactly startPos. For an offset of 1 sampled at 0.1, 0.2 and 0.3, cur
        // is 0.33, 0.78 and 1.
        const Vec3 cur = prev + (startPos - prev) * k;
        // Only the difference is added, so the physics motion goes on underneath. StopThrow does
        // not end this routine, but it parks the body inactive, and the rest of the spread is then
        // skipped.
        if (dummy && dummy->gameObject().activeInHierarchy())
            dummy->transform().SetPosition(dummy->transform().position() + (cur - prev));
        prev = cur;
        if (elapsed >= 0.3f) co_return;
        co_await WaitForSeconds{0.016666f};
    }
}

}  // namespace sk::game
