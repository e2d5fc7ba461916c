// The rectangle of a UI element, a component beside the object's Transform. The Transform
// keeps the local position, rotation and scale (so tweens and world-position reads work as for
// any object); the RectTransform adds anchors, pivot and size, and defines the anchored
// position as the pivot's offset from the anchor reference point in the parent's rectangle.
// Units are canvas units (design pixels). Parent size changes keep the anchored position.
//
// The UI system lays the active canvases out, when something changed, before it routes pointer
// events, hit tests and draws; the "laid out" values below (size, screen corners, clip, alpha)
// come from the last layout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace sk {
class Scene;
}

namespace sk::ui {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    // Size beyond the anchors' span: the whole size when both anchors coincide.
    Vec2 sizeDelta{100};
    // Local depth: among siblings, a higher depth draws later (above) and is hit first; equal
    // depths keep sibling order.
    int depth = 0;
    // A stable name for tools and scripts to find this element by ("lobby.start"), set by the
    // layout that builds it; empty for most. Unlike the object's name or its path in the tree,
    // it stays when a layout is rearranged.
    std::string id;

    // Pivot offset from the anchor reference point, in the parent's units.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Anchors and size in one call: both anchors at `anchor`, the pivot there too.
    void SetAnchor(Vec2 anchor);
    // Both anchors to the parent's corners with `inset` on every side.
    void Stretch(float inset = 0);
    // Changes the size along x (0) or y (1) to `size`, keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Sibling order, forwarded to the Transform.
    void SetAsLastSibling();
    void SetAsFirstSibling();
    void SetSiblingIndex(int index);
    int GetSiblingIndex() const;

    // ---- laid out ----
    // Size and the rectangle relative to the pivot (min corner, size).
    Vec2 size() const { return size_; }
    Vec2 rectMin() const { return -pivot * size_; }
    // Screen pixels of the corners: bottom-left, bottom-right, top-right, top-left.
    const Vec2* screenCorners() const { return corners_; }
    // Local point (relative to the pivot) → screen pixels, and back.
    Vec2 LocalToScreen(Vec2 local) const { return origin_ + axisX_ * local.x + axisY_ * local.y; }
    Vec2 ScreenToLocal(Vec2 screen) const;
    // Inside the rectangle and the masks above it.
    bool ContainsScreenPoint(Vec2 screen) const;
    // Axis-aligned clip rectangle in screen pixels (x0, y0, x1, y1) from the masks above.
    Vec4 clip() const { return clip_; }
    float alpha() const { return alpha_; }             // product of the canvas groups above
    bool interactable() const { return interactable_; }  // no canvas group above forbids it
    bool blocksRaycasts() const { return blocksRaycasts_; }
    // Screen pixels per local unit along x (for rasterising text at its seen size).
    float pixelScale() const { return pixelScale_; }
    bool laidOut() const { return laidOut_; }

    // A purely visual scale about the pivot (a pressed button); it scales what this element
    // and its children draw and where they are hit, but not the Transform.
    float visualScale = 1;

    // Shown, hidden, added, removed or re-parented: the UI lays out again.
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    friend class UiSystem;
    friend class ScrollRect;  // shifts the cached corners as it drags between layouts
    Vec2 anchorRef_{0};  // anchor reference point of the last layout, parent pivot coordinates
    Vec2 size_{0};
    Vec2 corners_[4]{};
    Vec2 origin_{0}, axisX_{1, 0}, axisY_{0, 1};
    Vec4 clip_{-1e9f, -1e9f, 1e9f, 1e9f};
    float alpha_ = 1;
    float pixelScale_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool laidOut_ = false;
};

// The elements with `id` that are shown: active in the hierarchy and laid out (at least once),
// in hierarchy order, so of two siblings the later one is drawn above. Walks only the scene's
// UI trees (roots with a RectTransform), skipping hidden branches.
std::vector<RectTransform*> FindShown(const Scene& scene, std::string_view id);
// The last of those (the one drawn on top), or null.
RectTransform* FindShownTop(const Scene& scene, std::string_view id);

}  // namespace sk::ui
