// A ray in world space: an origin and a unit direction. Cameras make them from screen points;
// physics ray casts take the two fields as they are.
#pragma once

#include "engine/base/math.h"

namespace sk {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace sk
