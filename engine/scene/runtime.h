// The runtime: one scene, its clock and input, and the engine systems (physics, rendering,
// animation, UI) plugged into the frame loop. main() and the test fixture each make one and
// call Frame() once per frame. Runtime::Current() is the one in use.
//
// The order of a frame is written once, in docs/ARCHITECTURE.md ("A frame").
// Systems added while a frame walks them (from a component callback, say) run none of that
// frame's hooks; their first is the next frame's first. Until then they already serve
// Install/GetSystem, so components can join them at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/frame_profile.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"

namespace sk {

// An engine service with a place in the frame loop. Owned by the Runtime.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void AfterInput() {}
    // Right after the components' Update, before the routines resume.
    virtual void Update() {}
    virtual void AfterUpdate() {}
    // Right after the components' LateUpdate, before the render.
    virtual void LateUpdate() {}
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
    // The runtime whose Frame is running (the innermost one when a frame steps another
    // runtime), or null between frames. Time:: reads its clock, so a component updated in a
    // frame reads the time of its own runtime whichever one is current.
    static Runtime* Framing();

    Scene& scene() { return *scene_; }
    Clock& clock() { return clock_; }
    Input& input() { return input_; }
    // Where each frame's time went (the stages are in frame_profile.h); every frame is timed.
    FrameProfile& profile() { return profile_; }
    const FrameProfile& profile() const { return profile_; }

    // Adds a system; systems run in the order they were added. During a frame it starts
    // running at the end of that frame (see the top of this file).
    template <class S> S* AddSystem(std::unique_ptr<S> system) {
        S* raw = system.get();
        Added(std::move(system), KeyOf<S>());
        return raw;
    }
    // The system of type S (or, when none has exactly that type, one derived from it), or null.
    template <class S> S* GetSystem() const {
        for (const Entry& e : systems_)
            if (e.key == KeyOf<S>()) return static_cast<S*>(e.system.get());
        for (const Entry& e : systems_)
            if (auto* t = dynamic_cast<S*>(e.system.get())) return t;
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
    struct Entry {
        std::unique_ptr<EngineSystem> system;
        const void* key;  // the exact type it was added as
    };
    // One address per system type: a cheap exact-type test before the dynamic_cast. (Not
    // const: a linker may fold equal constants into one address.)
    template <class S> static const void* KeyOf() {
        static char key;
        return &key;
    }
    void Added(std::unique_ptr<EngineSystem> system, const void* key);
    template <class Fn> void EachSystem(Fn&& fn);

    std::unique_ptr<Scene> scene_;
    Clock clock_;
    Input input_;
    FrameProfile profile_;
    // Systems in the frame's walk, then those added since the walk began (their turn comes
    // at the end of the frame).
    std::vector<Entry> systems_;
    size_t walked_ = 0;     // how many of systems_ the frame walks
    bool inFrame_ = false;
    bool paused_ = false;
    bool quitRequested_ = false;
};

}  // namespace sk
