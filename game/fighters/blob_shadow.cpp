#include "game/fighters/blob_shadow.h"

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene/object.h"
#include "game/core/play_flow.h"

namespace sk::game {

void BlobShadow::Update(GameObject* shadow, const Vec3& from) {
    if (!shadow) return;
    static const uint32_t mask = LayerMask::GetMask({"Enemy", "Structure", "Floor"});
    static const int enemyLayer = Layers::NameToLayer("Enemy");
    GameObject* light = PlayFlow::Light();
    const Vec3 dir = light ? light->transform().forward() : Vec3(0, -1, 0);
    if (++age_ < kMaxAge && glm::distance(from, from_) < 0.05f && dir == dir_) return;
    age_ = 0;
    from_ = from;
    dir_ = dir;
    RaycastHit hit;
    if (!Physics::Raycast(from, dir, 100.0f, mask, hit)) return;
    Transform& st = shadow->transform();
    if (hit.collider && hit.collider->gameObject().layer == enemyLayer) {
        st.SetLocalPositionAndRotation(Vec3(0), Math::Identity());
        return;
    }
    // The shadow disc lies in its local xz plane: turn its up onto the surface normal.
    st.SetPositionAndRotation(hit.point + hit.normal * 0.02f, Math::FromToRotation(Math::Up, hit.normal));
}

}  // namespace sk::game
