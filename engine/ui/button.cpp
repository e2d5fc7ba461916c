#include "engine/ui/button.h"

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace sk::ui {

void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    auto* rt = gameObject().GetComponent<RectTransform>();
    return !rt || !rt->laidOut() || rt->interactable();
}

void Button::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractable()) return;
    pressedFinger_ = e.fingerId;
    RefreshLook();
}

void Button::OnPointerUp(const PointerEventData& e) {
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
    Graphic* g = Target();
    if (!g) return;
    bool down = false;
    if (pressedFinger_ >= 0 && IsInteractable()) {
        // Pressed only while the finger is still over the button.
        down = true;
        if (const Input* in = Input::Current())
            for (const Touch& t : in->touches())
                if (t.fingerId == pressedFinger_)
                    if (auto* rt = gameObject().GetComponent<RectTransform>()) down = rt->ContainsScreenPoint(t.position);
    }
    g->stateTint = !IsInteractable() ? disabledTint : down ? pressedTint : normalTint;
    if (auto* rt = g->gameObject().GetComponent<RectTransform>()) rt->visualScale = down ? pressedScale : 1.0f;
}

}  // namespace sk::ui
