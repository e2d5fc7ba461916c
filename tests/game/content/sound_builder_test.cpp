// Every sound of the game rendered from its recipe: the length it promises, audible, within its
// modest peak, free of clicks at its ends, and a music loop without a seam.
#include <gtest/gtest.h>

#include <cmath>

#include "game/services/sound_builder.h"

namespace sk::game {
namespace {

constexpr int kRate = 44100;

float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

TEST(SoundBuilderTest, EverySoundHasItsLengthIsAudibleAndStaysSoft) {
    for (int i = 0; i < static_cast<int>(GameSound::Count); ++i) {
        const auto sound = static_cast<GameSound>(i);
        SCOPED_TRACE(SoundName(sound));
        EXPECT_EQ(SoundFromName(SoundName(sound)), sound);
        const std::vector<float> s = SynthSound(sound, kRate);
        ASSERT_EQ(s.size(), static_cast<size_t>(std::lround(SoundLength(sound) * kRate)));
        float peak = 0;
        bool finite = true;
        for (float v : s) {
            peak = std::max(peak, std::abs(v));
            finite = finite && std::isfinite(v);
        }
        EXPECT_TRUE(finite);
        EXPECT_NEAR(peak, SoundPeak(sound), 1e-4f);
        EXPECT_LE(peak, 0.35f) << "levels stay modest, so a few sounds at once never clip";
        EXPECT_GT(Rms(s), 0.1f * peak) << "a sound, not a lone spike";
        if (SoundLoops(sound)) {
            // The end runs on into the start: no jump bigger than the loop's own steps.
            float step = 0;
            for (size_t k = 1; k < s.size(); ++k) step = std::max(step, std::abs(s[k] - s[k - 1]));
            EXPECT_LE(std::abs(s.front() - s.back()), step);
        } else {
            EXPECT_LT(std::abs(s.front()), 0.02f * peak + 1e-4f) << "starts from silence";
            EXPECT_LT(std::abs(s.back()), 0.02f * peak + 1e-4f) << "ends in silence";
        }
    }
    EXPECT_FALSE(SoundFromName("boing"));
}

TEST(SoundBuilderTest, RenderingIsRepeatableAndFollowsTheSampleRate) {
    EXPECT_EQ(SynthSound(GameSound::BlockBreak, kRate), SynthSound(GameSound::BlockBreak, kRate));
    EXPECT_EQ(SynthSound(GameSound::Coin, 22050).size(),
              static_cast<size_t>(std::lround(SoundLength(GameSound::Coin) * 22050)));
}

}  // namespace
}  // namespace sk::game
