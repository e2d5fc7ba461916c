#include "game/core/common_func.h"

#include <cmath>

namespace sk::game::CommonFunc {
namespace {

// The Euler angle of the rotation that turns a direction at `deg` onto the reference axis is
// -deg read in [0, 360); mapping it to (-180, 180] and negating gives the direction back, with
// exactly 180 reading as -180, as the rotation-based computation does.
float fromEuler(float deg) {
    float e = std::fmod(-deg, 360.0f);
    if (e < 0) e += 360.0f;
    if (e > 180.0f) e -= 360.0f;
    return -e;
}

}  // namespace

float GetDegree(const Vec3& v1, const Vec3& v2) {
    const float dx = v1.x - v2.x, dy = v1.y - v2.y;
    if (dx == 0 && dy == 0) return 0;
    return fromEuler(glm::degrees(std::atan2(dy, dx)));
}

float GetDegree(const Vec3& v1) {
    if (v1.x == 0 && v1.z == 0) return 0;
    return fromEuler(glm::degrees(std::atan2(v1.x, v1.z)));
}

Vec3 GetVectorFromDegree(float degree) {
    const float r = glm::radians(degree);
    return {std::sin(r), 0.0f, std::cos(r)};
}

float GetDegreeAbs(float degree) {
    float r = std::fmod(degree, 360.0f);
    if (r > 180.0f) r -= 360.0f;
    if (r < -180.0f) r += 360.0f;
    return r;
}

}  // namespace sk::game::CommonFunc
