// The crowd renderer: many animated characters of a few kinds drawn with GPU instancing.
//
// A kind (CrowdCharacterDef) is a rig of bones, mesh parts fixed to bones and animation clips
// given as pose samplers. Registering a kind with the CrowdManager bakes it at load time: the
// parts merge into one mesh whose vertices carry their bone index, and every clip is sampled
// at `bakeFps` into bone matrices (one row of 3 RGBA texels per bone per frame), which the GL
// backend keeps in a float texture and reads in the vertex stage. Drawing every character of
// one kind is then one instanced draw call whatever the count.
//
// When the device cannot instance (or --no-instancing forces it off), each CrowdCharacter
// builds its rig as ordinary objects with mesh renderers and animates their transforms on the
// CPU: the standard path, same look, far more draw calls and CPU time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/backend.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/system_members.h"

namespace sk {

class Camera;
class Transform;

struct CrowdBone {
    std::string name;
    int parent = -1;                // index of an earlier bone; -1 = the root
    Vec3 position{0};               // rest pose, local to the parent
    Quat rotation{1, 0, 0, 0};
};

struct CrowdPart {
    MeshPtr mesh;
    int bone = 0;
    Mat4 offset{1};                 // the part's placement in its bone's space
    Vec4 color{1};
};

struct CrowdBonePose {
    Vec3 position{0};               // local to the parent
    Quat rotation{1, 0, 0, 0};
};

struct CrowdClip {
    std::string name;
    float length = 1;               // seconds
    bool loop = true;
    // Fills `pose` (one entry per bone, pre-filled with the rest pose) at time t in [0, length].
    std::function<void(float t, std::vector<CrowdBonePose>& pose)> sample;
};

struct CrowdCharacterDef {
    std::string name;
    std::vector<CrowdBone> bones;
    std::vector<CrowdPart> parts;
    std::vector<CrowdClip> clips;
    float bakeFps = 30;
    float boundingRadius = 1.5f;    // around the root, for culling
};

// The baked form of one kind (owned by the CrowdManager).
struct CrowdBake {
    CrowdCharacterDef def;
    MeshPtr mesh;                   // all parts, bone index per vertex, bone-local positions
    int boneCount = 0;
    // Texture of boneCount * 3 texels by frameCount rows, RGBA32F: the transposed 3x4 rows of
    // each bone's model-space matrix.
    std::vector<float> matrices;
    int frameCount = 0;
    struct ClipRange { int firstFrame; int frames; float length; bool loop; };
    std::vector<ClipRange> clips;
    uint32_t version = 1;
    size_t index = 0;               // its place among the manager's kinds
    MaterialPtr material;           // lit, white: the colours live in the vertices
    std::vector<MaterialPtr> partMaterials;  // standard path: one per part colour

    int FindClip(const std::string& name) const;
    // Frame rows and blend for time t of clip `clip`.
    void FrameAt(int clip, float t, float& rowA, float& rowB, float& blend) const;
};

class CrowdCharacter;

// Owns the baked kinds and the list of live crowd characters. One per render system.
class CrowdManager {
public:
    CrowdManager();
    CrowdManager(const CrowdManager&) = delete;
    CrowdManager& operator=(const CrowdManager&) = delete;
    ~CrowdManager();

    // Bakes a kind; registering a name again replaces nothing and returns the existing bake.
    CrowdBake* RegisterKind(CrowdCharacterDef def);
    CrowdBake* FindKind(const std::string& name) const;

    // The device capability: the backend instances and nobody forced it off.
    bool IsInstancingSupported() const { return supported_ && !forcedOff_; }
    void ForceInstancingOff(bool off) { forcedOff_ = off; }
    void SetDeviceSupport(bool on) { supported_ = on; }

    // The camera that draws the crowd (and culls it); null: every camera draws it.
    void SetCamera(Camera* camera);
    Camera* camera() const;

    // Appends one instanced draw per kind with live characters, culled against `frustum`
    // (six planes, xyz normal pointing in, w distance).
    void BuildDraws(double time, const Vec4* frustum, std::vector<DrawCall>& out,
                    std::vector<std::vector<InstanceData>>& scratch);

    int liveCount() const { return static_cast<int>(live_.size()); }

private:
    friend class CrowdCharacter;
    void Add(CrowdCharacter* c);
    void Remove(CrowdCharacter* c);

    std::vector<std::unique_ptr<CrowdBake>> kinds_;
    MemberList<CrowdCharacter> live_;
    Handle camera_;
    bool supported_ = true;
    bool forcedOff_ = false;
};

// One character of a crowd kind. Set it up once with its kind; enable and disable the
// component (or its object) to switch it on and off.
class CrowdCharacter : public Component {
public:
    // Binds the kind. On the standard path this builds the rig's child objects. Calling it
    // again with another kind is refused with a warning.
    bool Setup(CrowdBake* kind);
    CrowdBake* kind() const { return kind_; }

    // Index of a clip by name; -1 when the kind has no such clip (or no kind is set).
    int GetAnimationIndex(const std::string& name) const;
    // Plays clip `index` from `startTime`; an index out of range logs and is ignored.
    void PlayAnimation(int index, float startTime = 0);
    int currentAnimation() const { return clip_; }
    float speed = 1;
    Vec4 tint{1};
    // Seconds into the current clip.
    float animationTime() const;

    bool instanced() const { return instanced_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // The record's world matrix as the crowd draws it: the same value as
    // transform().localToWorldMatrix(), taken from a higher node (see PoseSource).
    Mat4 RecordMatrix();

private:
    friend class CrowdManager;
    void Join();
    void Leave();

    // Where the record's pose comes from. A record hangs a few nodes below the object that moves
    // it (a character's root when it walks, its visual while it flies), and the nodes between
    // are offsets only: the record's matrix is the anchor's with those offsets added, in the
    // order and arithmetic of Transform's own update, so the nodes between are neither read
    // nor brought up to date each frame. The offsets are taken again when one of those nodes
    // changes (its local version grows): the node that changed becomes the anchor; an anchor
    // quiet for a while gives way to the highest one again.
    static constexpr int kChain = 4;          // nodes between the record (included) and its anchor, at most
    static constexpr int kQuietFrames = 8;    // frames an anchor must not change to be raised
    struct PoseSource {
        const Transform* anchor = nullptr;    // null: to be worked out
        const Transform* chain[kChain] = {};  // the record, then its parents, up to below the anchor
        Vec3 offset[kChain] = {};             // their local positions
        int length = 0;
        uint64_t stamp = 0;                   // newest local change among them when taken
        uint64_t anchorStamp = 0;             // the anchor's, when last looked at
        int quiet = 0;                        // frames since the anchor last changed
    };
    void TakePoseSource(int maxLength);
    // Asks for what RecordMatrix reads: the record's place in memory first (`far`), then the
    // nodes on the way up and the anchor.
    void PrefetchPoseSource() const;
    void PrefetchPoseNodes() const;

    CrowdBake* kind_ = nullptr;
    int clip_ = 0;
    double clipStart_ = 0;
    bool instanced_ = true;
    // Between our own OnEnable and OnDisable. Not isActiveAndEnabled(): that is already true
    // during an activation before OnEnable arrives, and the activation may be cut short.
    bool enabledNow_ = false;
    PoseSource source_;                   // next to what the crowd's walk reads with it
    SystemSlot crowdSlot_;                // in the crowd manager that draws it
    std::vector<Handle> bones_;           // standard path; a bone destroyed early is skipped
    std::vector<CrowdBonePose> pose_;
};

}  // namespace sk
