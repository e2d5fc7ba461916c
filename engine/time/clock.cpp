/*
 * Advances a frame clock and answers time queries from it. BeginFrame moves one Clock on, while
 * the Time functions pick a clock afresh on each call, and deltaTime and time switch to the
 * fixed-step values while inFixedStep is set. WallClock keeps its own state, apart from any Clock.
 */
#include "engine/time/clock.h"

#include <algorithm>

#include "engine/scene/runtime.h"

namespace sk {

void Clock::BeginFrame(float unscaledDt, double realNow) {
    // Cut before scaling: with the default maximum and timeScale 2, a 1 s step adds 1/3 s unscaled
    // and 2/3 s scaled. A negative step counts as 0.
    unscaledDt = std::clamp(unscaledDt, 0.0f, maximumDeltaTime);
    ++frameCount;
    unscaledDeltaTime = unscaledDt;
    deltaTime = unscaledDt * timeScale;
    time += deltaTime;
    unscaledTime += unscaledDt;
    realtimeSinceStartup = realNow;
    fixedAccumulator += deltaTime;
}

namespace {
// The clock of the runtime running a frame, else the current runtime's.
Clock& clock() {
    // Used when there is no runtime; a scale set then stays in it.
    static Clock fallback;
    Runtime* r = Runtime::Framing();
    if (!r) r = Runtime::Current();
    return r ? r->clock() : fallback;
}
std::optional<std::time_t> g_fixedNow;
}  // namespace

namespace Time {
float deltaTime() { return clock().inFixedStep ? clock().fixedDeltaTime : clock().deltaTime; }
float unscaledDeltaTime() { return clock().unscaledDeltaTime; }
float timeScale() { return clock().timeScale; }
void SetTimeScale(float scale) { clock().timeScale = std::max(0.0f, scale); }
float fixedDeltaTime() { return clock().fixedDeltaTime; }
double time() { return clock().inFixedStep ? clock().fixedTime : clock().time; }
double unscaledTime() { return clock().unscaledTime; }
double realtimeSinceStartup() { return clock().realtimeSinceStartup; }
uint64_t frameCount() { return clock().frameCount; }
}  // namespace Time

namespace WallClock {
std::time_t Now() { return g_fixedNow ? *g_fixedNow : std::time(nullptr); }
void SetFixed(std::optional<std::time_t> fixed) { g_fixedNow = fixed; }
void Advance(std::time_t seconds) {
    if (g_fixedNow) *g_fixedNow += seconds;
}
}  // namespace WallClock

}  // namespace sk
