// Skeletons and rigs. A Skeleton is plain data (bone names, paths, parents, rest pose) that
// sampling and the crowd baker use without any scene object. A Rig is a skeleton bound to
// the live bone transforms found under a root object; it holds handles, never owns them, and
// skips bones whose objects have died.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/object.h"

namespace sk {

class Transform;

// A local transform: translation, rotation and scale relative to the parent bone.
struct BonePose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};

    Mat4 Matrix() const;  // T * R * S
    // Position and scale lerp, rotation normalised lerp along the shortest path.
    static BonePose Blend(const BonePose& a, const BonePose& b, float t);
};

// Which channels of a bone a clip touches.
enum Channel : uint8_t { ChannelPosition = 1, ChannelRotation = 2, ChannelScale = 4 };

struct Bone {
    std::string name;
    std::string path;  // from the rig root, "Hips/Spine/Chest"
    int parent = -1;   // index of the nearest ancestor bone, -1 when it hangs off the root
    BonePose rest;     // local pose when the rig was built
};

class Skeleton {
public:
    // Parents always come before their children.
    std::vector<Bone> bones;

    int boneCount() const { return static_cast<int>(bones.size()); }
    // Index of the bone with this path; otherwise of the first bone with this name; otherwise
    // of the first whose path ends in this partial path ("Spine/Head"); else -1.
    int IndexOf(std::string_view pathOrName) const;
    // Rest pose of every bone.
    void RestPose(std::vector<BonePose>& out) const;
    // Bone-to-root matrices of the rest pose (the bind pose).
    void RestModelMatrices(std::vector<Mat4>& out) const;
};

class Rig {
public:
    Rig() = default;
    // Every transform under `root` (not the root itself), depth-first in sibling order.
    static Rig FromHierarchy(Transform& root);
    // The named bones and the transforms between them and the root: each entry is a path
    // under `root` or a bone name searched depth-first. A bone that cannot be found logs a
    // warning and is left out.
    static Rig FromBones(Transform& root, const std::vector<std::string>& pathsOrNames);

    const Skeleton& skeleton() const { return skeleton_; }
    int boneCount() const { return skeleton_.boneCount(); }
    bool empty() const { return skeleton_.bones.empty(); }
    // The live transform of bone i, or null when its object has died.
    Transform* bone(int i) const;
    Transform* root() const;

    // Current local poses of the live bones (rest pose for dead ones).
    void ReadPose(std::vector<BonePose>& out) const;
    // Writes the channels of `mask[i]` of `pose[i]` to bone i; dead bones are skipped.
    void WritePose(const std::vector<BonePose>& pose, const std::vector<uint8_t>& mask) const;

private:
    Skeleton skeleton_;
    ObjectRef root_;
    std::vector<ObjectRef> objects_;
};

}  // namespace sk
