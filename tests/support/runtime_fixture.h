// The test fixture for engine and game tests: a fresh headless runtime per test, a fixed seed,
// the log captured, and helpers to step frames, advance time and inject touches.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/runtime.h"

namespace sk::test {

class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Runtime& runtime() { return *runtime_; }
    Scene& scene() { return runtime_->scene(); }
    Input& input() { return runtime_->input(); }
    Clock& clock() { return runtime_->clock(); }

    // Frames of `dt` seconds (default 1/60).
    void Step(int frames = 1, float dt = 1.0f / 60.0f) { runtime_->Step(frames, dt); }
    // Frames of `dt` until `seconds` of unscaled frame time have passed.
    void Advance(double seconds, float dt = 1.0f / 60.0f) { runtime_->Advance(seconds, dt); }

    // Touch events, applied at the next frame's input poll. Positions in screen pixels.
    void TouchDown(Vec2 pos, int finger = 0) { input().FingerDown(finger, pos); }
    void TouchMove(Vec2 pos, int finger = 0) { input().FingerMove(finger, pos); }
    void TouchUp(Vec2 pos, int finger = 0) { input().FingerUp(finger, pos); }
    void TouchCancel(int finger = 0) { input().FingerCancel(finger); }

    // Captured log lines since the test began.
    const std::vector<std::string>& LogLines() const { return Log::Captured(); }
    int LogCount(std::string_view needle) const { return Log::CountCaptured(needle); }
    bool Logged(std::string_view needle) const { return LogCount(needle) > 0; }

    // A scratch folder of this test, removed afterwards.
    const std::string& TempDir();

    std::unique_ptr<Runtime> runtime_;

private:
    std::string tempDir_;
};

// Runs a hook once per test at SetUp, for static state of game code that a test must reset
// (singleton registrations, for one). Register from a static initialiser.
void AddResetHook(void (*hook)());

}  // namespace sk::test
