/*
 * Cycles a gate through random multipliers and copies a character on its first pass. Run starts a
 * routine that redraws through SetMultiply and SetWeaponType; the weaponAmount they leave is read
 * by Enter at the moment of crossing, so a character gets the number in force just then. Sensor
 * sweeps and trigger callbacks, own or relayed, all end in the record form of Enter, where the
 * gate record stops a second multiplication.
 */
#include "game/throw/stage_multiply.h"

#include <string>

#include "engine/anim/clip_player.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "game/core/game_config.h"
#include "game/core/game_events.h"
#include "game/core/time_manager.h"
#include "game/throw/character_multiply_collider.h"
#include "game/throw/gate_crossing.h"
#include "game/throw/player_throw.h"
#include "game/throw/stage_weapon_info.h"

namespace sk::game {

void StageMultiply::Awake() { Volume(); }

const BoxCollider* StageMultiply::Volume() {
    if (box_) return box_;
    BoxCollider* box = GetComponent<BoxCollider>();
    if (!box) box = gameObject().GetComponentInChildren<BoxCollider>(true);
    if (box) box->SetEnabled(false);
    // A failed search leaves box_ null, so the next call looks again.
    box_ = box;
    return box_;
}

void StageMultiply::JoinSystems() {
    if (crossingSlot_.joined()) return;
    if (GateCrossings* g = GateCrossings::For(*this)) g->gates.Join(*this);
}

void StageMultiply::LeaveSystems() { LeaveList<StageMultiply>(*this, &StageMultiply::crossingSlot_); }

void StageMultiply::Start() {
    if (auto* relay = gameObject().GetComponentInChildren<StageMultiplyCollider>(true)) relay->SetParent(this);
}

void StageMultiply::Run() {
    running = true;
    // A second Run replaces the cycle; otherwise two would redraw the gate side by side.
    StopRoutine(cycle_);
    cycle_ = StartRoutine(ChangeMultiply());
}

Routine StageMultiply::ChangeMultiply() {
    float elapsed = 0;
    GameTimeStep step;
    const float wait = GameConfig::instance() ? GameConfig::instance()->multiplyRefreshTime : 5.0f;
    SetMultiply();
    while (true) {
        co_await WaitForSeconds{0.016666f};
        elapsed += step.Next();
        // Time past the limit is dropped, not carried over, so a period runs slightly longer than
        // wait.
        if (elapsed > wait) {
            elapsed = 0;
            SetMultiply();
        }
    }
}

void StageMultiply::SetMultiply() {
    const auto type = static_cast<StageWeaponType>(Random::RangeInclusive(0, 1));
    int amount = 1;
    if (!amountList.empty())
        amount = amountList[static_cast<size_t>(Random::RangeHalfOpen(0, static_cast<int>(amountList.size())))];
    // An entry of 0 becomes 1, so Enter asks for 0 copies instead of -1.
    if (amount <= 1) amount = 1;
    weaponAmount = amount;
    SetWeaponType(type, amount);
    if (contents) contents->SetActive(true);
    if (auto* clip = GetComponent<ClipPlayer>()) clip->Play();
}

void StageMultiply::SetWeaponType(StageWeaponType type, int amount) {
    weaponType = type;
    // The picture replaces only the label: a big gate drawn at 3 still makes 2 copies.
    if (type == StageWeaponType::big) {
        if (amountText) amountText->text.clear();
        if (image) {
            image->gameObject().SetActive(true);
            if (StageWeaponInfo* info = StageWeaponInfo::instance()) image->texture = info->GetWeaponImage(type);
        }
    } else {
        if (amountText) amountText->text = "x" + std::to_string(amount);
        if (image) image->gameObject().SetActive(false);
    }
    weaponAmount = amount;
}

void StageMultiply::OnTriggerEnter(Collider& other) { Enter(other); }

void StageMultiply::Enter(Collider& other) {
    if (auto* record = other.GetComponent<CharacterMultiplyCollider>()) Enter(*record);
}

void StageMultiply::Enter(CharacterMultiplyCollider& record) {
    if (!record.enabled() || record.Check(this)) return;
    // Recorded before Copy, because the copies take over the record: added later, they would lack
    // this gate and could multiply in it again.
    record.Add(this);
    if (PlayerThrow* owner = record.GetPlayer()) owner->Copy(weaponAmount - 1);
    GameEvents::Emit(events::GatePassed{});
}

void StageMultiply::StartScroll(const Vec3& arrive, std::function<void(StageMultiply*)> finish) {
    StartRoutine(Move(arrive, std::move(finish)));
}

// Both parameters are taken by value: the routine outlives the StartScroll call, so a reference to
// arrive could dangle across co_await.
Routine StageMultiply::Move(Vec3 arrive, std::function<void(StageMultiply*)> finish) {
    GameTimeStep step;
    while (true) {
        const float dt = step.Next();
        const Vec3 p = Math::MoveTowards(transform().localPosition(), arrive, 6.0f * dt);
        transform().SetLocalPosition(p);
        if (glm::distance(p, arrive) <= Math::Epsilon) break;
        co_await WaitForSeconds{0.016666f};
    }
    if (finish) finish(this);
}

void StageMultiplyCollider::OnTriggerEnter(Collider& other) {
    if (parent) parent->Enter(other);
}

}  // namespace sk::game
