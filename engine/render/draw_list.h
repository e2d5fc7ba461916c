// The 2D overlay contract between the UI toolkit and the renderers: the UI fills a draw list of
// quads in screen pixels each frame; the GL backend draws them in order (painter's order, no
// depth) and the null backend counts them. Shapes are drawn procedurally (signed distances in
// the fragment stage), so rounded rects, circles, rings, gradients and gauge fills need no
// image files. Textured quads sample a CPU image from the TextureRegistry (glyph atlases).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace sk {

enum class UiShape : uint8_t {
    Rect,         // plain rectangle (gradient allowed)
    RoundedRect,  // rectangle with cornerRadius
    Circle,       // ellipse inscribed in the quad
    Ring,         // circle outline of width `ringWidth`
    Textured,     // samples `texture` over `uv`; alpha-only textures tint with the colour
};

enum class UiFill : uint8_t { None, Horizontal, Vertical, Radial360 };

struct UiQuad {
    // Corners in screen pixels (origin bottom-left, y up): bottom-left, bottom-right,
    // top-right, top-left. Rotated or scaled elements simply give rotated corners.
    Vec2 corners[4];
    Vec2 size{0};                 // unrotated size in pixels, for corner radii and rings
    Vec4 colorBottom{1};          // linear 0..1 RGBA; equal to colorTop for a flat colour
    Vec4 colorTop{1};
    UiShape shape = UiShape::Rect;
    float cornerRadius = 0;       // pixels (RoundedRect)
    float ringWidth = 0;          // pixels (Ring)
    float outlineWidth = 0;       // pixels; 0 = none
    Vec4 outlineColor{0, 0, 0, 1};
    UiFill fill = UiFill::None;   // gauge fill
    float fillAmount = 1;         // 0..1 of the fill
    float fillOrigin = 0;         // radial: start angle in degrees from the top, clockwise
    uint32_t texture = 0;         // TextureRegistry id (Textured)
    Vec4 uv{0, 0, 1, 1};          // u0, v0, u1, v1 over the bottom-left .. top-right corners
    Vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // x0, y0, x1, y1 in pixels: scroll masks
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
};

// A producer of overlay quads (the UI canvas system); the render system asks every producer,
// in registration order, after the 3D scene is drawn.
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    virtual void BuildOverlay(UiDrawList& out, int screenWidth, int screenHeight) = 0;
};

}  // namespace sk
