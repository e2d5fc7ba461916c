/*
 * Runs a castle as a shrinking list of standing block ranges. Waking deals the blocks out to the
 * ranges and fixes how many ranges one attack breaks; each attack then breaks the nearest ones,
 * and every broken range reports back through Remove. The castle has fallen when that list is
 * empty.
 */
#include "game/enemies/stage_castle.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/enemies/stage_castle_block_range.h"
#include "game/enemies/stage_castle_landing.h"
#include "game/enemies/battlefield.h"

namespace sk::game {

// Dividing as doubles keeps the fraction for the rounding: 7 ranges at hp 4 give 1.75, so 2.
// Halves go to the even number: 10 at hp 4 give 2.5, so 2, while 7 at hp 2 give 3.5, so 4.
int StageCastle::DamageFor(int ranges, int hp) {
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    return static_cast<int>(std::nearbyint(static_cast<double>(ranges) / static_cast<double>(hp)));
}

void StageCastle::Awake() {
    std::vector<Collider*> colliders;
    if (blocks) blocks->GetComponentsInChildren<Collider>(colliders, true);
    rangeList = gameObject().GetComponentsInChildren<StageCastleBlockRange>(true);
    // Each range takes its blocks out of the shared list, so where two ranges overlap the earlier
    // one gets the block.
    for (StageCastleBlockRange* r : rangeList) r->SetInfo(this, colliders);
    // Must come before DamageFor, which divides by hp.
    if (hp < 1) {
        Log::Warning("castle \"" + gameObject().name + "\" has hp " + std::to_string(hp) + "; it stands as hp 1");
        hp = 1;
    }
    damage = DamageFor(static_cast<int>(rangeList.size()), hp);
}

void StageCastle::Attack(const Vec3& pos) {
    // Destroy takes the range out of rangeList through Remove, so each pass finds the next
    // nearest. With damage 3 and two ranges left, the loop stops after two.
    for (int i = 0; i < damage && !rangeList.empty(); ++i)
        if (StageCastleBlockRange* r = GetNearestPart(pos)) r->Destroy();
}

StageCastleBlockRange* StageCastle::GetNearestPart(const Vec3& pos) const {
    StageCastleBlockRange* best = nullptr;
    float bound = 10000.0f;
    for (StageCastleBlockRange* r : rangeList) {
        const Vec3 p = r->transform().position();
        const float d = glm::length(Vec2(p.x - pos.x, p.z - pos.z));
        if (d < bound) {  // on a tie the earlier range keeps its place
            bound = d;
            best = r;
        }
    }
    return best;
}

void StageCastle::Remove(StageCastleBlockRange* range) {
    auto it = std::find(rangeList.begin(), rangeList.end(), range);
    // An unknown or already removed range ends here, so the fall below cannot run a second time.
    if (it == rangeList.end()) return;
    rangeList.erase(it);
    if (!rangeList.empty()) return;
    // A fallen castle's landing pads go with it.
    for (StageCastleLanding* pad : gameObject().GetComponentsInChildren<StageCastleLanding>()) pad->DestroyNow();
    if (Battlefield* stage = Battlefield::Of(*this)) stage->RemoveCastle(&gameObject());
}

}  // namespace sk::game
