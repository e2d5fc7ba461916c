// A slider between minValue and maxValue: a fill element whose anchors follow the value and an
// optional handle. Dragging (or pressing) sets the value from the pointer's place along the
// slider; health bars use it with interactable off.
#pragma once

#include "engine/scene/scene.h"
#include "engine/ui/events.h"
#include "engine/ui/layout_controller.h"

namespace sk::ui {

class RectTransform;

class Slider : public Component, public LayoutController, public IPointerDownHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // anchored at the value
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); notifies when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void Arrange(RectTransform& self) override;
    bool NeedsArrange(const RectTransform& self) const override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    float Clamp(float v) const;
    void SetFromPointer(Vec2 screen);
    float value_ = 0;
    // What the last Arrange placed.
    float arrangedT_ = -1;
    Direction arrangedDirection_ = Direction::LeftToRight;
    Ref<RectTransform> arrangedFill_, arrangedHandle_;
};

}  // namespace sk::ui
