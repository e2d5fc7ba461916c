/*
 * Carries a scene and its engine systems through frames and tracks which runtime is current. Frame
 * moves the clock, runs waiting Starts, takes the fixed steps the accumulator holds, polls input,
 * then goes through update, routines, animation, late update, render and destroys, timing these
 * stages into the profile. Where a stage has both, the scene's components go before the systems.
 * g_runtime follows construction and destruction, while g_framing is set just for the length of a
 * Frame call.
 */
#include "engine/scene/runtime.h"

#include <algorithm>
#include <vector>

#include "engine/base/assert.h"
#include "engine/base/log.h"

namespace sk {
namespace {
Runtime* g_runtime = nullptr;
Runtime* g_framing = nullptr;
// Every runtime still alive, oldest first. When the current one goes, the newest survivor takes
// over, whatever order the runtimes are destroyed in.
std::vector<Runtime*>& LiveRuntimes() {
    static std::vector<Runtime*> live;
    return live;
}
}  // namespace

Runtime* Runtime::Current() { return g_runtime; }
Runtime* Runtime::Framing() { return g_framing; }

Runtime::Runtime() {
    LiveRuntimes().push_back(this);
    g_runtime = this;
    Input::SetCurrent(&input_);
    scene_ = std::make_unique<Scene>();
    scene_->runtime_ = this;
    // The Scene constructor makes itself current only when no scene is, so a second runtime needs
    // this call to bring its own scene to the front.
    Scene::SetCurrent(scene_.get());
}

Runtime::~Runtime() {
    SK_ASSERT(!inFrame_, "a runtime destroyed inside its own frame");
    // Objects go before the systems they are registered with.
    scene_->Clear();
    scene_.reset();
    systems_.clear();
    auto& live = LiveRuntimes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (g_runtime == this) {
        // With A, B and C alive and C current, destroying C hands over to B; destroying A first
        // leaves C current, since only the list changes.
        Runtime* next = live.empty() ? nullptr : live.back();
        g_runtime = next;
        Input::SetCurrent(next ? &next->input_ : nullptr);
        Scene::SetCurrent(next ? next->scene_.get() : nullptr);
    }
}

void Runtime::Added(std::unique_ptr<EngineSystem> system, const void* key) {
    systems_.push_back({std::move(system), key});
    // Inside a frame walked_ stays as it was, which keeps the new system out of the walk in
    // progress.
    if (!inFrame_) walked_ = systems_.size();
}

// By index over the systems the frame began with: one added meanwhile (at the back of the
// vector, which may move) waits for the end of the frame.
template <class Fn>
void Runtime::EachSystem(Fn&& fn) {
    for (size_t i = 0; i < walked_; ++i) fn(*systems_[i].system);
}

void Runtime::Frame(float unscaledDt) {
    if (inFrame_) {
        SK_REFUSE("Runtime::Frame: called from inside a frame of the same runtime; ignored");
        return;
    }
    inFrame_ = true;
    // A component may step another runtime from inside this frame; the outer one is put back at
    // the end, so its remaining stages read its own clock again.
    Runtime* const outer = g_framing;
    g_framing = this;
    walked_ = systems_.size();
    profile_.BeginFrame();
    FrameProfile* prof = &profile_;
    const auto frameStart = FrameProfile::Clock::now();
    Scene& s = *scene_;
    const double real = realClock ? realClock() : clock_.realtimeSinceStartup + unscaledDt;
    clock_.BeginFrame(unscaledDt, real);
    auto& routines = s.routines();
    routines.nowFrame = clock_.frameCount;
    routines.nowScaled = clock_.time;
    routines.nowReal = clock_.unscaledTime;

    auto starts = [&s, prof] {
        const StageTimer t(prof, FrameStage::Starts);
        s.RunStarts();
    };
    starts();
    // Read once, so a FixedUpdate that changes fixedDeltaTime affects the steps of the next frame,
    // not this loop.
    const double step = clock_.fixedDeltaTime;
    // The small tolerance lets an accumulator that rounding left just under a full step still
    // count. With a step of 0.02 and 0.05 accumulated, two steps run and about 0.01 stays for
    // later frames.
    while (clock_.fixedAccumulator >= step - 1e-9) {
        clock_.fixedAccumulator -= step;
        clock_.fixedTime += step;
        clock_.inFixedStep = true;
        {
            const StageTimer t(prof, FrameStage::FixedSteps);
            s.RunFixedUpdate();
            EachSystem([step](EngineSystem& sys) { sys.FixedStep(static_cast<float>(step)); });
        }
        clock_.inFixedStep = false;
        // Components enabled during a step get their Start before the next step, or before input
        // when this was the last.
        starts();
    }
    {
        const StageTimer t(prof, FrameStage::Input);
        input_.Poll();
    }
    {
        const StageTimer t(prof, FrameStage::UI);
        EachSystem([](EngineSystem& sys) { sys.AfterInput(); });
    }
    starts();
    {
        const StageTimer t(prof, FrameStage::Update);
        s.RunUpdate();
        EachSystem([](EngineSystem& sys) { sys.Update(); });
    }
    {
        const StageTimer t(prof, FrameStage::Routines);
        routines.ResumeDue(clock_.frameCount, clock_.time, clock_.unscaledTime);
    }
    {
        const StageTimer t(prof, FrameStage::Animation);
        EachSystem([](EngineSystem& sys) { sys.AfterUpdate(); });
    }
    {
        const StageTimer t(prof, FrameStage::Update);
        s.RunLateUpdate();
        EachSystem([](EngineSystem& sys) { sys.LateUpdate(); });
    }
    {
        const StageTimer t(prof, FrameStage::Render);
        EachSystem([](EngineSystem& sys) { sys.Render(); });
    }
    {
        const StageTimer t(prof, FrameStage::EndFrame);
        // Destroys are carried out before the systems' EndFrame, so those hooks see the scene
        // without the destroyed objects.
        s.FlushDestroys();
        EachSystem([](EngineSystem& sys) { sys.EndFrame(); });
    }
    profile_.Add(FrameStage::Frame, std::chrono::duration<double>(FrameProfile::Clock::now() - frameStart).count());
    profile_.EndFrame();
    inFrame_ = false;
    g_framing = outer;
    walked_ = systems_.size();  // systems added during the frame run from the next one
}

void Runtime::Step(int frames, float dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(dt);
}

void Runtime::Advance(double seconds, float dt) {
    // The slack of 1e-9 keeps rounding from adding an extra frame: 1 second at 0.25 is four
    // frames. dt must move unscaledTime forward, because only that or Quit ends the loop.
    const double end = clock_.unscaledTime + seconds - 1e-9;
    while (clock_.unscaledTime < end && !quitRequested_) Frame(dt);
}

void Runtime::Pause(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    scene_->NotifyPause(paused);
}

void Runtime::Quit() {
    if (quitRequested_) return;
    // Set before the notice goes out, so a component that calls Quit from OnApplicationQuit
    // returns at once instead of sending it again.
    quitRequested_ = true;
    scene_->NotifyQuit();
}

}  // namespace sk
