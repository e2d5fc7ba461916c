// A keyframe clip: tracks of bone (or object) position, rotation and scale, tracks of float
// properties reached through the property-binding registry, and named events at clip times.
// A clip is immutable data once built; animators, clip players and the crowd baker share it
// through std::shared_ptr<const AnimationClip>.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/base/math.h"

namespace sk {

enum class Interpolation {
    Linear,  // straight segments (rotations: normalised lerp along the shortest path)
    Smooth,  // Catmull-Rom: cubic Hermite with tangents from the neighbouring keys
};

struct Vec3Key {
    float time = 0;
    Vec3 value{0};
};
struct QuatKey {
    float time = 0;
    Quat value{1, 0, 0, 0};
};

// The keys of one transform. Any of the three channels may be empty (left alone).
struct BoneTrack {
    // Bone path under the rig root ("Hips/Spine") or a bare bone name ("Spine"). For a clip
    // player the path is relative to the player's own object, and "" is that object itself.
    std::string path;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Vec3Key> position;
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> scale;
};

// A float property of a component, e.g. a UI element's "anchoredPosition.x" or "alpha".
struct PropertyTrack {
    std::string path;      // child path relative to the animated object; "" = itself
    std::string type;      // component type name as registered in PropertyBindings
    std::string property;  // property name as registered
    AnimationCurve curve;  // wrap modes of the curve are ignored: the clip decides the time
};

// Fires when playback passes `time`; delivered as Component::OnAnimationEvent(name) to every
// component of the animated object. The parameters are readable during delivery through
// CurrentAnimationEvent().
struct AnimationEvent {
    float time = 0;
    std::string name;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

// The event being delivered right now, or null outside an event call.
const AnimationEvent* CurrentAnimationEvent();

class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string clipName) : name(std::move(clipName)) {}

    std::string name;
    float length = 0;  // seconds; FitLength() sets it from the keys
    // Loop and PingPong repeat; Once and Clamp stop a clip player at the end; ClampForever
    // and Default hold the last pose while still playing. Animator states carry their own
    // loop flag instead.
    WrapMode wrapMode = WrapMode::Once;
    std::vector<BoneTrack> tracks;
    std::vector<PropertyTrack> properties;
    std::vector<AnimationEvent> events;  // kept sorted by time by AddEvent

    // Builder helpers. Track() finds the track of `path` or adds it.
    BoneTrack& Track(std::string_view path, Interpolation interpolation = Interpolation::Linear);
    PropertyTrack& Property(std::string_view path, std::string_view type, std::string_view property);
    AnimationClip& AddEvent(float time, std::string eventName);
    AnimationClip& AddEvent(AnimationEvent event);
    // length ← the latest key or event time.
    AnimationClip& FitLength();

    bool loops() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

// Track sampling at clip time t (clamped to the track's keys). Empty keys give the fallback.
Vec3 SampleKeys(const std::vector<Vec3Key>& keys, float t, Interpolation interpolation,
                const Vec3& fallback);
Quat SampleKeys(const std::vector<QuatKey>& keys, float t, Interpolation interpolation,
                const Quat& fallback);

}  // namespace sk
