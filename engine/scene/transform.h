// The transform of one scene object: parent, children in sibling order, local pose, and the
// world pose derived from them. Owned by its GameObject; lives exactly as long as it.
// World values are cached and recomputed lazily after any change up the hierarchy. A change
// marks the subtree stale down to the first node already stale (whose subtree is stale too), so
// repeated writes to a chain cost O(1) each, and stops at an inactive node, which hands the mark
// down when a pose under it is read or it is switched on; readers that must notice moves compare
// version().
#pragma once

#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace sk {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Hierarchy
    Transform* parent() const { return parent_; }
    // Moves this transform under `parent` (null = scene root) as its last child. With
    // `worldPositionStays` the world pose is kept, else the local pose is.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Keeps room for `count` children, for a transform that a crowd hangs things from.
    void ReserveChildren(int count) { children_.reserve(static_cast<size_t>(count)); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform& root();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // A descendant by name; "a/b/c" walks a path of direct children.
    Transform* Find(std::string_view path) const;

    // Local pose
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return Math::EulerAngles(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Math::Euler(e)); }
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    // World pose
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& e) { SetRotation(Math::Euler(e)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Math::Forward; }
    Vec3 right() const { return rotation() * Math::Right; }
    Vec3 up() const { return rotation() * Math::Up; }
    void SetForward(const Vec3& f) { SetRotation(Math::LookRotation(f, Math::Up)); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    void Translate(const Vec3& d, Space space = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& target, const Vec3& up = Math::Up);

    // Grows on every change of this transform's world pose (also through a parent), and only
    // then; lets a reader such as a physics body see whether it moved since it last looked.
    // O(depth): the latest change stamp on the way up.
    uint64_t version() const;
    // The stamp of the last change of this transform's own local pose or parent (none above it).
    uint64_t localVersion() const { return changed_; }

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void MarkSubtreeDirty();
    // Brings the world pose up to date: first the marks an inactive ancestor holds back for its
    // children (TakeDeferred, on the way down to this node), then the stale chain above it.
    void UpdateCache() const;
    void Refresh() const;
    void TakeDeferred() const;
    void MarkStale() const;  // stale itself, its children held back
    // The object was switched on: the marks held back for the children go down now.
    void OnActivated();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};

    mutable bool dirty_ = true;
    mutable bool deferred_ = false;  // the children may be stale whatever their own marks say
    mutable Vec3 worldPosition_{0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    mutable Mat4 localToWorld_{1};
    uint64_t changed_ = 0;  // stamp of the last change of its local pose or parent
    static inline uint64_t stamps_ = 0;
};

}  // namespace sk
