// The one random generator of the game. Seeded once (from --seed or the clock) so that a run
// with the same seed and the same inputs draws the same numbers.
#pragma once

#include <cstdint>
#include <random>

#include <glm/vec2.hpp>

namespace sk {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();

    // Uniform integer in [lo, hi], both ends included. lo > hi swaps them.
    static int RangeInclusive(int lo, int hi);
    // Uniform integer in [lo, hi): the named half-open draws. lo >= hi returns lo.
    static int RangeHalfOpen(int lo, int hi);
    // Uniform float in the closed range [lo, hi].
    static float Range(float lo, float hi);
    // Uniform float in [0, 1].
    static float Value();
    // Uniform point inside the unit circle (radius <= 1).
    static glm::vec2 InsideUnitCircle();

    static std::mt19937_64& Engine();

    // The look stream: draws for what only shows (which eye variant a unit wears), seeded with
    // the same seed but apart from the gameplay stream above, so making one more unit never
    // shifts a gameplay draw.
    static int LookRangeInclusive(int lo, int hi);
};

}  // namespace sk
