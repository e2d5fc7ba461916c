// The audio output of the process: one mixer (audio_mixer.h) heard through SDL's audio device,
// and the global audio pause. Process-wide, like the device; main thread only.
//
// Without a device (a headless run, a machine with no sound card, a CI box) the output is
// closed: Play gives no voice, nothing is mixed, one info line says so, and everything else
// works as usual. The pause is kept either way, so the sound setting is honoured by whatever
// opens later. Tests open the output with no device at all (OpenWithoutDevice) and pull the
// mix themselves.
#pragma once

#include <string>

#include "engine/platform/audio_mixer.h"

namespace sk::Audio {

constexpr int kSampleRate = 44100;

// Opens the default device: SDL_AUDIODRIVER when set, else the first sound server or card
// that answers. Gives whether a device plays; without one it logs one info line (naming why)
// and the output stays closed. Opening again while open changes nothing.
bool Open();
// A headless run: no device is tried; one info line.
void OpenSilent();
// Tests: the mixer works with no device behind it; PullMix reads what a device would get.
void OpenWithoutDevice();
void Close();

// The output mixes: a device plays it or a test pulls it.
bool IsOpen();
// The name of the driver playing ("pulseaudio", "alsa"), empty without a device.
std::string DriverName();

// The clip table and voices of the open output; all give nothing while it is closed.
int AddClip(AudioClip clip);
VoiceId Play(int clip, float gain = 1.0f, bool loop = false);
void Stop(VoiceId voice);
void StopAll();
bool IsPlaying(VoiceId voice);
// Voices of `clip` sounding now.
int PlayingCount(int clip);

// The global pause: silences every sound and holds it where it is until resumed.
void SetPaused(bool paused);
bool Paused();

// What the device's callback would get next: `frames` interleaved frames of `channels`.
// Only with OpenWithoutDevice; otherwise writes silence.
void PullMix(float* out, int frames, int channels);

}  // namespace sk::Audio
