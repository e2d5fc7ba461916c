// The game's sounds: plays an effect at the moment it belongs to (a throw, a gate passed, a
// hit, a castle block breaking, a clear, a fail: heard from the game's events at the frame's
// drain; a coin: asked for by the fly-out), keeps the music looping
// while the game runs, and owns the sound switch of the settings. The sounds are rendered once,
// the first time one is asked for while the audio output is open; with the output closed
// (headless, no device) every call is a cheap no-op.
#pragma once

#include <array>
#include <string_view>

#include "engine/platform/audio_mixer.h"
#include "game/core/game_events.h"
#include "game/core/singleton.h"
#include "game/services/sound_builder.h"

namespace sk::game {

class SoundManager : public SceneboundSingleton<SoundManager> {
public:
    // What the game's moments call: plays the effect `name` when the audio output is open, and
    // touches nothing (not even the scene) when it is closed.
    static void PlayEffect(std::string_view name);

    // A one-shot effect. An unknown name writes one warning line per run and plays nothing.
    void Play(std::string_view name);
    void Play(GameSound sound);

    // The music loop: started once, kept until StopMusic (a second call changes nothing).
    void PlayMusic();
    void StopMusic();

    // The settings' sound switch: resumes or pauses all audio, and stores the sound state
    // (0 on, 1 off) in the settings record at once.
    void SetSoundOn(bool on);
    // The stored switch: the sound state is 0.
    bool IsSoundOn() const;

    // Voices of `sound` sounding now (0 with the output closed).
    int PlayingCount(GameSound sound) const;

    // Subscribes to the play's events, then registers.
    void Awake() override;
    void OnDestroy() override;

private:
    void OnEvent(const GameEvent& event);
    Subscription events_;
    bool EnsureClips();

    std::array<int, static_cast<size_t>(GameSound::Count)> clips_{};
    bool built_ = false;
    VoiceId music_{};
};

}  // namespace sk::game
