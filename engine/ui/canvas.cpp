#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_system.h"

namespace sk::ui {

void Canvas::JoinSystems() {
    if (UiSystem* ui = SystemOf<UiSystem>(*this); ui && ui->canvases_.Join(*this)) ui->MarkLayoutDirty();
}

void Canvas::LeaveSystems() {
    if (LeaveList<Canvas>(*this, &Canvas::uiSlot_)) UiSystem::MarkDirtyFor(scene());
}

// Moved below another canvas (or out from under one), it stops (or starts) being a root.
void Canvas::OnTransformParentChanged() { UiSystem::MarkDirtyFor(scene()); }

float CanvasScaler::ComputeScale(int w, int h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(static_cast<float>(w) / referenceResolution.x, static_cast<float>(h) / referenceResolution.y);
    // Blending in log space keeps a 2× wider and 2× shorter screen at scale 1 for match 0.5.
    const float logW = std::log2(static_cast<float>(w) / referenceResolution.x);
    const float logH = std::log2(static_cast<float>(h) / referenceResolution.y);
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * t);
}

}  // namespace sk::ui
