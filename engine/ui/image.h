// An image: a procedural shape (rectangle, rounded rectangle, circle, ring) in a flat colour or
// a vertical gradient, optionally with an outline, a darker bottom edge (the raised look of the
// game's buttons) and a gauge fill; or a procedural icon; or a texture from the registry.
#pragma once

#include <cstdint>

#include "engine/ui/graphic.h"
#include "engine/ui/icons.h"

namespace sk::ui {

enum class ImageShape : uint8_t { Rect, RoundedRect, Circle, Ring };
enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 0;        // canvas units (RoundedRect)
    float ringWidth = 10;          // canvas units (Ring)
    bool gradient = false;         // colour at the bottom, gradientTop at the top
    Vec4 gradientTop{1};
    float outlineWidth = 0;        // canvas units
    Vec4 outlineColor{0, 0, 0, 1};
    // A copy of the shape this far below it, in edgeColor (by default the colour darkened).
    float edgeHeight = 0;          // canvas units
    Vec4 edgeColor{0};             // alpha 0: derive from the colour
    // Gauge fill: how much of the shape shows; horizontal from the left, vertical from the
    // bottom, radial clockwise from fillOrigin degrees (0 = top).
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    float fillOrigin = 0;
    // Draws this icon (square, centred, fitted in the rectangle) instead of the shape.
    Icon icon = Icon::None;
    // Draws this registry image over `uv` instead of the shape (when icon is None).
    uint32_t texture = 0;
    Vec4 uv{0, 0, 1, 1};

    void Emit(UiDrawList& out, const RectTransform& rt) override;
};

}  // namespace sk::ui
