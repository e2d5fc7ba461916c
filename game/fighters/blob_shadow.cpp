#include "game/fighters/blob_shadow.h"

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene/object.h"
#include "game/core/play_flow.h"

namespace sk::game {

namespace {
// Whether `t` rides on an enemy: some object above it is on the enemy layer (a fighter
// clinging to a part, a log stuck in one).
bool OnEnemy(const Transform& t) {
    static const int enemyLayer = Layers::NameToLayer("Enemy");
    for (const Transform* up = t.parent(); up; up = up->parent())
        if (up->gameObject().layer == enemyLayer) return true;
    return false;
}
}  // namespace

Vec3 BlobShadow::LightDirection() {
    GameObject* light = PlayFlow::Light();
    return light ? light->transform().forward() : Vec3(0, -1, 0);
}

void BlobShadow::Update(GameObject* shadow, const Vec3& from, const Vec3& dir) {
    if (!shadow) return;
    static const uint32_t mask = LayerMask::GetMask({"Structure", "Floor"});
    if (!held_ && ++age_ < kMaxAge && glm::distance(from, from_) < 0.05f && dir == dir_) return;
    age_ = 0;
    from_ = from;
    dir_ = dir;
    Transform& st = shadow->transform();
    // On an enemy the disc lies flat under the caster and moves with the part it holds on
    // to, through the part's matrix: no ray.
    held_ = OnEnemy(st);
    if (held_) {
        if (st.localPosition() != Vec3(0) || st.localRotation() != Math::Identity())
            st.SetLocalPositionAndRotation(Vec3(0), Math::Identity());
        heldStamp_ = st.parent() ? st.parent()->localVersion() : 0;
        return;
    }
    // Elsewhere on the still ground and structures, from their own small tree.
    RaycastHit hit;
    if (!Physics::RaycastStatic(from, dir, 100.0f, mask, hit)) return;
    // The shadow disc lies in its local xz plane: turn its up onto the surface normal.
    st.SetPositionAndRotation(hit.point + hit.normal * 0.02f, Math::FromToRotation(Math::Up, hit.normal));
}

}  // namespace sk::game
