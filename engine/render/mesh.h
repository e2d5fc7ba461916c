// A triangle mesh held on the CPU: positions, normals, colours, uvs, indices and, for crowd
// characters, a bone index per vertex. Shared by pointer between renderers; the GL backend
// uploads it on first use and again whenever `version` changes (bump it after editing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace sk {

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;    // optional; lit shading is flat and needs none
    std::vector<Vec4> colors;     // optional; white when missing
    std::vector<Vec2> uvs;        // optional
    std::vector<float> bones;     // optional bone index per vertex (crowd skinning)
    std::vector<uint32_t> indices;
    uint32_t version = 1;

    uint32_t id() const { return id_; }
    // A hash of the geometry (every vertex stream and the indices), kept until `version`
    // changes.
    uint64_t ContentHash() const;
    // The id of the first mesh seen with this geometry (this mesh's own id when it is the
    // first): meshes built alike by separate builders draw in one batch, and batches keep the
    // order of the meshes' making.
    uint32_t BatchId() const;
    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Local bounds; recomputed by RecalculateBounds (the builders call it).
    Vec3 boundsMin{0}, boundsMax{0};
    void RecalculateBounds();
    // Smooth normals averaged over shared vertices.
    void RecalculateNormals();
    // Appends `other` transformed by `m`, with every vertex coloured `color` (times its own
    // colour) and tagged with `bone`.
    void Append(const Mesh& other, const Mat4& m, const Vec4& color = Vec4(1), int bone = 0);
    void Clear();

    // Ids of meshes destroyed since the last call (the GL backend frees their buffers).
    // Ids are kept only while at least one watcher exists (a backend holding buffers per
    // mesh), so headless runs keep nothing; the last watcher to leave drops what is left.
    static std::vector<uint32_t> TakeDestroyedIds();
    static void WatchDestroyed(bool on);

private:
    uint32_t id_;
    mutable uint64_t contentHash_ = 0;
    mutable uint32_t hashedVersion_ = 0;  // the version contentHash_ is of (0: none yet)
    mutable uint32_t batchId_ = 0;
    mutable uint32_t batchVersion_ = 0;   // the version batchId_ is of
};

using MeshPtr = std::shared_ptr<Mesh>;

// Procedural primitives, centred on the origin unless stated; low-poly by default.
namespace Primitives {
MeshPtr Box(const Vec3& size = Vec3(1));
MeshPtr Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
// Along y; `height` is the full height including both caps.
MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int capRings = 3);
MeshPtr Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12);
// Base at y = 0, tip at y = height.
MeshPtr Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
// In the xz plane facing +y.
MeshPtr Plane(float width = 1.0f, float depth = 1.0f, int divisions = 1);
MeshPtr RoundedBox(const Vec3& size = Vec3(1), float radius = 0.15f, int cornerSegments = 2);
// In the xz plane facing +y (blob shadows).
MeshPtr Disc(float radius = 0.5f, int segments = 24);
// In the xy plane facing -z (towards a camera that looks along +z), uvs 0..1.
MeshPtr Quad(float width = 1.0f, float height = 1.0f);
}  // namespace Primitives

}  // namespace sk
