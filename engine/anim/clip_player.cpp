/*
 * Plays one clip at a time on an object and the objects below it. StartClip sets the time to 0;
 * each Advance then moves it, fires the events passed and writes the pose. current_ is the clip
 * whose time is held, while playing_ is that same clip, or -1 when stopped. serial_ changes when a
 * clip is started, stopped or swapped, which is how Advance and FireEvents notice that an event
 * receiver has interfered. Targets are looked up at a clip's first write and then kept.
 */
#include "engine/anim/clip_player.h"

#include <algorithm>

#include "engine/anim/animation_system.h"
#include "engine/anim/events.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"

namespace sk {

namespace {
const std::string kNone;

// Only a bare name is searched for at any depth, going down through one child before trying the
// next. A path with a slash that Find cannot follow from the root gives null.
Transform* FindUnder(Transform& root, std::string_view path) {
    if (path.empty()) return &root;
    if (Transform* t = root.Find(path)) return t;
    if (path.find('/') != std::string_view::npos) return nullptr;
    for (Transform* c : root.children()) {
        if (c->gameObject().name == path) return c;
        if (Transform* t = FindUnder(*c, path)) return t;
    }
    return nullptr;
}

bool StopsAtEnd(const AnimationClip& c) {
    return c.wrapMode == WrapMode::Once || c.wrapMode == WrapMode::Clamp;
}

// time_ runs on over the loops, so it has to be folded into the clip before keys are read.
float SampleTime(const AnimationClip& c, float time) {
    return WrapTime(time, 0, c.length, c.loops() ? c.wrapMode : WrapMode::Clamp);
}
}  // namespace

// A replacement takes over the old entry's index, so current_ and playing_ stay valid, and its
// targets are looked up afresh at the next write. The first clip added becomes the default unless
// one is set.
void ClipPlayer::AddClip(ClipPtr clip, std::string name) {
    if (!clip) {
        Log::Warning("ClipPlayer: null clip added on \"" + gameObject().name + "\"");
        return;
    }
    if (name.empty()) name = clip->name;
    const int existing = Find(name);
    Entry e{name, std::move(clip), false, {}, {}};
    if (existing >= 0) {
        clips_[existing] = std::move(e);
        // Whatever was playing under this name is gone: an Advance delivering its events
        // stops there.
        if (existing == current_) ++serial_;
    } else {
        clips_.push_back(std::move(e));
    }
    if (defaultClip_.empty()) defaultClip_ = name;
}

void ClipPlayer::SetDefaultClip(std::string_view name) { defaultClip_ = std::string(name); }

int ClipPlayer::Find(std::string_view name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool ClipPlayer::HasClip(std::string_view name) const { return Find(name) >= 0; }

const AnimationClip* ClipPlayer::GetClip(std::string_view name) const {
    const int i = Find(name);
    return i >= 0 ? clips_[i].clip.get() : nullptr;
}

bool ClipPlayer::Play() {
    if (defaultClip_.empty()) {
        Log::Warning("ClipPlayer: no default clip on \"" + gameObject().name + "\"");
        // Counts as the automatic start, so Advance does not come back here and repeat the warning
        // every frame.
        autoPlayed_ = true;
        return false;
    }
    return Play(defaultClip_);
}

bool ClipPlayer::Play(std::string_view name) {
    const int i = Find(name);
    if (i < 0) {
        Log::Warning("ClipPlayer: no clip \"" + std::string(name) + "\" on \"" + gameObject().name + "\"");
        return false;
    }
    StartClip(i);
    return true;
}

void ClipPlayer::StartClip(int index) {
    current_ = playing_ = index;
    time_ = 0;
    firstStep_ = true;
    autoPlayed_ = true;
    ++serial_;
}

// Keeps current_ and time_, so Sample can still write the pose held at the stop. Setting
// autoPlayed_ keeps a later Advance from starting the default clip.
void ClipPlayer::Stop() {
    playing_ = -1;
    autoPlayed_ = true;
    ++serial_;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    return playing_ >= 0 && clips_[playing_].name == name;
}

const std::string& ClipPlayer::currentClip() const {
    return current_ >= 0 ? clips_[current_].name : kNone;
}

float ClipPlayer::GetClipLength(std::string_view name) const {
    const int i = Find(name);
    if (i < 0) {
        Log::Warning("ClipPlayer: no clip \"" + std::string(name) + "\" on \"" + gameObject().name + "\"");
        return 0;
    }
    return clips_[i].clip->length;
}

// Switches playback to `name` if another clip is playing; when stopped, it writes the pose and
// stays stopped. autoPlayed_ is set because an automatic start would reset the time to 0.
bool ClipPlayer::SetTime(std::string_view name, float time) {
    const int i = Find(name);
    if (i < 0) {
        Log::Warning("ClipPlayer: no clip \"" + std::string(name) + "\" on \"" + gameObject().name + "\"");
        return false;
    }
    if (i != current_) {
        current_ = i;
        if (playing_ >= 0) playing_ = i;
        ++serial_;
    }
    time_ = time;
    // A jump is not playback: events at the new time do not fire.
    firstStep_ = false;
    autoPlayed_ = true;
    Write(clips_[i], SampleTime(*clips_[i].clip, time_));
    return true;
}

float ClipPlayer::GetTime() const { return time_; }

// Missing targets are warned about and left out, and `resolved` is set either way, so objects
// created later are not found until the clip is added again.
void ClipPlayer::Resolve(Entry& e) {
    e.resolved = true;
    e.tracks.clear();
    e.properties.clear();
    const AnimationClip& clip = *e.clip;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        Transform* t = FindUnder(transform(), clip.tracks[i].path);
        if (!t) {
            Log::Warning("ClipPlayer: clip \"" + e.name + "\" names no object \"" + clip.tracks[i].path +
                         "\" under \"" + gameObject().name + "\"");
            continue;
        }
        e.tracks.push_back(ResolvedTrack{ObjectRef(&t->gameObject()), static_cast<int>(i)});
    }
    for (size_t i = 0; i < clip.properties.size(); ++i) {
        const PropertyTrack& p = clip.properties[i];
        Transform* t = FindUnder(transform(), p.path);
        BoundProperty b = t ? BoundProperty::Resolve(t->gameObject(), p.type, p.property) : BoundProperty{};
        if (!b) {
            Log::Warning("ClipPlayer: clip \"" + e.name + "\" cannot bind " + p.type + "." + p.property +
                         " at \"" + p.path + "\" under \"" + gameObject().name + "\"");
            continue;
        }
        e.properties.push_back(ResolvedProperty{std::move(b), static_cast<int>(i)});
    }
}

void ClipPlayer::Write(Entry& e, float clipTime) {
    if (!e.resolved) Resolve(e);
    const AnimationClip& clip = *e.clip;
    for (const ResolvedTrack& r : e.tracks) {
        GameObject* o = r.target.get();
        if (!o) continue;
        Transform& t = o->transform();
        const BoneTrack& track = clip.tracks[r.track];
        if (!track.position.empty())
            t.SetLocalPosition(SampleKeys(track.position, clipTime, track.interpolation, t.localPosition()));
        if (!track.rotation.empty())
            t.SetLocalRotation(SampleKeys(track.rotation, clipTime, track.interpolation, t.localRotation()));
        if (!track.scale.empty())
            t.SetLocalScale(SampleKeys(track.scale, clipTime, track.interpolation, t.localScale()));
    }
    for (const ResolvedProperty& r : e.properties)
        r.binding.Set(clip.properties[r.track].curve.Evaluate(clipTime));
}

void ClipPlayer::Sample() {
    if (current_ < 0) return;
    Entry& e = clips_[current_];
    Write(e, SampleTime(*e.clip, time_));
}

void ClipPlayer::Advance(float dt) {
    if (IsDestroyed() || !isActiveAndEnabled()) return;
    if (playAutomatically && !autoPlayed_ && !clips_.empty()) Play();
    if (playing_ < 0) return;
    const int index = playing_;
    // Held for the whole step: a receiver of its events may replace this clip (AddClip under
    // the same name), which would otherwise free it while its events are being walked.
    const ClipPtr held = clips_[index].clip;
    const AnimationClip& clip = *held;
    const float len = std::max(clip.length, 0.0f);
    const float from = time_;
    float to = from + dt * speed;
    // A repeating clip's time is left to run on, since FireEvents counts passes from it.
    if (!clip.loops()) to = std::clamp(to, 0.0f, len);
    // Stored before the events fire: a receiver that calls Play resets time_ to 0, and a later
    // store would overwrite that.
    time_ = to;
    const bool first = firstStep_;
    // A step of no length fires nothing, so events at the start wait for the first real step.
    if (to != from) firstStep_ = false;

    const uint32_t serial = serial_;
    anim_detail::FireEvents(clip, from, to, clip.loops() ? clip.wrapMode : WrapMode::Clamp, first, gameObject(), *this, &serial_, receivers_);
    // Once a receiver has changed the clip, this step's pose belongs to the old one and must not
    // be written.
    if (IsDestroyed() || !isActiveAndEnabled() || serial != serial_) return;

    Write(clips_[index], SampleTime(clip, to));
    const bool atEnd = speed >= 0 ? to >= len : to <= 0;
    // With length 1, a Once clip at 0.9 stepped by 0.2 is clamped to 1, writes its last pose and
    // then stops. ClampForever stays playing.
    if (!clip.loops() && StopsAtEnd(clip) && atEnd && dt * speed != 0) playing_ = -1;
}

}  // namespace sk
