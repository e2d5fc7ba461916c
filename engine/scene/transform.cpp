/*
 * Keeps each object's local pose and derives its world pose from the parent chain when something
 * reads it. A setter writes only local values, stamps the node and marks cached poses stale; a
 * getter goes through UpdateCache, which collects marks held back by inactive ancestors and then
 * lets Refresh rebuild the stale part of the chain from the top down. World setters convert their
 * argument into the parent's space first, so they may trigger such a refresh themselves.
 * Reparenting and sibling order edit the parent's child list, or the scene's root list for a node
 * without a parent.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace sk {

// Only this node takes a new stamp, even though its whole subtree moves; descendants find the
// change by looking upward in version().
void Transform::MarkDirty() {
    changed_ = ++stamps_;
    MarkSubtreeDirty();
}

// Only a clean node can have clean children (a node is cleaned after its parent), so the walk
// stops at the first dirty one. Below an inactive node the walk stops too: the node keeps the
// mark for its children (deferred_) and hands it down only when something asks for a pose under
// it or it is switched on. A crowd's hidden parts (a ragdoll riding a flying character, a parked
// flight body) then cost nothing while the visible ones move every step.
void Transform::MarkSubtreeDirty() {
    if (dirty_) return;
    dirty_ = true;
    if (children_.empty()) return;
    if (!owner_->activeInHierarchy_) {
        deferred_ = true;
        return;
    }
    for (Transform* c : children_) c->MarkSubtreeDirty();
}

// Goes one level only: the children learn of it through deferred_, when TakeDeferred or
// OnActivated passes it on.
void Transform::MarkStale() const {
    dirty_ = true;
    if (!children_.empty()) deferred_ = true;
}

void Transform::TakeDeferred() const {
    const Transform* p = parent_;
    // A deferred node is inactive; an active one has no deferred node above it.
    if (!p || p->owner_->activeInHierarchy_) return;
    // Ancestors go first, because handing down a mark from above is what may set p->deferred_.
    // With inactive A over B over C and A moved, reading C makes A mark B stale and deferred, and
    // then B marks C.
    p->TakeDeferred();
    if (!p->deferred_) return;
    p->deferred_ = false;
    // All the children are marked, not just the one being read, since the flag that covered them
    // has just been cleared.
    for (const Transform* c : p->children_) c->MarkStale();
}

void Transform::OnActivated() {
    if (!deferred_) return;
    deferred_ = false;
    for (Transform* c : children_) c->MarkSubtreeDirty();
}

// All transforms draw stamps from one counter, so the largest on the way up belongs to the latest
// change. With an own stamp of 5 and a parent moved at 9 the result is 9. Moving under a parent
// with older stamps cannot lower it, as SetParent stamps this node anew.
uint64_t Transform::version() const {
    uint64_t v = changed_;
    for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->changed_);
    return v;
}

void Transform::UpdateCache() const {
    if (!owner_->activeInHierarchy_) TakeDeferred();
    Refresh();
}

// A clean node returns without looking at its ancestors, which relies on every change above having
// marked it or left a mark for TakeDeferred to collect first.
void Transform::Refresh() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->Refresh();
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        // Multiplied axis by axis, so it ignores the shear that a rotated child gets under an
        // unevenly scaled parent; localToWorld_ does carry it.
        worldScale_ = parent_->worldScale_ * localScale_;
        worldPosition_ = Vec3(parent_->localToWorld_ * Vec4(localPosition_, 1.0f));
        localToWorld_ = parent_->localToWorld_;
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
        localToWorld_ = Mat4(1.0f);
    }
    if (localRotation_ == Quat(1, 0, 0, 0) && localScale_ == Vec3(1)) {
        // Only an offset from the parent (most of a character's parts and anchors): the parent's
        // axes as they are and its origin moved, summed in the order the full product sums them.
        const Mat4& m = localToWorld_;
        // m refers to the matrix being written; the sum is complete before column 3 is replaced.
        localToWorld_[3] = m[0] * localPosition_.x + m[1] * localPosition_.y + m[2] * localPosition_.z + m[3];
    } else {
        // Scaling the rotation's columns makes local equal to translation * rotation * scale, so a
        // point is scaled first and moved last.
        Mat4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = Vec4(localPosition_, 1.0f);
        localToWorld_ = localToWorld_ * local;
    }
    dirty_ = false;
}

Vec3 Transform::position() const { UpdateCache(); return worldPosition_; }
Quat Transform::rotation() const { UpdateCache(); return worldRotation_; }
Vec3 Transform::lossyScale() const { UpdateCache(); return worldScale_; }
const Mat4& Transform::localToWorldMatrix() const { UpdateCache(); return localToWorld_; }
// Inverted anew on each call, so keep the result when converting many points. A zero scale on the
// way up leaves no inverse.
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
// A w of 0 drops the translation, while rotation and scale still apply.
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0)); }
Vec3 Transform::InverseTransformVector(const Vec3& v) const { return Vec3(worldToLocalMatrix() * Vec4(v, 0)); }

void Transform::SetLocalPosition(const Vec3& p) { localPosition_ = p; MarkDirty(); }
void Transform::SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); MarkDirty(); }
void Transform::SetLocalScale(const Vec3& s) { localScale_ = s; MarkDirty(); }
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(const Vec3& d, Space space) {
    // TransformDirection only rotates, so d keeps its length in world units whatever the scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vec3& e, Space space) {
    const Quat r = Math::Euler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) SetLocalRotation(localRotation_ * r);
    else SetRotation(r * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat r = Math::AngleAxis(degrees, axis);
    // Turns the offset from the pivot: with the pivot at the origin, (1, 0, 0) turned 180 degrees
    // about Y lands on (-1, 0, 0).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - position();
    // A target at practically the same position gives no direction, so the rotation stays.
    if (glm::length(d) > Math::Epsilon) SetRotation(Math::LookRotation(d, up));
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        const auto& roots = owner_->scene().roots_;
        auto it = std::find(roots.begin(), roots.end(), owner_);
        return it == roots.end() ? 0 : int(it - roots.begin());
    }
    const auto& list = parent_->children_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : int(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        auto& roots = owner_->scene().roots_;
        auto it = std::find(roots.begin(), roots.end(), owner_);
        if (it == roots.end()) return;
        roots.erase(it);
        // The index counts places in the list without this node: moving A to 1 in A, B, C gives B,
        // A, C. Clamping to the shortened size allows the last place.
        index = std::clamp(index, 0, int(roots.size()));
        roots.insert(roots.begin() + index, owner_);
        return;
    }
    auto& list = parent_->children_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
}

// Any index past the end is clamped to the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name != head) continue;
        if (slash == std::string_view::npos) return c;
        // When the rest of the path fails here, the loop goes on to later siblings of the same
        // name.
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

void Transform::DetachFromParent() {
    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        parent_ = nullptr;
    } else {
        owner_->scene().RemoveRoot(owner_);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (owner_->dying_ || (parent && parent->gameObject().dying_)) {
        Log::Warning("SetParent: \"" + owner_->name + "\" cannot move in or out of a tree that is being destroyed");
        return;
    }
    // IsChildOf is true for the node itself, so this also refuses making it its own parent.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("SetParent: \"" + owner_->name + "\" cannot become a child of its own descendant");
        return;
    }
    // Read before detaching, while the old parent still defines the world pose.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    else owner_->scene().AddRoot(owner_);
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * wr);
            const Vec3 ps = parent->lossyScale();
            // Divides axis by axis: world scale 6 under a parent scale of 2 becomes 3. Where the
            // parent's scale is 0 the world value is stored as it is, avoiding a division by zero.
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                               ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    Scene& scene = owner_->scene();
    // Runs once links and pose are final, so anything it sets off reads the new place.
    scene.RefreshActive(owner_);
    // Tell the moved subtree (physics re-attaches colliders to the nearest body, for one).
    std::vector<GameObject*>& subtree = scene.BorrowScratch();
    scene.CollectSubtree(owner_, subtree);
    for (size_t k = 0; k < subtree.size(); ++k) {
        GameObject* o = subtree[k];
        // The size is read again on each turn and components are fetched by index, so a callback
        // may add one without breaking the walk.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->IsDestroyed() && c->awoken_) c->OnTransformParentChanged();
        }
    }
    scene.ReturnScratch();
}

}  // namespace sk
