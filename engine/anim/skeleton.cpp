/*
 * Builds a skeleton from a transform hierarchy and moves poses between the two. A depth-first walk
 * adds bones and their scene objects in step, so one index serves the skeleton, the object list,
 * poses and masks, and a parent comes before its children. The rest pose is whatever the
 * transforms held when the rig was built. Scene objects are held by reference and looked up at
 * each use, so bones whose object has gone are passed over when reading or writing.
 */
#include "engine/anim/skeleton.h"

#include <algorithm>
#include <unordered_map>

#include "engine/anim/sampling.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace sk {

Mat4 BonePose::Matrix() const {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns applies scale before rotation, and translation comes last:
    // with no rotation, scale x 2 and position x 5, the point x = 1 lands at 2 + 5 = 7.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1);
    return m;
}

BonePose BonePose::Blend(const BonePose& a, const BonePose& b, float t) {
    // Weights at or beyond the ends return an input unchanged, so the blend never extrapolates.
    if (t <= 0) return a;
    if (t >= 1) return b;
    BonePose r;
    r.position = a.position + (b.position - a.position) * t;
    r.scale = a.scale + (b.scale - a.scale) * t;
    r.rotation = Math::Nlerp(a.rotation, b.rotation, t);
    return r;
}

// Tries the strictest match over all bones before a looser one: full path, then bare name, then
// path ending. Within a pass the lowest index wins, so a repeated name resolves to the first bone
// in hierarchy order.
int Skeleton::IndexOf(std::string_view pathOrName) const {
    for (int i = 0; i < boneCount(); ++i)
        if (bones[i].path == pathOrName) return i;
    for (int i = 0; i < boneCount(); ++i)
        if (bones[i].name == pathOrName) return i;
    // A partial path: "Spine/Head" names "Hips/Spine/Head".
    for (int i = 0; i < boneCount(); ++i) {
        const std::string& p = bones[i].path;
        // The length test keeps the subtraction from wrapping below zero and leaves room for the
        // character before the match. That character must be a slash, so "ine/Head" does not match
        // "Hips/Spine/Head".
        if (p.size() > pathOrName.size() && p.compare(p.size() - pathOrName.size(), pathOrName.size(), pathOrName) == 0 &&
            p[p.size() - pathOrName.size() - 1] == '/')
            return i;
    }
    return -1;
}

void Skeleton::RestPose(std::vector<BonePose>& out) const {
    out.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) out[i] = bones[i].rest;
}

void Skeleton::RestModelMatrices(std::vector<Mat4>& out) const {
    std::vector<BonePose> rest;
    RestPose(rest);
    ComputeModelMatrices(*this, rest, out);
}

namespace {

// Searches depth-first below the given transform, which is not itself tested; a match deep under
// the first child wins over a later sibling.
Transform* FindByName(Transform& t, std::string_view name) {
    for (Transform* c : t.children()) {
        if (c->gameObject().name == name) return c;
        if (Transform* found = FindByName(*c, name)) return found;
    }
    return nullptr;
}

// Walks the hierarchy under `root` depth-first and adds the transforms `want` accepts,
// parents before children, each bone's parent being its nearest accepted ancestor.
template <class Want>
void Collect(Transform& t, const std::string& prefix, int parent, Want&& want, Skeleton& sk,
             std::vector<ObjectRef>& objects) {
    for (Transform* c : t.children()) {
        const std::string& name = c->gameObject().name;
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        // A rejected transform hands its own parent index on to its children, while its name still
        // becomes part of their paths.
        int self = parent;
        if (want(c)) {
            Bone b;
            b.name = name;
            b.path = path;
            b.parent = parent;
            b.rest = BonePose{c->localPosition(), c->localRotation(), c->localScale()};
            // The index is taken before the push, so it is the new bone's own position. The object
            // is appended in the same step to keep both lists aligned.
            self = sk.boneCount();
            sk.bones.push_back(std::move(b));
            objects.emplace_back(&c->gameObject());
        }
        Collect(*c, path, self, want, sk, objects);
    }
}

}  // namespace

Rig Rig::FromHierarchy(Transform& root) {
    Rig rig;
    rig.root_ = ObjectRef(&root.gameObject());
    // The root is not a bone itself; its direct children get parent -1, and paths start below it.
    Collect(root, "", -1, [](Transform*) { return true; }, rig.skeleton_, rig.objects_);
    return rig;
}

Rig Rig::FromBones(Transform& root, const std::vector<std::string>& pathsOrNames) {
    std::vector<Transform*> wanted;
    for (const std::string& p : pathsOrNames) {
        // A name with a slash is looked up as a path from the root, a plain name anywhere below
        // it. A miss is logged and skipped, so the rig may hold fewer bones than asked for.
        Transform* t = p.find('/') != std::string::npos ? root.Find(p) : FindByName(root, p);
        if (!t) {
            Log::Warning("Rig: no bone \"" + p + "\" under \"" + root.gameObject().name + "\"");
            continue;
        }
        // The ancestors up to the root come along, so that every bone's local pose is
        // relative to its parent bone and the bone matrices compose correctly.
        for (Transform* a = t; a && a != &root; a = a->parent())
            if (std::find(wanted.begin(), wanted.end(), a) == wanted.end()) wanted.push_back(a);
    }
    Rig rig;
    rig.root_ = ObjectRef(&root.gameObject());
    // Bone order follows the hierarchy, not the request list. Asking only for "Hips/Spine/Head"
    // gives Hips, Spine and Head as 0, 1 and 2 with parents -1, 0 and 1, provided that path
    // exists.
    Collect(root, "", -1,
            [&](Transform* t) { return std::find(wanted.begin(), wanted.end(), t) != wanted.end(); },
            rig.skeleton_, rig.objects_);
    return rig;
}

Transform* Rig::bone(int i) const {
    if (i < 0 || i >= static_cast<int>(objects_.size())) return nullptr;
    GameObject* o = objects_[i].get();
    return o ? &o->transform() : nullptr;
}

Transform* Rig::root() const {
    GameObject* o = root_.get();
    return o ? &o->transform() : nullptr;
}

void Rig::ReadPose(std::vector<BonePose>& out) const {
    // Starting from the rest pose sizes the output and leaves a usable value for bones whose
    // object no longer exists.
    skeleton_.RestPose(out);
    for (int i = 0; i < boneCount(); ++i)
        if (Transform* t = bone(i)) out[i] = BonePose{t->localPosition(), t->localRotation(), t->localScale()};
}

void Rig::WritePose(const std::vector<BonePose>& pose, const std::vector<uint8_t>& mask) const {
    // The shortest of the three sizes bounds the loop, so a short pose or mask leaves the
    // remaining bones untouched.
    const int n = std::min({boneCount(), static_cast<int>(pose.size()), static_cast<int>(mask.size())});
    for (int i = 0; i < n; ++i) {
        const uint8_t m = mask[i];
        if (!m) continue;
        Transform* t = bone(i);
        if (!t) continue;
        // Both bits must be set to take the combined setter; with only one, the other channel of
        // the transform is left as it is. Scale is tested separately because it can accompany
        // either case.
        if ((m & (ChannelPosition | ChannelRotation)) == (ChannelPosition | ChannelRotation)) {
            t->SetLocalPositionAndRotation(pose[i].position, pose[i].rotation);
        } else if (m & ChannelPosition) {
            t->SetLocalPosition(pose[i].position);
        } else if (m & ChannelRotation) {
            t->SetLocalRotation(pose[i].rotation);
        }
        if (m & ChannelScale) t->SetLocalScale(pose[i].scale);
    }
}

}  // namespace sk
