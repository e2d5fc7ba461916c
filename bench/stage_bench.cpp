// A stage in a storm of throws: the game booted headless on the null backend, stage 5 (two
// gates) in play, and a director that keeps N characters alive: it throws from the launcher
// through the gates (whose copies make most of the crowd) and releases characters that have
// walked for a few seconds, so every frame has characters flying, landing and walking. One
// iteration is one whole runtime frame: starts, physics steps, updates, routines, animation,
// render collection and backend submission.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>

#include <filesystem>
#include <map>
#include <memory>

#include <unistd.h>

#include "bench/alloc_counter.h"
#include "engine/anim/animation_system.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/ad_sdk.h"
#include "engine/platform/analytics_sdk.h"
#include "engine/platform/kv_store.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/render/renderers.h"
#include "engine/scene/frame_profile.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/time/clock.h"
#include "engine/ui/ui_system.h"
#include "game/content/game_scene.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/core/singleton.h"
#include "game/core/time_manager.h"
#include "game/core/game_config.h"
#include "game/effects/effect_manager.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_collider.h"
#include "game/enemies/stage_castle.h"
#include "game/fighters/player.h"
#include "game/fighters/player_attack_range.h"
#include "game/stage/stage.h"
#include "game/stage/stage_manager.h"
#include "game/throw/character_list.h"
#include "game/throw/player_throw.h"

namespace {

using namespace sk;
using namespace sk::game;

// Keeps a steady crowd of about `target` characters on the current stage, `flyingShare` of them
// in flight: it throws from the launcher through the gates (whose copies make most of the
// crowd) as long as fewer are in the air than that, and lets the longest-landed characters go
// back to their pools to make room, so every frame has characters flying, landing and walking
// in the same mix. Landed characters go long before they could reach an enemy: the storm's
// crowd does not fight. Lives in the scene like any behaviour.
class GateStorm : public Component {
public:
    int target = 1000;
    float flyingShare = 0.7f;
    int throwsPerFrame = 6;  // at most, while the air is short of its share

    void Update() override {
        Stage* stage = StageManager::instance()->GetCurrentStage();
        CharacterList* pools = CharacterList::instance();
        if (!stage || !pools) return;
        // The stage stays in play: a thrown character that meets an enemy in flight strikes it,
        // and a cleared stage would end the storm. Spawned enemies are made unkillable as they come.
        for (Enemy* e : stage->enemyList)
            if (e && e->totalHP < 1e12f) e->totalHP = e->currentHP = 1e12f;
        live_ = 0;
        flying_ = 0;
        for (const auto& r : stage->playerList)
            if (PlayerThrow* p = r.get()) {
                ++live_;
                if (p->throwStart) ++flying_;
            }
        // The list keeps the order characters joined in: the front landed first. What lands
        // beyond the ground's share goes, and room is kept for the copies the next gates make.
        const int grounded = target - static_cast<int>(static_cast<float>(target) * flyingShare);
        int landed = live_ - flying_;
        for (size_t i = 0; i < stage->playerList.size() && (landed > grounded || live_ > target - 16);) {
            PlayerThrow* p = stage->playerList[i].get();
            if (p && !p->throwStart) {
                stage->RemovePlayer(p);
                --live_;
                --landed;
            } else {
                ++i;
            }
        }
        const int flyingGoal = static_cast<int>(static_cast<float>(target) * flyingShare);
        const int throws = flying_ < flyingGoal ? throwsPerFrame : 0;
        for (int k = 0; k < throws && live_ < target - 16; ++k) {
            const int no = 1 + (next_++ % pools->CharacterAmount());
            GameObject* o = pools->GetCharacter(no, true);
            if (!o) return;
            o->transform().SetParent(&stage->transform(), true);
            o->SetActive(true);
            // From across the launcher, aimed to pass the first gate's inner edge so that the
            // spread carries part of its copies through the second.
            const float x = Random::Range(-1.2f, 0.2f);
            o->transform().SetPositionAndRotation(Vec3(x, 3.2f, -3.4f), Math::Identity());
            auto* p = o->GetComponent<PlayerThrow>();
            p->Ready();
            stage->AddPlayer(p);
            p->Throw(Vec3(x * 0.2f, 0, 13.5f), 10, -8);
            ++live_;
        }
    }
    int live() const { return live_; }
    int flying() const { return flying_; }

private:
    int live_ = 0, flying_ = 0;
    int next_ = 0;
};

// Bullet with nothing of ours: `flying` spheres thrown down the lane over a floor, relaunched
// when they land, and `walking` kinematic capsules moved over the floor every step, stepped at
// the game's fixed step by frames of 1/60 s as the stage's physics is.
class BulletAlone {
public:
    BulletAlone(int flying, int walking)
        : dispatcher_(&config_), dynamics_(&dispatcher_, &broadphase_, &solver_, &config_), sphere_(0.25f),
          capsule_(0.3f, 0.9f), floor_(btVector3(30, 0.5f, 60)) {
        dynamics_.setGravity(btVector3(0, -8, 0));
        floorObject_.setCollisionShape(&floor_);
        btTransform t = btTransform::getIdentity();
        t.setOrigin(btVector3(0, -0.5f, 20));
        floorObject_.setWorldTransform(t);
        dynamics_.addCollisionObject(&floorObject_, kFloor, -1);
        btVector3 inertia;
        sphere_.calculateLocalInertia(1, inertia);
        for (int i = 0; i < flying; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphere_, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setActivationState(DISABLE_DEACTIVATION);
            dynamics_.addRigidBody(body.get(), kPlayer, ~kPlayer);
            Launch(*body, static_cast<float>(i) / static_cast<float>(flying));
            spheres_.push_back(std::move(body));
        }
        for (int i = 0; i < walking; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &capsule_);
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
            btTransform p = btTransform::getIdentity();
            p.setOrigin(btVector3(Random::Range(-6.0f, 6.0f), 0.75f, Random::Range(8.0f, 30.0f)));
            body->setWorldTransform(p);
            dynamics_.addRigidBody(body.get(), kPlayer, ~kPlayer);
            capsules_.push_back(std::move(body));
        }
    }
    ~BulletAlone() {
        for (auto& b : spheres_) dynamics_.removeRigidBody(b.get());
        for (auto& b : capsules_) dynamics_.removeRigidBody(b.get());
        dynamics_.removeCollisionObject(&floorObject_);
    }

    void Frame(float dt) {
        accumulator_ += dt;
        while (accumulator_ >= kStep - 1e-9) {
            accumulator_ -= kStep;
            for (auto& c : capsules_) {
                btTransform p = c->getWorldTransform();
                p.setOrigin(p.getOrigin() + btVector3(0, 0, 3 * kStep));
                if (p.getOrigin().z() > 30) p.getOrigin().setZ(8);
                c->setWorldTransform(p);
            }
            dynamics_.stepSimulation(kStep, 0, kStep);
            for (auto& b : spheres_)
                if (b->getWorldTransform().getOrigin().y() < 0.3f && b->getLinearVelocity().y() <= 0) Launch(*b, 0);
        }
    }

private:
    static constexpr double kStep = 0.02;
    // The game's layers: characters meet the floor, never each other.
    static constexpr int kFloor = 1 << 8, kPlayer = 1 << 12;
    // From the launcher, down the lane: about 1.7 s of flight. `phase` spreads the first ones
    // along their arc, so the air holds the whole crowd from the first frame.
    void Launch(btRigidBody& b, float phase) {
        const float t = phase * 1.6f;
        const btVector3 v0(Random::Range(-1.0f, 1.0f), 7, 10);
        btTransform p = btTransform::getIdentity();
        p.setOrigin(btVector3(Random::Range(-3.0f, 3.0f), 3.2f, -3.4f) + v0 * t + btVector3(0, -4 * t * t, 0));
        b.setWorldTransform(p);
        b.setLinearVelocity(v0 + btVector3(0, -8 * t, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    }
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld dynamics_;
    btSphereShape sphere_;
    btCapsuleShape capsule_;
    btBoxShape floor_;
    btCollisionObject floorObject_;
    std::vector<std::unique_ptr<btRigidBody>> spheres_, capsules_;
    double accumulator_ = 0;
};

// Milliseconds a frame of BulletAlone(700, 300) takes in this process, for the crowd cases'
// ratio_to_bullet: the benchmark's own figure when it ran first, else measured here.
double g_bulletMs = 0;
double BulletAloneMs() {
    if (g_bulletMs > 0) return g_bulletMs;
    BulletAlone world(700, 300);
    for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60);
    const int frames = 600;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60);
    g_bulletMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    return g_bulletMs;
}

void BM_BulletAlone(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BulletAlone world(count * 7 / 10, count - count * 7 / 10);
    for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60);
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        world.Frame(1.0f / 60);
        ++frames;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                      std::max(frames, 1);
    if (count == 1000) g_bulletMs = ms;
}
BENCHMARK(BM_BulletAlone)->Arg(1000)->Unit(benchmark::kMillisecond);

// The frame profile of the measured frames, one counter per stage (mean milliseconds a frame),
// and the frame against Bullet alone.
void ProfileCounters(benchmark::State& state, const FrameProfile& p) {
    for (int i = 0; i < FrameProfile::kStages; ++i) {
        const auto s = static_cast<FrameStage>(i);
        state.counters[std::string("ms_") + FrameProfile::Name(s)] = p.MeanMs(s);
    }
    state.counters["ratio_to_bullet"] = p.MeanMs(FrameStage::Frame) / BulletAloneMs();
}

// The last frame's draw calls by where they come from (they add up to draw_calls).
void DrawCounters(benchmark::State& state, const RenderStats& s) {
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["draws_sky"] = s.skyDraws;
    state.counters["draws_overlay"] = s.overlayBatches;
    state.counters["draws_mesh"] = s.draws(DrawSource::Mesh);
    state.counters["draws_instanced"] = s.draws(DrawSource::Instanced);
    state.counters["draws_crowd"] = s.draws(DrawSource::Crowd);
    state.counters["draws_particles"] = s.draws(DrawSource::Particles);
    state.counters["draws_trail"] = s.draws(DrawSource::Trail);
    state.counters["draws_sprite_text"] = s.draws(DrawSource::Sprite) + s.draws(DrawSource::Text);
}

// What a game leaves behind in the process once its world is gone: the store, the SDK stand-ins
// and the singletons. Cleared before the next benchmark boots, as a fresh process would.
void ForgetLastGame() {
    Prefs::Close();
    AdSdk::Instance().Reset();
    AnalyticsSdk::Instance().Reset();
    SingletonStatics::ResetAll();
}

// A headless game booted to the play of `stageNo`, in a scratch data folder of its own, with
// the null render backend counting what would be drawn. `booted` says whether the game scene
// could be built at all.
std::vector<std::string> g_dataDirs;  // removed at exit
std::unique_ptr<Runtime> BootToPlay(const char* dataName, uint32_t seed, int stageNo, bool& booted) {
    SingletonStatics::ResetAll();
    Log::SetStderr(false);
    Random::Seed(seed);
    // One folder per process: two benchmarks started at once must not clear each other's store.
    const std::string data =
        (std::filesystem::temp_directory_path() / (std::string(dataName) + "-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    g_dataDirs.push_back(data);
    PlatformSettings settings;
    settings.dataDir = data;
    settings.assetsDir = std::string(SK_SOURCE_DIR) + "/assets";
    Platform::Configure(settings);
    auto runtime = std::make_unique<Runtime>();
    Runtime& rt = *runtime;
    RenderSystem::Install(rt, std::make_unique<NullBackend>());
    PhysicsWorld::Install(rt);
    AnimationSystem::Install(rt);
    RenderSystem::Current()->AddOverlay(ui::UiSystem::Install(rt));
    booted = BuildGameScene(rt.scene(), Platform::AssetsDir());
    if (!booted) return runtime;
    GameManager::OnGameStart();
    for (int i = 0; i < 600 && !GamePlayManager::instance()->initLoad; ++i) rt.Step(1, 1.0f / 60);
    GamePlayManager::instance()->StartPlay(stageNo);
    rt.Advance(0.5, 1.0f / 60);
    return runtime;
}

struct World {
    std::unique_ptr<Runtime> runtime;
    GateStorm* storm = nullptr;
};
std::map<int, World> g_stormWorlds;
void ForgetWorlds();

// Characters of each kind kept parked beyond the crowd's steady share.
constexpr int kParkedPerKind = 40;

World Boot(int count) {
    World w;
    bool booted = false;
    w.runtime = BootToPlay("sk-stage-bench", 7, 5, booted);
    Runtime& rt = *w.runtime;
    if (!booted) return w;
    w.storm = rt.scene().CreateObject("GateStorm")->AddComponent<GateStorm>();
    w.storm->target = count;
    // Until the crowd is full and in its steady mix of flights, landings and walks.
    rt.Advance(8.0, 1.0f / 60);
    // The gates' random amounts move each kind's share of the crowd up and down: room is made
    // beside the peak so far, as play that holds a crowd makes its characters (and the most
    // effects it shows at once) before it plays, and the new ones park.
    CharacterList* pools = CharacterList::instance();
    for (int no = 1; pools && no <= pools->CharacterAmount(); ++no) pools->Warm(no, kParkedPerKind, true);
    if (EffectManager* fx = EffectManager::instance())
        for (const auto& [type, pool] : fx->EffectPool) fx->Warm(type, EffectManager::kMaxShown);
    rt.Advance(0.5, 1.0f / 60);
    return w;
}

void BM_GateStorm(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Booted once per argument: the benchmark library calls this function more than once.
    std::map<int, World>& worlds = g_stormWorlds;
    auto found = worlds.find(count);
    if (found == worlds.end()) {
        // One game at a time; the next boots as a fresh process would.
        ForgetWorlds();
        found = worlds.emplace(count, Boot(count)).first;
    }
    World& w = found->second;
    if (!w.storm) {
        state.SkipWithError("the game could not be built");
        return;
    }
    BulletAloneMs();
    Runtime& rt = *w.runtime;
    RenderSystem* rs = RenderSystem::Current();
    double live = 0, flying = 0;
    int frames = 0;
    rt.profile().Reset();
    const int charactersBefore = CharacterList::instance()->InstantiatedCount();
    const uint64_t allocsBefore = bench::AllocationCount();
    bench::AllocTraceArm();
    for (auto _ : state) {
        rt.Frame(1.0f / 60);
        live += w.storm->live();
        flying += w.storm->flying();
        ++frames;
    }
    const uint64_t allocs = bench::AllocationCount() - allocsBefore;
    bench::AllocTraceDisarm("BM_GateStorm", static_cast<uint64_t>(frames));
    const RenderStats& s = rs->lastFrameStats();
    DrawCounters(state, s);
    state.counters["instances"] = s.instances;
    state.counters["live"] = live / std::max(frames, 1);
    state.counters["flying"] = flying / std::max(frames, 1);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    // Characters the pools still made while measured (each is many allocations).
    state.counters["new_characters"] = CharacterList::instance()->InstantiatedCount() - charactersBefore;
    state.counters["objects"] = rt.scene().objectCount();
    if (PhysicsWorld* pw = PhysicsWorld::Current()) {
        state.counters["bodies"] = pw->bodyCount();
        state.counters["colliders"] = pw->colliderCount();
    }
    state.counters["renderers"] = static_cast<double>(rs->renderers.size());
    ProfileCounters(state, rt.profile());
}

// A steady storm: about N characters alive, seven in ten in flight, every frame.
BENCHMARK(BM_GateStorm)->Arg(1000)->Unit(benchmark::kMillisecond);

// A battle at its height: stage 10 (three giants of the act and a goblin spawner, three castles)
// with a director that keeps N fighters in the fight. Most arrive as the flight's hit would
// leave them (a melee fighter clinging to a body part, a skill unit acting on one), archers as
// the floor landing leaves them in front of an enemy, and one in ten is thrown for real at an
// enemy from the launcher. The stage's enemies cannot die and the castles lose no blocks, so the
// fight stays the same size; fighters leave by themselves (the last blow, the last arrow, a
// shake-off, a walk to a foot) and the director puts new ones in.
class Battle : public Component {
public:
    int target = 1000;
    // True: characters are taken as gates take them (the instanced pool, which makes a new
    // object only while more are out than ever before; released ones come back to it).
    // False: from the standard pool, as a launcher seat takes its figure.
    bool seatTakes = true;

    void Update() override {
        Stage* stage = StageManager::instance()->GetCurrentStage();
        CharacterList* pools = CharacterList::instance();
        if (!stage || !pools) return;
        // Frost and slow units that landed stand idle until the stage goes: a player's stage
        // would end first, so the fight lets them go and keeps its fighters fighting.
        for (size_t i = 0; i < stage->playerList.size();) {
            PlayerThrow* p = stage->playerList[i].get();
            if (p && !p->throwStart && (p->characterNo % 100 == 5 || p->characterNo % 100 == 6)) stage->RemovePlayer(p);
            else ++i;
        }
        live_ = static_cast<int>(stage->playerList.size());
        int add = std::min(target - live_, 60);
        for (int k = 0; k < add; ++k) {
            Enemy* e = stage->enemyList[static_cast<size_t>(next_ % static_cast<int>(stage->enemyList.size()))];
            const int roll = next_++ % 20;
            // 12 in 20 melee, 4 archers, 2 thrown, 1 bomb, 1 frost or slow.
            const int no = roll < 12 ? 1 : roll < 16 ? 2 : roll < 18 ? 1 + (next_ % 6) : roll < 19 ? 3 : 5 + (next_ & 1);
            GameObject* o = pools->GetCharacter(no, seatTakes);
            if (!o) return;
            o->transform().SetParent(&stage->transform(), true);
            o->SetActive(true);
            auto* p = o->GetComponent<PlayerThrow>();
            EnemyCollider* part = e->colliderList[static_cast<size_t>(next_ % static_cast<int>(e->colliderList.size()))];
            if (!part->gameObject().activeInHierarchy()) part = e->colliderList.front();
            const Vec3 ep = e->transform().position();
            if (roll >= 16 && roll < 18) {
                const float x = Random::Range(-1.2f, 1.2f);
                o->transform().SetPositionAndRotation(Vec3(x, 3.2f, -3.4f), Math::Identity());
                p->Ready();
                stage->AddPlayer(p);
                p->Throw(part->transform().position(), 10, -8);
            } else if (roll >= 12 && roll < 16) {
                o->transform().SetPositionAndRotation(ep + Vec3(Random::Range(-4.0f, 4.0f), 0.5f, -Random::Range(8.0f, 15.0f)),
                                                      Math::Identity());
                Land(*stage, *p);
                p->GetPlayerBase()->OnFloor(true);
            } else {
                o->transform().SetPositionAndRotation(part->transform().position() + Vec3(0, 0, -1.2f), Math::Identity());
                Land(*stage, *p);
                p->GetPlayerBase()->Attack(e, &part->gameObject(), ep - o->transform().position());
            }
        }
    }
    int live() const { return live_; }

private:
    // Where it stands, as a flight that ended there leaves it: taken and readied as a seat or
    // a gate readies it, then the flight's end (the gate sensor rests, the flight body parks)
    // before the fighter is told what it met.
    static void Land(Stage& stage, PlayerThrow& p) {
        p.Ready();
        stage.AddPlayer(&p);
        p.StopThrow();
    }
    int live_ = 0;
    int next_ = 0;
};

struct BattleWorld {
    std::unique_ptr<Runtime> runtime;
    Battle* battle = nullptr;
};
std::map<std::pair<int, bool>, BattleWorld> g_battleWorlds;

// Every booted game goes, and what it left in the process: the next boots alone.
void ForgetWorlds() {
    g_stormWorlds.clear();
    g_battleWorlds.clear();
    ForgetLastGame();
}

BattleWorld BootBattle(int count, bool seatTakes) {
    BattleWorld w;
    bool booted = false;
    w.runtime = BootToPlay("sk-stage-bench-battle", 11, 10, booted);
    Runtime& rt = *w.runtime;
    if (!booted) return w;
    Stage* stage = StageManager::instance()->GetCurrentStage();
    if (!stage || stage->enemyList.empty()) return w;
    for (Enemy* e : stage->enemyList) e->totalHP = e->currentHP = 1e12f;
    for (GameObject* c : stage->castleList)
        if (auto* castle = c ? c->GetComponent<StageCastle>() : nullptr) castle->damage = 0;
    w.battle = rt.scene().CreateObject("Battle")->AddComponent<Battle>();
    w.battle->target = count;
    w.battle->seatTakes = seatTakes;
    // Until the fight is full and every kind of fighter is at every stage of its work.
    rt.Advance(12.0, 1.0f / 60);
    return w;
}

void BM_Battle(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool seatTakes = state.range(1) == 0;
    std::map<std::pair<int, bool>, BattleWorld>& worlds = g_battleWorlds;
    auto found = worlds.find({count, seatTakes});
    if (found == worlds.end()) {
        ForgetWorlds();
        found = worlds.emplace(std::make_pair(count, seatTakes), BootBattle(count, seatTakes)).first;
    }
    BattleWorld& w = found->second;
    if (!w.battle) {
        state.SkipWithError("the game or stage 10 could not be built");
        return;
    }
    BulletAloneMs();
    Runtime& rt = *w.runtime;
    RenderSystem* rs = RenderSystem::Current();
    double live = 0;
    int frames = 0;
    rt.profile().Reset();
    const int charactersBefore = CharacterList::instance()->InstantiatedCount();
    const int objectsBefore = rt.scene().objectCount();
    const uint64_t allocsBefore = bench::AllocationCount();
    bench::AllocTraceArm();
    for (auto _ : state) {
        rt.Frame(1.0f / 60);
        live += w.battle->live();
        ++frames;
    }
    const uint64_t allocs = bench::AllocationCount() - allocsBefore;
    bench::AllocTraceDisarm(seatTakes ? "BM_Battle reuse:0" : "BM_Battle reuse:1", static_cast<uint64_t>(frames));
    Stage* stage = StageManager::instance()->GetCurrentStage();
    int clinging = 0, archers = 0, arrows = 0;
    for (const auto& r : stage->playerList)
        if (PlayerThrow* p = r.get()) {
            if (auto* a = p->GetComponent<PlayerAttackRange>(); a && a->attackCo.IsRunning()) ++archers;
        }
    for (Enemy* e : stage->enemyList)
        for (EnemyCollider* c : e->colliderList) clinging += c->GetPlayerCount();
    for (const Transform* t : stage->transform().children())
        if (t->gameObject().name == "Arrow" && t->gameObject().activeInHierarchy()) ++arrows;
    // What the draws are made of: particle systems with particles (drawn together, one draw per
    // look) and trails with a ribbon (neighbours alike in material drawn together).
    int particleDraws = 0, trailDraws = 0;
    for (ParticleSystem* ps : rt.scene().FindObjectsOfType<ParticleSystem>())
        if (ps->visible && !ps->particles().empty()) ++particleDraws;
    for (TrailRenderer* tr : rt.scene().FindObjectsOfType<TrailRenderer>())
        if (tr->visible && tr->pointCount() >= 2) ++trailDraws;
    const RenderStats& s = rs->lastFrameStats();
    DrawCounters(state, s);
    state.counters["particle_systems"] = particleDraws;
    // Pools and quivers that still grew while measured (each new object is many allocations).
    state.counters["new_characters"] = CharacterList::instance()->InstantiatedCount() - charactersBefore;
    state.counters["new_objects"] = rt.scene().objectCount() - objectsBefore;
    state.counters["trail_draws"] = trailDraws;
    state.counters["instances"] = s.instances;
    state.counters["live"] = live / std::max(frames, 1);
    state.counters["clinging"] = clinging;
    state.counters["shooting"] = archers;
    state.counters["arrows_loose"] = arrows;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    if (PhysicsWorld* pw = PhysicsWorld::Current()) {
        state.counters["bodies"] = pw->bodyCount();
        state.counters["colliders"] = pw->colliderCount();
    }
    state.counters["renderers"] = static_cast<double>(rs->renderers.size());
    ProfileCounters(state, rt.profile());
}

// reuse:0 takes characters as the seats and gates do; reuse:1 takes back the released ones.
BENCHMARK(BM_Battle)->Args({1000, 0})->Args({1000, 1})->ArgNames({"", "reuse"})->Unit(benchmark::kMillisecond);

}  // namespace

// The booted worlds are let go before the program's statics are: left to the exit, a world
// could outlive the list of live runtimes its teardown still reads.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ForgetWorlds();
    std::error_code ignored;
    for (const std::string& d : g_dataDirs) std::filesystem::remove_all(d, ignored);
    return 0;
}
