#include "engine/ui/joystick.h"

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace sk::ui {

RectTransform* Joystick::Background() const {
    if (RectTransform* b = background.get()) return b;
    return gameObject().GetComponent<RectTransform>();
}

void Joystick::ShowImages(bool show) {
    for (RectTransform* rt : {Background(), handle.get()})
        if (rt)
            if (auto* g = rt->gameObject().GetComponent<Graphic>()) g->color.a = show ? 1.0f : 0.0f;
}

void Joystick::Track(Vec2 screen) {
    RectTransform* bg = Background();
    if (!bg || !bg->laidOut()) return;
    const Vec2 half = bg->size() * 0.5f;
    if (half.x <= 0 || half.y <= 0) return;
    // Offset from the background's centre, in units of its half size.
    const Vec2 centre = bg->rectMin() + half;
    Vec2 v = (bg->ScreenToLocal(screen) - centre) / half;
    if (glm::length(v) > 1) v = glm::normalize(v);
    input_ = v;
    if (RectTransform* h = handle.get()) h->SetAnchoredPosition(input_ * half * handleRange);
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    if (finger_ >= 0) return;
    finger_ = e.fingerId;
    Track(e.position);
    onTouchDown.Invoke();
}

void Joystick::OnDrag(const PointerEventData& e) {
    if (e.fingerId == finger_) Track(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
    if (e.fingerId != finger_) return;
    finger_ = -1;
    if (holdOnRelease) return;
    input_ = Vec2(0);
    if (RectTransform* h = handle.get()) h->SetAnchoredPosition(Vec2(0));
    onTouchUp.Invoke();
}

void Joystick::OnDisable() {
    // The finger's release will not reach a hidden joystick: let go now.
    const bool wasHeld = held();
    finger_ = -1;
    input_ = Vec2(0);
    if (RectTransform* h = handle.get()) h->SetAnchoredPosition(Vec2(0));
    // Not while it is being destroyed: the listeners may be going with it.
    if (wasHeld && !IsDestroyed()) onTouchUp.Invoke();
}

}  // namespace sk::ui
