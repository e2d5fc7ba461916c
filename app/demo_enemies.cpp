// The enemy showcase (--demo enemies): every enemy kind of assets/Enemies on one lane, built by
// the game's own stage, castle and enemy builders and run by the real units. An ogre stands
// before a tower and breaks its ranges, the golem is frozen and the troll slowed a moment after
// the start, so one screenshot shows the kinds, a frozen unit and a castle losing a range.
#include "engine/anim/animation_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/time/clock.h"
#include "game/content/enemy_kinds.h"
#include "game/content/stage_builder.h"
#include "game/content/stage_file.h"
#include "game/core/game_config.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_play_input.h"
#include "game/flow/game_play_manager.h"
#include "game/core/time_manager.h"
#include "game/enemies/enemy.h"
#include "game/stage/stage.h"

namespace sk {
namespace {

game::StageDef showcaseLane() {
    game::StageDef d;
    d.name = "Enemy showcase";
    d.floor.push_back({-8, 40, 15, 0, 0});
    game::CastleDef base;
    base.name = "Base";
    base.base = true;
    base.position = {0, 0, -4};
    base.size = {4.2f, 2.6f, 3.2f};
    base.ranges = 3;
    base.hp = 3;
    game::CastleDef tower;
    tower.name = "Tower";
    tower.position = {4.6f, 0, 1.5f};
    tower.size = {2.4f, 2.2f, 1.8f};
    tower.ranges = 2;
    tower.hp = 2;
    tower.pads = {{{-2.6f, 0, 1.2f}, game::CharacterChangeType::arrow}};
    game::CastleDef left = tower;
    left.name = "Tower 2";
    left.position = {-4.6f, 0, 1.5f};
    left.pads = {{{2.6f, 0, 1.2f}, game::CharacterChangeType::fire}};
    d.castles = {base, tower, left};
    d.enemies = {{"ogre", {4.6f, 0, 5.6f}, 180},   {"goblin", {-5.2f, 0, 17}, 180}, {"troll", {-1.8f, 0, 12}, 180},
                 {"golem", {1.8f, 0, 12.5f}, 180}, {"giant", {0, 0, 19}, 180}};
    d.launcherPivot = {0, 2.9f, -4};
    d.throwPos = {0, 0, 15};
    d.cameraPosition = {0, 12.5f, -16.5f};
    d.cameraEuler = {31, 0, 0};
    d.cameraFov = 60;
    for (int k = 1; k <= 6; ++k) d.slotLayouts.push_back(game::DefaultSlotLayout(k));
    return d;
}

// Starts the units as the play flow would, then freezes and slows two of them.
class ShowcaseDriver : public Component {
public:
    Ref<game::Stage> stage;
    bool started = false, effects = false;
    void Update() override {
        game::Stage* s = stage.get();
        if (!s) return;
        const double t = Time::time();
        if (!started && t >= 0.1) {
            started = true;
            game::GamePlayManager::instance()->startPlay = true;
            s->StartPlay();
        }
        if (!effects && t >= 1.6) {
            effects = true;
            for (game::Enemy* e : s->enemyList) {
                if (e->kind == "golem") e->OnFrozen(1000);
                if (e->kind == "troll") e->OnSlow(1000);
            }
        }
    }
};

}  // namespace

bool BuildEnemiesDemo(Runtime& runtime, const std::string& assetsDir) {
    auto kinds = game::LoadEnemyKinds(assetsDir);
    if (kinds->kinds.empty()) return false;
    PhysicsWorld::Install(runtime);
    AnimationSystem::Install(runtime);
    Scene& scene = runtime.scene();
    GameObject* light = scene.CreateObject("Directional Light");
    light->transform().SetRotation(Math::Euler(48, -32, 0));
    light->AddComponent<Light>();
    scene.CreateObject("GameManager")->AddComponent<game::GameManager>();
    scene.CreateObject("GameConfig")->AddComponent<game::GameConfig>();
    scene.CreateObject("TimeManager")->AddComponent<game::TimeManager>();
    GameObject* play = scene.CreateObject("GamePlayManager");
    play->AddComponent<game::GamePlayInput>();
    play->AddComponent<game::GamePlayManager>()->light = light;
    GameObject* root = scene.Instantiate(game::BuildStageTemplate(showcaseLane(), kinds));
    auto* driver = scene.CreateObject("ShowcaseDriver")->AddComponent<ShowcaseDriver>();
    driver->stage = root->GetComponent<game::Stage>();
    return true;
}

}  // namespace sk
