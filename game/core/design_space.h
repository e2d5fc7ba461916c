// Design pixels (top-left origin, the 1080×1920 canvas) to screen pixels of the running input
// (bottom-left origin, y up), through the UI canvas's scale, and back. The screens (UIManager)
// install their canvas's scale when they wake; without it the canvas spans the screen's width.
#pragma once

#include "engine/base/math.h"

namespace sk::game {

Vec2 DesignToScreen(const Vec2& design);
Vec2 ScreenToDesign(const Vec2& screen);
// `scale(width, height)`: design pixels per screen pixel for that screen, or 0 while there is no
// canvas to ask.
void SetDesignScaleSource(float (*scale)(int width, int height));

}  // namespace sk::game
