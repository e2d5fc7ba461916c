// A keyed float curve: keys of (time, value, in-tangent, out-tangent) evaluated with cubic
// Hermite interpolation, and what happens before the first and after the last key (clamp,
// loop, ping-pong). A plain value type; tweens, clips and the game's tunables copy it freely.
#pragma once

#include <vector>

namespace sk {

// What a curve (or a clip) does outside its keyed range. Default, Once, Clamp and
// ClampForever all hold the end value when a curve is evaluated; they differ only for clip
// playback (Once and Clamp stop the clip at its end, ClampForever keeps it playing).
enum class WrapMode { Default, Once, Clamp, ClampForever, Loop, PingPong };

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at this key (value units per time unit)
    float outTangent = 0;  // slope leaving this key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Keys kept sorted by time; a key at the time of an existing one replaces it.
    // Returns the index the key landed at.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

    // The value at `time`. No keys gives 0, one key gives its value everywhere.
    float Evaluate(float time) const;

    // Sets every key's tangents to the slopes of straight segments between keys.
    void SetLinearTangents();
    // Sets every key's tangents to Catmull-Rom slopes (neighbours' difference; one-sided at
    // the ends), for a smooth curve through the keys.
    void SetSmoothTangents();

    float firstTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float lastTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    // Ready-made curves.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // Zero slope at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

private:
    std::vector<Keyframe> keys_;
};

// Maps `time` into [start, end] after `mode` (loop and ping-pong repeat, the others clamp).
float WrapTime(float time, float start, float end, WrapMode mode);
// Cubic Hermite between p0 (slope m0) and p1 (slope m1) over an interval of length `dt`,
// at fraction s in [0, 1].
float Hermite(float p0, float m0, float p1, float m1, float dt, float s);

}  // namespace sk
