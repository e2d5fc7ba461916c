#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/runtime.h"
#include "engine/ui/rect_transform.h"

namespace sk::ui {

void ScrollRect::Awake() { self_ = gameObject().GetComponent<RectTransform>(); }

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return self_.get();
}

RectTransform* ScrollRect::ContentParent(const RectTransform& c) {
    Transform* parent = c.transform().parent();
    const Handle h = parent ? parent->gameObject().handle() : Handle{};
    if (h != parentOf_) {
        parentOf_ = h;
        contentParent_ = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    }
    return contentParent_.get();
}

bool ScrollRect::Bounds(Vec2& cMin, Vec2& cMax, Vec2& vMin, Vec2& vMax) const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v || !c->laidOut() || !v->laidOut()) return false;
    vMin = v->rectMin();
    vMax = vMin + v->size();
    cMin = Vec2(1e30f), cMax = Vec2(-1e30f);
    const Vec2 m = c->rectMin(), s = c->size();
    const Vec2 corners[4] = {m, m + Vec2(s.x, 0), m + s, m + Vec2(0, s.y)};
    for (const Vec2& k : corners) {
        const Vec2 p = v->ScreenToLocal(c->LocalToScreen(k));
        cMin = glm::min(cMin, p);
        cMax = glm::max(cMax, p);
    }
    return true;
}

void ScrollRect::MoveContent(Vec2 d) {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    if (d == Vec2(0)) return;
    // Viewport units → the content's parent units, through the screen.
    Vec2 local = d;
    if (RectTransform* prt = ContentParent(*c); prt && prt->laidOut())
        local = prt->ScreenToLocal(v->LocalToScreen(d)) - prt->ScreenToLocal(v->LocalToScreen(Vec2(0)));
    c->SetAnchoredPosition(c->anchoredPosition() + local);
    // Keep the cached corners in step until the next layout, so clamping sees the move.
    const Vec2 screenD = v->LocalToScreen(d) - v->LocalToScreen(Vec2(0));
    for (Vec2& k : c->corners_) k += screenD;
    c->origin_ += screenD;
}

bool ScrollRect::Clamp() {
    if (movementType != MovementType::Clamped) return false;
    Vec2 cMin, cMax, vMin, vMax;
    if (!Bounds(cMin, cMax, vMin, vMax)) return false;
    Vec2 fix(0);
    for (int a = 0; a < 2; ++a) {
        const float cs = cMax[a] - cMin[a], vs = vMax[a] - vMin[a];
        if (cs <= vs) {
            // Smaller than the viewport: pinned to the start (left, or top).
            fix[a] = a == 0 ? vMin.x - cMin.x : vMax.y - cMax.y;
        } else if (cMin[a] > vMin[a]) {
            fix[a] = vMin[a] - cMin[a];
        } else if (cMax[a] < vMax[a]) {
            fix[a] = vMax[a] - cMax[a];
        }
    }
    // Less than a thousandth of a unit is the rounding of the screen round trip, not a content
    // out of range: moving it would only stir the layout up again.
    for (int a = 0; a < 2; ++a)
        if (std::abs(fix[a]) < 1e-3f) fix[a] = 0;
    if (fix.x != 0) velocity.x = 0;
    if (fix.y != 0) velocity.y = 0;
    const bool h = horizontal, v = vertical;
    horizontal = vertical = true;  // a fix applies on both axes, even one that does not scroll
    MoveContent(fix);
    horizontal = h, vertical = v;
    return fix != Vec2(0);
}

Vec2 ScrollRect::normalizedPosition() const {
    Vec2 cMin, cMax, vMin, vMax;
    if (!Bounds(cMin, cMax, vMin, vMax)) return Vec2(0);
    Vec2 out(0);
    for (int a = 0; a < 2; ++a) {
        const float range = (cMax[a] - cMin[a]) - (vMax[a] - vMin[a]);
        out[a] = range > 0 ? std::clamp((vMin[a] - cMin[a]) / range, 0.0f, 1.0f) : (a == 1 ? 1.0f : 0.0f);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    Vec2 cMin, cMax, vMin, vMax;
    if (!Bounds(cMin, cMax, vMin, vMax)) return;
    Vec2 d(0);
    for (int a = 0; a < 2; ++a) {
        const float range = (cMax[a] - cMin[a]) - (vMax[a] - vMin[a]);
        if (range > 0) d[a] = (vMin[a] - std::clamp(p[a], 0.0f, 1.0f) * range) - cMin[a];
    }
    MoveContent(d);
    onValueChanged.Invoke(normalizedPosition());
}

bool ScrollRect::AfterLayout(RectTransform& self) {
    if (!self_) self_ = &self;
    // The content may have changed size (cells added) or been placed by code: stay in range.
    return Clamp();
}

void ScrollRect::OnPointerDown(const PointerEventData&) { StopMovement(); }

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
    velocity = Vec2(0);
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* v = View();
    if (!v || !v->laidOut()) return;
    const Vec2 d = v->ScreenToLocal(e.position) - v->ScreenToLocal(e.position - e.delta);
    MoveContent(d);
    Clamp();
    Runtime* rt = Runtime::Current();
    const float dt = rt ? rt->clock().unscaledDeltaTime : 0;
    if (dt > 0) velocity = Vec2(horizontal ? d.x : 0, vertical ? d.y : 0) / dt;
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    // The drag's end will not reach a hidden scroll view.
    dragging_ = false;
    StopMovement();
}

void ScrollRect::Update() {
    if (dragging_ || !inertia || velocity == Vec2(0)) return;
    Runtime* rt = Runtime::Current();
    const float dt = rt ? rt->clock().unscaledDeltaTime : 0;
    if (dt <= 0) return;
    MoveContent(velocity * dt);
    velocity *= std::pow(decelerationRate, dt);
    if (glm::length(velocity) < 1) velocity = Vec2(0);
    Clamp();
    onValueChanged.Invoke(normalizedPosition());
}

}  // namespace sk::ui
