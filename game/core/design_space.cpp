/*
 * Converts points between design and screen pixels, flipping y by the screen height; both
 * directions use the same scale, so they undo each other while screen and scale stay unchanged.
 */
#include "game/core/design_space.h"

#include "engine/input/input.h"

namespace sk::game {
namespace {

constexpr float kDesignW = 1080;

float (*scaleSource)(int, int) = nullptr;

// Design pixels per screen pixel of the running input's screen.
float canvasScale() {
    const Input* in = Input::Current();
    const int w = in ? in->screenWidth() : 540, h = in ? in->screenHeight() : 960;
    if (scaleSource)
        if (const float s = scaleSource(w, h); s > 0) return s;
    // Used without a source or when it returns 0 or less: width 540 gives 0.5, so design (100,
    // 200) lands at (50, 860) on a 960-high screen.
    return w / kDesignW;
}

}  // namespace

void SetDesignScaleSource(float (*scale)(int width, int height)) { scaleSource = scale; }

Vec2 DesignToScreen(const Vec2& design) {
    const Input* in = Input::Current();
    const float h = in ? static_cast<float>(in->screenHeight()) : 960.0f;
    const float s = canvasScale();
    return Vec2(design.x * s, h - design.y * s);
}

Vec2 ScreenToDesign(const Vec2& screen) {
    const Input* in = Input::Current();
    const float h = in ? static_cast<float>(in->screenHeight()) : 960.0f;
    const float s = canvasScale();
    return Vec2(screen.x / s, (h - screen.y) / s);
}

}  // namespace sk::game
