/*
 * Adds up the time of each stage within a frame, then folds the closed frame into sums, maxima and
 * a frame count, from which the means come.
 */
#include "engine/scene/frame_profile.h"

#include <algorithm>

namespace sk {

const char* FrameProfile::Name(FrameStage s) {
    switch (s) {
    case FrameStage::Starts: return "starts";
    case FrameStage::FixedSteps: return "fixed_steps";
    case FrameStage::Input: return "input";
    case FrameStage::UI: return "ui";
    case FrameStage::Update: return "update";
    case FrameStage::Routines: return "routines";
    case FrameStage::Animation: return "animation";
    case FrameStage::Render: return "render";
    case FrameStage::RenderGather: return "render_gather";
    case FrameStage::RenderSort: return "render_sort";
    case FrameStage::RenderSubmit: return "render_submit";
    case FrameStage::EndFrame: return "end_frame";
    case FrameStage::Frame: return "frame";
    case FrameStage::Count: break;
    }
    return "?";
}

void FrameProfile::BeginFrame() {
    // A frame left open is closed first, so its times are counted rather than wiped by the fill.
    if (open_) EndFrame();
    current_.fill(0);
    open_ = true;
}

void FrameProfile::EndFrame() {
    // A repeated call must not add the same frame twice.
    if (!open_) return;
    open_ = false;
    last_ = current_;
    for (int i = 0; i < kStages; ++i) {
        sum_[i] += current_[i];
        max_[i] = std::max(max_[i], current_[i]);
    }
    ++frames_;
}

// An open frame stays open and is later counted whole, including its time before the reset.
void FrameProfile::Reset() {
    sum_.fill(0);
    max_.fill(0);
    frames_ = 0;
}

// Sums are in seconds: 0.05 over 10 frames gives 5 ms.
double FrameProfile::MeanMs(FrameStage s) const {
    return frames_ > 0 ? sum_[static_cast<int>(s)] / static_cast<double>(frames_) * 1e3 : 0.0;
}

}  // namespace sk
