/*
 * Draws from two generators derived from one seed, one for gameplay and one for looks. Each is
 * built on first use from the current seed, so Seed works before or after the first draw. Adding,
 * removing or reordering a gameplay draw shifts the results that follow it.
 */
#include "engine/base/random.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace sk {
namespace {
uint64_t g_seed = 5489u;
std::mt19937_64& engine() {
    static std::mt19937_64 e(g_seed);
    return e;
}
// Keeps the look stream from repeating the gameplay stream's sequence.
constexpr uint64_t kLookSalt = 0x9e3779b97f4a7c15ull;
std::mt19937_64& lookEngine() {
    static std::mt19937_64 e(g_seed ^ kLookSalt);
    return e;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    g_seed = seed;
    engine().seed(seed);
    lookEngine().seed(seed ^ kLookSalt);
}

uint64_t Random::CurrentSeed() { return g_seed; }

std::mt19937_64& Random::Engine() { return engine(); }

int Random::RangeInclusive(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(engine());
}

int Random::RangeHalfOpen(int lo, int hi) {
    if (lo >= hi) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(engine());
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly: a closed range.
    const uint64_t bits = engine()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / double((1u << 24) - 1));
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

glm::vec2 Random::InsideUnitCircle() {
    const float angle = Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    // Area grows with the square of the radius, so the root spreads points evenly: a quarter of
    // the draws fall within radius 0.5.
    const float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

int Random::LookRangeInclusive(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(lookEngine());
}

}  // namespace sk
