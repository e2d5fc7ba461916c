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
    virtual void Arrange(RectTransform& self) = 0;
};

}  // namespace sk::ui
