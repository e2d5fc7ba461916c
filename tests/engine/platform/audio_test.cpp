// The audio output without a sound card: a device that cannot open leaves one info line and a
// silent game that goes on; the global pause is kept whether or not anything plays, and a test
// that pulls the mix hears exactly what a device would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/audio.h"
#include "engine/platform/device.h"

namespace sk {
namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::Close();
        Audio::SetPaused(false);
        Log::SetStderr(false);
        Log::SetCapture(true);
        Log::ClearCaptured();
    }
    void TearDown() override {
        Audio::Close();
        Audio::SetPaused(false);
        unsetenv("SDL_AUDIODRIVER");
        Log::SetCapture(false);
        Log::SetStderr(true);
    }
    static int Lines(const char* prefix) {
        int n = 0;
        for (const auto& l : Log::Captured()) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    static float PullPeak(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2, 1.0f);
        Audio::PullMix(out.data(), frames, 2);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }
};

TEST_F(AudioTest, NoDeviceMeansOneInfoLineAndASilentGameThatGoesOn) {
    struct Case {
        const char* what;
        bool tryDevice;
    };
    for (const Case& c : {Case{"driver that cannot open", true}, Case{"headless run", false}}) {
        SCOPED_TRACE(c.what);
        Audio::Close();
        Log::ClearCaptured();
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        if (c.tryDevice) EXPECT_FALSE(Audio::Open());
        else Audio::OpenSilent();
        EXPECT_EQ(Lines("[I] Audio: "), 1);
        EXPECT_EQ(Lines("[W]") + Lines("[E]"), 0);
        EXPECT_FALSE(Audio::IsOpen());
        EXPECT_EQ(Audio::DriverName(), "");
        EXPECT_EQ(Audio::AddClip(AudioClip{std::vector<float>(100, 0.5f)}), -1);
        EXPECT_FALSE(Audio::Play(0));
        EXPECT_EQ(PullPeak(64), 0.0f);
        Device::SetAudioPaused(true);  // the switch still works and is remembered
        EXPECT_TRUE(Device::AudioPaused());
        Device::SetAudioPaused(false);
    }
}

TEST_F(AudioTest, PulledMixPlaysClipsAndTheDevicePauseSilencesIt) {
    Audio::OpenWithoutDevice();
    ASSERT_TRUE(Audio::IsOpen());
    const int clip = Audio::AddClip(AudioClip{std::vector<float>(Audio::kSampleRate, 0.3f), 1, 0});
    VoiceId loop = Audio::Play(clip, 1, true);
    ASSERT_TRUE(Audio::IsPlaying(loop));
    EXPECT_FLOAT_EQ(PullPeak(512), 0.3f);

    Device::SetAudioPaused(true);  // the settings' switch reaches the output through the device
    EXPECT_TRUE(Audio::Paused());
    PullPeak(AudioMixer::kRampFrames);
    EXPECT_EQ(PullPeak(4096), 0.0f);
    Device::SetAudioPaused(false);
    PullPeak(AudioMixer::kRampFrames);
    EXPECT_FLOAT_EQ(PullPeak(512), 0.3f);
}

TEST_F(AudioTest, PauseSetBeforeTheOutputOpensHoldsOnceItDoes) {
    Device::SetAudioPaused(true);
    Audio::OpenWithoutDevice();
    const int clip = Audio::AddClip(AudioClip{std::vector<float>(Audio::kSampleRate, 0.3f), 1, 0});
    EXPECT_TRUE(Audio::Play(clip, 1, true));
    EXPECT_EQ(PullPeak(4096), 0.0f);
}

}  // namespace
}  // namespace sk
