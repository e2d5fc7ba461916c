// The mixer on buffers: one-shots end, loops wrap, voices sum and are held within full scale,
// stops and pauses ramp instead of clicking, and the per-clip limits keep bursts in check.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/audio_mixer.h"

namespace sk {
namespace {

constexpr int kRate = 1000;  // one frame a millisecond keeps the arithmetic readable

AudioClip Constant(float value, int frames, int maxVoices = 8, float minGap = 0) {
    return AudioClip{std::vector<float>(static_cast<size_t>(frames), value), maxVoices, minGap};
}

// Samples come back interleaved: with two channels, frame i is at 2 * i and 2 * i + 1.
std::vector<float> Pull(AudioMixer& m, int frames, int channels = 1) {
    std::vector<float> out(static_cast<size_t>(frames * channels), -9.0f);  // Mix must overwrite
    m.Mix(out.data(), frames, channels);
    return out;
}

TEST(AudioMixerTest, OneShotPlaysOnEveryChannelThenEnds) {
    AudioMixer m(kRate);
    const int clip = m.AddClip(Constant(0.5f, 100));
    // Sample 0.5 times voice gain 0.5 gives the 0.25 expected on both channels.
    VoiceId v = m.Play(clip, 0.5f);
    ASSERT_TRUE(v);
    auto out = Pull(m, 150, 2);
    for (int i = 0; i < 100; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], 0.25f) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], 0.25f) << i;
    }
    for (int i = 100; i < 150; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
    EXPECT_FALSE(m.IsPlaying(v));
    EXPECT_EQ(m.PlayingCount(), 0);
}

TEST(AudioMixerTest, LoopWrapsAcrossBuffersUntilStopped) {
    AudioMixer m(kRate);
    std::vector<float> ramp(10);
    // Ten distinct values, so each output sample shows which clip position it came from.
    for (int i = 0; i < 10; ++i) ramp[i] = 0.01f * static_cast<float>(i + 1);
    const int clip = m.AddClip(AudioClip{ramp, 1, 0});
    VoiceId v = m.Play(clip, 1, true);
    auto a = Pull(m, 7);
    // The first pull stops at position 7 and this one must carry on from there: a[7] is 0.08, and
    // a[12], past the wrap, is 0.03.
    auto b = Pull(m, 18);
    a.insert(a.end(), b.begin(), b.end());
    for (int i = 0; i < 25; ++i) ASSERT_FLOAT_EQ(a[i], ramp[i % 10]) << i;
    EXPECT_TRUE(m.IsPlaying(v));

    m.Stop(v);
    // A stopped voice fades over kRampFrames before it ends, so the pull has to run past the ramp
    // to see silence and the voice gone.
    auto fade = Pull(m, AudioMixer::kRampFrames + 10);
    EXPECT_LT(std::abs(fade[AudioMixer::kRampFrames - 2]), 0.01f) << "the stop ramps down";
    EXPECT_EQ(fade[AudioMixer::kRampFrames + 5], 0.0f);
    EXPECT_FALSE(m.IsPlaying(v));
}

TEST(AudioMixerTest, VoicesSumAndTheSumIsHeldWithinFullScale) {
    AudioMixer m(kRate);
    const int quiet = m.AddClip(Constant(0.2f, 50));
    const int loud = m.AddClip(Constant(0.7f, 50));
    m.Play(quiet);
    m.Play(quiet);
    EXPECT_FLOAT_EQ(Pull(m, 1)[0], 0.4f);
    m.Play(loud);
    m.Play(loud);
    EXPECT_FLOAT_EQ(Pull(m, 1)[0], 1.0f) << "0.4 + 1.4 is held at full scale";
    m.SetMasterGain(0.25f);
    // The four voices sum to 1.8, and 1.8 * 0.25 is 0.45. Master gain therefore has to apply
    // before the limit; the other way round would give 0.25.
    EXPECT_FLOAT_EQ(Pull(m, 1)[0], 0.45f);
}

TEST(AudioMixerTest, StaleIdNeverStopsTheVoiceThatReusedItsSlot) {
    AudioMixer m(kRate);
    const int clip = m.AddClip(Constant(0.3f, 10));
    VoiceId first = m.Play(clip);
    Pull(m, 20);  // the first one ends, its slot is free again
    VoiceId second = m.Play(clip);
    ASSERT_TRUE(second);
    // The old id has to miss even if its slot is in use again, so an id must identify the
    // particular start and not just the slot.
    m.Stop(first);
    EXPECT_TRUE(m.IsPlaying(second));
    EXPECT_FLOAT_EQ(Pull(m, 1)[0], 0.3f);
}

TEST(AudioMixerTest, PauseSilencesAfterARampAndResumesWhereItWas) {
    AudioMixer m(kRate);
    std::vector<float> steps(2000);
    for (size_t i = 0; i < steps.size(); ++i) steps[i] = (i < 1500) ? 0.25f : 0.5f;
    const int music = m.AddClip(AudioClip{steps, 1, 0});
    const int blip = m.AddClip(Constant(0.1f, 100));
    m.Play(music, 1, true);
    Pull(m, 900);

    m.SetPaused(true);
    // Two ramp lengths: the first half holds the fade, the second must be exactly zero.
    auto ramp = Pull(m, 2 * AudioMixer::kRampFrames);
    EXPECT_GT(ramp[0], 0.2f);
    EXPECT_LT(ramp[AudioMixer::kRampFrames - 1], 0.01f);
    for (int i = AudioMixer::kRampFrames; i < 2 * AudioMixer::kRampFrames; ++i) ASSERT_EQ(ramp[i], 0.0f) << i;
    EXPECT_FALSE(m.Play(blip)) << "an effect asked for while the sound is off is dropped";
    for (float v : Pull(m, 5000)) ASSERT_EQ(v, 0.0f);

    // The loop was held 900 + 256 frames in, so it is still on its first step when heard again.
    m.SetPaused(false);
    auto back = Pull(m, AudioMixer::kRampFrames + 10);
    EXPECT_LT(back[0], 0.01f) << "the resume ramps up";
    EXPECT_FLOAT_EQ(back[AudioMixer::kRampFrames + 5], 0.25f);
    // The refused blip was not queued either, so resuming does not bring it back.
    EXPECT_EQ(m.PlayingCount(blip), 0);
}

TEST(AudioMixerTest, LoopStartedWhilePausedIsHeardOnResume) {
    AudioMixer m(kRate);
    const int music = m.AddClip(Constant(0.2f, 100));
    m.SetPaused(true);
    // Unlike a one-shot, a loop is accepted during a pause, since it will still be wanted
    // afterwards.
    ASSERT_TRUE(m.Play(music, 1, true));
    for (float v : Pull(m, 300)) ASSERT_EQ(v, 0.0f);
    m.SetPaused(false);
    // One frame past the ramp, so back() is the first sample at full level.
    EXPECT_FLOAT_EQ(Pull(m, AudioMixer::kRampFrames + 1).back(), 0.2f);
}

TEST(AudioMixerTest, ClipLimitsDropStartsTooCloseOrTooMany) {
    AudioMixer m(kRate);
    // Eight voices are allowed here, so only the gap can refuse a start; the capped clip below has
    // no gap, so only its voice count can.
    const int gapped = m.AddClip(Constant(0.1f, 500, 8, 0.05f));  // 50 frames apart
    const int capped = m.AddClip(Constant(0.1f, 500, 2, 0));
    EXPECT_TRUE(m.Play(gapped));
    EXPECT_FALSE(m.Play(gapped)) << "same frame";
    // Time advances by mixed frames. The limit is inclusive: 49 frames after the last start is
    // refused, 50 is accepted.
    Pull(m, 49);
    EXPECT_FALSE(m.Play(gapped)) << "49 frames later";
    Pull(m, 1);
    EXPECT_TRUE(m.Play(gapped)) << "50 frames later";

    EXPECT_TRUE(m.Play(capped));
    EXPECT_TRUE(m.Play(capped));
    EXPECT_FALSE(m.Play(capped)) << "over the clip's two voices";
    EXPECT_EQ(m.PlayingCount(capped), 2);
    EXPECT_FALSE(m.Play(99)) << "unknown clip";
}

TEST(AudioMixerTest, FullMixerGivesTheOldestOneShotsVoiceAndKeepsLoops) {
    AudioMixer m(kRate);
    const int loop = m.AddClip(Constant(0.01f, 1000, 1, 0));
    // The clip's own limit equals the whole mixer, so it cannot be what refuses or ends a shot
    // here.
    const int shot = m.AddClip(Constant(0.01f, 1000, AudioMixer::kVoices, 0));
    VoiceId music = m.Play(loop, 1, true);
    VoiceId oldest = m.Play(shot);
    // One mixed frame makes this shot older than those that follow, leaving no tie over which
    // voice to give up.
    Pull(m, 1);
    // Starting at 2 counts the loop and the oldest shot, so this fills exactly kVoices. The clips
    // last 1000 frames, so none ends by itself.
    for (int i = 2; i < AudioMixer::kVoices; ++i) ASSERT_TRUE(m.Play(shot));
    EXPECT_EQ(m.PlayingCount(), AudioMixer::kVoices);
    EXPECT_TRUE(m.Play(shot));
    EXPECT_FALSE(m.IsPlaying(oldest));
    // The loop started before the oldest shot, so age alone would have picked it; loops are passed
    // over.
    EXPECT_TRUE(m.IsPlaying(music));
    EXPECT_EQ(m.PlayingCount(), AudioMixer::kVoices);
}

}  // namespace
}  // namespace sk
