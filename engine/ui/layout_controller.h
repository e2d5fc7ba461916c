// A component that arranges its own element and children during layout (grids, sliders,
// scroll views). The UI system calls Arrange after it has sized the element and before it
// lays the children out; Arrange may change the element's own sizeDelta (content fitting) and
// its children's anchors, sizes and anchored positions.
#pragma once

namespace sk::ui {

class RectTransform;

class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void Arrange(RectTransform& /*self*/) {}
    // Whether a setting Arrange reads has changed since it last ran (the UI system lays out
    // only when something changed). The element's own rectangle and children are watched by
    // the system; this covers the controller's settings.
    virtual bool NeedsArrange(const RectTransform& /*self*/) const { return false; }
    // After the whole tree is laid out; true when it moved something, so the layout is redone
    // once (a scroll view keeping its content in range uses the fresh geometry).
    virtual bool AfterLayout(RectTransform& /*self*/) { return false; }
};

}  // namespace sk::ui
