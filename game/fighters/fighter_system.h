// The fighters' per-frame work, over arrays of their state: the walks of landed fighters over
// the floor toward a target (Player::Move), the blows of close fighters clinging to an enemy
// part (PlayerAttackMelee::Attack), and the blob shadows of every fighter and skill unit in
// play. Once per frame, right after the components' Update, each walk and blow record whose
// wait is over takes its step (every walk first, then every fighter's blows); after the
// components' LateUpdate, every shadow is placed (BlobShadow) in one pass.
//
// A record waits the way a timed routine does (engine/time/routine.h): a wait of s seconds
// noted at scaled time t ends on the first frame, after the one it was noted in, whose scaled
// time reaches t + s; a walk steps every 0.016666 s, its first step one such wait after Move.
//
// Records are dense: each fighter knows its place in each array (FighterPlace), and removing
// one moves the last record into the gap. Removed during the pass, a record leaves a hole that
// the pass skips and closes when it ends; records added during the pass wait for the next.
// The fighter's own operations add and remove its records (Move, Attack, Die, its reset, a
// change of character, the walk's end, deactivation), so no record outlives what it stands for;
// a shadow is placed while its fighter or unit is enabled and active.
// An engine system, installed in the runtime of the first fighter that needs it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/action.h"
#include "engine/base/math.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "game/core/time_manager.h"
#include "game/fighters/blob_shadow.h"
#include "game/fighters/player_attack_melee.h"

namespace sk::game {

class Enemy;
class EnemyCollider;
class PlayerSkill;

class FighterSystem : public EngineSystem {
public:
    explicit FighterSystem(Scene& scene) : scene_(&scene) {}
    ~FighterSystem() override;
    FighterSystem(const FighterSystem&) = delete;
    FighterSystem& operator=(const FighterSystem&) = delete;
    // The system of `c`'s runtime, installed there if it has none (null without a runtime).
    static FighterSystem* For(const Component& c);

    void Update() override;
    void LateUpdate() override;

    // Starts `p` walking toward `target` (its first step at once), ending any walk it was on.
    void StartWalk(Player& p, GameObject* target, float minDistance, Action finish);
    void StopWalk(Player& p);
    // Starts the blows of `m` clinging to `part` of `enemy` (the first at once).
    void StartStrikes(PlayerAttackMelee& m, Enemy* enemy, EnemyCollider* part);
    void StopStrikes(Player& p);

    // The shadow of `owner` (a Player, or a PlayerSkill when `skill`) is placed every frame
    // until it leaves; `at` is the owner's place for it. The next placing after a reset casts.
    void JoinShadow(PlayerBase& owner, FighterPlace& at, bool skill);
    void LeaveShadow(FighterPlace& at);
    void ResetShadow(const FighterPlace& at);

private:
    // When a record's wait ends, as the routine scheduler counts it.
    struct Wait {
        double until = 0;
        uint64_t noted = 0;  // the frame it was noted in
    };
    struct Walk {
        Player* player = nullptr;  // null: a hole left during the pass
        ObjectRef target;
        float minDistance = 0;
        float noise = 0;  // sideways shift of the target
        float turn = 1;   // +1 or -1: the side walls turn this walk to
        bool falling = false;
        GameTimeStep step;
        Wait wait;
        Action finish;
    };
    struct Strikes {
        PlayerAttackMelee* fighter = nullptr;  // null: a hole left during the pass
        Ref<Enemy> enemy;
        Ref<EnemyCollider> part;
        PlayerAttackMelee::Strikes blows;
        float damageX = 1;
        int done = 0;           // blows struck
        bool dropping = false;  // the blows are over: the wait before dropping off
        Wait wait;
    };
    struct Shadow {
        PlayerBase* owner = nullptr;
        FighterPlace* place = nullptr;  // the owner's place for it
        bool skill = false;             // a PlayerSkill (cast from its visual), else a Player
        BlobShadow caster;
    };

    static FighterPlace* PlaceOf(Walk& w);
    static FighterPlace* PlaceOf(Strikes& s);
    static FighterPlace* PlaceOf(Shadow& s);
    void StepWalk(size_t i, double now);
    void StepStrikes(size_t i, double now);
    // Takes record i out and clears its fighter's place; during the pass, leaves a hole.
    template <class R>
    void Remove(std::vector<R>& records, size_t i);
    void RemoveWalk(size_t i);
    void RemoveStrikes(size_t i);
    // Notes a wait of `seconds` from now, as a routine's WaitForSeconds would.
    Wait WaitFrom(double now, float seconds) const;
    bool Over(const Wait& w, double now) const;

    std::vector<Walk> walks_;
    std::vector<Strikes> strikes_;
    std::vector<Shadow> shadows_;
    Scene* scene_;          // the runtime's: its routine clock times the waits
    bool inPass_ = false;   // the pass is on: removals leave holes
    bool holes_ = false;
};

}  // namespace sk::game
