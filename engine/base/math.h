// Vector and rotation helpers in the game's world convention: left-handed, x right, y up,
// z forward (the lane runs along +z). Angles are degrees. Euler angles apply as
// rotation = Ry * Rx * Rz (z first, then x, then y) and read back in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace Math {

inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
inline constexpr float Epsilon = 1e-6f;

inline Quat Identity() { return Quat(1, 0, 0, 0); }

Quat AngleAxis(float degrees, const Vec3& axis);
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Euler angles of q in degrees, each in [0, 360).
Vec3 EulerAngles(const Quat& q);

// Rotation whose +z points along `forward` and whose +y lies in the plane of `forward` and
// `up`. A zero forward gives the identity; a forward parallel to up picks another up.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up);
// Shortest rotation turning direction `from` onto direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
// Angle in degrees between two directions.
float Angle(const Vec3& a, const Vec3& b);

Vec3 Lerp(const Vec3& a, const Vec3& b, float t);           // t clamped to [0, 1]
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
float Lerp(float a, float b, float t);                       // t clamped to [0, 1]
float InverseLerp(float a, float b, float v);
Quat Slerp(const Quat& a, const Quat& b, float t);           // t clamped, shortest path
Quat Nlerp(const Quat& a, const Quat& b, float t);           // normalised linear, shortest path
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance);
float MoveTowards(float from, float to, float maxDelta);
// Smallest difference b - a of two angles in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
float Clamp01(float v);
Vec3 NormalizedOrZero(const Vec3& v);
// Left-handed perspective projection (camera looks along +z), fov vertical in degrees.
Mat4 PerspectiveLH(float fovDegrees, float aspect, float nearPlane, float farPlane);

}  // namespace Math
}  // namespace sk
