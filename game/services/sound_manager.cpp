#include "game/services/sound_manager.h"

#include <string>
#include <vector>

#include "engine/platform/audio.h"
#include "engine/platform/device.h"
#include "game/data/user_data_manager.h"

namespace sk::game {
namespace {

struct Limits {
    int maxVoices;
    float minGap;  // seconds
};

// How much of each sound may pile up. A crowd passing a gate or a volley of hits asks for
// dozens in a frame; a few voices a short gap apart sound as busy and stay soft.
constexpr Limits kLimits[] = {
    {3, 0.05f},  // throw
    {3, 0.07f},  // gate
    {3, 0.08f},  // hit: a melee crowd strikes many times a second
    {3, 0.08f},  // block_break
    {4, 0.05f},  // coin
    {1, 0.5f},   // clear
    {1, 0.5f},   // fail
    {1, 0.0f},   // music
};
static_assert(std::size(kLimits) == static_cast<size_t>(GameSound::Count));

}  // namespace

void SoundManager::Awake() {
    // First: a second copy destroys itself while it registers, and its subscription with it.
    events_ = GameEvents::Get().OnAny([this](const GameEvent& e) { OnEvent(e); });
    SceneboundSingleton<SoundManager>::Awake();
}

void SoundManager::OnEvent(const GameEvent& event) {
    using namespace events;
    if (std::holds_alternative<Thrown>(event)) Play(GameSound::Throw);
    else if (std::holds_alternative<GatePassed>(event)) Play(GameSound::Gate);
    else if (std::holds_alternative<EnemyHit>(event)) Play(GameSound::Hit);
    else if (std::holds_alternative<BlockBroken>(event)) Play(GameSound::BlockBreak);
    else if (const auto* end = std::get_if<StageEnded>(&event)) {
        // A skipped stage passes without a fanfare; a stage left for the lobby is silent.
        if (end->result == "clear" && !end->skipped) Play(GameSound::Clear);
        else if (end->result == "fail") Play(GameSound::Fail);
    }
}

bool SoundManager::EnsureClips() {
    if (!Audio::IsOpen()) return false;
    if (built_) return true;
    for (int i = 0; i < static_cast<int>(GameSound::Count); ++i) {
        const auto sound = static_cast<GameSound>(i);
        AudioClip clip{SynthSound(sound, Audio::kSampleRate), kLimits[i].maxVoices, kLimits[i].minGap};
        clips_[static_cast<size_t>(i)] = Audio::AddClip(std::move(clip));
    }
    built_ = true;
    return true;
}

void SoundManager::PlayEffect(std::string_view name) {
    if (!Audio::IsOpen()) return;
    if (SoundManager* sound = instance()) sound->Play(name);
}

void SoundManager::Play(std::string_view name) {
    if (auto sound = SoundFromName(name)) {
        Play(*sound);
        return;
    }
    static std::vector<std::string> warned;
    for (const auto& w : warned)
        if (w == name) return;
    warned.emplace_back(name);
    Log::Warning("SoundManager: no sound named \"" + std::string(name) + "\"");
}

void SoundManager::Play(GameSound sound) {
    if (sound >= GameSound::Count || SoundLoops(sound) || !EnsureClips()) return;
    Audio::Play(clips_[static_cast<size_t>(sound)]);
}

void SoundManager::PlayMusic() {
    if (!EnsureClips() || Audio::IsPlaying(music_)) return;
    music_ = Audio::Play(clips_[static_cast<size_t>(GameSound::Music)], 1.0f, true);
}

void SoundManager::StopMusic() {
    Audio::Stop(music_);
    music_ = {};
}

void SoundManager::SetSoundOn(bool on) {
    Device::SetAudioPaused(!on);
    if (UserDataManager* user = UserDataManager::instance()) user->SetSoundState(on ? 0 : 1);
}

bool SoundManager::IsSoundOn() const {
    UserDataManager* user = UserDataManager::instance();
    return !user || user->GetSoundState() == 0;
}

int SoundManager::PlayingCount(GameSound sound) const {
    if (!built_ || sound >= GameSound::Count) return 0;
    return Audio::PlayingCount(clips_[static_cast<size_t>(sound)]);
}

void SoundManager::OnDestroy() {
    events_.Reset();
    StopMusic();
    SceneboundSingleton<SoundManager>::OnDestroy();
}

}  // namespace sk::game
