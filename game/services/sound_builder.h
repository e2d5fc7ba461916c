// The game's sounds, made from code when the audio output opens: no sound files are shipped.
// Each sound is a short recipe of soft tones (sines with a little FM for a bell or a pluck),
// filtered noise and envelopes, rendered into a mono buffer and scaled to a modest peak, so
// that nothing is harsh and a few sounds together stay well below full scale. The music is a
// quiet loop whose notes wrap around its end, so it repeats without a seam.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace sk::game {

enum class GameSound { Throw, Gate, Hit, BlockBreak, Coin, Clear, Fail, Music, Count };

// The play-by-name names: "throw", "gate", "hit", "block_break", "coin", "clear", "fail", "music".
const char* SoundName(GameSound sound);
std::optional<GameSound> SoundFromName(std::string_view name);

// Length in seconds; the rendered buffer holds exactly round(length × sample rate) samples.
float SoundLength(GameSound sound);
// The loudest sample of the rendered buffer.
float SoundPeak(GameSound sound);
bool SoundLoops(GameSound sound);

// Renders `sound` at `sampleRate`: mono samples within ±SoundPeak. Deterministic.
std::vector<float> SynthSound(GameSound sound, int sampleRate);

}  // namespace sk::game
