/*
 * Holds a value within a range, turns pointer positions into that value, and shows it by moving
 * the anchors of a fill and a handle. Pointer presses and drags go through the normalized value to
 * SetValue, which stores and notifies; the visuals follow later, when the layout finds
 * NeedsArrange true and calls Arrange.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace sk::ui {

// Bounds may be given in either order, since std::clamp needs lo <= hi. NaN would pass through the
// clamp and never equal the stored value, so it becomes the lower bound.
float Slider::Clamp(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    const float c = Clamp(v);
    // Repeated drags that land on the same value, such as within one whole-number step, send no
    // event.
    if (c == value_) return;
    value_ = c;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = Clamp(v); }

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Works for a descending range as well: min 10, max 0 and value 7.5 give -2.5 / -10 = 0.25.
    // The clamp covers bounds changed after the value was stored.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

bool Slider::NeedsArrange(const RectTransform&) const {
    // arrangedT_ starts at -1, outside 0..1, so the first check is always true.
    return normalizedValue() != arrangedT_ || direction != arrangedDirection_ || !(fillRect == arrangedFill_) ||
           !(handleRect == arrangedHandle_);
}

void Slider::Arrange(RectTransform&) {
    const float t = normalizedValue();
    arrangedT_ = t;
    arrangedDirection_ = direction;
    arrangedFill_ = fillRect;
    arrangedHandle_ = handleRect;
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        Vec2 mn = fill->anchorMin, mx = fill->anchorMax;
        // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. The other axis keeps
        // its anchors.
        mn[axis] = reversed ? 1 - t : 0;
        mx[axis] = reversed ? 1 : t;
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 mn = handle->anchorMin, mx = handle->anchorMax;
        mn[axis] = mx[axis] = reversed ? 1 - t : t;
        handle->anchorMin = mn;
        handle->anchorMax = mx;
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    if (!interactable || !isActiveAndEnabled()) return;
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt || !rt->laidOut() || !rt->interactable()) return;
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float span = rt->size()[axis];
    if (span <= 0) return;
    // Distance from the rectangle's min edge: span 200 with a centred pivot puts that edge at
    // -100, so local 50 gives 150 / 200 = 0.75, or 0.25 when reversed. Pointers past either end
    // are clamped by SetNormalizedValue.
    float t = (rt->ScreenToLocal(screen)[axis] - rt->rectMin()[axis]) / span;
    if (reversed) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromPointer(e.position); }
void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e.position); }

}  // namespace sk::ui
