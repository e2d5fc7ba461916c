#include "engine/render/render_system.h"

#include <cstring>

#include <algorithm>
#include <limits>

#include "engine/base/texture_registry.h"
#include "engine/render/camera.h"
#include "engine/render/prefetch.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"

namespace sk {

namespace {

const MeshPtr& unitQuad() {
    static MeshPtr q = Primitives::Quad(1, 1);
    return q;
}

// Six planes (normal pointing in, w offset) of a view-projection matrix.
void frustumPlanes(const Mat4& vp, Vec4 out[6]) {
    const Mat4 m = glm::transpose(vp);
    out[0] = m[3] + m[0]; out[1] = m[3] - m[0];
    out[2] = m[3] + m[1]; out[3] = m[3] - m[1];
    out[4] = m[3] + m[2]; out[5] = m[3] - m[2];
    for (int i = 0; i < 6; ++i) out[i] /= glm::length(Vec3(out[i]));
}

bool sphereVisible(const Vec4 planes[6], const Vec3& c, float r) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(Vec3(planes[i]), c) + planes[i].w < -r) return false;
    return true;
}

float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

InstanceData instanceFor(const Material& mat, const Mat4& model, const Vec4& tint = Vec4(1)) {
    InstanceData d;
    d.model = model;
    d.color = mat.color * tint;
    if (mat.shader == ShaderKind::RadialGauge) {
        d.params = Vec4(mat.arc(), mat.inner(), 0, 0);
        d.extra = mat.backColor();
    } else {
        d.params = Vec4(mat.rimMax(), 0, 0, 0);
        d.extra = mat.rimColor();
    }
    return d;
}

// Opaque items batch by shader, geometry and texture. The geometry is the mesh's content, not
// the mesh object: a cone or sphere built alike by two builders is one batch.
uint64_t batchKey(ShaderKind shader, const Mesh* mesh, uint32_t texture) {
    return (static_cast<uint64_t>(shader) << 56) ^ (static_cast<uint64_t>(mesh->BatchId()) << 24) ^ texture;
}

// Blended items sort by sorting order, then render queue (both signed, biased to sort as
// unsigned), then far to near.
uint64_t blendedKey(int sortingOrder, int renderQueue) {
    return static_cast<uint64_t>(static_cast<int64_t>(sortingOrder) + (1ll << 31)) << 32 |
           static_cast<uint32_t>(renderQueue + (1 << 20));
}

}  // namespace

struct RenderSystem::InstanceSet {
    MeshPtr mesh;
    MaterialPtr material;
    int sortingOrder = 0;
    MemberList<InstancedMesh> copies{&InstancedMesh::setSlot_};
};

RenderSystem::RenderSystem(std::unique_ptr<Backend> backend)
    : cameras(&Camera::renderSlot_), lights(&Light::renderSlot_), renderers(&Renderer::renderSlot_),
      backend_(backend ? std::move(backend) : std::make_unique<NullBackend>()) {
    crowd_.SetDeviceSupport(backend_->SupportsInstancing());
}

RenderSystem::~RenderSystem() = default;

// Drawables made before the system existed join it at once. (Crowd characters decide their
// path at Setup, which needs the system: set them up after.)
RenderSystem* RenderSystem::Install(Runtime& runtime, std::unique_ptr<Backend> backend) {
    RenderSystem* rs = InstallSystem<RenderSystem>(runtime, std::move(backend));
    rs->profile_ = &runtime.profile();
    return rs;
}

RenderSystem* RenderSystem::Current() { return CurrentSystem<RenderSystem>(); }

RenderSystem* RenderSystem::For(const Scene& scene) {
    return scene.runtime() ? scene.runtime()->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::JoinInstances(InstancedMesh& copy) {
    for (auto& set : instanceSets_)
        if (set->mesh == copy.mesh_ && set->material == copy.material_ && set->sortingOrder == copy.sortingOrder_) {
            set->copies.Join(copy);
            return;
        }
    auto set = std::make_unique<InstanceSet>();
    set->mesh = copy.mesh_;
    set->material = copy.material_;
    set->sortingOrder = copy.sortingOrder_;
    set->copies.Join(copy);
    instanceSets_.push_back(std::move(set));
}

size_t RenderSystem::instancedCount() const {
    size_t n = 0;
    for (const auto& set : instanceSets_) n += set->copies.size();
    return n;
}

void RenderSystem::AddOverlay(OverlaySource* source) {
    if (source && std::find(overlays_.begin(), overlays_.end(), source) == overlays_.end())
        overlays_.push_back(source);
}

void RenderSystem::RemoveOverlay(OverlaySource* source) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), source), overlays_.end());
}

void RenderSystem::Render() {
    trailBatchesUsed_ = 0;  // every camera of the frame fills its own
    int w = surfaceW_, h = surfaceH_;
    if (w <= 0 || h <= 0) {
        const Input* in = Input::Current();
        w = in ? in->screenWidth() : 540;
        h = in ? in->screenHeight() : 960;
    }
    backend_->BeginFrame(w, h);
    std::vector<Camera*>& order = cameraOrder_;
    order.assign(cameras.begin(), cameras.end());
    // By depth, keeping the order they joined in among equals; an insertion sort, as there
    // are a handful and std::stable_sort allocates.
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && order[j]->depth < order[j - 1]->depth; --j) std::swap(order[j], order[j - 1]);
    const double time = Time::time();
    for (Camera* cam : order) {
        if (!cam->targetTexture) {
            DrawCamera(*cam, w, h, time);
            continue;
        }
        // A camera with a render target draws into it at the target's size.
        const CpuImage* target = TextureRegistry::Get(cam->targetTexture);
        if (!target || !target->renderTarget) continue;
        backend_->BeginTarget(cam->targetTexture, target->width, target->height);
        DrawCamera(*cam, target->width, target->height, time);
        backend_->EndTarget();
    }

    overlay_.Clear();
    for (OverlaySource* s : overlays_) s->BuildOverlay(overlay_, w, h);
    if (!overlay_.quads.empty()) {
        BatchOverlay(overlay_, overlayBatches_);
        backend_->SubmitOverlay(overlay_, overlayBatches_);
    }
    backend_->EndFrame();
}

struct RenderSystem::View {
    Vec4 planes[6];
    Vec3 position{0};
    Vec3 forward{0};
    Quat rotation{1, 0, 0, 0};
    bool instancing = false;
};

CameraPass RenderSystem::MakePass(const Camera& cam, int screenW, int screenH) const {
    CameraPass pass;
    const Vec4 px = cam.rect * Vec4(static_cast<float>(screenW), static_cast<float>(screenH),
                                    static_cast<float>(screenW), static_cast<float>(screenH));
    pass.viewport[0] = static_cast<int>(px.x);
    pass.viewport[1] = static_cast<int>(px.y);
    pass.viewport[2] = std::max(1, static_cast<int>(px.z));
    pass.viewport[3] = std::max(1, static_cast<int>(px.w));
    const float aspect = static_cast<float>(pass.viewport[2]) / static_cast<float>(pass.viewport[3]);
    pass.projection = Math::PerspectiveLH(cam.fieldOfView, aspect, cam.nearClipPlane, cam.farClipPlane);
    pass.view = cam.worldToCameraMatrix();
    pass.position = cam.transform().position();
    pass.clear = cam.clearFlags;
    pass.clearColor = cam.backgroundColor;
    pass.skyTop = cam.skyTop;
    pass.skyBottom = cam.skyBottom;
    pass.fogColor = cam.clearFlags == ClearMode::Sky ? cam.skyBottom : cam.backgroundColor;
    pass.fogStart = cam.farClipPlane * 0.35f;
    pass.fogEnd = cam.farClipPlane;
    if (!lights.empty()) {
        const Light* l = lights.front();
        pass.lightDirection = Math::NormalizedOrZero(l->forward());
        pass.lightColor = l->color * l->intensity;
        pass.ambientSky = l->ambientSky;
        pass.ambientGround = l->ambientGround;
    } else {
        pass.lightColor = Vec3(0);
        pass.ambientSky = pass.ambientGround = Vec3(1);
    }
    return pass;
}

void RenderSystem::DrawCamera(Camera& cam, int screenW, int screenH, double time) {
    const CameraPass pass = MakePass(cam, screenW, screenH);
    backend_->BeginPass(pass);
    View view;
    frustumPlanes(pass.projection * pass.view, view.planes);
    view.position = pass.position;
    view.rotation = cam.transform().rotation();
    view.forward = view.rotation * Math::Forward;
    view.instancing = crowd_.IsInstancingSupported();
    {
        const StageTimer t(profile_, FrameStage::RenderGather);
        Gather(cam, view);
    }
    {
        const StageTimer t(profile_, FrameStage::RenderSort);
        SortOpaque();
        SortBlended();
        MergeParticles(view.instancing, view.rotation);
        MergeTrails(view.position);
        // What the merges took in leaves the order: what was beside it is beside again.
        blendedOrder_.erase(std::remove_if(blendedOrder_.begin(), blendedOrder_.end(),
                                           [this](const BlendedKey& k) { return blended_[k.index].merged; }),
                            blendedOrder_.end());
    }
    {
        const StageTimer t(profile_, FrameStage::RenderSubmit);
        SubmitOpaque(view.instancing);
        SubmitCrowd(cam, view, time);
        SubmitBlended(view.instancing);
    }
}

namespace {
using render_prefetch::kFar;
using render_prefetch::kNear;
}  // namespace

// Every visible renderer the camera sees becomes one item: opaque meshes keyed for batching,
// everything else blended, keyed by sorting order and queue.
void RenderSystem::Gather(const Camera& cam, const View& view) {
    opaque_.clear();
    blended_.clear();
    particleScratch_.clear();
    groups_.clear();
    const Vec4* planes = view.planes;
    const Vec3& eye = view.position;
    const Vec3& camFwd = view.forward;
    const int count = static_cast<int>(renderers.size());
    const int far = static_cast<int>(kFar), near = static_cast<int>(kNear);
    for (int ri = 0; ri < count; ++ri) {
        // The walk waits on memory, not arithmetic: each renderer and its object (layer,
        // transform) lie apart in the heap. Ask for them a few renderers ahead.
        if (ri + far < count) render_prefetch::Line(renderers[ri + far]);
        if (ri + near < count) render_prefetch::Object(*renderers[ri + near]);
        Renderer* r = renderers[ri];
        if (!r->visible) continue;
        if (!(cam.cullingMask & (1u << (r->gameObject().layer & 31)))) continue;
        Material* mat = r->drawMaterial();
        const Transform& t = r->transform();
        const uint64_t bkey = blendedKey(r->sortingOrder, mat ? mat->renderQueue : 0);
        switch (r->kind) {
        case RendererKind::Mesh: {
            MeshFilter* f = static_cast<MeshRenderer*>(r)->filter();
            if (!f || !f->mesh || !mat) break;
            const Mesh* mesh = f->mesh.get();
            const Mat4& m = t.localToWorldMatrix();
            const Vec3 centre = Vec3(m * Vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1));
            const float radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f * maxScale(m);
            if (!sphereVisible(planes, centre, radius)) break;
            const bool blended = IsBlended(mat->shader);
            Item it{blended ? bkey : batchKey(mat->shader, mesh, mat->texture), glm::dot(centre - eye, camFwd),
                    ri, instanceFor(*mat, m), mesh, mat->texture, mat->shader};
            (blended ? blended_ : opaque_).push_back(it);
            break;
        }
        case RendererKind::Sprite: {
            auto* s = static_cast<SpriteRenderer*>(r);
            Mat4 m = t.localToWorldMatrix();
            if (s->faceCamera)
                m = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(view.rotation) *
                    glm::scale(Mat4(1), t.lossyScale());
            m = m * glm::scale(Mat4(1), Vec3(s->size, 1));
            const Vec3 centre(m[3]);
            if (!sphereVisible(planes, centre, maxScale(m))) break;
            static const Material base(ShaderKind::Sprite);  // made once: a Material allocates
            InstanceData d = instanceFor(mat ? *mat : base, m, s->color);
            const uint32_t tex = s->texture ? s->texture : (mat ? mat->texture : 0);
            const ShaderKind kind = mat ? mat->shader : ShaderKind::Sprite;
            Item it{bkey, glm::dot(centre - eye, camFwd), ri, d, unitQuad().get(), tex, kind};
            it.source = DrawSource::Sprite;
            blended_.push_back(it);
            break;
        }
        case RendererKind::Particles: {
            auto* ps = static_cast<ParticleSystem*>(r);
            if (ps->particles().empty() || !mat) break;
            // The particles are written once the merge knows where their draw's instances go.
            groups_.push_back({ri, 0, ps->particleCount(), ps, mat});
            Item it{bkey, glm::dot(t.position() - eye, camFwd), ri, {}, unitQuad().get(),
                    ps->texture ? ps->texture : mat->texture, mat->shader};
            it.group = static_cast<int>(groups_.size()) - 1;
            it.source = DrawSource::Particles;
            blended_.push_back(it);
            break;
        }
        case RendererKind::Trail: {
            auto* tr = static_cast<TrailRenderer*>(r);
            if (tr->pointCount() < 2 || !mat) break;
            // The ribbon is built once the merges know which trails draw together.
            Item it{bkey, glm::dot(t.position() - eye, camFwd), ri, instanceFor(*mat, Mat4(1)),
                    nullptr, mat->texture, mat->shader};
            it.solo = true;
            it.trail = true;
            it.source = DrawSource::Trail;
            blended_.push_back(it);
            break;
        }
        case RendererKind::Text: {
            auto* tm = static_cast<TextMesh3D*>(r);
            uint32_t tex = 0;
            const Mesh* mesh = tm->BuildMesh(tex);
            if (!mesh || mesh->indices.empty()) break;
            Mat4 m = t.localToWorldMatrix();
            if (tm->faceCamera)
                m = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(view.rotation) *
                    glm::scale(Mat4(1), t.lossyScale());
            // White and made once (a Material allocates); the text's colour tints it.
            static const Material textMat(ShaderKind::Text);
            Item it{bkey, glm::dot(t.position() - eye, camFwd), ri,
                    instanceFor(mat ? *mat : textMat, m, tm->color), mesh, tex, ShaderKind::Text};
            it.solo = true;
            it.source = DrawSource::Text;
            blended_.push_back(it);
            break;
        }
        }
    }
    GatherInstances(cam, view);
}

// Each set of instanced copies: the visible copies culled one by one; opaque ones join the
// opaque items (batched there by mesh), a blended set is one item over its copies (a group,
// as a particle system's), sorting where its farthest copy is.
void RenderSystem::GatherInstances(const Camera& cam, const View& view) {
    const Vec3& eye = view.position;
    const Vec3& camFwd = view.forward;
    for (size_t si = 0; si < instanceSets_.size(); ++si) {
        InstanceSet& set = *instanceSets_[si];
        if (set.copies.empty()) continue;
        const Mesh* mesh = set.mesh.get();
        const Material& mat = *set.material;
        const Vec3 localCentre = (mesh->boundsMin + mesh->boundsMax) * 0.5f;
        const float localRadius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f;
        const bool blended = IsBlended(mat.shader);
        const int id = static_cast<int>(renderers.size() + si);  // after every renderer, in ties
        const int first = static_cast<int>(particleScratch_.size());
        float farthest = -std::numeric_limits<float>::infinity();
        const size_t copies = set.copies.size();
        for (size_t i = 0; i < copies; ++i) {
            if (i + kFar < copies && set.copies[i + kFar]) render_prefetch::Line(set.copies[i + kFar]);
            if (i + kNear < copies && set.copies[i + kNear]) render_prefetch::Object(*set.copies[i + kNear]);
            const InstancedMesh* c = set.copies[i];
            if (!c || !c->visible) continue;
            if (!(cam.cullingMask & (1u << (c->gameObject().layer & 31)))) continue;
            const Mat4& m = c->transform().localToWorldMatrix();
            const Vec3 centre = Vec3(m * Vec4(localCentre, 1));
            if (!sphereVisible(view.planes, centre, localRadius * maxScale(m))) continue;
            const float distance = glm::dot(centre - eye, camFwd);
            if (!blended) {
                Item it{batchKey(mat.shader, mesh, mat.texture), distance, id, instanceFor(mat, m), mesh,
                        mat.texture, mat.shader};
                it.source = DrawSource::Instanced;
                opaque_.push_back(it);
                continue;
            }
            farthest = std::max(farthest, distance);
            particleScratch_.push_back(instanceFor(mat, m));
        }
        const int count = static_cast<int>(particleScratch_.size()) - first;
        if (!blended || count == 0) continue;
        groups_.push_back({id, first, count});
        Item it{blendedKey(set.sortingOrder, mat.renderQueue), farthest, id, {}, mesh, mat.texture, mat.shader};
        it.group = static_cast<int>(groups_.size()) - 1;
        it.source = DrawSource::Instanced;
        blended_.push_back(it);
    }
}

// Opaque: grouped by shader, mesh and texture; one instanced draw per group, its instances in
// the renderers' order. The sort moves small (key, index) pairs, not whole items, and a frame
// like the last one (usually already in order) costs one pass.
void RenderSystem::SortOpaque() {
    std::vector<OpaqueKey>& order = opaqueOrder_;
    order.clear();
    for (size_t i = 0; i < opaque_.size(); ++i) order.push_back({opaque_[i].key, static_cast<uint32_t>(i)});
    auto before = [](const OpaqueKey& a, const OpaqueKey& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; };
    if (!std::is_sorted(order.begin(), order.end(), before)) std::sort(order.begin(), order.end(), before);
    opaqueBatch_.clear();
    for (const OpaqueKey& k : order) opaqueBatch_.push_back(opaque_[k.index].inst);
}

// Blended: by sorting order, then render queue, then far to near. Equal keys and distances
// keep the renderers' order (each renderer gives one item), so a plain sort is as stable as
// stable_sort without its scratch buffer each frame. The sort moves small keys, not whole
// items (an item carries its instance data), and the items stay where the gather put them:
// the merges and the submission walk them through the sorted keys.
void RenderSystem::SortBlended() {
    std::vector<BlendedKey>& order = blendedOrder_;
    order.clear();
    for (size_t i = 0; i < blended_.size(); ++i)
        order.push_back({blended_[i].key, blended_[i].distance, blended_[i].renderer, static_cast<uint32_t>(i)});
    auto before = [](const BlendedKey& a, const BlendedKey& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.renderer < b.renderer;
    };
    if (!std::is_sorted(order.begin(), order.end(), before)) std::sort(order.begin(), order.end(), before);
}

// Particle systems of one sorting order, queue, shader and texture go out as one draw, where
// the farthest of them sorts: a battle's death puffs would otherwise cost a draw each, and
// puffs of one look need no order among themselves (a system's own particles are not sorted
// either). Each look's first system in the order takes the instances of all, in
// particleBatch_; the others are marked merged. The draw goes on into the next sorting order
// (effects played again draw over the last play) only while every item since its first went
// into it, so nothing else changes places.
// Without instancing nothing merges: each group is laid out on its own, drawn copy by copy.
// A draw of one instanced set alone keeps its copies where the gather put them.
void RenderSystem::MergeParticles(bool instancing, const Quat& facing) {
    particleBatch_.clear();
    const Mat4 face = glm::mat4_cast(facing);
    const size_t n = blendedOrder_.size();
    for (size_t i = 0; i < n; ++i) {
        const Item& it = BlendedAt(i);
        if (it.group < 0 || it.merged) continue;
        std::vector<int>& run = mergeRun_;
        run.clear();
        run.push_back(it.group);
        uint64_t key = it.key;
        bool clean = true;  // every item drawn since `it` is in this draw
        for (size_t k = i + 1; instancing && k < n; ++k) {
            Item& other = BlendedAt(k);
            if (other.merged) continue;  // drawn with an earlier item
            const bool alike = other.group >= 0 && other.mesh == it.mesh && other.shader == it.shader &&
                               other.texture == it.texture;
            if (other.key != key) {
                if (!clean || !alike) break;
                key = other.key;
            }
            if (!alike) {
                clean = false;
                continue;
            }
            run.push_back(other.group);
            other.merged = true;
        }
        Group& g = groups_[it.group];
        if (run.size() == 1 && !g.system) {
            g.inScratch = true;
            continue;
        }
        const int first = static_cast<int>(particleBatch_.size());
        for (size_t r = 0; r < run.size(); ++r) {
            // The next system's particles lie elsewhere in the heap: ask for their first lines.
            if (r + 1 < run.size())
                if (const ParticleSystem* next = groups_[run[r + 1]].system) {
                    render_prefetch::Line(next->particles().data());
                    render_prefetch::Line(reinterpret_cast<const char*>(next->particles().data()) + 64);
                }
            const Group& og = groups_[run[r]];
            if (!og.system) {
                particleBatch_.insert(particleBatch_.end(), particleScratch_.begin() + og.first,
                                      particleScratch_.begin() + og.first + og.count);
                continue;
            }
            const ParticleSystem& ps = *og.system;
            const Material& mat = *og.material;
            for (const auto& p : ps.particles()) {
                const float life = Math::Clamp01(p.age / p.lifetime);
                const float size = p.size * Math::Lerp(1.0f, ps.sizeOverLifetimeEnd, life);
                InstanceData d;
                // translate(position) * face * scale(size), written out: no matrix products.
                d.model[0] = face[0] * size;
                d.model[1] = face[1] * size;
                d.model[2] = face[2] * size;
                d.model[3] = Vec4(p.position, 1);
                d.color = mat.color * p.color * glm::mix(Vec4(1), ps.colorOverLifetimeEnd, life);
                particleBatch_.push_back(d);
            }
        }
        g.first = first;
        g.count = static_cast<int>(particleBatch_.size()) - first;
    }
}

// Trails next to each other in the drawing order, alike in key, shader, texture and instance
// data (their colour is in their vertices), go out as one mesh: appended in that order, each
// ribbon still covers the ones drawn before it. The first of a run draws the merged mesh.
void RenderSystem::MergeTrails(const Vec3& eye) {
    const size_t n = blendedOrder_.size();
    for (size_t i = 0; i < n;) {
        Item& it = BlendedAt(i);
        size_t j = i + 1;
        if (!it.trail || it.merged) {
            i = j;
            continue;
        }
        auto alike = [&it](const Item& o) {
            return o.trail && !o.merged && o.key == it.key && o.shader == it.shader && o.texture == it.texture &&
                   std::memcmp(&o.inst, &it.inst, sizeof(InstanceData)) == 0;
        };
        while (j < n && alike(BlendedAt(j))) ++j;
        if (j - i == 1) it.mesh = &static_cast<TrailRenderer*>(renderers[it.renderer])->BuildMesh(eye);
        if (j - i > 1) {
            if (trailBatchesUsed_ == trailBatches_.size()) {
                trailBatches_.push_back(std::make_unique<Mesh>());
                trailBatches_.back()->name = "Trails";
            }
            Mesh& m = *trailBatches_[trailBatchesUsed_++];
            m.positions.clear(); m.colors.clear(); m.uvs.clear(); m.indices.clear(); m.normals.clear();
            auto trailAt = [this](size_t k) { return static_cast<const TrailRenderer*>(renderers[BlendedAt(k).renderer]); };
            for (size_t k = i; k < j; ++k) {
                if (k + kFar < j) trailAt(k + kFar)->PrefetchFields();
                if (k + kNear < j) trailAt(k + kNear)->PrefetchPoints();
                trailAt(k)->AppendRibbon(m, eye);
                if (k != i) BlendedAt(k).merged = true;
            }
            m.RecalculateBounds();
            ++m.version;
            it.mesh = &m;
        }
        i = j;
    }
}

void RenderSystem::SubmitOpaque(bool instancing) {
    const std::vector<OpaqueKey>& order = opaqueOrder_;
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        if (instancing)
            while (j < order.size() && order[j].key == order[i].key) ++j;
        const Item& first = opaque_[order[i].index];
        DrawCall d;
        d.mesh = first.mesh;
        d.shader = first.shader;
        d.texture = first.texture;
        d.source = first.source;
        d.instances = opaqueBatch_.data() + i;
        d.instanceCount = static_cast<int>(j - i);
        d.instanced = instancing;
        backend_->Submit(d);
        i = j;
    }
}

// The crowd: one instanced draw per kind, drawn by its own camera (or by every camera).
void RenderSystem::SubmitCrowd(Camera& cam, const View& view, double time) {
    Camera* crowdCam = crowd_.camera();
    if (!view.instancing || (crowdCam && crowdCam != &cam)) return;
    crowdDraws_.clear();
    crowd_.BuildDraws(time, view.planes, crowdDraws_, crowdScratch_);
    for (const DrawCall& d : crowdDraws_) backend_->Submit(d);
}

// In the sorted order; neighbours that share a key, mesh, shader and texture go out as one
// instanced draw; particle looks and trail runs as the merges left them.
void RenderSystem::SubmitBlended(bool instancing) {
    std::vector<InstanceData>& batch = blendedBatch_;
    batch.clear();
    const size_t n = blendedOrder_.size();
    for (size_t i = 0; i < n; ++i) batch.push_back(BlendedAt(i).inst);
    for (size_t i = 0; i < n;) {
        const Item& it = BlendedAt(i);
        DrawCall d;
        d.mesh = it.mesh;
        d.shader = it.shader;
        d.texture = it.texture;
        d.instanced = instancing;
        d.source = it.source;
        size_t j = i + 1;
        if (it.group >= 0) {
            const Group& g = groups_[it.group];
            const InstanceData* instances = (g.inScratch ? particleScratch_ : particleBatch_).data() + g.first;
            if (instancing) {
                d.instances = instances;
                d.instanceCount = g.count;
                backend_->Submit(d);
            } else {
                for (int k = 0; k < g.count; ++k) {
                    d.instances = instances + k;
                    d.instanceCount = 1;
                    backend_->Submit(d);
                }
            }
            i = j;
            continue;
        }
        if (instancing && !it.solo)
            for (; j < n; ++j) {
                const Item& o = BlendedAt(j);
                if (o.key != it.key || o.mesh != it.mesh || o.shader != it.shader || o.texture != it.texture ||
                    o.group >= 0 || o.solo)
                    break;
            }
        d.instances = batch.data() + i;
        d.instanceCount = static_cast<int>(j - i);
        backend_->Submit(d);
        i = j;
    }
}

}  // namespace sk
