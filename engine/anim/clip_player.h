// The clip player (the legacy animation of props and UI): a component holding clips by name
// and a default clip, playing one at a time on its own object and the children the clips
// name. Clips may move transforms and drive float properties registered in PropertyBindings;
// events fire as with the animator. Advanced by the AnimationSystem once per frame, on scaled
// frame time unless `useUnscaledTime` is set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/property_binding.h"
#include "engine/scene/component.h"
#include "engine/scene/system_members.h"

namespace sk {

class AnimationSystem;

class ClipPlayer : public Component {
public:
    float speed = 1;
    bool useUnscaledTime = false;
    // Play the default clip when the component first becomes enabled.
    bool playAutomatically = true;

    // Adds (or replaces) a clip under `name` (the clip's own name when empty). The first clip
    // added becomes the default unless SetDefaultClip names another.
    void AddClip(ClipPtr clip, std::string name = {});
    void SetDefaultClip(std::string_view name);
    const std::string& defaultClip() const { return defaultClip_; }
    bool HasClip(std::string_view name) const;
    int clipCount() const { return static_cast<int>(clips_.size()); }
    const AnimationClip* GetClip(std::string_view name) const;

    // Plays the default clip / the named clip from its start, stopping whatever played.
    // Returns false (and logs a warning) when there is no such clip; nothing changes then.
    bool Play();
    bool Play(std::string_view name);
    // Stops playback where it is; the pose stays as last written.
    void Stop();
    bool IsPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view name) const;
    // The name of the clip last played ("" before any).
    const std::string& currentClip() const;

    // Length of the named clip in seconds; 0 (and a warning) when unknown.
    float GetClipLength(std::string_view name) const;
    // Sets the playback time of the named clip and writes its pose at that time at once. The
    // clip becomes current; whether it plays does not change (a stopped player stays stopped).
    bool SetTime(std::string_view name, float time);
    float GetTime() const;

    // Advances the playing clip by `dt` seconds × `speed`, firing events and writing its pose.
    void Advance(float dt);
    // Writes the current clip's pose at the current time.
    void Sample();

    void JoinSystems() override;
    void LeaveSystems() override;

private:
    struct ResolvedTrack {
        ObjectRef target;
        int track = -1;
    };
    struct ResolvedProperty {
        BoundProperty binding;
        int track = -1;
    };
    struct Entry {
        std::string name;
        ClipPtr clip;
        bool resolved = false;
        std::vector<ResolvedTrack> tracks;
        std::vector<ResolvedProperty> properties;
    };

    int Find(std::string_view name) const;
    void Resolve(Entry& e);
    void Write(Entry& e, float clipTime);
    void StartClip(int index);

    std::vector<Entry> clips_;
    std::string defaultClip_;
    int current_ = -1;   // clip whose time and pose we hold
    int playing_ = -1;   // == current_ while playing, else -1
    float time_ = 0;
    bool firstStep_ = true;
    bool autoPlayed_ = false;
    uint32_t serial_ = 0;  // bumped by every play, stop and clip switch
    std::vector<Component*> receivers_;
    SystemSlot animSlot_;  // in its animation system, while enabled
    friend class AnimationSystem;
};

}  // namespace sk
