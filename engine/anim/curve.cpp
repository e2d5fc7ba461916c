/*
 * Stores keys in time order and turns a time into a value in three steps: a time outside the keyed
 * range is first mapped back by the wrap mode of that side, the two keys around it are found by
 * binary search, and a cubic Hermite blends them. The constructor and AddKey keep the order that
 * the search relies on. The tangent setters overwrite the stored slopes from the present keys, so
 * they have to be called again after keys change.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace sk {

// The sort is stable, so keys sharing a time stay in the order given, which makes a jump: with (1,
// 1) then (1, 5), times just below 1 approach 1, while time 1 itself starts from 5.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // Only an exactly equal time replaces a key. With keys at 0, 1 and 3, adding time 1 overwrites
    // index 1, while adding time 2 inserts at index 2 and shifts the last key.
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys_.insert(it, key);
    }
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

float WrapTime(float time, float start, float end, WrapMode mode) {
    const float span = end - start;
    // An empty or reversed range has nothing to repeat, and returning here also keeps a zero span
    // out of fmod.
    if (!(span > 0)) return start;
    switch (mode) {
        case WrapMode::Loop: {
            float r = std::fmod(time - start, span);
            // fmod keeps the sign of its first argument, so times before the start need one span
            // added: over [0, 2], time -0.5 gives -0.5, then 1.5.
            if (r < 0) r += span;
            return start + r;
        }
        case WrapMode::PingPong: {
            float r = std::fmod(time - start, 2 * span);
            if (r < 0) r += 2 * span;
            // The period is there and back, twice the span. Over [0, 2], time 3 leaves r = 3, past
            // the span, and is mirrored to 2 - (3 - 2) = 1.
            return r <= span ? start + r : end - (r - span);
        }
        default:
            return std::clamp(time, start, end);
    }
}

float Hermite(float p0, float m0, float p1, float m1, float dt, float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    // The weights give exactly p0 at s = 0 and p1 at s = 1. Slopes are per time unit while s runs
    // from 0 to 1, hence the factor dt on both tangents.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * p0 + h10 * dt * m0 + h01 * p1 + h11 * dt * m1;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1) return keys_.front().value;
    const float start = keys_.front().time;
    const float end = keys_.back().time;
    // Only times strictly outside are wrapped, so a looping curve still returns its last key's
    // value exactly at its end.
    if (time < start) time = WrapTime(time, start, end, preWrapMode);
    else if (time > end) time = WrapTime(time, start, end, postWrapMode);
    // After these two returns the time lies strictly between the first and last key, so the search
    // below finds neither begin() nor end() and hi - 1 is valid.
    if (time <= start) return keys_.front().value;
    if (time >= end) return keys_.back().value;

    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    const float dt = b.time - a.time;
    if (!(dt > 0)) return b.value;
    // An infinite tangent is a step: hold the left key's value until the next key.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    return Hermite(a.value, a.outTangent, b.value, b.inTangent, dt, (time - a.time) / dt);
}

void AnimationCurve::SetLinearTangents() {
    const int n = length();
    for (int i = 0; i < n; ++i) {
        Keyframe& k = keys_[i];
        // The outer sides, before the first key and after the last, have no segment and stay 0.
        k.inTangent = k.outTangent = 0;
        if (i > 0) {
            const Keyframe& p = keys_[i - 1];
            const float dt = k.time - p.time;
            k.inTangent = dt > 0 ? (k.value - p.value) / dt : 0;
        }
        if (i + 1 < n) {
            const Keyframe& q = keys_[i + 1];
            const float dt = q.time - k.time;
            k.outTangent = dt > 0 ? (q.value - k.value) / dt : 0;
        }
    }
}

void AnimationCurve::SetSmoothTangents() {
    const int n = length();
    if (n < 2) {
        for (Keyframe& k : keys_) k.inTangent = k.outTangent = 0;
        return;
    }
    for (int i = 0; i < n; ++i) {
        // Clamping the neighbour index makes the ends one-sided. For keys (0, 0), (1, 2), (3, 3)
        // the slopes become 2, then (3 - 0) / (3 - 0) = 1, then 0.5.
        const Keyframe& p = keys_[std::max(i - 1, 0)];
        const Keyframe& q = keys_[std::min(i + 1, n - 1)];
        const float dt = q.time - p.time;
        const float m = dt > 0 ? (q.value - p.value) / dt : 0;
        keys_[i].inTangent = keys_[i].outTangent = m;
    }
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float dt = timeEnd - timeStart;
    const float m = dt != 0 ? (valueEnd - valueStart) / dt : 0;
    return AnimationCurve({{timeStart, valueStart, 0, m}, {timeEnd, valueEnd, m, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

}  // namespace sk
