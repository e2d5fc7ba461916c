// A castle the player defends: loose blocks under `blocks`, grouped into block ranges (child
// markers) that each claim the blocks within their `distance`. Every enemy attack breaks
// `damage` ranges, the nearest to the attacker first; the castle leaves the stage's targets
// when its last range has broken, and the base castle's fall fails the stage. The castle's
// object stays in place for the life of the stage.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace sk::game {

class StageCastleBlockRange;

class StageCastle : public Component {
public:
    // ---- authored ----
    GameObject* blocks = nullptr;  // every collider below it is a block
    int hp = 1;                    // enemy attacks the castle withstands, nominally
    bool isBase = false;           // the castle the launcher stands on (set by the builder)

    // ---- runtime ----
    int damage = 0;                // ranges broken per attack: ranges / hp, halves to even
    std::vector<StageCastleBlockRange*> rangeList;  // the ranges still standing

    void Awake() override;

    // An enemy standing at `pos` strikes the castle.
    void Attack(const Vec3& pos);
    // The standing range nearest to `pos` in the horizontal plane (the earlier on a tie), or
    // none when every one is 10000 or farther.
    StageCastleBlockRange* GetNearestPart(const Vec3& pos) const;
    // A range reports that it has broken; after the last one the castle's pads are removed and
    // the stage is told.
    void Remove(StageCastleBlockRange* range);
    bool IsStanding() const { return !rangeList.empty(); }

    // Ranges broken per attack for `ranges` ranges and `hp`: the quotient rounded to the
    // nearest whole number, halves to the even one.
    static int DamageFor(int ranges, int hp);
};

}  // namespace sk::game
