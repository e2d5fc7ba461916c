/*
 * Keeps a UI element's placement as an anchored position over the Transform's local position, and
 * answers screen-space questions from values cached at the last layout. The setters write anchors,
 * sizeDelta and the local position, while conversions and hit tests read the cached origin, axes,
 * size and clip, so they lag behind an edit until the next layout. Lookups by id walk the live
 * tree and return only elements that have been laid out.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_system.h"

namespace sk::ui {

void RectTransform::OnEnable() { UiSystem::MarkDirtyFor(scene()); }
void RectTransform::OnDisable() { UiSystem::MarkDirtyFor(scene()); }
void RectTransform::OnTransformParentChanged() { UiSystem::MarkDirtyFor(scene()); }

Vec2 RectTransform::anchoredPosition() const {
    const Vec3& p = transform().localPosition();
    return Vec2(p.x, p.y) - anchorRef_;
}

void RectTransform::SetAnchoredPosition(Vec2 a) {
    const Vec3& p = transform().localPosition();
    transform().SetLocalPosition(Vec3(anchorRef_ + a, p.z));
}

void RectTransform::SetAnchor(Vec2 anchor) {
    const Vec2 keep = anchoredPosition();
    anchorMin = anchorMax = pivot = anchor;
    SetAnchoredPosition(keep);
}

void RectTransform::Stretch(float inset) {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    sizeDelta = Vec2(-2 * inset);
    SetAnchoredPosition(Vec2(0));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // Every axis other than 0 counts as y.
    const int a = axis == 0 ? 0 : 1;
    // The parent's span from the last layout: size = span * (max - min) + sizeDelta.
    float parentSpan = 0;
    if (Transform* parent = transform().parent())
        if (auto* prt = parent->gameObject().GetComponent<RectTransform>()) parentSpan = prt->size_[a];
    // The anchors' share of the parent is taken off first: with a parent span of 400, anchors at
    // 0.25 and 0.75 and a size of 300, sizeDelta becomes 300 - 200 = 100. Without a parent
    // rectangle the span is 0 and sizeDelta is the whole size.
    sizeDelta[a] = size - parentSpan * (anchorMax[a] - anchorMin[a]);
    // The cached size is updated too, so size() and a child's call to this method see the new
    // value before the next layout.
    size_[a] = size;
}

void RectTransform::SetAsLastSibling() { transform().SetAsLastSibling(); }
void RectTransform::SetAsFirstSibling() { transform().SetAsFirstSibling(); }
void RectTransform::SetSiblingIndex(int index) { transform().SetSiblingIndex(index); }
int RectTransform::GetSiblingIndex() const { return transform().GetSiblingIndex(); }

// Inverts LocalToScreen by Cramer's rule, which also handles rotated axes. With origin (100, 50)
// and axes (2, 0) and (0, 2), screen (120, 60) gives d = (20, 10), det = 4 and the local point
// (10, 5).
Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    const float det = axisX_.x * axisY_.y - axisX_.y * axisY_.x;
    // Axes that are parallel or zero have no inverse; the pivot is returned rather than dividing
    // by zero.
    if (det == 0) return Vec2(0);
    const Vec2 d = screen - origin_;
    return Vec2((d.x * axisY_.y - d.y * axisY_.x) / det, (axisX_.x * d.y - axisX_.y * d.x) / det);
}

bool RectTransform::ContainsScreenPoint(Vec2 s) const {
    if (!laidOut_) return false;
    if (s.x < clip_.x || s.y < clip_.y || s.x > clip_.z || s.y > clip_.w) return false;
    const Vec2 l = ScreenToLocal(s) - rectMin();
    return l.x >= 0 && l.y >= 0 && l.x <= size_.x && l.y <= size_.y;
}

namespace {
// Pre-order walk: a parent is added before its children. An inactive child hides its whole branch,
// but one without a RectTransform is still descended into.
void CollectShown(const Transform& t, std::string_view id, std::vector<RectTransform*>& out) {
    for (Transform* c : t.children()) {
        if (!c->gameObject().activeSelf()) continue;
        auto* rt = c->gameObject().GetComponent<RectTransform>();
        if (rt && rt->laidOut() && !rt->id.empty() && rt->id == id) out.push_back(rt);
        CollectShown(*c, id, out);
    }
}
}  // namespace

std::vector<RectTransform*> FindShown(const Scene& scene, std::string_view id) {
    std::vector<RectTransform*> out;
    for (GameObject* root : scene.roots()) {
        if (!root || !root->activeSelf()) continue;
        auto* rt = root->GetComponent<RectTransform>();
        if (!rt) continue;
        if (rt->laidOut() && rt->id == id && !id.empty()) out.push_back(rt);
        CollectShown(root->transform(), id, out);
    }
    return out;
}

RectTransform* FindShownTop(const Scene& scene, std::string_view id) {
    std::vector<RectTransform*> all = FindShown(scene, id);
    return all.empty() ? nullptr : all.back();
}

}  // namespace sk::ui
