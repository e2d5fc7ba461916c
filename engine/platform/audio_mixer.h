// The mixer behind the audio output: mono clips of float samples, played as one-shots or
// loops on a fixed set of voices and summed into the device's buffer. It knows nothing of a
// device: the audio output calls Mix from the device's callback with the device locked, and
// tests call it directly on their own buffers. Mix never allocates.
//
// Crowds make many sounds at once (a gate passed by forty copies in one frame), so each clip
// carries a voice limit and a minimum gap between starts: a start beyond either is dropped,
// which keeps bursts from piling up into a loud smear.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sk {

struct AudioClip {
    std::vector<float> samples;  // mono, at the mixer's sample rate, within -1..1
    int maxVoices = 4;           // voices of this clip sounding at once
    float minGap = 0.04f;        // seconds between two starts of this clip
};

// A playing voice: an index and the generation it was started in, so a stale id never stops
// the voice that has since reused the slot. Zero is no voice.
struct VoiceId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
};

class AudioMixer {
public:
    static constexpr int kVoices = 24;
    // Stops and pauses ramp over this many frames, so that nothing ends with a click.
    static constexpr int kRampFrames = 256;

    explicit AudioMixer(int sampleRate = 44100) : sampleRate_(sampleRate) {}

    int sampleRate() const { return sampleRate_; }

    // Registers a clip; its id for Play. Clips live as long as the mixer.
    int AddClip(AudioClip clip);
    int clipCount() const { return static_cast<int>(clips_.size()); }

    // Starts `clip` at `gain`. While paused, a one-shot is dropped (a sound switched off must
    // not come back as a backlog) and a loop starts, to be heard when the pause ends. Gives no
    // voice for an unknown clip, a start within the clip's gap or over its voice limit; when
    // every voice is busy the oldest one-shot gives way.
    VoiceId Play(int clip, float gain = 1.0f, bool loop = false);
    // Fades the voice out over the ramp; nothing for a voice that has ended.
    void Stop(VoiceId voice);
    void StopAll();

    // Pause silences the output (after a short ramp) and holds every voice where it is; the
    // end of the pause resumes them.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

    void SetMasterGain(float gain) { master_ = gain; }

    bool IsPlaying(VoiceId voice) const;
    int PlayingCount() const;
    int PlayingCount(int clip) const;

    // Writes `frames` frames of `channels` interleaved samples (the mono mix on every channel),
    // within -1..1. Advances the voices, and the gap clocks, by `frames`.
    void Mix(float* out, int frames, int channels);

private:
    struct Voice {
        int clip = -1;  // -1: free
        uint32_t generation = 0;
        std::size_t position = 0;
        float gain = 1;
        bool loop = false;
        int fade = -1;       // frames left of a stop ramp; -1: not stopping
        uint64_t started = 0;
    };
    struct ClipState {
        AudioClip clip;
        uint64_t lastStart = 0;
        bool started = false;
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;

    int sampleRate_;
    std::vector<ClipState> clips_;
    std::array<Voice, kVoices> voices_{};
    uint64_t clock_ = 0;  // frames mixed so far
    bool paused_ = false;
    float pauseGain_ = 1;  // ramps toward 0 while paused, toward 1 after
    float master_ = 1;
};

}  // namespace sk
