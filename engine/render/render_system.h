// The render system: an engine system whose Render() draws every camera (by depth) and then
// the 2D overlay of every OverlaySource, through one backend (null when headless, OpenGL in a
// window). It owns the crowd manager and the lists of live drawables.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/backend.h"
#include "engine/render/crowd.h"
#include "engine/render/draw_list.h"
#include "engine/scene/runtime.h"
#include "engine/scene/system_members.h"

namespace sk {

class Camera;
class Light;
class Renderer;
class InstancedMesh;
class ParticleSystem;
class Material;

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(std::unique_ptr<Backend> backend);
    ~RenderSystem() override;

    // Adds a render system drawing through `backend` (null: the null backend) to `runtime`.
    // A runtime that already has one gets that one back (and `backend` is dropped).
    static RenderSystem* Install(Runtime& runtime, std::unique_ptr<Backend> backend);
    // The render system of the current runtime, or null.
    static RenderSystem* Current();
    // The render system of the runtime that owns `scene` (where that scene's drawables
    // register), or null.
    static RenderSystem* For(const Scene& scene);

    void Render() override;

    // Overlay producers, drawn in the order added. Removing an unknown source does nothing.
    void AddOverlay(OverlaySource* source);
    void RemoveOverlay(OverlaySource* source);

    Backend& backend() { return *backend_; }
    CrowdManager& crowd() { return crowd_; }
    const RenderStats& lastFrameStats() const { return backend_->lastFrameStats(); }
    // The drawable size; the window sets it, headless runs use the input's screen size.
    void SetSurfaceSize(int w, int h) { surfaceW_ = w; surfaceH_ = h; }

    // Live drawables (they join while active and enabled).
    MemberList<Camera> cameras;
    MemberList<Light> lights;
    MemberList<Renderer> renderers;
    // Puts a copy in the set of its mesh, material and sorting order (made on first use).
    void JoinInstances(InstancedMesh& copy);
    // Live copies of instanced meshes, over every set.
    size_t instancedCount() const;

private:
    // One camera's pass, in named stages (each timed into the runtime's profile):
    //   gather (renderers culled into items, the sort key written as each item is made) →
    //   sort (opaque keys and their sort, the blended sort, particle and trail merges) →
    //   submit (opaque batches, the crowd, blended items).
    void DrawCamera(Camera& cam, int screenW, int screenH, double time);
    struct View;
    CameraPass MakePass(const Camera& cam, int screenW, int screenH) const;
    void Gather(const Camera& cam, const View& view);
    void GatherInstances(const Camera& cam, const View& view);
    void SortOpaque();
    void SortBlended();
    // Lays out every particle look's instances in particleBatch_ (merged across systems when
    // instancing), writing the systems' particles there, facing `facing`.
    void MergeParticles(bool instancing, const Quat& facing);
    void MergeTrails(const Vec3& eye);  // builds every trail's ribbon, facing `eye`
    void SubmitOpaque(bool instancing);
    void SubmitCrowd(Camera& cam, const View& view, double time);
    void SubmitBlended(bool instancing);

    std::unique_ptr<Backend> backend_;
    FrameProfile* profile_ = nullptr;  // the runtime's, once installed in one
    CrowdManager crowd_;
    std::vector<OverlaySource*> overlays_;
    int surfaceW_ = 0, surfaceH_ = 0;
    // Per-frame scratch, kept to avoid allocation.
    struct Item {
        uint64_t key;
        float distance;
        int renderer;
        InstanceData inst;
        const Mesh* mesh;
        uint32_t texture;
        ShaderKind shader;
        int group = -1;      // particle system: index of its instance group; -2 once merged into another
        bool solo = false;   // a whole draw of its own (trails, text)
        bool trail = false;  // a trail's ribbon: neighbours alike in all else share one mesh
        bool merged = false; // drawn as part of an earlier item (particles, trails): leaves the list
        DrawSource source = DrawSource::Mesh;
    };
    std::vector<Item> opaque_, blended_;
    struct OpaqueKey {
        uint64_t key;
        uint32_t index;  // into opaque_
    };
    std::vector<OpaqueKey> opaqueOrder_;
    struct BlendedKey {
        uint64_t key;
        float distance;
        int renderer;
        uint32_t index;  // into blended_
    };
    std::vector<BlendedKey> blendedOrder_;  // the drawing order of blended_, once sorted
    Item& BlendedAt(size_t i) { return blended_[blendedOrder_[i].index]; }
    std::vector<InstanceData> opaqueBatch_, blendedBatch_;
    // The instances of one blended item drawn as a group: an instanced set's culled copies in
    // particleScratch_, or a particle system's particles, written out only by the merge.
    struct Group {
        int renderer;
        int first;                 // into particleScratch_ until the merge, then into `source`
        int count;
        const ParticleSystem* system = nullptr;
        const Material* material = nullptr;
        bool inScratch = false;    // after the merge: still in particleScratch_ (drawn alone, not copied)
    };
    std::vector<Group> groups_;
    std::vector<int> mergeRun_;    // the groups one merged draw takes, in order
    std::vector<Camera*> cameraOrder_;
    // The live copies of instanced meshes, one set per mesh, material and sorting order.
    struct InstanceSet;
    std::vector<std::unique_ptr<InstanceSet>> instanceSets_;
    std::vector<DrawCall> crowdDraws_;
    std::vector<std::vector<InstanceData>> crowdScratch_;
    std::vector<InstanceData> particleScratch_;
    std::vector<InstanceData> particleBatch_;  // the instances of one merged particle draw
    // Meshes that hold neighbouring trails as one ribbon mesh each, kept at the frame's
    // high-water mark; `trailBatchesUsed_` counts those this frame has filled.
    std::vector<std::unique_ptr<Mesh>> trailBatches_;
    size_t trailBatchesUsed_ = 0;
    UiDrawList overlay_;
    std::vector<OverlayBatch> overlayBatches_;
};

}  // namespace sk
