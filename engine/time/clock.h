// The frame clock: scaled and unscaled frame time, time scale, the fixed physics step and the
// wall clock. Owned by the Runtime, which advances it once per frame; Time:: reads the clock of
// the runtime whose frame is running (Runtime::Framing), and between frames the current
// runtime's. Headless runs advance it by whatever the caller steps, so runs repeat exactly.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace sk {

struct Clock {
    float deltaTime = 0;            // scaled frame time of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;   // scaled seconds per physics step
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is cut to this (no step spiral)
    double time = 0;                // scaled seconds since start, at the start of this frame
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtimeSinceStartup = 0;
    double fixedAccumulator = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;

    // Starts frame `frameCount + 1` with `unscaledDt` seconds since the last one.
    void BeginFrame(float unscaledDt, double realNow);
};

namespace Time {
float deltaTime();          // fixedDeltaTime inside a physics step, like the runtime
float unscaledDeltaTime();
float timeScale();
void SetTimeScale(float scale);
float fixedDeltaTime();
double time();
double unscaledTime();
double realtimeSinceStartup();
uint64_t frameCount();
}  // namespace Time

// Local wall clock; tests pin it to a fixed moment.
namespace WallClock {
std::time_t Now();
void SetFixed(std::optional<std::time_t> fixed);
void Advance(std::time_t seconds);  // moves a pinned clock on
}  // namespace WallClock

}  // namespace sk
