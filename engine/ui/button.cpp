/*
 * Turns pointer events into a pressed state and a click, and shows that state on a target graphic.
 * Pressing records the finger, and its release or disabling the button clears it. Each of these
 * ends in RefreshLook, which LateUpdate repeats so that a finger sliding off or a changed
 * interactable flag shows too.
 */
#include "engine/ui/button.h"

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace sk::ui {

void Button::Awake() {
    rect_ = gameObject().GetComponent<RectTransform>();
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Button::OnEnable() {
    if (!rect_) rect_ = gameObject().GetComponent<RectTransform>();
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

RectTransform* Button::Rect() const { return rect_.get(); }

RectTransform* Button::TargetRect(Graphic* g) {
    // A null result is cached as well, so a graphic without a rectangle is not searched again
    // until the target changes.
    if (!(rectOf_ == Ref<Graphic>(g))) {
        rectOf_ = g;
        targetRect_ = g ? g->gameObject().GetComponent<RectTransform>() : nullptr;
    }
    return targetRect_.get();
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    const RectTransform* rt = Rect();
    // The rectangle's own flag counts only once it has been laid out; before that the button's
    // state alone decides.
    return !rt || !rt->laidOut() || rt->interactable();
}

void Button::OnPointerDown(const PointerEventData& e) {
    OnEnable();  // parts added after the button woke
    if (!IsInteractable()) return;
    pressedFinger_ = e.fingerId;
    RefreshLook();
}

void Button::OnPointerUp(const PointerEventData& e) {
    // A later press by another finger replaces the recorded one, so the first finger's release is
    // then ignored.
    if (e.fingerId != pressedFinger_) return;
    pressedFinger_ = -1;
    RefreshLook();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnDisable() {
    pressedFinger_ = -1;
    RefreshLook();
}

void Button::LateUpdate() { RefreshLook(); }

void Button::RefreshLook() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    const bool interactableNow = IsInteractable();
    bool down = false;
    if (pressedFinger_ >= 0 && interactableNow) {
        // Pressed only while the finger is still over the button.
        down = true;
        // Sliding off leaves pressedFinger_ set, so sliding back restores the look. Without an
        // Input, a matching touch or a rectangle, down stays true.
        if (const Input* in = Input::Current())
            for (const Touch& t : in->touches())
                if (t.fingerId == pressedFinger_)
                    if (const RectTransform* rt = Rect()) down = rt->ContainsScreenPoint(t.position);
    }
    g->stateTint = !interactableNow ? disabledTint : down ? pressedTint : normalTint;
    if (RectTransform* rt = TargetRect(g)) rt->visualScale = down ? pressedScale : 1.0f;
}

}  // namespace sk::ui
