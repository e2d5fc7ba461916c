// A scroll view: dragging inside the viewport moves the content element (its anchored
// position), horizontally and/or vertically, kept so the content covers the viewport when it
// is larger (Clamped) or free (Unrestricted). After a release the content coasts and slows
// down (inertia). The viewport is usually a Mask with the content as its child. Disabled or
// hidden, it stops: a drag in progress ends and the content stops coasting.
#pragma once

#include "engine/scene/scene.h"
#include "engine/ui/events.h"
#include "engine/ui/layout_controller.h"

namespace sk::ui {

class RectTransform;

class ScrollRect : public Component, public IPointerDownHandler, public IDragHandler, public LayoutController {
public:
    enum class MovementType { Unrestricted, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this element
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity left after one second
    Vec2 velocity{0};                  // canvas units per second
    UiEvent<Vec2> onValueChanged;      // normalized position

    // 0 = left/bottom, 1 = right/top of the scrollable range.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    void StopMovement() { velocity = Vec2(0); }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    bool AfterLayout(RectTransform& self) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

private:
    RectTransform* View() const;
    // Content bounds and viewport bounds in the viewport's local space (min, max).
    bool Bounds(Vec2& cMin, Vec2& cMax, Vec2& vMin, Vec2& vMax) const;
    // Moves the content by `d` in viewport units.
    void MoveContent(Vec2 d);
    bool Clamp();  // true when it moved the content
    // The content's parent's rectangle, looked up again only when the content moves elsewhere.
    RectTransform* ContentParent(const RectTransform& c);
    Ref<RectTransform> self_;
    Handle parentOf_;  // the object contentParent_ was found on
    Ref<RectTransform> contentParent_;
    bool dragging_ = false;
    Vec2 lastDragDelta_{0};
    float lastDragDt_ = 0;
};

}  // namespace sk::ui
