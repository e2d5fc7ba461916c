#include "engine/scene/runtime.h"

namespace sk {
namespace {
Runtime* g_runtime = nullptr;
}

Runtime* Runtime::Current() { return g_runtime; }

Runtime::Runtime() : previous_(g_runtime) {
    g_runtime = this;
    Input::SetCurrent(&input_);
    scene_ = std::make_unique<Scene>();
    Scene::SetCurrent(scene_.get());
}

Runtime::~Runtime() {
    // Objects go before the systems they are registered with.
    scene_->Clear();
    scene_.reset();
    systems_.clear();
    if (g_runtime == this) {
        g_runtime = previous_;
        Input::SetCurrent(previous_ ? &previous_->input_ : nullptr);
        Scene::SetCurrent(previous_ ? previous_->scene_.get() : nullptr);
    }
}

void Runtime::Frame(float unscaledDt) {
    Scene& s = *scene_;
    const double real = realClock ? realClock() : clock_.realtimeSinceStartup + unscaledDt;
    clock_.BeginFrame(unscaledDt, real);
    auto& routines = s.routines();
    routines.nowFrame = clock_.frameCount;
    routines.nowScaled = clock_.time;
    routines.nowReal = clock_.unscaledTime;

    s.RunStarts();
    const double step = clock_.fixedDeltaTime;
    while (clock_.fixedAccumulator >= step - 1e-9) {
        clock_.fixedAccumulator -= step;
        clock_.fixedTime += step;
        clock_.inFixedStep = true;
        s.RunFixedUpdate();
        for (auto& sys : systems_) sys->FixedStep(static_cast<float>(step));
        clock_.inFixedStep = false;
        s.RunStarts();
    }
    input_.Poll();
    for (auto& sys : systems_) sys->AfterInput();
    s.RunStarts();
    s.RunUpdate();
    routines.ResumeDue(clock_.frameCount, clock_.time, clock_.unscaledTime);
    for (auto& sys : systems_) sys->AfterUpdate();
    s.RunLateUpdate();
    for (auto& sys : systems_) sys->Render();
    s.FlushDestroys();
    for (auto& sys : systems_) sys->EndFrame();
}

void Runtime::Step(int frames, float dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(dt);
}

void Runtime::Advance(double seconds, float dt) {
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
    quitRequested_ = true;
    scene_->NotifyQuit();
}

}  // namespace sk
