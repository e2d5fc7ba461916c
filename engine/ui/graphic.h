// A component that draws into the UI overlay: images and texts. The UI system asks every
// enabled graphic of a laid-out element, in hierarchy order, to emit its quads; a graphic with
// `raycastTarget` makes its element hittable by the pointer. Colours, tints and the other
// looks are read at every draw; only what shapes a graphic's own layout asks for a layout.
#pragma once

#include "engine/base/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"

namespace sk::ui {

class RectTransform;

class Graphic : public Component {
public:
    Vec4 color{1};
    bool raycastTarget = true;
    // Multiplies the colour; set by widgets for their pressed and disabled looks.
    Vec4 stateTint{1};

    // The colour to draw with under `alpha` (the canvas groups' product).
    Vec4 DrawColor(const Vec4& c, float alpha) const {
        Vec4 out = c * stateTint;
        out.a *= alpha;
        return out;
    }
    // Emits this graphic's quads for its element's current layout.
    virtual void Emit(UiDrawList& out, const RectTransform& rt) = 0;
    // Whether the graphic's own layout is out of date for `rt` (a text whose string or style
    // changed): the UI system then lays out again. Asked before hit tests and draws.
    virtual bool NeedsLayout(const RectTransform& /*rt*/) const { return false; }
    // Called after each layout for an active graphic of a laid-out element.
    virtual void OnLayout(const RectTransform& /*rt*/) {}
};

// Fills the corner fields of a quad for the local rectangle [min, min + size] of `rt`.
void SetQuadRect(UiQuad& q, const RectTransform& rt, Vec2 min, Vec2 size);

}  // namespace sk::ui
