#include "engine/platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/base/log.h"

namespace sk::Audio {
namespace {

struct State {
    std::unique_ptr<AudioMixer> mixer;
    SDL_AudioDeviceID device = 0;
    bool driverUp = false;  // SDL_AudioInit succeeded and awaits SDL_AudioQuit
    int channels = 2;
    std::string driver;
    bool paused = false;
};

State& state() {
    static State s;
    return s;
}

// The device's callback runs on SDL's audio thread with the device locked; every call from the
// main thread that touches the mixer takes the same lock.
class Lock {
public:
    Lock() : device_(state().device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

void SDLCALL fill(void* /*user*/, Uint8* stream, int len) {
    State& s = state();
    const int frames = len / static_cast<int>(sizeof(float) * static_cast<size_t>(s.channels));
    s.mixer->Mix(reinterpret_cast<float*>(stream), frames, s.channels);
}

bool anyFile(const char* dir, const char* prefix, char suffix) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && (!suffix || name.back() == suffix)) return true;
    }
    return false;
}

// A driver worth trying when none is named. ALSA with no card behind it writes screens of
// errors to stderr from inside its library, and so does sndio (through ALSA) without its
// server, so they are tried only where a playback device or the server exists; the sound
// servers fail quietly. The disk and dummy drivers only pretend.
bool worthTrying(const std::string& name) {
    if (name == "disk" || name == "dummy") return false;
    if (name == "alsa") return anyFile("/dev/snd", "pcmC", 'p');
    if (name == "sndio") return anyFile("/dev/snd", "pcmC", 'p') || std::filesystem::exists("/tmp/sndio");
    if (name == "dsp") return std::filesystem::exists("/dev/dsp");
    return true;
}

// Opens the device of the current driver; the reason when it cannot.
bool openDevice(std::string& reason) {
    State& s = state();
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    SDL_AudioSpec have{};
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!s.device) {
        reason = SDL_GetError();
        return false;
    }
    s.channels = std::max<int>(1, have.channels);
    return true;
}

bool tryDriver(const char* name, std::string& reason) {
    State& s = state();
    if (SDL_AudioInit(name) != 0) {
        reason = SDL_GetError();
        return false;
    }
    s.driverUp = true;
    if (openDevice(reason)) {
        const char* current = SDL_GetCurrentAudioDriver();
        s.driver = current ? current : "";
        return true;
    }
    SDL_AudioQuit();
    s.driverUp = false;
    return false;
}

void makeMixer() {
    State& s = state();
    s.mixer = std::make_unique<AudioMixer>(kSampleRate);
    s.mixer->SetPaused(s.paused);
}

}  // namespace

bool Open() {
    State& s = state();
    if (s.mixer) return s.device != 0;
    std::string reason;
    bool ok = false;
    if (const char* named = std::getenv("SDL_AUDIODRIVER"); named && *named) {
        ok = tryDriver(nullptr, reason);
    } else {
        for (int i = 0; i < SDL_GetNumAudioDrivers() && !ok; ++i) {
            const std::string name = SDL_GetAudioDriver(i);
            if (!worthTrying(name)) continue;
            std::string why;
            ok = tryDriver(name.c_str(), why);
            if (!ok) reason += (reason.empty() ? "" : "; ") + name + ": " + why;
        }
        if (reason.empty()) reason = "no sound server or sound card";
    }
    if (!ok) {
        Log::Info("Audio: no audio device (" + reason + "); the game runs silent");
        return false;
    }
    makeMixer();
    SDL_PauseAudioDevice(s.device, 0);
    Log::Info("Audio: playing through " + s.driver);
    return true;
}

void OpenSilent() {
    if (state().mixer) return;
    Log::Info("Audio: headless run; the game runs silent");
}

void OpenWithoutDevice() {
    if (state().mixer) return;
    makeMixer();
}

void Close() {
    State& s = state();
    if (s.device) SDL_CloseAudioDevice(s.device);  // waits for a callback in progress
    s.device = 0;
    if (s.driverUp) SDL_AudioQuit();
    s.driverUp = false;
    s.mixer.reset();
    s.driver.clear();
}

bool IsOpen() { return state().mixer != nullptr; }

std::string DriverName() { return state().driver; }

int AddClip(AudioClip clip) {
    State& s = state();
    if (!s.mixer) return -1;
    Lock lock;
    return s.mixer->AddClip(std::move(clip));
}

VoiceId Play(int clip, float gain, bool loop) {
    State& s = state();
    if (!s.mixer) return {};
    Lock lock;
    return s.mixer->Play(clip, gain, loop);
}

void Stop(VoiceId voice) {
    State& s = state();
    if (!s.mixer) return;
    Lock lock;
    s.mixer->Stop(voice);
}

void StopAll() {
    State& s = state();
    if (!s.mixer) return;
    Lock lock;
    s.mixer->StopAll();
}

bool IsPlaying(VoiceId voice) {
    State& s = state();
    if (!s.mixer) return false;
    Lock lock;
    return s.mixer->IsPlaying(voice);
}

int PlayingCount(int clip) {
    State& s = state();
    if (!s.mixer) return 0;
    Lock lock;
    return s.mixer->PlayingCount(clip);
}

void SetPaused(bool paused) {
    State& s = state();
    s.paused = paused;
    if (!s.mixer) return;
    Lock lock;
    s.mixer->SetPaused(paused);
}

bool Paused() { return state().paused; }

void PullMix(float* out, int frames, int channels) {
    State& s = state();
    if (s.mixer && !s.device) {
        s.mixer->Mix(out, frames, channels);
        return;
    }
    std::fill(out, out + static_cast<size_t>(std::max(0, frames)) * static_cast<size_t>(std::max(0, channels)), 0.0f);
}

}  // namespace sk::Audio
