// Angle helpers in degrees, shared by aiming and movement.
#pragma once

#include "engine/base/math.h"

namespace sk::game::CommonFunc {

// Direction of v1 - v2 in the x-y plane, from +x toward +y, in [-180, 180].
float GetDegree(const Vec3& v1, const Vec3& v2);
// Heading of (v1.x, 0, v1.z) on the ground, from +z toward +x, in [-180, 180].
float GetDegree(const Vec3& v1);
// +z turned by `degree` about the vertical axis: (sin, 0, cos).
Vec3 GetVectorFromDegree(float degree);
// `degree` brought into [-180, 180] (the remainder keeps the sign of `degree`).
float GetDegreeAbs(float degree);

}  // namespace sk::game::CommonFunc
