/*
 * Runs one enemy from its first step to its death. Awake wires up the parts and stores the skin's
 * colours, StartPlay fills the health and starts MoveRoutine, and that loop decides between
 * walking, shaking off fighters and attacking. The damage to the castle is dealt separately, when
 * the animation calls OnAttack. OnHit takes health and, at zero, stops the loop and leaves the
 * stage. OnSlow and OnFrozen set timers that Update runs down, while the loop and ApplyStatusLook
 * read the resulting flags.
 */
#include "game/enemies/enemy.h"

#include "engine/anim/animator.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui_camera.h"
#include "engine/time/clock.h"
#include "game/core/game_config.h"
#include "game/core/delays.h"
#include "game/core/game_events.h"
#include "game/core/time_manager.h"
#include "game/enemies/character_animation_event.h"
#include "game/enemies/enemy_collider.h"
#include "game/enemies/enemy_eye.h"
#include "game/enemies/stage_castle.h"
#include "game/enemies/battlefield.h"
#include "game/enemies/ui_enemy_hp.h"

namespace sk::game {
namespace {

constexpr float kTick = 0.016666f;      // the movement routine's wait between ticks
constexpr float kAttackRepeat = 5;      // seconds from one attack to the next re-aim
constexpr float kShakeLength = 3;       // seconds a shake-off keeps the unit in place
constexpr float kEyePause = 1;          // seconds an eye hit pauses the unit
constexpr float kSinkDelay = 3;         // seconds from death until the body sinks

// Falls back to the engine clock when there is no TimeManager. Movement uses differences of this
// value, so both clocks serve.
float scaledGameTime() {
    TimeManager* t = TimeManager::instance();
    return t ? t->GetScaledGameTime() : static_cast<float>(Time::time());
}

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

}  // namespace

void Enemy::Awake() {
    if (character) {
        character->GetComponentsInChildren<Rigidbody>(rigidBodyList, true);
        // Kinematic bodies follow the animation instead of being moved by physics.
        for (Rigidbody* b : rigidBodyList) b->SetKinematic(true);
        animator = character->GetComponentInChildren<Animator>(true);
    }
    colliderList = gameObject().GetComponentsInChildren<EnemyCollider>(true);
    for (EnemyCollider* c : colliderList) c->SetEnemy(this);
    for (EnemyCollider2* c : gameObject().GetComponentsInChildren<EnemyCollider2>(true)) c->SetEnemy(this);

    footList.clear();
    if (LFoot) footList.push_back(LFoot);
    if (RFoot) footList.push_back(RFoot);
    if (!renderer && character) renderer = character->GetComponentInChildren<MeshRenderer>(true);
    if (Material* m = renderer ? renderer->drawMaterial() : nullptr) {
        // These are read before a flash or status tint touches the material; ApplyStatusLook later
        // returns to them, so a tinted colour stored here would become permanent.
        skinColor_ = m->color;
        skinRim_ = m->GetFloat("_RimMax");
        skinRimColor_ = m->GetColor("_RimColor");
    }

    if (!eyes.empty()) {
        for (GameObject* e : eyes)
            if (e) e->SetActive(false);
        // Which eye variant shows is a look, drawn off the gameplay stream.
        selectEyeIndex = Random::LookRangeInclusive(0, static_cast<int>(eyes.size()) - 1);
        if (GameObject* chosen = eyes[selectEyeIndex]) {
            chosen->SetActive(true);
            currentEye = chosen->GetComponent<EnemyEye>();
        }
        SetEyeLayersWeight(1);
    }
    if (character)
        if (auto* events = character->GetComponentInChildren<CharacterAnimationEvent>(true)) {
            events->SetEnemy(this);
            events->SetCameraShake(cameraShake);
        }
}

Battlefield* Enemy::GetStage() const { return Battlefield::Of(*this); }

void Enemy::SetAnimationSpeed(float speed) {
    animationSpeed_ = speed;
    if (animator) animator->speed = speed;
}

void Enemy::SetFlag(const char* flag, bool value) {
    if (animator) animator->SetBool(flag, value);
}

// Layer 0 is left alone and eye variant i uses layer i + 1, so three eyes take layers 1 to 3.
// OnHit relies on the same numbering.
void Enemy::SetEyeLayersWeight(float weight) {
    if (!animator) return;
    const int n = static_cast<int>(eyes.size());
    animator->EnsureLayer(n);
    for (int layer = 1; layer <= n; ++layer) animator->SetLayerWeight(layer, weight);
}

void Enemy::StartPlay() {
    if (die) return;
    startPlay = true;
    move = true;
    SetAnimationSpeed(defaultAnimationSpeed);
    currentHP = totalHP;
    if (!hpUI)
        if (UIEnemyHP* bar = EnemyHPBars::Lend()) {
            bar->gameObject().SetActive(true);
            bar->SetHP(1);
            bar->transform().SetLocalScale(uiScale);
            hpUI = bar;
        }
    // Stopping the earlier routine first means a second StartPlay does not leave two loops moving
    // the unit.
    moveCo.Stop();
    moveCo = StartRoutine(MoveRoutine());
}

Routine Enemy::MoveRoutine() {
    if (animator) animator->Play(AnimStates::Appear);
    float time = 0;
    float checkTime = scaledGameTime();
    float moveCheckTime = 0;
    // The unit's own forward direction serves until a castle is found.
    Vec3 moveDir = transform().forward();
    if (Battlefield* stage = GetStage())
        if (StageCastle* castle = stage->FindEnemyTarget(transform().position()))
            moveDir = castle->transform().position() - transform().position();
    moveDir.y = 0;
    bool moving = true, attacking = false, shaking = false;
    Walk = true;
    SetFlag("Walk", true);

    while (true) {
        co_await WaitForSeconds{kTick};
        const float now = scaledGameTime();
        const float delta = now - checkTime;
        // Time is added before the early exits below, so an attack or shake wait keeps running
        // during an eye pause.
        time += delta;
        // The clock mark moves on even in ticks that do nothing else; otherwise a unit would leap
        // forward by the whole length of a pause or freeze.
        checkTime = now;
        if (attacked) continue;
        if (attacking) {
            // The flag is lowered on the first tick that gets here and stays down for the rest of
            // the wait, so each attack raises it once.
            Attack = false;
            SetFlag("Attack", false);
            if (time >= kAttackRepeat) {
                moving = false;
                attacking = false;
                // Any value of 1 or more would do: it makes the next free tick count the clinging
                // fighters and aim again at once.
                moveCheckTime = 10;
            }
            continue;
        }
        if (shaking) {
            Shake = false;
            SetFlag("Shake", false);
            if (time >= kShakeLength) {
                moving = false;
                shaking = false;
                moveCheckTime = 10;
            }
            continue;
        }
        // Tested after the attack and shake branches, so those waits still finish on a frozen
        // unit, while walking and new decisions are held.
        if (frozen) continue;

        moveCheckTime += delta;
        if (moveCheckTime >= 1) {
            int clinging = 0;
            // Fighters are counted over all colliders together, once a second, and shaking them
            // off comes before aiming or attacking.
            for (EnemyCollider* c : colliderList) clinging += c->GetPlayerCount();
            const int shakeAt = GameConfig::instance() ? GameConfig::instance()->enemyShakeAttackCount : 100;
            if (clinging >= shakeAt) {
                moving = false;
                shaking = true;
                time = 0;
                DoShake();
                moveCheckTime = 0;
                continue;
            }
            // Without a castle left the unit keeps its last direction.
            if (Battlefield* stage = GetStage())
                if (StageCastle* castle = stage->FindEnemyTarget(transform().position()))
                    moveDir = castle->transform().position() - transform().position();
            moveCheckTime = 0;
            moveDir.y = 0;
        }
        // The way is set once a second, the reach is measured every step: a quick unit stops at
        // the castle's wall instead of walking on into it until the next look.
        Battlefield* stage = GetStage();
        StageCastle* target = stage ? stage->FindEnemyTarget(transform().position()) : nullptr;
        // The direction is not normalised, so without a castle its length, the flat distance at
        // the last look, stands in for the reach. Height is ignored in both cases.
        const float distance =
            target ? glm::length(flat(target->transform().position() - transform().position())) : glm::length(moveDir);
        // The length test also protects the normalize below, which has no valid result for a zero
        // vector.
        if (distance > attackDistance && glm::length(moveDir) > 0) {
            if (!moving) {
                Walk = true;
                SetFlag("Walk", true);
            }
            moving = true;
            const Vec3 dir = glm::normalize(moveDir);
            const float speed = moveSpeed * (slow ? slowRatio : 1.0f);
            // At moveSpeed 2, slowed by a ratio of 0.5, a tick of 0.02 seconds moves the unit 0.02
            // units.
            transform().SetPosition(transform().position() + dir * speed * delta);
            // Each step turns a tenth of the remaining angle, so the unit swings round smoothly
            // instead of snapping.
            transform().SetRotation(glm::slerp(transform().rotation(), Math::LookRotation(dir), 0.1f));
        } else {
            moving = false;
            attacking = true;
            Walk = false;
            Attack = true;
            SetFlag("Walk", false);
            SetFlag("Attack", true);
            // The wait for the next attack counts from here, the start of this one.
            time = 0;
        }
    }
}

// Only raises the flags and throws the fighters; the caller sets the shaking state that holds the
// unit in place afterwards.
void Enemy::DoShake() {
    Shake = true;
    Walk = false;
    SetFlag("Walk", false);
    SetFlag("Shake", true);
    for (EnemyCollider* c : colliderList) c->ThrowPlayer();
}

// The castle and the distance are looked up again, because the blow lands later than the decision
// to attack and the castle may be gone by then.
void Enemy::OnAttack() {
    if (die) return;
    Battlefield* stage = GetStage();
    StageCastle* castle = stage ? stage->FindEnemyTarget(transform().position()) : nullptr;
    if (!castle) return;
    const Vec3 pos = transform().position();
    if (glm::length(flat(castle->transform().position() - pos)) <= attackDistance) castle->Attack(pos);
}

void Enemy::OnHit(float damage, bool hitEye) {
    // Hits on a dead unit end here, so its death is announced and it leaves the stage only once.
    if (attackPlayer || die) return;
    GameEvents::Emit(events::EnemyHit{});
    currentHP -= damage;
    // The clamp keeps the bar from going negative: 30 health left of 100 and a hit of 50 shows 0,
    // not -0.2.
    if (UIEnemyHP* bar = hpUI.get()) bar->SetHP(std::max(0.0f, currentHP) / totalHP);
    if (currentHP <= 0) {
        die = true;
        Die = true;
        moveCo.Stop();
        currentHP = 0;
        ReleaseHealthBar();
        SetEyeLayersWeight(0);
        if (animator) animator->Play(AnimStates::Die);
        if (currentEye) currentEye->OnDie();
        GameEvents::Emit(events::EnemyDied{});
        if (Battlefield* stage = GetStage()) stage->RemoveEnemy(this);
        // The delayed call holds a Ref instead of a raw pointer, since the unit may be destroyed
        // within the three seconds.
        Ref<Enemy> self(this);
        if (Delays* delays = Delays::instance())
            delays->Delay(kSinkDelay, [self] {
                Enemy* e = self.get();
                if (!e) return;
                // The limbs are held while the root body is released to physics; with its collider
                // off, the ground no longer carries it.
                for (Rigidbody* b : e->rigidBodyList) b->SetKinematic(true);
                if (auto* body = e->GetComponent<Rigidbody>()) body->SetKinematic(false);
                if (auto* col = e->GetComponent<Collider>()) col->SetEnabled(false);
            });
    } else if (currentEye) {
        // An eye hit plays on the chosen eye's layer and pauses the movement loop through the
        // attacked flag; other hits only make the eye react.
        if (hitEye) {
            if (animator) animator->Play(AnimStates::Attacked, selectEyeIndex + 1);
            currentEye->OnHitEye();
            attacked = true;
            Ref<Enemy> self(this);
            if (Delays* delays = Delays::instance())
                delays->Delay(kEyePause, [self] {
                    if (Enemy* e = self.get()) e->attacked = false;
                });
        } else {
            currentEye->OnHit();
        }
    }
    // One flash runs at a time. A second one started during the first would read the flash's own
    // rim strength of 1 as the value to restore.
    if (!hitCo.IsRunning() && gameObject().activeInHierarchy()) hitCo = StartRoutine(HitFlash());
}

Routine Enemy::HitFlash() {
    Material* m = renderer ? renderer->drawMaterial() : nullptr;
    if (!m) co_return;
    // The rim lights up red at full strength; after the flash the skin shows the unit's state.
    const float rim = m->GetFloat("_RimMax");
    flashing_ = true;
    m->SetFloat("_RimMax", 1);
    m->SetColor("_RimColor", Vec4(1, 0.15f, 0.1f, 1));
    co_await WaitForSeconds{0.05f};
    // Cleared before ApplyStatusLook, which leaves the rim untouched while a flash is on and would
    // otherwise keep it red.
    flashing_ = false;
    m->SetFloat("_RimMax", rim);
    ApplyStatusLook();
}

// Frozen wins over slow, and slow over the plain skin. The base colour changes at once even during
// a flash; the rim waits until the flash ends and calls this again.
void Enemy::ApplyStatusLook() {
    Material* m = renderer ? renderer->drawMaterial() : nullptr;
    if (!m) return;
    if (frozen) {
        // The mix keeps 30 percent of the skin: a red channel of 1.0 becomes 0.3 + 0.385 = 0.685.
        m->color = glm::mix(skinColor_, Vec4(0.55f, 0.85f, 1.0f, 1), 0.7f);
        if (!flashing_) {
            m->SetColor("_RimColor", Vec4(0.85f, 0.97f, 1, 1));
            m->SetFloat("_RimMax", 0.9f);
        }
    } else {
        m->color = skinColor_;
        if (!flashing_) {
            m->SetColor("_RimColor", slow ? Vec4(0.75f, 0.45f, 1.0f, 1) : skinRimColor_);
            m->SetFloat("_RimMax", slow ? 0.8f : skinRim_);
        }
    }
}

void Enemy::OnSlow(float time) {
    if (frozen) return;
    // The ratio is applied only on entering the slow state; repeated hits would otherwise multiply
    // it, 0.5 becoming 0.25. The durations do add up, so 2 and then 3 seconds give 5 in total,
    // less what has already run.
    if (!slow) SetAnimationSpeed(GetAnimationSpeed() * slowRatio);
    slow = true;
    slowTime += time;
    ApplyStatusLook();
}

void Enemy::OnFrozen(float time) {
    if (!frozen) SetAnimationSpeed(0);
    frozen = true;
    // Freezes add up in the same way. A slow already running is kept and goes on counting down.
    frozenTime += time;
    ApplyStatusLook();
}

void Enemy::Update() {
    const float dt = Time::deltaTime();
    if (frozen) {
        frozenTime -= dt;
        if (frozenTime <= 0) {
            frozen = false;
            SetAnimationSpeed(defaultAnimationSpeed);
            ApplyStatusLook();
        }
    }
    if (slow) {
        slowTime -= dt;
        if (slowTime <= 0) {
            slow = false;
            SetAnimationSpeed(defaultAnimationSpeed);
            ApplyStatusLook();
        }
    }
}

void Enemy::ReleaseHealthBar() {
    UIEnemyHP* bar = hpUI.get();
    // The reference is cleared before the bar goes back, so the second call, from OnDestroy after
    // a death, finds nothing to return.
    hpUI = {};
    if (!bar) return;  // none lent, or the HUD is gone already
    EnemyHPBars::GiveBack(bar);
}

void Enemy::OnDestroy() { ReleaseHealthBar(); }

void Enemy::LateUpdate() {
    UIEnemyHP* bar = hpUI.get();
    if (!bar || !uiPos) return;
    Battlefield* stage = GetStage();
    GameObject* camObject = stage ? stage->GetCamera() : nullptr;
    Camera* cam = camObject ? camObject->GetComponent<Camera>() : nullptr;
    ui::UiCamera* uiCam = EnemyHPBars::Camera();
    if (!cam || !uiCam) return;
    // The bar belongs to another camera's view, so the anchor goes from the world to the stage
    // camera's viewport, then from that viewport to the UI camera's world.
    const Vec3 viewport = cam->WorldToViewportPoint(uiPos->transform().position());
    bar->transform().SetPosition(uiCam->ViewportToWorldPoint(viewport));
    Vec3 local = bar->transform().localPosition();
    // The conversion carries a depth along; zeroing it keeps the bar in its parent's plane.
    local.z = 0;
    bar->transform().SetLocalPosition(local);
}

// Brings the animator's flags in line with the members before the win pose, then ends the movement
// loop.
void Enemy::Stop() {
    SetFlag("Walk", Walk);
    SetFlag("Attack", Attack);
    SetFlag("Damage", Damage);
    SetFlag("Shake", Shake);
    SetFlag("Die", Die);
    if (animator) animator->Play(AnimStates::Win);
    moveCo.Stop();
}

GameObject* Enemy::NearestPart(const Vec3& pos) const {
    GameObject* best = nullptr;
    // A foot farther than this bound is not picked, and a unit without feet gives null, which
    // callers have to expect.
    float bound = 100000.0f;
    for (GameObject* foot : footList) {
        const float d = glm::distance(foot->transform().position(), pos);
        if (d <= bound) {  // on a tie the later foot wins
            bound = d;
            best = foot;
        }
    }
    return best;
}

Vec3 Enemy::GetAttackRangeTarget() const { return Head ? Head->transform().position() : transform().position(); }

}  // namespace sk::game
