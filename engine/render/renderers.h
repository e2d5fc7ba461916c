// The drawable components. Each registers itself with the render system's lists while it is
// active and enabled, so drawing walks only what can be seen.
//
// Materials: a renderer holds a shared material (many renderers may point at one). Reading
// material() gives the renderer a private copy on first use and returns that copy from then
// on; sharedMaterial() is never changed by it. Setting either replaces what the renderer uses.
#pragma once

#include <vector>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/system_members.h"

namespace sk {

class Camera;
class RenderSystem;

enum class RendererKind : uint8_t { Mesh, Sprite, Trail, Particles, Text };

class Renderer : public Component {
public:
    explicit Renderer(RendererKind k = RendererKind::Mesh) : kind(k) {}
    const RendererKind kind;
    const MaterialPtr& sharedMaterial() const { return shared_; }
    void SetSharedMaterial(MaterialPtr m);
    // This renderer's own material, copied from the shared one the first time it is read.
    const MaterialPtr& material();
    void SetMaterial(MaterialPtr m);
    // The material drawn with (own copy when there is one).
    Material* drawMaterial() const { return own_ ? own_.get() : shared_.get(); }
    bool hasOwnMaterial() const { return static_cast<bool>(own_); }

    int sortingOrder = 0;   // blended pass: higher draws later (on top)
    bool visible = true;    // a switch independent of the component's enabled flag

    void JoinSystems() override;
    void LeaveSystems() override;

protected:
    // For a renderer that is empty most of its life (a trail at rest, a particle system
    // between bursts): it is in the render system's list only while it has something to draw,
    // so a frame walks what can be drawn, not every idle effect of a crowd.
    void SetDrawing(bool drawing);
    bool drawing_ = true;

private:
    friend class RenderSystem;
    MaterialPtr shared_, own_;
    bool live_ = false;      // between JoinSystems and LeaveSystems
    SystemSlot renderSlot_;  // in its render system's list, while live and drawing
};

// One copy of a mesh among many alike, such as a crowd's blob shadows: no renderer of its own
// and no item of its own in the drawing order. The render system gathers every live copy of one
// mesh, material and sorting order as one group, culled copy by copy, and draws it as one
// instanced draw where the material's queue sorts (copy by copy on a device that cannot
// instance). The mesh and material are fixed while it is enabled: Set rejoins.
class InstancedMesh : public Component {
public:
    void Set(MeshPtr mesh, MaterialPtr material, int sortingOrder = 0);
    const MeshPtr& mesh() const { return mesh_; }
    const MaterialPtr& material() const { return material_; }
    int sortingOrder() const { return sortingOrder_; }
    bool visible = true;    // a switch independent of the component's enabled flag

    void JoinSystems() override;
    void LeaveSystems() override;

private:
    friend class RenderSystem;
    void Join();
    MeshPtr mesh_;
    MaterialPtr material_;
    int sortingOrder_ = 0;
    bool live_ = false;   // between JoinSystems and LeaveSystems
    SystemSlot setSlot_;  // in its render system's set of copies alike, while live
};

class MeshFilter : public Component {
public:
    MeshPtr mesh;
};

class MeshFilter;

class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}
    // The MeshFilter on the same object (looked up once, re-checked while it lives).
    MeshFilter* filter();

private:
    Handle filter_;
};

// A textured (or soft round, without a texture) quad in the object's xy plane.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}
    uint32_t texture = 0;   // TextureRegistry id
    Vec2 size{1, 1};
    Vec4 color{1};
    bool faceCamera = false;
};

// A ribbon behind a moving object: a point is dropped each time the object has gone
// `minVertexDistance` from the last dropped one, and points fade out after `time` seconds.
// Between drops the ribbon's head follows the object. Clear() forgets them all (use it when
// the object is teleported or reused).
class TrailRenderer : public Renderer {
public:
    TrailRenderer() : Renderer(RendererKind::Trail) { drawing_ = false; }
    float time = 0.5f;
    float minVertexDistance = 0.1f;
    bool emitting = true;

private:
    // What LateUpdate reads every frame lies together, next to the settings it reads: a crowd
    // runs a thousand trails a frame, most of them idle. The points themselves are read only
    // when the oldest expires.
    struct Point { Vec3 position; double born; };
    // Dropped points, oldest first from `first_`: expired ones are skipped, and the vector is
    // compacted in place now and then, so a trail of steady length allocates nothing.
    size_t first_ = 0;
    std::vector<Point> points_;
    double oldestBorn_ = 0;   // points_[first_].born, while there are points
    Vec3 lastDrop_{0};        // points_.back().position, while there are points
    bool hasHead_ = false;

public:
    // The look, read with the above when the ribbon is built.
    float startWidth = 0.3f, endWidth = 0.0f;
    Vec4 startColor{1, 1, 1, 0.9f}, endColor{1, 1, 1, 0};

    void Clear();
    // Dropped points plus the head while it trails the last of them.
    int pointCount() const { return static_cast<int>(points_.size() - first_) + (hasHead_ ? 1 : 0); }
    // Rebuilds the ribbon facing `cameraPos` (the render system calls this).
    const Mesh& BuildMesh(const Vec3& cameraPos);
    // Appends the ribbon facing `cameraPos` to `m` (positions, colours, uvs, indices): trails
    // drawn together are built straight into their shared mesh.
    void AppendRibbon(Mesh& m, const Vec3& cameraPos) const;
    // Asks for what AppendRibbon reads: a run of trails appends one after another, each one's
    // settings and points elsewhere in the heap. The fields first, then (once they are in) the
    // first of the points.
    void PrefetchFields() const;
    void PrefetchPoints() const;

    void Awake() override;
    void LateUpdate() override;

private:
    // Taken at a trail's first point: about what a thrown character's streak holds before
    // the compaction below (32 expired ones) runs.
    static constexpr int kReservedPoints = 48;
    // The ribbon mesh's vertices are taken for at least this many points at once.
    static constexpr int kReservedRibbon = 24;
    void Expire(double now);  // skips the points older than `time`
    void Emit(double now);    // a point where the object is now, or the head moved there
    const Point& PointAt(int i) const {
        const size_t k = first_ + static_cast<size_t>(i);
        return k < points_.size() ? points_[k] : head_;
    }
    // A trail holds its storage (points and ribbon mesh) only while it has a ribbon: an empty
    // one hands it to the next trail that starts one, so a crowd of pooled characters grows
    // only as many ribbons as show at once, each once.
    struct RibbonStore;
    void TakeRibbon();
    void GiveRibbon();
    Point head_{};  // read with the look
    MeshPtr mesh_;
};

// A simple particle system: bursts and emission over time, lifetime, speed, size and colour
// over life, gravity. Particles are camera-facing quads (the sprite shader's soft disc, or a
// texture) drawn in one instanced call.
class ParticleSystem : public Renderer {
public:
    ParticleSystem() : Renderer(RendererKind::Particles) { drawing_ = false; }
    struct Burst { float time = 0; int count = 10; };
    struct Main {
        float duration = 1.0f;
        bool loop = false;
        bool playOnAwake = true;
        float startLifetime = 1.0f;
        float startSpeedMin = 2.0f, startSpeedMax = 4.0f;
        float startSizeMin = 0.2f, startSizeMax = 0.4f;
        Vec4 startColor{1};
        float gravityModifier = 0.0f;   // times 9.81 down
        int maxParticles = 1000;
        bool worldSpace = true;
    } main;
    float rateOverTime = 0;             // particles per second while playing
    std::vector<Burst> bursts;
    float shapeAngle = 25;              // cone half angle around the object's up, degrees
    float shapeRadius = 0.1f;
    float sizeOverLifetimeEnd = 0.0f;   // size multiplier at death (1 at birth)
    Vec4 colorOverLifetimeEnd{1, 1, 1, 0};  // multiplier at death (white opaque at birth)
    uint32_t texture = 0;

    void Play();
    void Stop(bool clear = false);
    void Clear();
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    struct Particle { Vec3 position, velocity; float age, lifetime, size; Vec4 color; };
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Update() override;

private:
    void Emit(int count);
    int AliveAtOnce(int least) const;
    bool playing_ = false;             // next to the particles: what an idle frame reads
    std::vector<Particle> particles_;
    float playTime_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
};

// Text drawn in the world: a quad per glyph from the text module's atlas, either facing the
// camera or fixed in the object's xy plane.
class TextMesh3D : public Renderer {
public:
    TextMesh3D() : Renderer(RendererKind::Text) {}
    std::string text;
    float fontSize = 48;            // glyph pixels in the atlas
    float characterSize = 0.01f;    // world units per atlas pixel
    Vec4 color{1};
    bool faceCamera = true;
    // Anchor of the text block: 0 left/bottom, 0.5 centre, 1 right/top.
    Vec2 anchor{0.5f, 0.5f};

    // Rebuilds the glyph mesh if the text, font size, character size or anchor changed (the
    // render system calls this). Null when the build has no text module or the text is empty.
    const Mesh* BuildMesh(uint32_t& texture);

private:
    std::string builtText_;
    float builtSize_ = 0;
    float builtCharacterSize_ = 0;
    Vec2 builtAnchor_{0};
    MeshPtr mesh_;
    uint32_t texture_ = 0;
};

}  // namespace sk
