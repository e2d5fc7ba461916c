#include "game/throw/gate_crossing.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/throw/character_multiply_collider.h"
#include "game/throw/stage_multiply.h"

namespace sk::game {

GateCrossings::GateCrossings()
    : gates(&StageMultiply::crossingSlot_), sensors(&CharacterMultiplyCollider::crossingSlot_) {}

GateCrossings* GateCrossings::For(const Component& c) {
    Runtime* rt = c.scene().runtime();
    if (!rt) return nullptr;
    if (auto* existing = rt->GetSystem<GateCrossings>()) return existing;
    // Made by its first member, so no other can be waiting to join (no scene-wide join).
    return rt->AddSystem(std::make_unique<GateCrossings>());
}

bool GateCrossings::SweepMeetsBox(const Vec3& from, const Vec3& to, float radius, const Vec3& centre,
                                  const Quat& rotation, const Vec3& halfSize) {
    const Quat inv = glm::inverse(rotation);
    const Vec3 b = inv * (to - centre);
    // Where the sphere is now: it overlaps the box when the box's nearest point is within reach.
    const Vec3 nearest = glm::clamp(b, -halfSize, halfSize);
    if (glm::dot(b - nearest, b - nearest) <= radius * radius) return true;
    // A move longer than the radius may have carried it through: the segment against the box
    // grown by the radius (slabs; the grown box's corners are square where the sweep is round).
    const Vec3 a = inv * (from - centre);
    const Vec3 d = b - a;
    if (glm::dot(d, d) <= radius * radius) return false;
    const Vec3 h = halfSize + Vec3(radius);
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        float ta = (-h[i] - a[i]) / d[i];
        float tb = (h[i] - a[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

void GateCrossings::FixedStep(float) {
    if (gates.empty() || sensors.empty()) {
        // Nothing can be crossed: the next sweeps start where the sensors are then.
        for (CharacterMultiplyCollider* s : sensors) s->hasLast_ = false;
        return;
    }
    // Each sensor's sweep this step, then each gate against every sweep. Entering may make
    // copies (new sensors join at the end of the list and start sweeping from the next step)
    // or send a sensor to its pool (it leaves the list): the sweeps are walked by index over
    // those that were there, and each checks it is still listed before it enters.
    sensors.Walk([](CharacterMultiplyCollider& s) {
        Vec3 pos;
        s.Centre(pos, s.radius_);
        s.from_ = s.hasLast_ ? s.last_ : pos;
        s.last_ = pos;
        s.hasLast_ = true;
        s.swept_ = true;
    });
    gates.Walk([this](StageMultiply& g) {
        const BoxCollider* box = g.Volume();
        if (!box) return;
        Vec3 centre, half;
        Quat rot;
        float r, seg;
        box->WorldCentre(centre, rot);
        box->ScaledSize(half, r, seg);
        // The world box round the gate grown by a sensor's radius holds everything the sweep
        // test can meet: a sweep whose own box misses it needs no test.
        const glm::mat3 m = glm::mat3_cast(rot);
        const glm::mat3 a(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2]));
        const Vec3 reach = a * half, perRadius = a * Vec3(1);
        sensors.Walk([&](CharacterMultiplyCollider& s) {
            if (!s.swept_ || !s.enabled()) return;
            const Vec3 mid = (s.from_ + s.last_) * 0.5f;
            const Vec3 ext = glm::abs(s.last_ - s.from_) * 0.5f + reach + perRadius * s.radius_ + Vec3(1e-4f);
            const Vec3 gap = glm::abs(mid - centre);
            if (gap.x > ext.x || gap.y > ext.y || gap.z > ext.z) return;
            if (s.Check(&g) || !SweepMeetsBox(s.from_, s.last_, s.radius_, centre, rot, half)) return;
            // Keyed by the two volumes' instance ids, lower first, as trigger pairs are.
            auto a = static_cast<uint32_t>(box->GetInstanceID());
            auto b = static_cast<uint32_t>(s.sphere_ ? s.sphere_->GetInstanceID() : s.GetInstanceID());
            if (a > b) std::swap(a, b);
            hits_.push_back({(static_cast<uint64_t>(a) << 32) | b, &g, &s});
        });
    });
    for (CharacterMultiplyCollider* s : sensors) s->swept_ = false;
    // The entries in the order of their keys: what each copies (and the random spread of the
    // copies) does not hang on the order the gates and sensors joined in.
    std::sort(hits_.begin(), hits_.end(), [](const Hit& x, const Hit& y) { return x.key < y.key; });
    for (const Hit& h : hits_)
        if (gates.Contains(*h.gate) && sensors.Contains(*h.sensor)) h.gate->Enter(*h.sensor);
    hits_.clear();
}

}  // namespace sk::game
