/*
 * Builds keyframe clips, samples their keys at a given time, and fires the named events that a
 * step of playback passes. Sampling finds the surrounding pair of keys by binary search, so
 * whoever fills a track must add its keys in time order; events get their order from AddEvent.
 * FireEvents picks the events between a step's start and end time and hands each to Deliver, which
 * calls the target's components. During those calls CurrentAnimationEvent returns the event
 * through one shared pointer.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/events.h"

namespace sk {

namespace {
const AnimationEvent* g_currentEvent = nullptr;

// Finds the first key later than t and steps back one, so of several keys at the same time the
// last is taken. With keys at 0, 1 and 2, t = 1 gives index 1; t before the first key would give
// -1.
template <class Key>
int SegmentOf(const std::vector<Key>& keys, float t) {
    // Index i with keys[i].time <= t < keys[i + 1].time; callers handle the ends.
    auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const Key& k) { return v < k.time; });
    return static_cast<int>(hi - keys.begin()) - 1;
}

// The slope between the neighbours of key i, in value per second. At either end the key itself
// replaces the missing neighbour: values 0, 2, 9 at times 0, 1, 3 give tangents 2, 3 and 3.5.
template <class V, class Key>
V CatmullTangent(const std::vector<Key>& keys, int i, const V& (*value)(const Key&)) {
    const int n = static_cast<int>(keys.size());
    const int a = std::max(i - 1, 0);
    const int b = std::min(i + 1, n - 1);
    const float dt = keys[b].time - keys[a].time;
    if (!(dt > 0)) return V(0);
    return (value(keys[b]) - value(keys[a])) / dt;
}

const Vec3& Vec3Of(const Vec3Key& k) { return k.value; }

// Hermite weights: H00 and H01 scale the two key values, H10 and H11 the tangents. At s = 0 only
// H00 is non-zero and at s = 1 only H01, so the curve passes through its keys.
float H00(float s) { return 2 * s * s * s - 3 * s * s + 1; }
float H10(float s) { return s * s * s - 2 * s * s + s; }
float H01(float s) { return -2 * s * s * s + 3 * s * s; }
float H11(float s) { return s * s * s - s * s; }
}  // namespace

const AnimationEvent* CurrentAnimationEvent() { return g_currentEvent; }

// An existing track keeps its own interpolation and the argument is ignored. The reference points
// into the vector, so adding another track may invalidate it.
BoneTrack& AnimationClip::Track(std::string_view path, Interpolation interpolation) {
    for (BoneTrack& t : tracks)
        if (t.path == path) return t;
    tracks.push_back(BoneTrack{std::string(path), interpolation, {}, {}, {}});
    return tracks.back();
}

PropertyTrack& AnimationClip::Property(std::string_view path, std::string_view type,
                                       std::string_view property) {
    for (PropertyTrack& p : properties)
        if (p.path == path && p.type == type && p.property == property) return p;
    properties.push_back(PropertyTrack{std::string(path), std::string(type), std::string(property), {}});
    return properties.back();
}

AnimationClip& AnimationClip::AddEvent(float time, std::string eventName) {
    AnimationEvent e;
    e.time = time;
    e.name = std::move(eventName);
    return AddEvent(std::move(e));
}

// Inserting after events of equal time keeps them in the order they were added. FireEvents relies
// on this sorting to end its walk early.
AnimationClip& AnimationClip::AddEvent(AnimationEvent event) {
    auto it = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(it, std::move(event));
    return *this;
}

// Reads only the last key of each bone channel, so keys must already be in time order. Replaces a
// length set by hand.
AnimationClip& AnimationClip::FitLength() {
    float end = 0;
    for (const BoneTrack& t : tracks) {
        if (!t.position.empty()) end = std::max(end, t.position.back().time);
        if (!t.rotation.empty()) end = std::max(end, t.rotation.back().time);
        if (!t.scale.empty()) end = std::max(end, t.scale.back().time);
    }
    for (const PropertyTrack& p : properties) end = std::max(end, p.curve.lastTime());
    for (const AnimationEvent& e : events) end = std::max(end, e.time);
    length = end;
    return *this;
}

Vec3 SampleKeys(const std::vector<Vec3Key>& keys, float t, Interpolation interpolation,
                const Vec3& fallback) {
    if (keys.empty()) return fallback;
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    const int i = SegmentOf(keys, t);
    const Vec3Key& a = keys[i];
    const Vec3Key& b = keys[i + 1];
    const float dt = b.time - a.time;
    if (!(dt > 0)) return b.value;
    const float s = (t - a.time) / dt;
    if (interpolation == Interpolation::Linear) return a.value + (b.value - a.value) * s;
    const Vec3 m0 = CatmullTangent<Vec3>(keys, i, &Vec3Of);
    const Vec3 m1 = CatmullTangent<Vec3>(keys, i + 1, &Vec3Of);
    // The tangents are per second while s runs from 0 to 1 over the segment, so dt scales them to
    // match.
    return H00(s) * a.value + H10(s) * dt * m0 + H01(s) * b.value + H11(s) * dt * m1;
}

Quat SampleKeys(const std::vector<QuatKey>& keys, float t, Interpolation interpolation,
                const Quat& fallback) {
    if (keys.empty()) return fallback;
    if (keys.size() == 1 || t <= keys.front().time) return glm::normalize(keys.front().value);
    if (t >= keys.back().time) return glm::normalize(keys.back().value);
    const int n = static_cast<int>(keys.size());
    const int i = SegmentOf(keys, t);
    const float dt = keys[i + 1].time - keys[i].time;
    if (!(dt > 0)) return glm::normalize(keys[i + 1].value);
    const float s = (t - keys[i].time) / dt;
    // Work in one hemisphere around the segment's first key so that interpolation takes the
    // short way round.
    auto aligned = [&](int k) {
        const Vec4 ref(keys[i].value.x, keys[i].value.y, keys[i].value.z, keys[i].value.w);
        const Quat& q = keys[k].value;
        Vec4 v(q.x, q.y, q.z, q.w);
        return glm::dot(v, ref) < 0 ? -v : v;
    };
    const Vec4 p0 = aligned(i);
    const Vec4 p1 = aligned(i + 1);
    Vec4 r;
    if (interpolation == Interpolation::Linear) {
        r = p0 + (p1 - p0) * s;
    } else {
        auto tangent = [&](int k) {
            const int a = std::max(k - 1, 0);
            const int b = std::min(k + 1, n - 1);
            const float span = keys[b].time - keys[a].time;
            return span > 0 ? (aligned(b) - aligned(a)) / span : Vec4(0);
        };
        // The neighbouring keys are aligned too; otherwise a tangent could subtract two
        // quaternions of opposite sign that stand for nearly the same rotation.
        r = H00(s) * p0 + H10(s) * dt * tangent(i) + H01(s) * p1 + H11(s) * dt * tangent(i + 1);
    }
    const float len = glm::length(r);
    if (!(len > Math::Epsilon)) return glm::normalize(keys[i].value);
    r /= len;
    return Quat(r.w, r.x, r.y, r.z);
}

namespace anim_detail {

namespace {
void Deliver(const AnimationEvent& e, GameObject& target, const Component& source,
             std::vector<Component*>& scratch) {
    scratch.clear();
    for (const auto& c : target.components())
        if (!c->IsDestroyed()) scratch.push_back(c.get());
    const AnimationEvent* outer = g_currentEvent;
    g_currentEvent = &e;
    for (Component* c : scratch) {
        // A receiver may destroy or switch off others, or the player itself.
        if (c->IsDestroyed()) continue;
        c->OnAnimationEvent(e.name);
        if (source.IsDestroyed()) break;
    }
    // A receiver can set off another player's events, so the outer event is put back rather than
    // cleared.
    g_currentEvent = outer;
}
}  // namespace

void FireEvents(const AnimationClip& clip, float from, float to, WrapMode wrap, bool includeStart,
                GameObject& target, const Component& source, const uint32_t* playSerial,
                std::vector<Component*>& scratch) {
    if (clip.events.empty() || from == to) return;
    const uint32_t serial = playSerial ? *playSerial : 0;
    // Asked after each delivery, because a receiver may destroy or disable the source or start
    // another clip; a changed serial ends the step.
    auto stillLive = [&] {
        return !source.IsDestroyed() && source.isActiveAndEnabled() && (!playSerial || *playSerial == serial);
    };
    const float len = clip.length;
    const bool forward = to > from;
    const bool repeats = wrap == WrapMode::Loop || wrap == WrapMode::PingPong;
    if (!repeats || !(len > 0)) {
        // Time outside the clip collapses onto its ends: with length 1, a step from 1.2 to 1.5
        // becomes 1 to 1 and fires nothing unless includeStart is set.
        const float a = std::clamp(from, 0.0f, std::max(len, 0.0f));
        const float b = std::clamp(to, 0.0f, std::max(len, 0.0f));
        if (a == b && !includeStart) return;
        if (forward) {
            for (const AnimationEvent& e : clip.events) {
                if (e.time > b) break;
                if (e.time > a || (includeStart && e.time == a)) {
                    Deliver(e, target, source, scratch);
                    if (!stillLive()) return;
                }
            }
        } else {
            for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it) {
                if (it->time < b) break;
                if (it->time < a || (includeStart && it->time == a)) {
                    Deliver(*it, target, source, scratch);
                    if (!stillLive()) return;
                }
            }
        }
        return;
    }
    // Repeating: every pass fires its events again; a ping-pong pass is the clip forward then
    // backward, so each event inside the clip fires on the way out and on the way back. A frame
    // that steps over many passes (a long hitch) fires at most a bounded number of them.
    constexpr int kMaxPasses = 64;
    const bool pingPong = wrap == WrapMode::PingPong;
    const float period = pingPong ? 2 * len : len;
    // `at` lies on the unwrapped time line, where each pass adds a period. In a loop of length 2,
    // an event at 0.5 lies at 0.5, 2.5, 4.5 and so on, so a step from 1.8 to 2.6 fires it in pass
    // 1.
    auto inRange = [&](float at) {
        return forward ? (at > from || (includeStart && at == from)) && at <= to
                       : (at < from || (includeStart && at == from)) && at >= to;
    };
    // Returns false when delivery must stop.
    auto outward = [&](float base) {
        if (forward) {
            for (const AnimationEvent& e : clip.events) {
                if (e.time > len) break;
                if (inRange(base + e.time)) {
                    Deliver(e, target, source, scratch);
                    if (!stillLive()) return false;
                }
            }
        } else {
            for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it) {
                if (it->time > len) continue;
                if (inRange(base + it->time)) {
                    Deliver(*it, target, source, scratch);
                    if (!stillLive()) return false;
                }
            }
        }
        return true;
    };
    // The way back of a ping-pong pass; the end points belong to the outward half and the next pass.
    auto back = [&](float base) {
        if (!pingPong) return true;
        auto one = [&](const AnimationEvent& e) {
            if (e.time <= 0 || e.time >= len) return true;
            // Mirrored in time: with length 2, an event at 0.5 is met again at 3.5 in pass 0.
            if (!inRange(base + 2 * len - e.time)) return true;
            Deliver(e, target, source, scratch);
            return stillLive();
        };
        // On the way back later events come first, so the list is walked the opposite way from the
        // outward half.
        if (forward) {
            for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it)
                if (!one(*it)) return false;
        } else {
            for (const AnimationEvent& e : clip.events)
                if (!one(e)) return false;
        }
        return true;
    };
    // Flooring, not truncating, puts negative times in the pass below: -0.5 with period 2 is pass
    // -1.
    const int first = static_cast<int>(std::floor(from / period));
    if (forward) {
        const int last = std::min(static_cast<int>(std::floor(to / period)), first + kMaxPasses);
        for (int pass = first; pass <= last; ++pass)
            if (!outward(pass * period) || !back(pass * period)) return;
    } else {
        // Backward playback enters a pass at its end, so the return half comes before the outward
        // one.
        const int last = std::max(static_cast<int>(std::floor(to / period)), first - kMaxPasses);
        for (int pass = first; pass >= last; --pass)
            if (!back(pass * period) || !outward(pass * period)) return;
    }
}

}  // namespace anim_detail
}  // namespace sk
