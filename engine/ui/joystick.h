// A virtual joystick: pressing inside its area grabs it, dragging moves the handle up to
// `handleRange` of the background's radius, and Direction() reads the input (-1..1 on each
// axis, zero inside the dead zone). Touch-down and touch-up callbacks; the images can be shown
// or hidden. With `holdOnRelease` (the fixed variant) letting go keeps the input and the handle
// where they were and sends no touch-up. Disabled or hidden, it lets go of everything: no
// finger, no input, the handle centred, and a touch-up if a finger was holding it (unless it is being destroyed).
#pragma once

#include "engine/scene/scene.h"
#include "engine/ui/events.h"

namespace sk::ui {

class RectTransform;

class Joystick : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    Ref<RectTransform> background;  // null: this element
    Ref<RectTransform> handle;
    float handleRange = 1;          // fraction of the background's half size
    float deadZone = 0;             // input magnitude below which it reads zero
    bool holdOnRelease = false;
    UiEvent<> onTouchDown;
    UiEvent<> onTouchUp;

    Vec2 Direction() const { return glm::length(input_) < deadZone ? Vec2(0) : input_; }
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    bool held() const { return finger_ >= 0; }
    // Shows or hides the background and handle graphics (input keeps working).
    void ShowImages(bool show);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;

private:
    RectTransform* Background() const;
    void Track(Vec2 screen);
    Vec2 input_{0};
    int finger_ = -1;
};

}  // namespace sk::ui
