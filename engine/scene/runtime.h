// The runtime: one scene, its clock and input, and the engine systems (physics, rendering,
// animation, UI) plugged into the frame loop. main() and the test fixture each make one and
// call Frame() once per frame. Runtime::Current() is the one in use.
//
// Frame(dt):
//   clock step → starts → fixed steps, each: FixedUpdate, systems' FixedStep (physics step
//   and trigger callbacks), starts → input poll → systems' AfterInput (UI pointer events)
//   → starts → Update → routines → systems' AfterUpdate (animation) → LateUpdate
//   → systems' Render → end-of-frame destroys.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"

namespace sk {

// An engine service with a place in the frame loop. Owned by the Runtime.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void AfterInput() {}
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    Scene& scene() { return *scene_; }
    Clock& clock() { return clock_; }
    Input& input() { return input_; }

    // Adds a system; systems run in the order they were added.
    template <class S> S* AddSystem(std::unique_ptr<S> system) {
        S* raw = system.get();
        systems_.push_back(std::move(system));
        return raw;
    }
    template <class S> S* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        return nullptr;
    }

    // One frame of `unscaledDt` seconds.
    void Frame(float unscaledDt);
    // Headless helpers: `frames` frames of `dt` each; frames until `seconds` of frame time passed.
    void Step(int frames, float dt);
    void Advance(double seconds, float dt);

    // Where real time comes from; by default the sum of frame times (deterministic).
    std::function<double()> realClock;

    // Application notices.
    void Pause(bool paused);
    bool paused() const { return paused_; }
    // Sends the quit notice once and asks the loop to stop.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Device settings the game sets; the window backend reads them.
    int targetFrameRate = 60;
    bool keepScreenAwake = false;

private:
    std::unique_ptr<Scene> scene_;
    Clock clock_;
    Input input_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    Runtime* previous_ = nullptr;
    bool paused_ = false;
    bool quitRequested_ = false;
};

}  // namespace sk
