/*
 * Turns an image's fields into overlay quads. Emit picks the icon first, then the texture, then
 * the procedural shape; icons return early, so gradient, outline, edge and fill do not apply to
 * them.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace sk::ui {

// Corners run from `min` along x, then y. The size is measured between the transformed corners, so
// it is in screen pixels and stays right under rotation.
void SetQuadRect(UiQuad& q, const RectTransform& rt, Vec2 min, Vec2 size) {
    q.corners[0] = rt.LocalToScreen(min);
    q.corners[1] = rt.LocalToScreen(min + Vec2(size.x, 0));
    q.corners[2] = rt.LocalToScreen(min + size);
    q.corners[3] = rt.LocalToScreen(min + Vec2(0, size.y));
    q.size = Vec2(glm::length(q.corners[1] - q.corners[0]), glm::length(q.corners[3] - q.corners[0]));
    q.clip = rt.clip();
}

void Image::Emit(UiDrawList& out, const RectTransform& rt) {
    const float alpha = rt.alpha();
    const Vec2 size = rt.size();
    if (size.x <= 0 || size.y <= 0) return;
    const float px = rt.pixelScale();

    if (icon != Icon::None) {
        const float side = std::min(size.x, size.y);
        // Centres the square: in a 200 by 80 rectangle the side is 80 and the icon starts 60 in.
        const Vec2 min = rt.rectMin() + (size - Vec2(side)) * 0.5f;
        for (const IconLayer& layer : IconLayers(icon)) {
            UiQuad q;
            SetQuadRect(q, rt, min, Vec2(side));
            q.shape = UiShape::Textured;
            q.texture = layer.texture;
            q.uv = layer.uv;
            q.colorBottom = q.colorTop = DrawColor(layer.color * color, alpha);
            if (q.colorTop.a > 0) out.quads.push_back(q);
        }
        return;
    }

    UiQuad q;
    SetQuadRect(q, rt, rt.rectMin(), size);
    if (texture != 0) {
        q.shape = UiShape::Textured;
        q.texture = texture;
        q.uv = uv;
    } else {
        switch (shape) {
            case ImageShape::Rect: q.shape = UiShape::Rect; break;
            case ImageShape::RoundedRect: q.shape = UiShape::RoundedRect; break;
            case ImageShape::Circle: q.shape = UiShape::Circle; break;
            case ImageShape::Ring: q.shape = UiShape::Ring; break;
        }
    }
    // Limited to half the shorter side: a radius of 30 pixels on a 120 by 40 quad becomes 20.
    q.cornerRadius = std::min(cornerRadius * px, std::min(q.size.x, q.size.y) * 0.5f);
    q.ringWidth = ringWidth * px;
    q.outlineWidth = outlineWidth * px;
    q.outlineColor = DrawColor(outlineColor, alpha);
    q.colorBottom = DrawColor(color, alpha);
    q.colorTop = DrawColor(gradient ? gradientTop : color, alpha);
    switch (fillMethod) {
        case FillMethod::None: q.fill = UiFill::None; break;
        case FillMethod::Horizontal: q.fill = UiFill::Horizontal; break;
        case FillMethod::Vertical: q.fill = UiFill::Vertical; break;
        case FillMethod::Radial360: q.fill = UiFill::Radial360; break;
    }
    q.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
    q.fillOrigin = fillOrigin;
    // An empty gauge draws nothing at all, not even its outline or edge.
    if (q.fill != UiFill::None && q.fillAmount <= 0) return;
    // An outline alone is enough to keep a transparent image drawn.
    if (q.colorBottom.a <= 0 && q.colorTop.a <= 0 && q.outlineWidth <= 0) return;

    if (edgeHeight > 0) {
        // Copied after the fill is set, so the edge is cut like the face, and pushed first so that
        // it lies beneath.
        UiQuad edge = q;
        // Shifted down along the element's own y axis, so a rotated button keeps its edge below.
        const Vec2 down = rt.LocalToScreen(Vec2(0, -edgeHeight)) - rt.LocalToScreen(Vec2(0));
        for (Vec2& c : edge.corners) c += down;
        // Darkening leaves alpha alone: (1, 0.5, 0) becomes (0.68, 0.34, 0).
        const Vec4 base = edgeColor.a > 0 ? edgeColor : Vec4(Vec3(color) * 0.68f, color.a);
        edge.colorBottom = edge.colorTop = DrawColor(base, alpha);
        edge.outlineWidth = 0;
        out.quads.push_back(edge);
    }
    out.quads.push_back(q);
}

}  // namespace sk::ui
