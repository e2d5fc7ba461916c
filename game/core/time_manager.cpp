/*
 * Sums real and scaled time each frame, runs the registered time-control actions and answers local
 * clock questions. SetTimeScale changes physics gravity and the factor behind myGameTime, but not
 * the runtime's own scale. The base gravity is read once, by Start or by an earlier SetTimeScale,
 * and later scales are applied to that value.
 */
#include "game/core/time_manager.h"

#include <ctime>

#include "engine/physics/physics.h"
#include "engine/time/clock.h"

namespace sk::game {
namespace {

// Local wall-clock seconds: the local date and time read as if it were UTC, so that every
// local day is 86400 of them whatever daylight saving does.
int64_t localSeconds(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<int64_t>(timegm(&tm));
}

// 2019-01-01 00:00 in the same count.
int64_t epoch() {
    std::tm tm{};
    tm.tm_year = 2019 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    return static_cast<int64_t>(timegm(&tm));
}

Vec3 WorldGravity() { return Physics::gravity(); }
void SetWorldGravity(const Vec3& g) { Physics::SetGravity(g); }

}  // namespace

int32_t TimeManager::GetCurrentTime() { return static_cast<int32_t>(localSeconds(WallClock::Now()) - epoch()); }

int32_t TimeManager::GetCurrentDay() { return GetCurrentTime() / 86400; }

int32_t TimeManager::GetNextDayRemainTime() {
    const int32_t s = GetCurrentTime();
    // At 90000 s the next midnight is 172800, leaving 82800. Exactly at midnight the answer is a
    // full 86400, not 0.
    const int32_t t = s + 86400;
    return (t / 86400) * 86400 - s;
}

void TimeManager::AddTimeControlAction(const void* owner, int tag, std::function<void()> action) {
    timeControlList.push_back({owner, tag, std::move(action)});
}

void TimeManager::RemoveTimeControlAction(const void* owner, int tag) {
    // Removes the first match only; an action added twice needs two removals.
    for (auto it = timeControlList.begin(); it != timeControlList.end(); ++it)
        if (it->owner == owner && it->tag == tag) {
            timeControlList.erase(it);
            return;
        }
}

void TimeManager::Start() {
    if (!gravityRead_) gravity = WorldGravity();
    gravityRead_ = true;
}

void TimeManager::SetTimeScale(float scale) {
    timeScale = scale;
    // Read before the first change, so scales don't compound: 0.5 set twice still gives half
    // gravity.
    if (!gravityRead_) {
        gravity = WorldGravity();
        gravityRead_ = true;
    }
    SetWorldGravity(gravity * scale);
}

void TimeManager::Update() {
    gameTime += Time::unscaledDeltaTime();
    scaledGameTime += Time::deltaTime();
    // This frame's step, not a running sum like the two above.
    myGameTime = Time::deltaTime() * timeScale;
    for (size_t i = 0; i < timeControlList.size(); ++i) {
        // Copied because an action may add or remove entries, which could move or destroy the
        // stored function while it runs.
        auto fn = timeControlList[i].fn;
        if (fn) fn();
    }
}

void TimeManager::OnApplicationPause(bool paused) {
    if (paused) pauseTime = GetCurrentTime();
    else pausedTime = GetCurrentTime() - pauseTime;
}

}  // namespace sk::game
