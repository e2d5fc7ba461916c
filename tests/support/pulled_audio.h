// For tests that listen to the game: the audio output opened with no device behind it, so the
// test pulls the mix itself; closed again, and the pause let go, when the test ends.
#pragma once

#include <cmath>
#include <vector>

#include "engine/platform/audio.h"

namespace sk::test {

class PulledAudio {
public:
    PulledAudio() {
        Audio::Close();
        Audio::SetPaused(false);
        Audio::OpenWithoutDevice();
    }
    ~PulledAudio() {
        Audio::Close();
        Audio::SetPaused(false);
    }
    PulledAudio(const PulledAudio&) = delete;
    PulledAudio& operator=(const PulledAudio&) = delete;

    // The loudest sample of the next `seconds` of output.
    static float Peak(float seconds) {
        std::vector<float> buffer(static_cast<size_t>(seconds * Audio::kSampleRate) * 2);
        Audio::PullMix(buffer.data(), static_cast<int>(buffer.size() / 2), 2);
        float peak = 0;
        for (float v : buffer) peak = std::max(peak, std::abs(v));
        return peak;
    }
};

}  // namespace sk::test
