/*
 * Runs a fighter that has two models: characterAnimIns, which plays animations, and character, a
 * ragdoll driven by rigid bodies. Create gathers both and records the rest pose; Ready shows the
 * animated model and calls ResetState, which has to undo what Die or Throw did to the bodies in
 * the last use. Walks, blows and the shadow live in FighterSystem and are reached through the
 * places this object holds. On landing the fighter either stays or is swapped for another one from
 * CharacterList.
 */
#include "game/fighters/player.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/crowd.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "game/core/game_config.h"
#include "game/core/delays.h"
#include "game/core/game_events.h"
#include "game/core/time_manager.h"
#include "game/enemies/enemy.h"
#include "game/fighters/character_collider.h"
#include "game/fighters/fighter_system.h"
#include "game/enemies/battlefield.h"
#include "game/throw/character.h"
#include "game/throw/character_list.h"
#include "game/throw/character_rigid_body.h"
#include "game/throw/player_throw.h"

namespace sk::game {

namespace {


Battlefield* currentStage() { return Battlefield::Current(); }

// Lists the tree parents first, with siblings in order: children are pushed in reverse so that the
// first is popped first. A root with children left and right, left holding leaf, gives root, left,
// leaf, right. A null model gives an empty list.
void gatherTransforms(GameObject* model, std::vector<Transform*>& out) {
    out.clear();
    if (!model) return;
    std::vector<Transform*> stack{&model->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        out.push_back(t);
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
}

Character* characterOf(GameObject* model) { return model ? model->GetComponent<Character>() : nullptr; }

}  // namespace

// ---- creation and reset ---------------------------------------------------------------------

void Player::Awake() { Create(); }

// Each list is cleared before it is filled, so a second call rebuilds instead of doubling. The
// ragdoll pose read here is the one ResetState returns to, so the model must still be at rest.
void Player::Create() {
    animator = characterAnimIns ? characterAnimIns->GetComponentInChildren<Animator>(true) : nullptr;
    rigidBodyList.clear();
    if (Character* c = characterOf(character)) rigidBodyList = c->rigidBodyList;
    // Kinematic bodies hold the ragdoll in its pose until Throw, OnWall or Die lets it go.
    for (Rigidbody* b : rigidBodyList)
        if (b) b->SetKinematic(true);
    // The first body in the list stands for the whole ragdoll: GetRigidBodyMain returns it and
    // Throw pushes it.
    if (!rigidBodyList.empty() && rigidBodyList.front() && !rigidBodyList.front()->GetComponent<CharacterRigidBody>())
        rigidBodyList.front()->gameObject().AddComponent<CharacterRigidBody>();
    gatherTransforms(character, trList);
    gatherTransforms(characterAnimIns, trListAnimIns);
    characterColliders.clear();
    // Colliders on either model report to this fighter, whichever model is showing.
    for (GameObject* model : {character, characterAnimIns}) {
        if (!model) continue;
        for (CharacterCollider* c : model->GetComponentsInChildren<CharacterCollider>(true)) {
            c->SetPlayer(this);
            characterColliders.push_back(c);
        }
    }
    initPos = transform().position();
    initRot = transform().rotation();
    rootBody_ = GetComponent<Rigidbody>();
    flight_ = GetComponent<PlayerThrow>();
    bodyFlight_ = 0;
    if (GameObject* main = GetRigidBodyMain()) scaleTest = main->transform().localScale();
    if (character) character->SetActive(true);
    if (characterAnimIns) characterAnimIns->SetActive(true);
    if (Character* c = characterOf(character); c && c->hips) {
        hipsInitPos = c->hips->transform().localPosition();
        hipsIinitRot = c->hips->transform().localRotation();
    }
    // Runs parallel to trList, entry for entry; ResetState pairs the two by index, so they must be
    // filled together.
    ragdollRest_.clear();
    for (Transform* t : trList) ragdollRest_.push_back({t->localPosition(), t->localRotation()});
}

void Player::Start() { SetupInstancing(); }

// Enabled and active: its shadow is placed every frame.
void Player::JoinSystems() {
    if (shadowAt_) return;
    if (FighterSystem* fighters = FighterSystem::For(*this)) fighters->JoinShadow(*this, shadowAt_, false);
}

void Player::SetupInstancing() {
    // Start and ResetState both call this, and the first call does the work. The flag is set
    // before the lookups, so a kind that is not found is not searched for again.
    if (initStart) return;
    initStart = true;
    Character* play = characterOf(characterAnimIns);
    GameObject* holder = play && play->character ? play->character : characterAnimIns;
    animInstancing = holder ? holder->GetComponent<CrowdCharacter>() : nullptr;
    if (!animInstancing) return;
    RenderSystem* rs = RenderSystem::For(scene());
    CrowdBake* kind = rs ? rs->crowd().FindKind(crowdKind) : nullptr;
    if (kind) animInstancing->Setup(kind);
}

// With a crowd component the animator is left alone.
void Player::SetPlayModelAnimating(bool on) {
    if (animInstancing) animInstancing->SetEnabled(on);
    else if (animator) animator->SetEnabled(on);
}

void Player::ResetState() {
    // A use starts with no walk and no blows (a fighter back from its pool).
    StopWalk();
    StopStrikes();
    if (Character* c = characterOf(character)) c->ResetState();
    // Ready can get here before Start has run, and both the switch below and the Idle at the end
    // depend on which animation component was found.
    SetupInstancing();
    SetPlayModelAnimating(true);
    for (Rigidbody* b : rigidBodyList)
        if (b) b->SetKinematic(true);
    SetRootFalling(false);
    startPlay = isBattle = die = false;
    if (shadowAt_)  // the first frame of a use casts
        if (FighterSystem* fighters = FighterSystem::For(*this)) fighters->ResetShadow(shadowAt_);
    currentAttack = attack;
    transform().SetRotation(Math::Identity());
    multiplyApply = false;
    // Body contacts stay off in a new use until SwitchCharacterColliders turns them on.
    for (CharacterCollider* c : characterColliders) {
        c->ResetState();
        c->Switch(false);
    }
    if (Character* c = characterOf(character); c && c->hips)
        c->hips->transform().SetLocalPositionAndRotation(hipsInitPos, hipsIinitRot);
    // A push or a death left the ragdoll's bones where they fell and their colliders off: the
    // next push starts from the rest pose with a whole body.
    for (size_t i = 0; i < trList.size() && i < ragdollRest_.size(); ++i)
        trList[i]->SetLocalPositionAndRotation(ragdollRest_[i].first, ragdollRest_[i].second);
    for (Rigidbody* b : rigidBodyList)
        if (b)
            if (auto* c = b->GetComponent<Collider>()) c->SetEnabled(true);
    PlayAnimation("Idle");
}

// Lets physics drop the root or takes it back: with falling false the body ends kinematic and
// disabled, and the walk sets the position itself.
void Player::SetRootFalling(bool falling) {
    if (!rootBody_) return;
    rootBody_->SetKinematic(true);  // a fall starts from a standstill
    rootBody_->SetEnabled(falling);
    if (falling) rootBody_->SetKinematic(false);
}

void Player::SwitchCharacterColliders(bool on) {
    for (CharacterCollider* c : characterColliders) c->Switch(on);
}

// Moves the root to the floor under the body while the body stays put. A body at (2, 1.2, 5) over
// floor at 0.3 gives a root at (2, 0.3, 5). The ray starts rise above the body and is reach long;
// if it meets no floor, height 0 is used.
void Player::PlaceOnFloor(float rise, float reach) {
    static const uint32_t floorMask = LayerMask::GetMask({"Floor"});
    GameObject* main = GetRigidBodyMain();
    const Vec3 body = main ? main->transform().position() : transform().position();
    RaycastHit hit;
    const float floorY =
        Physics::RaycastStatic(body + Vec3(0, rise, 0), Vec3(0, -1, 0), reach, floorMask, hit) ? hit.point.y : 0.0f;
    for (Rigidbody* b : rigidBodyList)
        if (b) b->SetKinematic(true);
    // Read before the root moves, since the root can carry the body along; the last step puts the
    // body back.
    const Quat bodyRot = main ? main->transform().rotation() : Math::Identity();
    transform().SetPositionAndRotation(Vec3(body.x, floorY, body.z), Math::Identity());
    if (main) main->transform().SetPositionAndRotation(body, bodyRot);
}

void Player::Ready() {
    ready = true;
    if (character) character->SetActive(false);
    if (characterAnimIns) characterAnimIns->SetActive(true);
    ResetState();
}

void Player::ShowActive(bool enable) {
    if (Character* c = characterOf(characterAnimIns)) c->SetEnable(enable);
    if (Character* c = characterOf(character)) c->SetEnable(enable);
}

void Player::StartJump() { PlayAnimation("Fall"); }
void Player::Win() { PlayAnimation("Win"); }

// An unknown name leaves the running animation and currentAnim_ as they were.
void Player::PlayAnimation(const std::string& name) {
    if (animInstancing) {
        const int index = animInstancing->GetAnimationIndex(name);
        if (index < 0) return;
        animInstancing->PlayAnimation(index);
        currentAnim_ = name;
        return;
    }
    if (animator && animator->HasState(name)) {
        animator->Play(name);
        currentAnim_ = name;
    }
}

GameObject* Player::GetRigidBodyMain() const {
    return !rigidBodyList.empty() && rigidBodyList.front() ? &rigidBodyList.front()->gameObject() : nullptr;
}

PlayerThrow* Player::GetPlayerThrow() const { return GetComponent<PlayerThrow>(); }

// ---- shadow ---------------------------------------------------------------------------------

Vec3 Player::BodyPosition() {
    if (flight_ && flight_->throwStart && flight_->moveTarget) {
        const Transform& visual = flight_->moveTarget->transform();
        // During a flight the body point is measured once, in the space of the moving visual, and
        // then carried by it. With an offset of (0, 1, 0) and the visual at (4, 2, 0), unturned
        // and unscaled, the point is (4, 3, 0). A changed flights value calls for a new
        // measurement.
        if (bodyFlight_ != flight_->flights) {
            GameObject* main = GetRigidBodyMain();
            bodyOffset_ = visual.InverseTransformPoint((main ? main->transform() : transform()).position());
            bodyRides_ = main != nullptr;
            bodyFlight_ = flight_->flights;
        }
        return bodyRides_ ? visual.TransformPoint(bodyOffset_) : transform().position();
    }
    GameObject* main = GetRigidBodyMain();
    return (main ? main->transform() : transform()).position();
}

// ---- walking --------------------------------------------------------------------------------

void Player::Move(GameObject* target, float minDistance, Action finish) {
    // The walk advances only while move is set; a fall clears it and a landing sets it again.
    move = true;
    if (character) character->SetActive(false);
    if (characterAnimIns) characterAnimIns->SetActive(true);
    if (FighterSystem* fighters = FighterSystem::For(*this)) fighters->StartWalk(*this, target, minDistance, std::move(finish));
}

void Player::StopWalk() {
    // Asking only when a place is held also keeps For from installing a system just to stop
    // nothing.
    if (moveEnemyCo)
        if (FighterSystem* fighters = FighterSystem::For(*this)) fighters->StopWalk(*this);
}

void Player::StopStrikes() {
    if (strikes_)
        if (FighterSystem* fighters = FighterSystem::For(*this)) fighters->StopStrikes(*this);
}

// Deactivated (back to its pool, or with the stage) or destroyed: its walk and blows end with it,
// and its shadow is no longer placed.
void Player::LeaveSystems() {
    StopWalk();
    StopStrikes();
    if (shadowAt_)
        if (FighterSystem* fighters = FighterSystem::For(*this)) fighters->LeaveShadow(shadowAt_);
}

// Slides in a straight line with no floor or wall checks and, unlike Move, runs as a routine of
// its own.
void Player::MoveTo(const Vec3& point, Action finish) {
    StartRoutine(Move2(point, std::move(finish)));
}

Routine Player::Move2(Vec3 point, Action finish) {
    // The time is fixed, so a farther point means a faster slide. With 3 seconds, 1.5 elapsed
    // gives a k of 0.5, halfway; a length of 0 or less arrives at the first step.
    const float length = GameConfig::instance() ? GameConfig::instance()->characterSpawnDelay : 3.0f;
    const Vec3 start = transform().position();
    float elapsed = 0;
    GameTimeStep step;
    while (true) {
        co_await WaitForSeconds{0.016666f};
        elapsed += step.Next();
        const float k = length > 0 ? std::clamp(elapsed / length, 0.0f, 1.0f) : 1.0f;
        transform().SetPosition(start + (point - start) * k);
        if (k >= 1.0f) break;
    }
    if (finish) finish();
}

// ---- leaving play ---------------------------------------------------------------------------

void Player::Die(float delay) {
    if (die) return;
    // Set before the event goes out, so a handler that calls Die again returns at once and the
    // event is emitted once per use.
    die = true;
    GameEvents::Emit(events::CharacterDied{});
    StopWalk();
    StopStrikes();
    StopRoutine(attackCo);
    if (auto* flight = GetComponent<PlayerThrow>()) flight->SetEnabled(false);
    SetPlayModelAnimating(false);
    // The ragdoll is let loose with its colliders off, so no contact holds up its fall.
    for (Rigidbody* b : rigidBodyList) {
        if (!b) continue;
        b->SetKinematic(false);
        if (auto* c = b->GetComponent<Collider>()) c->SetEnabled(false);
    }
    // The refs die when the pools take the fighter back, so a removal scheduled here is void
    // in its next use.
    ObjectRef self(&gameObject());
    Ref<Player> me(this);
    Delays* delays = Delays::instance();
    if (!delays) return;
    delays->Delay(delay, [self, me] {
        GameObject* o = self.get();
        if (!o || !me || !o->activeInHierarchy()) return;
        // The stage is looked up when the delay ends, so it is the one current then.
        if (Battlefield* stage = currentStage())
            if (auto* flight = o->GetComponent<PlayerThrow>()) stage->RemovePlayer(flight);
    });
}

void Player::Throw(const Vec3& dir) {
    SetPlayModelAnimating(false);
    // The ragdoll model takes the play model's place, so the push is seen: the fighter is flung
    // off and tumbles instead of freezing where it clung.
    if (characterAnimIns) characterAnimIns->SetActive(false);
    if (character) character->SetActive(true);
    for (Rigidbody* b : rigidBodyList) {
        if (!b) continue;
        // Any speed left in the bodies is cleared once they are free, so the push below starts
        // from rest.
        b->SetKinematic(false);
        b->SetVelocity(Vec3(0));
    }
    if (rigidBodyList.empty() || !rigidBodyList.front()) return;
    Rigidbody* root = rigidBodyList.front();
    root->AddForce(dir);
    // Raised before the torque, or the limit in force could clip the random spin.
    root->SetMaxAngularVelocity(50);
    root->AddTorque(Vec3(static_cast<float>(Random::RangeHalfOpen(-50, 50)),
                         static_cast<float>(Random::RangeHalfOpen(-50, 50)),
                         static_cast<float>(Random::RangeHalfOpen(-50, 50))));
}

void Player::OnWall() {
    if (auto* flight = GetComponent<PlayerThrow>()) flight->SetEnabled(false);
    if (animator) animator->SetEnabled(false);
    for (Rigidbody* b : rigidBodyList)
        if (b) b->SetKinematic(false);
}

void Player::OnLanding(CharacterChangeType type, float y) {
    if (type != CharacterChangeType::none) ChangeCharacter(type, y);
    else OnFloor(false);
}

void Player::ChangeCharacter(CharacterChangeType type, float y) {
    StopWalk();
    if (auto* flight = GetComponent<PlayerThrow>()) flight->SetEnabled(false);
    // Only fire and arrow have a replacement; any other type maps to 0 and returns, with the walk
    // and the flight already stopped.
    const int no = type == CharacterChangeType::fire ? 202 : type == CharacterChangeType::arrow ? 201 : 0;
    if (no == 0) return;
    CharacterList* list = CharacterList::instance();
    GameObject* n = list ? list->GetCharacter(no, false) : nullptr;
    if (!n) return;
    Battlefield* stage = currentStage();
    if (stage) n->transform().SetParent(&stage->transform(), true);
    n->SetActive(true);
    const Vec3 p = transform().position();
    n->transform().SetPositionAndRotation(Vec3(p.x, y, p.z), transform().rotation());
    if (auto* np = n->GetComponent<Player>()) {
        // Ready has to precede StartAttack, because its reset stops blows and plays Idle.
        // SetOnFloor below also has to follow it, since the reset clears onFloor.
        np->Ready();
        np->StartAttack();
    }
    if (auto* body = n->GetComponentInChildren<CharacterCollider>(true)) body->SetOnFloor();
    if (stage) {
        if (auto* flight = GetComponent<PlayerThrow>()) stage->RemovePlayer(flight);
        if (auto* nf = n->GetComponent<PlayerThrow>()) stage->AddPlayer(nf);
    }
}

// Multiplies the current scale, so calls build on each other: 2 given twice makes 4 times the
// size.
void Player::SetScale(float scale) {
    if (GameObject* main = GetRigidBodyMain()) main->transform().SetLocalScale(main->transform().localScale() * scale);
}

void Player::DisableCollider(float /*time*/) {
    if (!character) return;
    // Every collider of the ragdoll model goes off, and on again 0.2 s later while active.
    std::vector<Collider*> colliders = character->GetComponentsInChildren<Collider>(true);
    for (Collider* c : colliders) c->SetEnabled(false);
    // Only refs are captured and the colliders are gathered anew later, so no raw pointer is held
    // across the wait.
    ObjectRef self(&gameObject());
    ObjectRef model(character);
    if (Delays* delays = Delays::instance())
        delays->Delay(0.2f, [self, model] {
            GameObject* o = self.get();
            GameObject* m = model.get();
            if (!o || !m || !o->activeInHierarchy()) return;
            for (Collider* c : m->GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
        });
}

void Player::SetInitPosition(GameObject* startPos) {
    if (startPos) transform().SetPositionAndRotation(startPos->transform().position(), startPos->transform().rotation());
}

}  // namespace sk::game
