/*
 * Gives a castle's blocks to one range and later breaks that range. Breaking happens once: the
 * blocks become loose physics bodies, a delayed cleanup is queued, and the castle is told before
 * the marker is switched off.
 */
#include "game/enemies/stage_castle_block_range.h"

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/delays.h"
#include "game/core/play_flow.h"
#include "game/core/game_events.h"
#include "game/enemies/stage_castle.h"
#include "game/enemies/battlefield.h"

namespace sk::game {

void StageCastleBlockRange::SetInfo(StageCastle* parent, std::vector<Collider*>& colliderList) {
    castle = parent;
    const Vec3 centre = transform().position();
    auto keep = colliderList.begin();
    // Filters in place: colliders left for later ranges slide forward over the claimed ones, and
    // the erase below cuts off the leftover tail.
    for (Collider* c : colliderList) {
        if (glm::distance(c->transform().position(), centre) < distance) blockList.push_back(&c->gameObject());
        else *keep++ = c;
    }
    colliderList.erase(keep, colliderList.end());
}

void StageCastleBlockRange::Destroy() {
    // A call before play leaves broken unset, so the range can still break later.
    if (broken || !PlayFlow::IsStartPlay()) return;
    broken = true;
    GameEvents::Emit(events::BlockBroken{});
    if (Battlefield* stage = Battlefield::Of(*this)) stage->ShakeCamera();
    // Held as ObjectRefs because a block may be gone before the 5 s are over.
    std::vector<ObjectRef> pieces;
    for (GameObject* block : blockList) {
        pieces.emplace_back(block);
        Rigidbody* body = block->GetComponent<Rigidbody>();
        if (!body) body = block->GetComponentInParent<Rigidbody>();
        if (!body) continue;
        // A kinematic body ignores forces, so this has to precede the push.
        body->SetKinematic(false);
        const float a = static_cast<float>(Random::RangeHalfOpen(-50, 50));
        const float b = static_cast<float>(Random::RangeHalfOpen(-50, 50));
        body->AddForce(Vec3(a, 100, b), ForceMode::Force);
    }
    Ref<StageCastleBlockRange> self(this);
    if (Delays* delays = Delays::instance())
        delays->Delay(5.0f, [self, pieces] {
            for (const ObjectRef& p : pieces)
                if (GameObject* o = p.get()) o->scene().Destroy(o);
            // The marker may be gone by then; if not, its raw pointers to the destroyed blocks are
            // dropped.
            if (StageCastleBlockRange* r = self.get()) r->blockList.clear();
        });
    // Takes this range off the standing list at once, which lets the castle's attack loop move on
    // to another.
    if (castle) castle->Remove(this);
    gameObject().SetActive(false);
}

}  // namespace sk::game
