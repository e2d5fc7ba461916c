/*
 * Bakes crowd kinds into one mesh and a table of bone matrices, then draws the live characters
 * with one instanced call per visible kind. RegisterKind comes first: Setup binds a character to
 * the bake it returns and settles whether it is instanced or built from objects. Instanced
 * characters join the manager's live list once both set up and enabled; BuildDraws walks that
 * list, culls, and turns each clip time into two frame rows and a blend. The others own bone
 * objects that Update poses on the CPU. RecordMatrix shortens the walk by remembering a higher
 * node and the offsets below it.
 */
#include "engine/render/crowd.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/gtx/matrix_decompose.hpp>

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/prefetch.h"
#include "engine/render/render_system.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"

namespace sk {

namespace {

Mat4 poseMatrix(const CrowdBonePose& p) {
    return glm::translate(Mat4(1), p.position) * glm::mat4_cast(p.rotation);
}

std::vector<CrowdBonePose> restPose(const CrowdCharacterDef& def) {
    std::vector<CrowdBonePose> pose(def.bones.size());
    for (size_t i = 0; i < def.bones.size(); ++i)
        pose[i] = {def.bones[i].position, def.bones[i].rotation};
    return pose;
}

}  // namespace

// ---- CrowdBake -----------------------------------------------------------------------------

int CrowdBake::FindClip(const std::string& name) const {
    for (size_t i = 0; i < def.clips.size(); ++i)
        if (def.clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// Frames are spread evenly from 0 to the clip's length, both ends included. A looping clip of
// length 1 with 31 frames from row 31, asked for t = 1.25, wraps to 0.25; f is 7.5, so the rows
// are 38 and 39 with blend 0.5.
void CrowdBake::FrameAt(int clip, float t, float& rowA, float& rowB, float& blend) const {
    const ClipRange& c = clips[clip];
    if (c.frames <= 1 || c.length <= 0) {
        rowA = rowB = static_cast<float>(c.firstFrame);
        blend = 0;
        return;
    }
    t = c.loop ? std::fmod(std::max(t, 0.0f), c.length) : std::clamp(t, 0.0f, c.length);
    const float f = t / c.length * static_cast<float>(c.frames - 1);
    const int a = std::min(static_cast<int>(f), c.frames - 1);
    // At the very end of a clip that does not loop, a is already the last frame; without this
    // limit b would read the first row of the next clip.
    const int b = std::min(a + 1, c.frames - 1);
    rowA = static_cast<float>(c.firstFrame + a);
    rowB = static_cast<float>(c.firstFrame + b);
    blend = f - static_cast<float>(a);
}

// ---- CrowdManager --------------------------------------------------------------------------

CrowdManager::CrowdManager() : live_(&CrowdCharacter::crowdSlot_) {}

CrowdManager::~CrowdManager() = default;

CrowdBake* CrowdManager::RegisterKind(CrowdCharacterDef def) {
    if (CrowdBake* existing = FindKind(def.name)) return existing;
    auto bake = std::make_unique<CrowdBake>();
    const int bones = static_cast<int>(def.bones.size());
    // appendFrame builds a bone's matrix from its parent's in the same pass, and Setup creates
    // bone objects in the same order, so a parent must have the lower index.
    for (int i = 0; i < bones; ++i)
        if (def.bones[i].parent >= i) {
            Log::Error("crowd kind " + def.name + ": bone " + def.bones[i].name +
                       " must come after its parent; kind not registered");
            return nullptr;
        }
    bake->boneCount = bones;
    bake->mesh = std::make_shared<Mesh>();
    bake->mesh->name = def.name;
    for (const CrowdPart& part : def.parts) {
        // Setup skips parts by the same test while it counts through partMaterials. Change one
        // test without the other and parts get the wrong material.
        if (!part.mesh || part.bone < 0 || part.bone >= bones) continue;
        bake->mesh->Append(*part.mesh, part.offset, part.color, part.bone);
        auto m = MakeMaterial(ShaderKind::Lit, part.color);
        bake->partMaterials.push_back(m);
    }
    bake->material = MakeMaterial(ShaderKind::Lit);

    // Bake every clip at bakeFps: model-space bone matrices, rows of 3 texels per bone.
    const float fps = std::max(def.bakeFps, 1.0f);
    std::vector<CrowdBonePose> pose;
    std::vector<Mat4> model(bones);
    // Appends the current `pose` as one frame of model-space matrices (3 rows of 4 per bone).
    auto appendFrame = [&] {
        for (int b = 0; b < bones; ++b) {
            const Mat4 local = poseMatrix(pose[b]);
            model[b] = def.bones[b].parent < 0 ? local : model[def.bones[b].parent] * local;
            // glm stores columns, so after transposing, tr[r] is row r. The fourth row of these
            // matrices is always 0, 0, 0, 1 and is left out, which makes 12 floats per bone.
            const Mat4 tr = glm::transpose(model[b]);
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 4; ++k) bake->matrices.push_back(tr[r][k]);
        }
    };
    for (const CrowdClip& clip : def.clips) {
        // The extra frame puts the last sample exactly at the clip's end. A 0.5 s clip at 25 fps
        // gives ceil(12.5) + 1 = 14 frames, spaced 0.5 / 13 s apart, so the real spacing can be
        // slightly finer than bakeFps asks.
        const int frames = std::max(1, static_cast<int>(std::ceil(clip.length * fps)) + 1);
        bake->clips.push_back({bake->frameCount, frames, clip.length, clip.loop});
        for (int f = 0; f < frames; ++f) {
            const float t = frames > 1 ? clip.length * static_cast<float>(f) / static_cast<float>(frames - 1) : 0;
            // Each frame starts again from the rest pose, so a sampler may write only the bones it
            // moves.
            pose = restPose(def);
            if (clip.sample) clip.sample(t, pose);
            appendFrame();
        }
        bake->frameCount += frames;
    }
    if (def.clips.empty()) {
        // No clips: one frame of the rest pose, so the kind still draws.
        pose = restPose(def);
        appendFrame();
        // This single range has no entry in def.clips. It keeps clip index 0, the default of a
        // character, valid for FrameAt and Update.
        bake->clips.push_back({0, 1, 0, false});
        bake->frameCount = 1;
    }
    // The move empties `def`, so it must follow the last read of it. The bake sits behind a
    // unique_ptr, so the pointer returned here stays good when kinds_ grows.
    bake->def = std::move(def);
    bake->index = kinds_.size();
    kinds_.push_back(std::move(bake));
    return kinds_.back().get();
}

CrowdBake* CrowdManager::FindKind(const std::string& name) const {
    for (const auto& k : kinds_)
        if (k->def.name == name) return k.get();
    return nullptr;
}

// Only the handle is kept; camera() looks it up in the current scene on each call and gives null
// when it does not resolve to a Camera.
void CrowdManager::SetCamera(Camera* camera) { camera_ = camera ? camera->handle() : Handle{}; }

Camera* CrowdManager::camera() const {
    Scene* s = Scene::Current();
    if (!s || !camera_) return nullptr;
    return dynamic_cast<Camera*>(s->ResolveComponent(camera_));
}

void CrowdManager::Add(CrowdCharacter* c) { live_.Join(*c); }

void CrowdManager::Remove(CrowdCharacter* c) { live_.Leave(*c); }

void CrowdManager::BuildDraws(double time, const Vec4* frustum, std::vector<DrawCall>& out,
                              std::vector<std::vector<InstanceData>>& scratch) {
    // One list per kind, found by the kind's index. The draws appended to `out` point into these
    // lists, so the caller must leave `scratch` alone until the draws have been executed.
    scratch.resize(kinds_.size());
    for (auto& s : scratch) s.clear();
    const size_t count = live_.size();
    for (size_t ci = 0; ci < count; ++ci) {
        // A record's nodes are known only once the record itself is in: ask for records further
        // ahead than the other walks do, and for their nodes at the usual distance.
        if (ci + 2 * render_prefetch::kFar < count) live_[ci + 2 * render_prefetch::kFar]->PrefetchPoseSource();
        if (ci + render_prefetch::kFar < count) live_[ci + render_prefetch::kFar]->PrefetchPoseNodes();
        CrowdCharacter* c = live_[ci];
        CrowdBake* k = c->kind_;
        const Mat4 m = c->RecordMatrix();
        const Vec3 centre(m[3]);
        if (frustum) {
            // The sphere grows with the longest axis of the matrix: radius 1.5 under scale (1, 2,
            // 1) becomes 3. The test below compares it with plane distances, so the plane normals
            // must have unit length.
            const float r = k->def.boundingRadius * std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
            bool inside = true;
            for (int p = 0; p < 6 && inside; ++p)
                inside = glm::dot(Vec3(frustum[p]), centre) + frustum[p].w >= -r;
            if (!inside) continue;
        }
        std::vector<InstanceData>& list = scratch[k->index];
        // A kind that fills its list takes room for the whole crowd at once: a crowd that shifts
        // between kinds does not grow the lists again and again, only one larger than ever does.
        if (list.size() == list.capacity()) list.reserve(std::max(2 * list.capacity(), std::bit_ceil(count)));
        InstanceData inst;
        inst.model = m;
        inst.color = c->tint;
        inst.extra = k->material->rimColor();
        // The subtraction is done in double and only the small difference becomes a float, so
        // clips stay smooth after a long running time.
        const float clipTime = static_cast<float>((time - c->clipStart_) * c->speed);
        k->FrameAt(c->clip_, clipTime, inst.params.x, inst.params.y, inst.params.z);
        inst.params.w = k->material->rimMax();
        list.push_back(inst);
    }
    // Draws are made only after the walk, because a list that grows during it would move its data
    // and leave an earlier pointer dangling.
    for (size_t i = 0; i < kinds_.size(); ++i) {
        if (scratch[i].empty()) continue;
        DrawCall d;
        d.mesh = kinds_[i]->mesh.get();
        d.shader = ShaderKind::Lit;
        d.crowd = kinds_[i].get();
        d.source = DrawSource::Crowd;
        d.instances = scratch[i].data();
        d.instanceCount = static_cast<int>(scratch[i].size());
        out.push_back(d);
    }
}

// ---- CrowdCharacter ------------------------------------------------------------------------

bool CrowdCharacter::Setup(CrowdBake* kind) {
    if (!kind) {
        Log::Warning("CrowdCharacter::Setup on " + gameObject().name + ": no kind given");
        return false;
    }
    // Setting up again with the same kind succeeds and changes nothing, so the rig is not built
    // twice.
    if (kind_) {
        if (kind_ != kind)
            Log::Warning("CrowdCharacter::Setup on " + gameObject().name + ": already set up as " +
                         kind_->def.name);
        return kind_ == kind;
    }
    // The path is chosen once, here: forcing instancing off later does not convert a character
    // already set up. Without a render system the standard path is taken.
    RenderSystem* rs = RenderSystem::For(scene());
    kind_ = kind;
    instanced_ = rs && rs->crowd().IsInstancingSupported();
    clipStart_ = Time::time();
    if (!instanced_) {
        // The standard path: the rig as ordinary objects with one renderer per part.
        const auto& def = kind->def;
        Scene& s = scene();
        std::vector<Transform*> made;
        for (const CrowdBone& b : def.bones) {
            Transform* parent = b.parent < 0 ? &transform() : made[b.parent];
            GameObject* o = s.CreateObject(b.name, parent);
            o->transform().SetLocalPositionAndRotation(b.position, b.rotation);
            made.push_back(&o->transform());
            bones_.push_back(o->handle());
        }
        int partIndex = 0;
        for (const CrowdPart& part : def.parts) {
            if (!part.mesh || part.bone < 0 || part.bone >= static_cast<int>(made.size())) continue;
            GameObject* o = s.CreateObject("part", made[part.bone]);
            glm::vec3 scale, skew, pos;
            glm::quat rot;
            glm::vec4 persp;
            // The offset is a matrix, while a transform takes position, rotation and scale
            // separately.
            glm::decompose(part.offset, scale, rot, pos, skew, persp);
            o->transform().SetLocalPositionAndRotation(pos, rot);
            o->transform().SetLocalScale(scale);
            o->AddComponent<MeshFilter>()->mesh = part.mesh;
            o->AddComponent<MeshRenderer>()->SetSharedMaterial(kind->partMaterials[partIndex++]);
        }
        pose_.resize(def.bones.size());
    } else if (enabledNow_) {
        Join();
    }
    return true;
}

void CrowdCharacter::Join() {
    // Setup and OnEnable may come in either order and both end here. The first finds a condition
    // unmet and does nothing, the second joins; the slot check prevents a double entry.
    if (!kind_ || !instanced_ || crowdSlot_.joined()) return;
    if (RenderSystem* rs = RenderSystem::For(scene())) rs->crowd().Add(this);
}

void CrowdCharacter::Leave() {
    LeaveList<CrowdCharacter>(*this, &CrowdCharacter::crowdSlot_);
}

int CrowdCharacter::GetAnimationIndex(const std::string& name) const {
    return kind_ ? kind_->FindClip(name) : -1;
}

void CrowdCharacter::PlayAnimation(int index, float startTime) {
    if (!kind_ || index < 0 || index >= static_cast<int>(kind_->clips.size())) {
        Log::Warning("CrowdCharacter::PlayAnimation on " + gameObject().name + ": no clip " +
                     std::to_string(index));
        return;
    }
    clip_ = index;
    // Back-dates the start so that animationTime() begins at startTime: from 2 s at speed 0.5 the
    // start lies 4 s in the past, and 4 * 0.5 = 2.
    clipStart_ = Time::time() - startTime / (speed != 0 ? speed : 1.0f);
}

// The value is not wrapped and runs on past the clip's length; FrameAt and Update each bring it
// into range.
float CrowdCharacter::animationTime() const {
    return static_cast<float>((Time::time() - clipStart_) * speed);
}

// Nodes from the record up that only offset their child (no rotation, unit scale), at most
// `maxLength`; the node above them is the anchor (the record itself when it turns or scales).
void CrowdCharacter::TakePoseSource(int maxLength) {
    PoseSource& s = source_;
    const Transform* t = &transform();
    s.length = 0;
    s.stamp = 0;
    // A node without a parent never enters the chain, so there is always a node left to serve as
    // anchor.
    while (s.length < maxLength && t->parent() && t->localRotation() == Quat(1, 0, 0, 0) &&
           t->localScale() == Vec3(1)) {
        s.chain[s.length] = t;
        s.offset[s.length] = t->localPosition();
        s.stamp = std::max(s.stamp, t->localVersion());
        ++s.length;
        t = t->parent();
    }
    s.anchor = t;
    s.anchorStamp = t->localVersion();
    s.quiet = 0;
}

// Only addresses are computed here. Reading a field of source_ would wait for the very memory
// being requested; PrefetchPoseNodes reads it some records later.
void CrowdCharacter::PrefetchPoseSource() const {
    render_prefetch::Line(this);
    render_prefetch::Line(&source_);
    render_prefetch::Line(reinterpret_cast<const char*>(&source_) + 64);
}

void CrowdCharacter::PrefetchPoseNodes() const {
    const PoseSource& s = source_;
    if (!s.anchor) return;
    // Of the nodes between, only the change stamp is read: it ends the transform.
    for (int i = 0; i < s.length; ++i)
        render_prefetch::Line(reinterpret_cast<const char*>(s.chain[i] + 1) - sizeof(uint64_t));
    render_prefetch::Whole(*s.anchor);
}

Mat4 CrowdCharacter::RecordMatrix() {
    PoseSource& s = source_;
    if (!s.anchor) {
        TakePoseSource(kChain);
    } else {
        // Bottom up: a node found unchanged is still the parent of the one below it, so the
        // next one up (and finally the anchor) is still alive too.
        int i = 0;
        while (i < s.length && s.chain[i]->localVersion() <= s.stamp) ++i;
        if (i < s.length) {
            // The i nodes below are unchanged, so the new chain holds just those. If chain[1]
            // moved, only the record's own offset is kept and chain[1] is read as a full matrix
            // from now on.
            TakePoseSource(i);  // chain[i] moved: it is the anchor now
        } else if (const uint64_t v = s.anchor->localVersion(); v != s.anchorStamp) {
            s.anchorStamp = v;
            s.quiet = 0;
        } else if (++s.quiet >= kQuietFrames && s.length < kChain && s.anchor->parent()) {
            // Tries to climb again after a quiet spell. If the anchor itself turns or scales, the
            // climb stops at the same node and the count restarts from zero.
            TakePoseSource(kChain);
        }
    }
    Mat4 m = s.anchor->localToWorldMatrix();
    // Runs from the node just below the anchor down to the record. A pure offset changes only the
    // translation column: under an anchor scaled by 2, the offset (1, 0, 0) moves the record 2
    // units along the anchor's x axis.
    for (int i = s.length - 1; i >= 0; --i) {
        const Vec3& p = s.offset[i];
        m[3] = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
    }
    return m;
}

void CrowdCharacter::OnEnable() {
    enabledNow_ = true;
    // The crowd's walk does not check the chain while the character is off, so the nodes may have
    // changed or gone; the next RecordMatrix works the source out afresh.
    source_.anchor = nullptr;
    Join();
}

void CrowdCharacter::OnDisable() {
    // Cleared so that a Setup during the disabled time only binds the kind and leaves joining to
    // OnEnable.
    enabledNow_ = false;
    Leave();
}

void CrowdCharacter::OnDestroy() {
    enabledNow_ = false;
    Leave();
}

void CrowdCharacter::Update() {
    if (instanced_ || !kind_ || bones_.empty()) return;
    // The standard path samples its clip on the CPU and poses every bone object.
    const auto& def = kind_->def;
    // Back to rest first, as in the bake; otherwise bones the sampler leaves alone would keep the
    // pose of an earlier clip.
    for (size_t i = 0; i < def.bones.size(); ++i) pose_[i] = {def.bones[i].position, def.bones[i].rotation};
    const auto& range = kind_->clips[clip_];
    const CrowdClip* clip = clip_ < static_cast<int>(def.clips.size()) ? &def.clips[clip_] : nullptr;
    if (clip && clip->sample) {
        float t = animationTime();
        // Wraps or clamps as FrameAt does, but samples the exact time instead of blending two
        // baked frames. The length check keeps fmod from dividing by zero.
        t = range.loop && range.length > 0 ? std::fmod(std::max(t, 0.0f), range.length)
                                           : std::clamp(t, 0.0f, range.length);
        clip->sample(t, pose_);
    }
    Scene& s = scene();
    // bones_ and pose_ both follow the order of def.bones, so one index serves both.
    for (size_t i = 0; i < bones_.size(); ++i)
        if (GameObject* bone = s.Resolve(bones_[i]))
            bone->transform().SetLocalPositionAndRotation(pose_[i].position, pose_[i].rotation);
}

}  // namespace sk
