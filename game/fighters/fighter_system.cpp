/*
 * Steps walks and blows once per frame and places shadows, each kind in its own packed array.
 * Starting or joining appends a record and writes its index into the fighter's FighterPlace;
 * stopping, leaving or the record's own end clears that place again, so the two must change
 * together. Records hold raw pointers to their fighters, which have to leave before they are
 * destroyed. Steps may add or remove walks and blows, so existing indices stay fixed until both
 * loops are done.
 */
#include "game/fighters/fighter_system.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_collider.h"
#include "game/fighters/player.h"
#include "game/fighters/player_skill.h"

namespace sk::game {

namespace {
constexpr float kWalkStep = 0.016666f;  // seconds of game time between two steps of a walk
}  // namespace

// Clears the places of fighters that may outlive the system, so none keeps an index into arrays
// that are gone.
FighterSystem::~FighterSystem() {
    auto letGo = [](auto& records) {
        for (auto& r : records)
            if (FighterPlace* at = PlaceOf(r)) *at = {};
    };
    letGo(walks_);
    letGo(strikes_);
    letGo(shadows_);
}

FighterSystem* FighterSystem::For(const Component& c) {
    Runtime* rt = c.scene().runtime();
    if (!rt) return nullptr;
    if (auto* existing = rt->GetSystem<FighterSystem>()) return existing;
    return rt->AddSystem(std::make_unique<FighterSystem>(rt->scene()));
}

FighterSystem::Wait FighterSystem::WaitFrom(double now, float seconds) const {
    return Wait{now + seconds, scene_->routines().nowFrame};
}

// A wait noted in frame 10 until 5.016666 fails in frame 10 whatever the clock says, and passes in
// frame 11 even at 5.0166655, which is within the tolerance.
bool FighterSystem::Over(const Wait& w, double now) const {
    // As the scheduler's: never in the frame it was noted in; the tolerance absorbs the rounding
    // of summed frame times.
    return w.noted < scene_->routines().nowFrame && now >= w.until - 1e-6;
}

namespace {
// Removes record i: the last record takes its place and is told its new index (placeOf gives
// a record's place, null for a hole).
template <class R, class PlaceOf>
void EraseAt(std::vector<R>& records, size_t i, PlaceOf placeOf) {
    // Removing record 1 of four moves record 3 into slot 1 and sets that fighter's index to 1.
    // Removing the last one only pops it.
    if (i + 1 < records.size()) {
        records[i] = std::move(records.back());
        if (FighterPlace* at = placeOf(records[i])) at->index = static_cast<int32_t>(i);
    }
    records.pop_back();
}

// Closes the holes a pass left.
template <class R, class PlaceOf>
void Compact(std::vector<R>& records, PlaceOf placeOf) {
    // Going from the back, the record moved into a gap has already been checked, so no hole is
    // missed.
    for (size_t i = records.size(); i-- > 0;)
        if (!placeOf(records[i])) EraseAt(records, i, placeOf);
}
}  // namespace

FighterPlace* FighterSystem::PlaceOf(Walk& w) { return w.player ? &w.player->moveEnemyCo : nullptr; }
FighterPlace* FighterSystem::PlaceOf(Strikes& s) { return s.fighter ? &s.fighter->strikes_ : nullptr; }
FighterPlace* FighterSystem::PlaceOf(Shadow& s) { return s.place; }

// ---- the pass -------------------------------------------------------------------------------

void FighterSystem::Update() {
    const double now = scene_->routines().nowScaled;
    inPass_ = true;
    // The count is taken before the loop, so records appended by a step wait for the next frame.
    // Access goes by index because such an append can move the array.
    for (size_t i = 0, n = walks_.size(); i < n; ++i)
        if (walks_[i].player && Over(walks_[i].wait, now)) StepWalk(i, now);
    for (size_t i = 0, n = strikes_.size(); i < n; ++i)
        if (strikes_[i].fighter && Over(strikes_[i].wait, now)) StepStrikes(i, now);
    inPass_ = false;
    if (!holes_) return;
    holes_ = false;
    Compact(walks_, [](Walk& w) { return PlaceOf(w); });
    Compact(strikes_, [](Strikes& r) { return PlaceOf(r); });
}

// ---- walks ----------------------------------------------------------------------------------

void FighterSystem::StartWalk(Player& p, GameObject* target, float minDistance, Action finish) {
    StopWalk(p);
    if (!p.gameObject().activeInHierarchy()) {
        Log::Warning("Walk not started: object \"" + p.gameObject().name + "\" is inactive");
        return;
    }
    Walk w;
    w.player = &p;
    w.target = target;
    w.minDistance = minDistance;
    w.finish = std::move(finish);
    p.PlayAnimation("Walk");
    w.noise = static_cast<float>(Random::RangeHalfOpen(-3, 3));
    w.turn = Random::RangeInclusive(0, 1) == 0 ? 1.0f : -1.0f;
    w.step = GameTimeStep{};
    w.wait = WaitFrom(scene_->routines().nowScaled, kWalkStep);
    p.moveEnemyCo.index = static_cast<int32_t>(walks_.size());
    walks_.push_back(std::move(w));
}

void FighterSystem::StopWalk(Player& p) {
    if (p.moveEnemyCo.IsRunning()) RemoveWalk(static_cast<size_t>(p.moveEnemyCo.index));
}

// Clears the fighter's place first, while the record still names it. The empty record assigned
// during the pass has no fighter, which marks it as a hole, and it lets go of the refs and
// callback at once.
template <class R>
void FighterSystem::Remove(std::vector<R>& records, size_t i) {
    *PlaceOf(records[i]) = {};
    if (inPass_) {
        records[i] = R{};
        holes_ = true;
        return;
    }
    EraseAt(records, i, [](R& r) { return PlaceOf(r); });
}

void FighterSystem::RemoveWalk(size_t i) { Remove(walks_, i); }

// Switches between walking and falling, then ends the walk or moves one step. RemoveWalk empties
// the record, so each branch that calls it returns without using w again.
void FighterSystem::StepWalk(size_t i, double now) {
    static const uint32_t floorMask = LayerMask::GetMask({"Floor"});
    static const uint32_t structureMask = LayerMask::GetMask({"Structure"});
    Walk& w = walks_[i];
    Player& p = *w.player;
    Transform& t = p.transform();
    const float dt = w.step.Next();
    const Vec3 probe = p.BodyPosition();
    RaycastHit hit;
    // The ray starts 0.5 above the body point and is 1.5 long, so floor up to 1 unit below that
    // point counts as ground.
    const bool ground = Physics::RaycastStatic(probe + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), 1.5f, floorMask, hit);
    if (w.falling && ground) {
        p.PlayAnimation("Walk");
        p.SetRootFalling(false);
        const Vec3 at = t.position();
        t.SetPosition(Vec3(at.x, hit.point.y, at.z));
        p.move = true;
        w.falling = false;
    } else if (!w.falling && !ground) {
        p.PlayAnimation("Fall");
        p.SetRootFalling(true);
        p.move = false;
        w.falling = true;
    }
    if (t.position().y < -10.0f) {
        // Removed first, so the StopWalk inside Die finds nothing to do.
        RemoveWalk(i);
        p.Die(0);
        return;
    }
    // The walk follows its target wherever it goes; a target gone from the scene ends it.
    GameObject* goal = w.target.get();
    if (!goal) {
        RemoveWalk(i);
        return;
    }
    if (p.move) {
        const Vec3 at = t.position();
        const Vec3 to = goal->transform().position();
        Vec3 d(to.x + w.noise - at.x, 0, to.z - at.z);
        RaycastHit wall;
        const Vec3 from = p.BodyPosition();
        // Within 2 units of a structure the step follows the wall instead: the flat normal is
        // turned a quarter, so (0, 0, -1) becomes a direction along x. A normal with no flat part
        // leaves d zero, and the fighter stays where it is.
        if (glm::dot(d, d) > 0 && Physics::Raycast(from, glm::normalize(d), 2.0f, structureMask, wall)) {
            const Vec3 n(wall.normal.x, 0, wall.normal.z);
            d = Math::AngleAxis(w.turn * 90.0f, Math::Up) * n;
        }
        const float speed = d.z < 0 ? 6.0f : 3.0f;
        const Vec3 move = Math::NormalizedOrZero(d) * speed * dt;
        if (glm::dot(d, d) > 0) t.SetPositionAndRotation(at + move, Math::LookRotation(d, Math::Up));
        else t.SetPosition(at + move);
        const Vec3 q = t.position();
        const Vec3 rest(to.x + w.noise - q.x, 0, to.z - q.z);
        // The comparison is strict, so minDistance has to be above 0 for the walk to finish.
        if (glm::length(rest) < w.minDistance) {
            // Taken out before the record is emptied and called last, because finish may start a
            // new walk and so move the array.
            Action finish = std::move(w.finish);
            RemoveWalk(i);
            if (finish) finish();
            return;
        }
    }
    w.wait = WaitFrom(now, kWalkStep);
}

// ---- blows ----------------------------------------------------------------------------------

void FighterSystem::StartStrikes(PlayerAttackMelee& m, Enemy* enemy, EnemyCollider* part) {
    StopStrikes(m);
    if (!m.gameObject().activeInHierarchy()) {
        Log::Warning("Blows not started: object \"" + m.gameObject().name + "\" is inactive");
        return;
    }
    Strikes s;
    s.fighter = &m;
    s.enemy = enemy;
    s.part = part;
    m.strikes_.index = static_cast<int32_t>(strikes_.size());
    strikes_.push_back(std::move(s));
    m.SetPlayModelAnimating(true);
    m.PlayAnimation("Attack");
    Strikes& r = strikes_[static_cast<size_t>(m.strikes_.index)];
    r.damageX = part ? part->damageX : 1.0f;
    r.blows = PlayerAttackMelee::StrikesFor(m.attack, m.attackTime, r.damageX);
    StepStrikes(static_cast<size_t>(m.strikes_.index), scene_->routines().nowScaled);
}

void FighterSystem::StopStrikes(Player& p) {
    if (p.strikes_.IsRunning()) RemoveStrikes(static_cast<size_t>(p.strikes_.index));
}

void FighterSystem::RemoveStrikes(size_t i) { Remove(strikes_, i); }

// With 3 blows at an interval of 0.5 the hits fall at 0, 0.5 and 1.0 seconds, dropping is set at
// 1.5, and DropOff follows up to a second later. A dead or vanished enemy ends the blows early.
void FighterSystem::StepStrikes(size_t i, double now) {
    Strikes& s = strikes_[i];
    if (s.dropping) {
        PlayerAttackMelee& m = *s.fighter;
        // Copied out because removing the record clears it, and DropOff runs only once the record
        // is gone.
        Ref<EnemyCollider> part = s.part;
        RemoveStrikes(i);
        m.DropOff(part.get());
        return;
    }
    if (s.done < s.blows.count) {
        Enemy* e = s.enemy.get();
        if (e && !e->IsDie()) {
            const bool eye = s.done == 0 && s.damageX > 1;
            ++s.done;
            s.wait = WaitFrom(now, s.blows.interval);
            // Last: a blow may kill the enemy, and what follows may remove this record.
            e->OnHit(s.blows.damage, eye);
            return;
        }
    }
    s.dropping = true;
    s.wait = WaitFrom(now, Random::Range(0.0f, 1.0f));
}

// ---- shadows --------------------------------------------------------------------------------

void FighterSystem::JoinShadow(PlayerBase& owner, FighterPlace& at, bool skill) {
    // The record keeps the address of at, so the place must not move until LeaveShadow.
    if (at.IsRunning()) return;
    Shadow s;
    s.owner = &owner;
    s.place = &at;
    s.skill = skill;
    at.index = static_cast<int32_t>(shadows_.size());
    shadows_.push_back(std::move(s));
}

void FighterSystem::LeaveShadow(FighterPlace& at) {
    if (!at.IsRunning()) return;
    // Erased at once even during Update, whose pass does not visit shadows.
    EraseAt(shadows_, static_cast<size_t>(at.index), [](Shadow& r) { return PlaceOf(r); });
    at = {};
}

void FighterSystem::ResetShadow(const FighterPlace& at) {
    if (at.IsRunning()) shadows_[static_cast<size_t>(at.index)].caster.Reset();
}

void FighterSystem::LateUpdate() {
    if (shadows_.empty()) return;
    const Vec3 dir = BlobShadow::LightDirection();
    // Placing a shadow calls nothing that could add or remove one.
    for (Shadow& s : shadows_) {
        // skill picks the cast, so it must match the owner's real type.
        if (s.skill) {
            auto* unit = static_cast<PlayerSkill*>(s.owner);
            s.caster.Update(unit->shadow, [unit] { return unit->ShadowFrom(); }, dir);
        } else {
            auto* fighter = static_cast<Player*>(s.owner);
            s.caster.Update(fighter->shadow, [fighter] { return fighter->BodyPosition(); }, dir);
        }
    }
}

}  // namespace sk::game
