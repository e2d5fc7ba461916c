// The game clock: real and scaled time summed frame by frame (every timed routine of the game
// measures its progress as the growth of scaledGameTime), the game's own time scale, local
// wall-clock helpers counted from 2019-01-01 00:00 local time, and the length of the last pause.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/math.h"
#include "game/core/singleton.h"

namespace sk::game {

class TimeManager : public SceneboundSingleton<TimeManager> {
public:
    float GetGameTime() const { return gameTime; }
    float GetScaledGameTime() const { return scaledGameTime; }
    float GetMyTime() const { return myGameTime; }
    float GetTimeScale() const { return timeScale; }
    double GetPausedTime() const { return pausedTime; }

    // Whole seconds since 2019-01-01 00:00 local time.
    static int32_t GetCurrentTime();
    static int32_t GetCurrentDay();
    // Seconds left until the next local midnight.
    static int32_t GetNextDayRemainTime();

    // A time-control action is identified by its owner and a tag, like the message listeners.
    void AddTimeControlAction(const void* owner, int tag, std::function<void()> action);
    void RemoveTimeControlAction(const void* owner, int tag);

    // The game's own scale: scales physics gravity from its value at start; the runtime's time
    // scale is left alone.
    void SetTimeScale(float scale);

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    float gameTime = 0;
    float scaledGameTime = 0;
    float myGameTime = 0;
    double pauseTime = 0;
    double pausedTime = 0;
    float timeScale = 1;
    Vec3 gravity{0, -9.81f, 0};

private:
    struct Action {
        const void* owner;
        int tag;
        std::function<void()> fn;
    };
    std::vector<Action> timeControlList;
    bool gravityRead_ = false;
};

// The scaled game time, or 0 while no time manager exists.
inline float ScaledGameTimeNow() {
    TimeManager* t = TimeManager::instance();
    return t ? t->GetScaledGameTime() : 0.0f;
}

// What a per-frame routine moves or counts by: the growth of the scaled game time from one call
// of Next to the next, the first counted from the step's creation.
struct GameTimeStep {
    float last = ScaledGameTimeNow();
    float Next() {
        const float now = ScaledGameTimeNow();
        const float dt = now - last;
        last = now;
        return dt;
    }
};

}  // namespace sk::game
