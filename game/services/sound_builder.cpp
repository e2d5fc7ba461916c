#include "game/services/sound_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sk::game {
namespace {

constexpr float kTwoPi = 6.28318530718f;

struct Recipe {
    const char* name;
    float length;
    float peak;
    bool loops;
};

// Peaks stay modest: the effects well under half scale, the music lower still, so that music
// and a few effects together never reach full scale.
constexpr Recipe kRecipes[] = {
    {"throw", 0.30f, 0.30f, false},       {"gate", 0.32f, 0.24f, false},
    {"hit", 0.16f, 0.34f, false},         {"block_break", 0.50f, 0.32f, false},
    {"coin", 0.30f, 0.22f, false},        {"clear", 1.30f, 0.30f, false},
    {"fail", 1.20f, 0.28f, false},        {"music", 9.6f, 0.16f, true},
};
static_assert(std::size(kRecipes) == static_cast<size_t>(GameSound::Count));

const Recipe& recipe(GameSound s) { return kRecipes[static_cast<size_t>(s)]; }

float midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// A small fixed noise source, so every run renders the same buffers.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// The buffer being rendered. Notes that run past the end wrap to the start when it loops.
struct Buffer {
    std::vector<float> s;
    int rate;
    bool wrap;

    float seconds(size_t i) const { return static_cast<float>(i) / static_cast<float>(rate); }
    void add(long i, float v) {
        const long n = static_cast<long>(s.size());
        if (i >= n) {
            if (!wrap) return;
            i %= n;
        }
        if (i >= 0) s[static_cast<size_t>(i)] += v;
    }
};

// A soft tone: a sine phase-modulated by a sine at `ratio` × its frequency, whose depth decays
// with the note (bright at the attack, pure after, as a bell or a plucked string). Rises over
// `attack`, decays with time constant `decay`, and fades out over the last `release` of `length`.
struct Tone {
    float start = 0;
    float length = 0.3f;
    float freq = 440;
    float gain = 1;
    float attack = 0.005f;
    float decay = 0.2f;
    float ratio = 1;
    float index = 0;       // modulation depth at the attack
    float indexDecay = 0.1f;
    float glide = 0;       // frequency change per second, in octaves
    float release = 0.02f; // fade at the end of `length`
};

void addTone(Buffer& b, const Tone& t) {
    const long first = std::lround(t.start * static_cast<float>(b.rate));
    const long count = std::lround(t.length * static_cast<float>(b.rate));
    const float dt = 1.0f / static_cast<float>(b.rate);
    const float release = std::min(t.release, t.length * 0.5f);
    float phase = 0, modPhase = 0;
    for (long k = 0; k < count; ++k) {
        const float time = static_cast<float>(k) * dt;
        float env = time < t.attack ? time / t.attack : std::exp(-(time - t.attack) / t.decay);
        const float left = t.length - time;
        if (left < release) env *= left / release;
        const float f = t.freq * std::exp2(t.glide * time);
        const float index = t.index * std::exp(-time / t.indexDecay);
        b.add(first + k, t.gain * env * std::sin(phase + index * std::sin(modPhase)));
        phase = std::fmod(phase + kTwoPi * f * dt, kTwoPi);
        modPhase = std::fmod(modPhase + kTwoPi * f * t.ratio * dt, kTwoPi);
    }
}

// Noise through a one-pole low-pass whose cut-off moves from `fromHz` to `toHz`, shaped like a
// tone's envelope.
struct Hiss {
    float start = 0;
    float length = 0.2f;
    float gain = 1;
    float attack = 0.01f;
    float decay = 0.1f;
    float fromHz = 800;
    float toHz = 800;
    uint32_t seed = 1;
};

void addHiss(Buffer& b, const Hiss& h) {
    Noise noise(h.seed);
    const long first = std::lround(h.start * static_cast<float>(b.rate));
    const long count = std::lround(h.length * static_cast<float>(b.rate));
    const float dt = 1.0f / static_cast<float>(b.rate);
    const float release = std::min(0.02f, h.length * 0.5f);
    float low = 0, lower = 0;
    for (long k = 0; k < count; ++k) {
        const float time = static_cast<float>(k) * dt;
        const float u = time / h.length;
        const float cutoff = h.fromHz + (h.toHz - h.fromHz) * u;
        const float a = 1.0f - std::exp(-kTwoPi * cutoff * dt);
        low += a * (noise.Next() - low);
        lower += a * (low - lower);  // two poles: a softer slope, no fizz
        float env = time < h.attack ? time / h.attack : std::exp(-(time - h.attack) / h.decay);
        const float left = h.length - time;
        if (left < release) env *= left / release;
        b.add(first + k, h.gain * env * lower);
    }
}

void throwSound(Buffer& b) {
    // A soft whoosh: air rising in pitch as the character leaves, and a low swish under it.
    addHiss(b, {.start = 0, .length = 0.30f, .gain = 1.6f, .attack = 0.06f, .decay = 0.09f,
                .fromHz = 500, .toHz = 2200, .seed = 7});
    addTone(b, {.start = 0, .length = 0.22f, .freq = 220, .gain = 0.25f, .attack = 0.03f,
                .decay = 0.06f, .glide = 2.0f});
}

void gateSound(Buffer& b) {
    // Two bell notes a fifth apart, quick and light.
    addTone(b, {.start = 0, .length = 0.30f, .freq = midi(84), .gain = 0.6f, .attack = 0.004f,
                .decay = 0.09f, .ratio = 2, .index = 1.2f, .indexDecay = 0.05f});
    addTone(b, {.start = 0.06f, .length = 0.26f, .freq = midi(91), .gain = 0.45f, .attack = 0.004f,
                .decay = 0.08f, .ratio = 2, .index = 1.0f, .indexDecay = 0.04f});
}

void hitSound(Buffer& b) {
    // A padded thump: a low note dropping fast, with a short dull knock on top.
    addTone(b, {.start = 0, .length = 0.16f, .freq = 190, .gain = 1.0f, .attack = 0.002f,
                .decay = 0.05f, .glide = -4.0f});
    addHiss(b, {.start = 0, .length = 0.05f, .gain = 1.4f, .attack = 0.001f, .decay = 0.012f,
                .fromHz = 1800, .toHz = 600, .seed = 11});
}

void blockBreakSound(Buffer& b) {
    // Stone giving way: a low thud and a few falling grains of rubble.
    addTone(b, {.start = 0, .length = 0.30f, .freq = 95, .gain = 0.9f, .attack = 0.003f,
                .decay = 0.09f, .glide = -1.5f});
    addHiss(b, {.start = 0, .length = 0.18f, .gain = 1.6f, .attack = 0.002f, .decay = 0.05f,
                .fromHz = 1400, .toHz = 500, .seed = 3});
    Noise when(5);
    for (int i = 0; i < 6; ++i) {
        const float at = 0.06f + 0.055f * static_cast<float>(i) + 0.02f * when.Next();
        addHiss(b, {.start = at, .length = 0.07f, .gain = 1.1f - 0.13f * static_cast<float>(i),
                    .attack = 0.001f, .decay = 0.018f, .fromHz = 2200, .toHz = 900,
                    .seed = static_cast<uint32_t>(20 + i)});
    }
}

void coinSound(Buffer& b) {
    // The two-note ding of a coin: a short note, then a higher one that rings out.
    addTone(b, {.start = 0, .length = 0.07f, .freq = midi(83), .gain = 0.5f, .attack = 0.002f,
                .decay = 0.05f, .ratio = 3, .index = 0.6f, .indexDecay = 0.03f});
    addTone(b, {.start = 0.06f, .length = 0.24f, .freq = midi(88), .gain = 0.6f, .attack = 0.002f,
                .decay = 0.09f, .ratio = 3, .index = 0.7f, .indexDecay = 0.04f});
}

void clearSound(Buffer& b) {
    // A rising major arpeggio that settles on a held chord.
    const float notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const float at = 0.11f * static_cast<float>(i);
        addTone(b, {.start = at, .length = 1.30f - at, .freq = midi(notes[i]), .gain = 0.5f,
                    .attack = 0.006f, .decay = i == 3 ? 0.45f : 0.25f, .ratio = 2, .index = 0.9f,
                    .indexDecay = 0.08f});
    }
    for (float n : {60.0f, 64.0f, 67.0f})
        addTone(b, {.start = 0.33f, .length = 0.97f, .freq = midi(n), .gain = 0.22f, .attack = 0.06f,
                    .decay = 0.4f});
}

void failSound(Buffer& b) {
    // Three soft notes stepping down, the last one sagging a little.
    const float notes[] = {67, 63, 60};
    for (int i = 0; i < 3; ++i) {
        const float at = 0.22f * static_cast<float>(i);
        addTone(b, {.start = at, .length = 1.20f - at, .freq = midi(notes[i]), .gain = 0.55f,
                    .attack = 0.02f, .decay = i == 2 ? 0.35f : 0.16f, .ratio = 1, .index = 0.5f,
                    .indexDecay = 0.1f, .glide = i == 2 ? -0.15f : 0.0f});
    }
}

void music(Buffer& b) {
    // 100 beats a minute, four bars of four: C, A minor, F, G. A warm pad holds each chord, a
    // soft pluck walks its notes in eighths, a round bass marks beats one and three. Every note
    // that runs past the end wraps to the start, so the loop has no seam.
    const float beat = 0.6f;
    const float chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int walk[8] = {0, 1, 2, 3, 2, 1, 2, 3};  // 3 is the root an octave up
    for (int bar = 0; bar < 4; ++bar) {
        const float at = 4 * beat * static_cast<float>(bar);
        for (float n : chords[bar])
            for (float detune : {1.0f, 1.004f})
                addTone(b, {.start = at, .length = 4 * beat + 0.6f, .freq = midi(n) * detune, .gain = 0.10f,
                            .attack = 0.5f, .decay = 3.0f, .release = 0.6f});
        for (int e = 0; e < 8; ++e) {
            const float note = walk[e] == 3 ? chords[bar][0] + 12 : chords[bar][walk[e]];
            addTone(b, {.start = at + 0.5f * beat * static_cast<float>(e), .length = 0.9f, .freq = midi(note + 12),
                        .gain = 0.16f, .attack = 0.004f, .decay = 0.28f, .ratio = 1, .index = 1.1f,
                        .indexDecay = 0.06f});
        }
        for (int beatNo : {0, 2})
            addTone(b, {.start = at + beat * static_cast<float>(beatNo), .length = 1.1f,
                        .freq = midi(chords[bar][0] - 12), .gain = 0.32f, .attack = 0.01f, .decay = 0.4f});
    }
}

}  // namespace

const char* SoundName(GameSound sound) {
    return sound < GameSound::Count ? recipe(sound).name : "";
}

std::optional<GameSound> SoundFromName(std::string_view name) {
    for (int i = 0; i < static_cast<int>(GameSound::Count); ++i)
        if (name == kRecipes[i].name) return static_cast<GameSound>(i);
    return std::nullopt;
}

float SoundLength(GameSound sound) { return recipe(sound).length; }
float SoundPeak(GameSound sound) { return recipe(sound).peak; }
bool SoundLoops(GameSound sound) { return recipe(sound).loops; }

std::vector<float> SynthSound(GameSound sound, int sampleRate) {
    if (sound >= GameSound::Count || sampleRate <= 0) return {};
    const Recipe& r = recipe(sound);
    Buffer b{std::vector<float>(static_cast<size_t>(std::lround(r.length * static_cast<float>(sampleRate))), 0.0f),
             sampleRate, r.loops};
    switch (sound) {
        case GameSound::Throw: throwSound(b); break;
        case GameSound::Gate: gateSound(b); break;
        case GameSound::Hit: hitSound(b); break;
        case GameSound::BlockBreak: blockBreakSound(b); break;
        case GameSound::Coin: coinSound(b); break;
        case GameSound::Clear: clearSound(b); break;
        case GameSound::Fail: failSound(b); break;
        case GameSound::Music: music(b); break;
        case GameSound::Count: break;
    }
    float peak = 0;
    for (float v : b.s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (float& v : b.s) v *= r.peak / peak;
    return b.s;
}

}  // namespace sk::game
