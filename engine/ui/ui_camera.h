// The UI camera: an orthographic view of the UI's world space, with the conversions between
// screen pixels (origin bottom-left, y up), viewport (0..1) and world points. With an
// orthographic size of 0 the UI world is the screen itself (one world unit per pixel, origin
// at the bottom-left); with a size it is centred on the camera's position and `orthographicSize`
// world units span half the screen height. The camera looks along +z: a screen point's z is
// its distance in front of the camera.
//
// Also here: projecting a world point through any 3D camera's view-projection to screen pixels,
// the first half of mapping a unit's position onto the canvas (health bars, coin bursts).
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace sk::ui {

class UiCamera : public Component {
public:
    float orthographicSize = 0;

    // The screen it maps to: the current input's screen size unless set (the UI system sets
    // it at each layout).
    int pixelWidth() const;
    int pixelHeight() const;
    void SetScreenSize(int w, int h) { width_ = w, height_ = h; }

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    // World units per screen pixel.
    float WorldPerPixel() const;

private:
    int width_ = 0, height_ = 0;
};

// Screen pixels (x, y) and depth (view-space distance, z) of `world` seen through a camera
// with `viewProjection` on a w×h screen. Points behind the camera get a negative z.
Vec3 ProjectToScreen(const Mat4& viewProjection, Vec3 world, int w, int h);

}  // namespace sk::ui
