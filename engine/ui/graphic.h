// A component that draws into the UI overlay: images and texts. The UI system asks every
// enabled graphic of a laid-out element, in hierarchy order, to emit its quads; a graphic with
// `raycastTarget` makes its element hittable by the pointer.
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
};

// Fills the corner fields of a quad for the local rectangle [min, min + size] of `rt`.
void SetQuadRect(UiQuad& q, const RectTransform& rt, Vec2 min, Vec2 size);

}  // namespace sk::ui
