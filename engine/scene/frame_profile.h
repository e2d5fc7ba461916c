// Where a frame's time goes: wall-clock seconds per stage of the frame, the last frame's and
// the mean and max over every frame since the last Reset. The runtime times its own stages
// (Runtime::Frame); the render system adds its inner stages (gather, sort, submit) to the same
// profile. Stages of one frame that run more than once (fixed steps) add up within the frame.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace sk {

enum class FrameStage : uint8_t {
    Starts,        // pending Starts, wherever they run in the frame
    FixedSteps,    // FixedUpdate and the systems' FixedStep (physics, triggers), every step
    Input,         // input poll
    UI,            // systems' AfterInput: UI pointer events
    Update,        // components' Update, the systems' Update and LateUpdate
    Routines,      // routines resumed
    Animation,     // systems' AfterUpdate
    Render,        // systems' Render, all of it (the three below are parts of it)
    RenderGather,  // renderers gathered and culled into draw items
    RenderSort,    // sort keys, sorts, particle and trail merges
    RenderSubmit,  // draws handed to the backend (crowd draws built there too)
    EndFrame,      // end-of-frame destroys and the systems' EndFrame
    Frame,         // the whole frame
    Count
};

class FrameProfile {
public:
    static constexpr int kStages = static_cast<int>(FrameStage::Count);
    using Clock = std::chrono::steady_clock;

    // The stage's name in reports ("render_gather").
    static const char* Name(FrameStage s);

    // Opens a frame: the stages of the last one are folded into the totals.
    void BeginFrame();
    // Closes the frame opened by BeginFrame.
    void EndFrame();
    void Add(FrameStage s, double seconds) { current_[static_cast<int>(s)] += seconds; }
    // Forgets every frame so far (a benchmark's warm-up, say).
    void Reset();

    // Frames folded in since the last Reset.
    int64_t frames() const { return frames_; }
    // Milliseconds: mean and max per frame over the folded frames, and the last closed frame.
    double MeanMs(FrameStage s) const;
    double MaxMs(FrameStage s) const { return max_[static_cast<int>(s)] * 1e3; }
    double LastMs(FrameStage s) const { return last_[static_cast<int>(s)] * 1e3; }

private:
    std::array<double, kStages> current_{}, last_{}, sum_{}, max_{};
    int64_t frames_ = 0;
    bool open_ = false;
};

// Times its own life into one stage of a profile (none: times nothing).
class StageTimer {
public:
    StageTimer(FrameProfile* p, FrameStage s) : profile_(p), stage_(s) {
        if (p) start_ = FrameProfile::Clock::now();
    }
    ~StageTimer() {
        if (profile_)
            profile_->Add(stage_, std::chrono::duration<double>(FrameProfile::Clock::now() - start_).count());
    }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    FrameProfile* profile_;
    FrameStage stage_;
    FrameProfile::Clock::time_point start_{};
};

}  // namespace sk
