// A push button. Pressing shows the pressed look (tint and a slight shrink of the target
// graphic's subtree) while the finger stays inside; releasing inside clicks. A button that is
// not interactable, or under a canvas group that is not, neither looks pressed nor clicks.
// The look is refreshed every LateUpdate from references found when the button wakes, with
// no per-frame component look-up.
#pragma once

#include "engine/scene/scene.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace sk::ui {

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    // The graphic whose look changes; by default the first graphic on the button's object
    // (looked for when the button wakes or is enabled).
    Ref<Graphic> targetGraphic;
    Vec4 normalTint{1};
    Vec4 pressedTint{0.82f, 0.82f, 0.82f, 1};
    Vec4 disabledTint{0.62f, 0.62f, 0.62f, 0.7f};
    float pressedScale = 0.94f;
    UiEvent<> onClick;

    bool IsInteractable() const;
    bool isPressed() const { return pressedFinger_ >= 0; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

    // Applies the look for the current state (also done every LateUpdate).
    void RefreshLook();

private:
    RectTransform* Rect() const;
    // The target graphic's rectangle, looked up again only when the target changes.
    RectTransform* TargetRect(Graphic* g);
    int pressedFinger_ = -1;
    Ref<RectTransform> rect_;
    Ref<Graphic> rectOf_;  // the graphic targetRect_ belongs to
    Ref<RectTransform> targetRect_;
};

}  // namespace sk::ui
