// The game's sounds at their moments, heard through a pulled mix: the music from boot, the sound
// switch stored and honoured at the next boot, a throw, a hit, a castle block breaking, the
// coins of the fly-out, a clear and a fail.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "game/core/game_events.h"
#include "game/enemies/enemy.h"
#include "game/enemies/stage_castle_block_range.h"
#include "game/services/sound_manager.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_gold_throw.h"
#include "game/ui/ui_manager.h"
#include "support/game_world.h"
#include "support/pulled_audio.h"

namespace sk::game {
namespace {

class SoundTest : public test::GameWorld {
protected:
    SoundManager* Sound() { return SoundManager::instance(); }
    // Voices of `sound` once this frame's events have reached the sound manager.
    int Heard(GameSound sound) {
        GameEvents::Get().Drain();
        return Sound()->PlayingCount(sound);
    }
    test::PulledAudio audio;
};

TEST_F(SoundTest, MusicLoopsFromBootAndTheSwitchIsStoredAndHonouredAtTheNextBoot) {
    BootToLobby();
    EXPECT_EQ(Sound()->PlayingCount(GameSound::Music), 1);
    EXPECT_TRUE(Sound()->IsSoundOn());
    EXPECT_GT(test::PulledAudio::Peak(0.5f), 0.01f);
    Sound()->PlayMusic();
    EXPECT_EQ(Sound()->PlayingCount(GameSound::Music), 1) << "one music loop, however often asked";
    EXPECT_GT(test::PulledAudio::Peak(SoundLength(GameSound::Music) + 1), 0.01f) << "still playing past its end";

    Sound()->SetSoundOn(false);
    EXPECT_FALSE(Sound()->IsSoundOn());
    EXPECT_EQ(User()->GetSoundState(), 1);
    EXPECT_TRUE(Device::AudioPaused());
    test::PulledAudio::Peak(0.01f);  // the ramp down
    EXPECT_EQ(test::PulledAudio::Peak(0.5f), 0.0f);
    Sound()->Play("coin");
    EXPECT_EQ(Sound()->PlayingCount(GameSound::Coin), 0) << "no backlog of effects while off";

    // The next run reads the switch and stays silent from its first frame.
    Restart();
    Audio::Close();
    Audio::SetPaused(false);
    Audio::OpenWithoutDevice();
    BootToLobby();
    EXPECT_TRUE(Device::AudioPaused());
    EXPECT_EQ(Sound()->PlayingCount(GameSound::Music), 1);
    EXPECT_EQ(test::PulledAudio::Peak(0.5f), 0.0f);

    Sound()->SetSoundOn(true);
    EXPECT_EQ(User()->GetSoundState(), 0);
    EXPECT_FALSE(Device::AudioPaused());
    test::PulledAudio::Peak(0.01f);
    EXPECT_GT(test::PulledAudio::Peak(0.5f), 0.01f);
}

TEST_F(SoundTest, AThrowPlaysItsWhoosh) {
    Stage* stage = BootAndStartPlay();
    ASSERT_NE(stage, nullptr);
    StageCharacterSlot* slot = stage->slotList[0];
    const Vec3 seat = stage->camera->GetComponent<Camera>()->WorldToScreenPoint(
        slot->transform().TransformPoint(slot->GetComponent<BoxCollider>()->center()));
    stage->OnTouchDown(Vec3(seat.x, seat.y, 0));
    EXPECT_EQ(Heard(GameSound::Throw), 0) << "picking a seat is silent";
    stage->OnTouchUp(Vec3(seat.x, seat.y, 0));
    EXPECT_EQ(Heard(GameSound::Throw), 1);
}

TEST_F(SoundTest, HitsBreaksAndLandingCoinsPlayTheirs) {
    Stage* stage = BootAndStartPlay();
    ASSERT_NE(stage, nullptr);
    ASSERT_FALSE(stage->enemyList.empty());
    Enemy* enemy = stage->enemyList[0];
    enemy->OnHit(1, false);
    EXPECT_EQ(Heard(GameSound::Hit), 1);

    auto* range = scene().FindObjectOfType<StageCastleBlockRange>();
    ASSERT_NE(range, nullptr);
    range->Destroy();
    EXPECT_EQ(Heard(GameSound::BlockBreak), 1);
    range->Destroy();  // a broken range breaks once
    EXPECT_EQ(Heard(GameSound::BlockBreak), 1);

    // The coins chime as they land on the counter, not as they burst out.
    UIGoldThrow::instance()->StartGoldThrow(50, Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(Sound()->PlayingCount(GameSound::Coin), 0);
    int firstChime = -1;
    for (int frame = 0; frame < 120; ++frame) {
        Advance(1.0 / 60);
        test::PulledAudio::Peak(1.0f / 60);
        if (firstChime < 0 && Sound()->PlayingCount(GameSound::Coin) > 0) firstChime = frame;
    }
    EXPECT_GT(firstChime, 15) << "heard at the landing, after the burst";
    EXPECT_EQ(UIGoldThrow::instance()->IconsInFlight(), 0);
}

TEST_F(SoundTest, ClearAndFailPlayTheirsOnlyForTheFirstEnd) {
    struct Case {
        const char* what;
        bool clearFirst;
        GameSound heard, notHeard;
    };
    for (const Case& c : {Case{"clear", true, GameSound::Clear, GameSound::Fail},
                          Case{"fail", false, GameSound::Fail, GameSound::Clear}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_NE(BootAndStartPlay(), nullptr);
        if (c.clearFirst) Play()->StageClear(false, 3);
        else Play()->StageFail();
        if (c.clearFirst) Play()->StageFail();
        else Play()->StageClear(false, 3);
        EXPECT_EQ(Heard(c.heard), 1);
        EXPECT_EQ(Heard(c.notHeard), 0);
    }
}

TEST_F(SoundTest, UnknownNameWarnsOnceAndPlaysNothing) {
    BootToLobby();
    Log::ClearCaptured();
    Sound()->Play("trumpet");
    Sound()->Play("trumpet");
    EXPECT_EQ(LogCount("no sound named \"trumpet\""), 1);
}

}  // namespace
}  // namespace sk::game
