/*
 * Gives every mesh its own id, finds meshes of equal geometry through a content hash, and builds
 * the procedural primitives. A primitive builder fills the streams of a fresh mesh and passes it
 * to finish(), which supplies missing normals and the bounds. The hash and the batch id are cached
 * against `version`, so an edit that doesn't raise it leaves both stale. The id counter, the
 * watcher count, the list of destroyed ids and the table of batch ids are shared by all meshes.
 */
#include "engine/render/mesh.h"

#include <cstring>
#include <unordered_map>

#include <algorithm>
#include <cmath>

namespace sk {

namespace {
uint32_t g_nextMeshId = 1;
int g_destroyWatchers = 0;
// Never destroyed: meshes held by statics are destroyed at exit, after any static vector.
std::vector<uint32_t>& destroyedIds() {
    static auto* ids = new std::vector<uint32_t>();
    return *ids;
}
constexpr float kPi = 3.14159265358979f;
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}
Mesh::~Mesh() {
    if (g_destroyWatchers > 0) destroyedIds().push_back(id_);
}
// The copy takes a fresh id and starts again at version 1 with empty caches. Its hash still equals
// the source's while the streams match, so the two can share a batch id.
Mesh::Mesh(const Mesh& o)
    : name(o.name), positions(o.positions), normals(o.normals), colors(o.colors), uvs(o.uvs),
      bones(o.bones), indices(o.indices), boundsMin(o.boundsMin), boundsMax(o.boundsMax),
      id_(g_nextMeshId++) {}

namespace {
// Mixes `bytes` into `h`, eight at a time (the tail zero-padded); the stream's length is mixed
// in too, so streams that only shift bytes between them hash apart.
void mixBytes(uint64_t& h, const void* data, size_t bytes) {
    auto mix = [&h](uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
        // Multiplication carries bits only upwards; this folds the high half back into the low
        // bits.
        h ^= h >> 33;
    };
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t v;
        // Copied rather than read through a cast pointer, as float and Vec3 data need not be
        // aligned for a 64-bit load.
        std::memcpy(&v, p + i, 8);
        mix(v);
    }
    if (i < bytes) {
        // Zeroed first so the bytes past the tail are fixed. Three 12-byte positions make 36
        // bytes: four full words and a 4-byte tail.
        uint64_t v = 0;
        std::memcpy(&v, p + i, bytes - i);
        mix(v);
    }
    mix(bytes);
}
}  // namespace

// Name and bounds stay out of the hash, so meshes that differ only there still batch together.
// Version 0 marks an empty cache and is never taken as a hit.
uint64_t Mesh::ContentHash() const {
    if (hashedVersion_ == version && hashedVersion_ != 0) return contentHash_;
    uint64_t h = 0x84222325cbf29ce4ull;
    mixBytes(h, positions.data(), positions.size() * sizeof(Vec3));
    mixBytes(h, normals.data(), normals.size() * sizeof(Vec3));
    mixBytes(h, colors.data(), colors.size() * sizeof(Vec4));
    mixBytes(h, uvs.data(), uvs.size() * sizeof(Vec2));
    mixBytes(h, bones.data(), bones.size() * sizeof(float));
    mixBytes(h, indices.data(), indices.size() * sizeof(uint32_t));
    contentHash_ = h;
    hashedVersion_ = version;
    return h;
}

uint32_t Mesh::BatchId() const {
    if (batchVersion_ == version && batchVersion_ != 0) return batchId_;
    // Geometry to the first mesh id that had it; it grows only as new geometry is made.
    static std::unordered_map<uint64_t, uint32_t> firstWith;
    // emplace leaves an existing entry alone, so the first mesh to ask wins: if mesh 5 asks and
    // then an identical mesh 9, both get 5. The entry outlives mesh 5, so treat a batch id as a
    // grouping key and not as a handle to a live mesh.
    batchId_ = firstWith.emplace(ContentHash(), id_).first->second;
    batchVersion_ = version;
    return batchId_;
}

std::vector<uint32_t> Mesh::TakeDestroyedIds() {
    std::vector<uint32_t> out;
    // The swap hands over the whole list and leaves an empty one, so an id is reported once.
    out.swap(destroyedIds());
    return out;
}

// Each call with true needs one matching call with false, since this is a count and not a switch.
void Mesh::WatchDestroyed(bool on) {
    g_destroyWatchers += on ? 1 : -1;
    if (g_destroyWatchers <= 0) {
        g_destroyWatchers = 0;
        // Swapping with a temporary also releases the capacity, which clear() would keep.
        std::vector<uint32_t>().swap(destroyedIds());
    }
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) { boundsMin = boundsMax = Vec3(0); return; }
    // Starts from a real vertex; starting from zero would stretch the box to the origin for a mesh
    // that lies away from it.
    boundsMin = boundsMax = positions[0];
    for (const Vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

// Vertices are shared by index, not by position, so corners duplicated at one place keep separate
// normals and a hard edge. Every index must be below the vertex count.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large triangles weigh more and zero-area ones add nothing.
        const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n; normals[b] += n; normals[c] += n;
    }
    for (Vec3& n : normals) n = Math::NormalizedOrZero(n);
}

// `o` must be another mesh, because its streams are read while this one's grow. The upper 3x3 of
// `m` must be invertible for the normals.
void Mesh::Append(const Mesh& o, const Mat4& m, const Vec4& color, int bone) {
    const auto base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: with x scaled by 2, a
    // normal along (1, 1, 0) becomes (0.5, 1, 0) before normalising, where `m` itself would give
    // (2, 1, 0).
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // Keep the optional streams the same length as positions.
    const size_t before = positions.size();
    // A mesh of 24 vertices without colours gets 24 whites here, so the first appended colour
    // lands at index 24, beside its vertex.
    if (colors.size() < before) colors.resize(before, Vec4(1));
    if (uvs.size() < before) uvs.resize(before, Vec2(0));
    if (bones.size() < before) bones.resize(before, 0.0f);
    if (normals.size() < before) normals.resize(before, Vec3(0, 1, 0));
    for (int i = 0; i < o.vertexCount(); ++i) {
        positions.push_back(Vec3(m * Vec4(o.positions[i], 1)));
        normals.push_back(i < static_cast<int>(o.normals.size())
                              ? Math::NormalizedOrZero(nm * o.normals[i]) : Vec3(0, 1, 0));
        colors.push_back(color * (i < static_cast<int>(o.colors.size()) ? o.colors[i] : Vec4(1)));
        uvs.push_back(i < static_cast<int>(o.uvs.size()) ? o.uvs[i] : Vec2(0));
        // Bone indices that `o` already carries are ignored; the whole appended part follows one
        // bone.
        bones.push_back(static_cast<float>(bone));
    }
    // Indices of `o` count from its own first vertex: with 24 vertices here before, its index 2
    // becomes 26.
    for (uint32_t idx : o.indices) indices.push_back(base + idx);
    RecalculateBounds();
    ++version;
}

// The id, name and bounds stay; a later Append recomputes the bounds.
void Mesh::Clear() {
    positions.clear(); normals.clear(); colors.clear(); uvs.clear(); bones.clear();
    indices.clear();
    ++version;
}

namespace Primitives {

namespace {

MeshPtr finish(MeshPtr m, const char* name) {
    m->name = name;
    // Builders that set one normal per vertex keep theirs; any other count has them all recomputed
    // from the triangles.
    if (m->normals.size() != m->positions.size()) m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

// A surface of revolution around y from a profile of (radius, y) points, bottom to top.
MeshPtr lathe(const std::vector<Vec2>& profile, int segments, const char* name) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    // The profile needs at least two points: v divides by rows - 1, and one row makes no quads.
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // One column more than there are segments: the last repeats the first's position with u =
        // 1, so the final quad doesn't run its texture backwards to 0.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            m->positions.emplace_back(profile[r].x * std::sin(a), profile[r].y,
                                      profile[r].x * std::cos(a));
            m->uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                                static_cast<float>(r) / static_cast<float>(rows - 1));
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r + 1 < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Two neighbouring columns on two neighbouring rows. With 12 segments the stride is
            // 13, so r = 1, s = 2 gives a = 15, b = 16, c = 28, d = 29.
            const uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    }
    return finish(m, name);
}

// The cap gets its own rim vertices instead of sharing the side's, which keeps the edge between
// them hard.
void addDiscCap(Mesh& m, float radius, float y, int segments, bool up) {
    const auto centre = static_cast<uint32_t>(m.positions.size());
    m.positions.emplace_back(0, y, 0);
    m.uvs.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.positions.emplace_back(radius * std::sin(a), y, radius * std::cos(a));
        m.uvs.emplace_back(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a));
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = centre + 1 + s, b = a + 1;
        // The order of the corners decides the facing: the cross product in RecalculateNormals
        // points to +y for `up` and to -y otherwise.
        if (up) m.indices.insert(m.indices.end(), {centre, a, b});
        else m.indices.insert(m.indices.end(), {centre, b, a});
    }
}

}  // namespace

MeshPtr Box(const Vec3& size) {
    auto m = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    // Six faces with their own vertices so normals stay square.
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // u must not be parallel to n or the cross product would vanish, so the top and bottom
        // faces take x in place of y.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(n, u);
        const auto base = static_cast<uint32_t>(m->positions.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners) {
            // A corner of the cube from -1 to 1, scaled per axis by the half size: for size (2, 4,
            // 6), the corner (1, 1, -1) lands at (1, 2, -3).
            m->positions.push_back((n + u * c.x + v * c.y) * h);
            m->normals.push_back(n);
            m->uvs.emplace_back(c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f);
        }
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return finish(m, "Box");
}

MeshPtr Sphere(float radius, int segments, int rings) {
    std::vector<Vec2> profile;
    // With a single ring both profile points would be poles of radius 0, leaving no surface.
    rings = std::max(rings, 2);
    for (int r = 0; r <= rings; ++r) {
        const float t = kPi * static_cast<float>(r) / static_cast<float>(rings) - kPi / 2;
        profile.emplace_back(radius * std::cos(t), radius * std::sin(t));
    }
    return lathe(profile, segments, "Sphere");
}

MeshPtr Capsule(float radius, float height, int segments, int capRings) {
    // Half the straight part: radius 0.5 and height 2 give 0.5, so the caps reach y = -1 and 1. A
    // height under twice the radius clamps to 0 and yields a sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<Vec2> profile;
    capRings = std::max(capRings, 1);
    for (int r = 0; r <= capRings; ++r) {
        const float t = -kPi / 2 + (kPi / 2) * static_cast<float>(r) / static_cast<float>(capRings);
        profile.emplace_back(radius * std::cos(t), -half + radius * std::sin(t));
    }
    // Starts again at full radius, so the band between the last lower row and the first upper one
    // is the straight wall.
    for (int r = 0; r <= capRings; ++r) {
        const float t = (kPi / 2) * static_cast<float>(r) / static_cast<float>(capRings);
        profile.emplace_back(radius * std::cos(t), half + radius * std::sin(t));
    }
    return lathe(profile, segments, "Capsule");
}

MeshPtr Cylinder(float radius, float height, int segments) {
    auto m = lathe({{radius, -height / 2}, {radius, height / 2}}, segments, "Cylinder");
    addDiscCap(*m, radius, height / 2, segments, true);
    addDiscCap(*m, radius, -height / 2, segments, false);
    // The caps added positions without normals; an empty list makes finish() compute the whole
    // set.
    m->normals.clear();
    return finish(m, "Cylinder");
}

MeshPtr Cone(float radius, float height, int segments) {
    // The tip is a row of vertices at one point, so one triangle of each side quad has no area.
    auto m = lathe({{radius, 0}, {0.0f, height}}, segments, "Cone");
    addDiscCap(*m, radius, 0, segments, false);
    m->normals.clear();
    return finish(m, "Cone");
}

MeshPtr Plane(float width, float depth, int divisions) {
    auto m = std::make_shared<Mesh>();
    divisions = std::max(divisions, 1);
    for (int z = 0; z <= divisions; ++z) {
        for (int x = 0; x <= divisions; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(divisions);
            const float v = static_cast<float>(z) / static_cast<float>(divisions);
            m->positions.emplace_back((u - 0.5f) * width, 0, (v - 0.5f) * depth);
            m->normals.emplace_back(0, 1, 0);
            m->uvs.emplace_back(u, v);
        }
    }
    const int stride = divisions + 1;
    for (int z = 0; z < divisions; ++z)
        for (int x = 0; x < divisions; ++x) {
            const uint32_t a = z * stride + x, b = a + 1, c = a + stride, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return finish(m, "Plane");
}

MeshPtr RoundedBox(const Vec3& size, float radius, int cornerSegments) {
    // A sphere split into octants and pushed out to the box's inner corners: every face is
    // flat and every edge and corner rounded.
    const Vec3 h = size * 0.5f;
    // Keeps the inner box from turning negative: size (1, 0.2, 1) with radius 0.15 is cut to 0.1.
    radius = std::min({radius, h.x, h.y, h.z});
    const Vec3 inner = h - Vec3(radius);
    // A multiple of 4 columns puts a column on each quarter turn, and an even ring count puts a
    // ring exactly on the equator.
    const int seg = std::max(cornerSegments, 1) * 4;
    const int rings = std::max(cornerSegments, 1) * 2;
    auto m = std::make_shared<Mesh>();
    // Rings from bottom to top, the equator and the poles duplicated so the flat bands exist.
    std::vector<std::pair<float, float>> ringT;  // (angle, side: -1 below equator, +1 above)
    for (int r = 0; r <= rings; ++r) {
        const float t = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
        // The equator's two copies are pushed to -inner.y and +inner.y; the band between them
        // forms the upright walls.
        if (r == rings / 2) { ringT.emplace_back(t, -1); ringT.emplace_back(t, 1); }
        else ringT.emplace_back(t, t < 0 ? -1.0f : 1.0f);
    }
    const int quarter = seg / 4;
    std::vector<std::pair<float, Vec2>> colT;  // (angle, inner-corner sign in x,z)
    for (int q = 0; q < 4; ++q) {
        const Vec2 sign(q == 0 || q == 1 ? 1.0f : -1.0f, q == 0 || q == 3 ? 1.0f : -1.0f);
        // Both ends are included, so 90 degrees occurs twice with opposite z signs, and the quad
        // between those columns is the flat part of the +x wall.
        for (int s = 0; s <= quarter; ++s) {
            const float a = (static_cast<float>(q) + static_cast<float>(s) / static_cast<float>(quarter)) * kPi / 2;
            colT.emplace_back(a, sign);
        }
    }
    const int cols = static_cast<int>(colT.size());
    for (const auto& [t, side] : ringT) {
        for (const auto& [a, sign] : colT) {
            const Vec3 dir(std::cos(t) * std::sin(a), std::sin(t), std::cos(t) * std::cos(a));
            // `sign` is a Vec2 holding x and z, so its y component belongs to the z axis.
            const Vec3 corner(inner.x * sign.x, inner.y * side, inner.z * sign.y);
            m->positions.push_back(corner + dir * radius);
            m->normals.push_back(dir);
            m->uvs.emplace_back(a / (2 * kPi), t / kPi + 0.5f);
        }
    }
    const int ringCount = static_cast<int>(ringT.size());
    for (int r = 0; r + 1 < ringCount; ++r)
        for (int c = 0; c + 1 < cols; ++c) {
            const uint32_t a = r * cols + c, b = a + 1, cc = a + cols, d = cc + 1;
            m->indices.insert(m->indices.end(), {a, cc, b, b, cc, d});
        }
    // Close the seam between the last and first column.
    for (int r = 0; r + 1 < ringCount; ++r) {
        // Unlike in lathe(), these columns lie apart: both face +z, one on each side, and the quad
        // joins them across that wall. With 12 columns the first one uses 11, 0, 23 and 12.
        const uint32_t a = r * cols + cols - 1, b = r * cols, cc = a + cols, d = b + cols;
        m->indices.insert(m->indices.end(), {a, cc, b, b, cc, d});
    }
    return finish(m, "RoundedBox");
}

MeshPtr Disc(float radius, int segments) {
    auto m = std::make_shared<Mesh>();
    addDiscCap(*m, radius, 0, std::max(segments, 3), true);
    for (size_t i = 0; i < m->positions.size(); ++i) m->normals.emplace_back(0, 1, 0);
    // The rim fades out: alpha 1 in the centre, 0 at the edge (soft blob shadows).
    m->colors.assign(m->positions.size(), Vec4(1, 1, 1, 0));
    // addDiscCap puts the centre first in an empty mesh, so it is vertex 0; interpolation towards
    // the rim makes the fade.
    m->colors[0] = Vec4(1);
    return finish(m, "Disc");
}

MeshPtr Quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    const float w = width / 2, h = height / 2;
    m->positions = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    // One normal per vertex, so finish() leaves them as set here.
    m->normals.assign(4, Vec3(0, 0, -1));
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->indices = {0, 1, 2, 0, 2, 3};
    return finish(m, "Quad");
}

}  // namespace Primitives
}  // namespace sk
