#include "game/enemies/stage_castle_landing.h"

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene/object.h"
#include "game/core/delays.h"
#include "game/enemies/player_base.h"

namespace sk::game {

bool StageCastleLanding::MeasureFloor() {
    RaycastHit hit;
    const Vec3 from = transform().position() + Vec3(0, 10, 0);
    if (!Physics::Raycast(from, Vec3(0, -1, 0), 15.0f, LayerMask::GetMask({"Floor"}), hit)) return false;
    y = hit.point.y;
    return true;
}

void StageCastleLanding::Awake() { measured_ = MeasureFloor(); }

// The floor of the same template may join the physics world only after this pad woke; a pad
// that found nothing at creation looks once more before its first frame.
void StageCastleLanding::Start() {
    if (!measured_) measured_ = MeasureFloor();
}

void StageCastleLanding::ArrivePlayer(PlayerBase* player) {
    if (player) player->OnLanding(changeType, y);
}

void StageCastleLanding::DestroyNow() {
    if (destroyed) return;
    destroyed = true;
    ObjectRef self(&gameObject());
    Delays* delays = Delays::instance();
    if (!delays) return;
    delays->Delay(1.0f, [self] {
        GameObject* o = self.get();
        if (!o) return;
        std::vector<Collider*> colliders;
        o->GetComponents<Collider>(colliders);
        for (Collider* c : colliders) c->SetEnabled(false);
        if (Delays* later = Delays::instance())
            later->Delay(3.0f, [self] {
                if (GameObject* pad = self.get()) pad->scene().Destroy(pad);
            });
    });
}

}  // namespace sk::game
