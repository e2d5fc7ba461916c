/*
 * Mixes mono clips on a fixed set of voices into one interleaved buffer. Play claims a voice slot
 * and returns an id that find later checks against that slot, so Stop and IsPlaying ignore ids
 * whose voice has ended. Mix moves the voices on, frees the finished ones and advances the frame
 * clock that Play reads for gaps and ages. Nothing here takes a lock, so callers on different
 * threads must keep their calls apart.
 */
#include "engine/platform/audio_mixer.h"

#include <algorithm>

namespace sk {
namespace {

constexpr uint32_t kIndexBits = 8;  // 24 voices fit; the rest of the id is the generation

}  // namespace

int AudioMixer::AddClip(AudioClip clip) {
    clips_.push_back(ClipState{std::move(clip)});
    return static_cast<int>(clips_.size()) - 1;
}

AudioMixer::Voice* AudioMixer::find(VoiceId id) {
    return const_cast<Voice*>(static_cast<const AudioMixer*>(this)->find(id));
}

const AudioMixer::Voice* AudioMixer::find(VoiceId id) const {
    if (!id) return nullptr;
    // Slots are stored from 1, so a started voice never has id zero: the first start in slot 0 has
    // generation 1 and id 257. A low byte of zero wraps to a huge index, which the size check
    // rejects.
    const uint32_t index = (id.value & ((1u << kIndexBits) - 1)) - 1;
    if (index >= voices_.size()) return nullptr;
    const Voice& v = voices_[index];
    if (v.clip < 0 || v.generation != (id.value >> kIndexBits)) return nullptr;
    return &v;
}

VoiceId AudioMixer::Play(int clip, float gain, bool loop) {
    if (clip < 0 || clip >= clipCount()) return {};
    ClipState& c = clips_[static_cast<size_t>(clip)];
    if (c.clip.samples.empty() || (paused_ && !loop)) return {};
    const uint64_t gap = static_cast<uint64_t>(c.clip.minGap * static_cast<float>(sampleRate_));
    // Without the started flag a new clip would be refused while the clock is still below its gap.
    // At 44100 Hz a gap of 0.04 s is 1764 frames.
    if (c.started && clock_ - c.lastStart < gap) return {};
    if (PlayingCount(clip) >= c.clip.maxVoices) return {};

    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (v.clip < 0) {
            slot = &v;
            break;
        }
    if (!slot) {
        // Loops are never displaced, so with a loop on every voice the new sound is dropped.
        for (Voice& v : voices_)
            if (!v.loop && (!slot || v.started < slot->started)) slot = &v;
        if (!slot) return {};
    }
    const uint32_t generation = slot->generation + 1;
    *slot = Voice{clip, generation, 0, gain, loop, -1, clock_};
    c.lastStart = clock_;
    c.started = true;
    const auto index = static_cast<uint32_t>(slot - voices_.data()) + 1;
    return VoiceId{(generation << kIndexBits) | index};
}

void AudioMixer::Stop(VoiceId id) {
    // A ramp already running is left alone, so a second Stop does not lengthen it.
    if (Voice* v = find(id); v && v->fade < 0) v->fade = kRampFrames;
}

void AudioMixer::StopAll() {
    for (Voice& v : voices_)
        if (v.clip >= 0 && v.fade < 0) v.fade = kRampFrames;
}

void AudioMixer::SetPaused(bool paused) {
    paused_ = paused;
    // With nothing sounding there is nothing to ramp: a loop started next is held (or heard)
    // from its first frame.
    if (PlayingCount() == 0) pauseGain_ = paused ? 0.0f : 1.0f;
}

bool AudioMixer::IsPlaying(VoiceId id) const { return find(id) != nullptr; }

int AudioMixer::PlayingCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip >= 0; }));
}

int AudioMixer::PlayingCount(int clip) const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [clip](const Voice& v) { return v.clip == clip; }));
}

void AudioMixer::Mix(float* out, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f);
    const float step = 1.0f / kRampFrames;
    // Frames that sound at all: while paused, only those of the ramp down.
    int n = frames;
    // A pause gain of 0.5 leaves 128 of the 256 ramp frames. At zero gain nothing is mixed, and
    // positions, stop ramps and the clock stand still.
    if (paused_) n = std::min(frames, static_cast<int>(pauseGain_ * kRampFrames + 0.5f));
    if (n <= 0) {
        pauseGain_ = 0;
        return;
    }

    // The mono sum goes into the first channel of each frame, then is spread.
    for (Voice& v : voices_) {
        if (v.clip < 0) continue;
        const std::vector<float>& s = clips_[static_cast<size_t>(v.clip)].clip.samples;
        for (int i = 0; i < n; ++i) {
            float g = v.gain;
            if (v.fade >= 0) {
                if (v.fade == 0) {
                    v.clip = -1;
                    break;
                }
                g *= static_cast<float>(v.fade) * step;
                --v.fade;
            }
            out[static_cast<size_t>(i) * static_cast<size_t>(channels)] += s[v.position] * g;
            if (++v.position >= s.size()) {
                if (!v.loop) {
                    v.clip = -1;
                    break;
                }
                v.position = 0;
            }
        }
    }

    for (int i = 0; i < n; ++i) {
        if (paused_) pauseGain_ = std::max(0.0f, pauseGain_ - step);
        else if (pauseGain_ < 1) pauseGain_ = std::min(1.0f, pauseGain_ + step);
        float& first = out[static_cast<size_t>(i) * static_cast<size_t>(channels)];
        const float x = std::clamp(first * master_ * pauseGain_, -1.0f, 1.0f);
        for (int ch = 0; ch < channels; ++ch) out[static_cast<size_t>(i) * static_cast<size_t>(channels) + ch] = x;
    }
    if (paused_ && n < frames) pauseGain_ = 0;
    // Only sounding frames count, so a clip's gap does not run out during a pause.
    clock_ += static_cast<uint64_t>(n);
}

}  // namespace sk
