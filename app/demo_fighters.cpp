// The fighter showcase (--demo fighters): the whole game booted as usual, stage 22 (a giant and
// a troll marching on two castles) started, and a thrower on the launcher that sends melee
// fighters into the giant's body and archers onto the lane in front of it, through the real
// flight, landing dispatch and fighters. A few seconds in, fighters cling all over the giant
// and strike while archers shoot arrows at its head. The giant is made hardy so it lives on, and
// quick, so it is in the middle of the view a few seconds after the start. The shake-off showcase
// (--demo shakeoff) is the same with a giant that shakes its fighters off at twelve, so the
// flung ragdolls can be seen a few seconds in.
#include <filesystem>

#include "engine/anim/animation_system.h"
#include "engine/base/random.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/time/clock.h"
#include "game/content/game_scene.h"
#include "game/core/game_config.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_collider.h"
#include "game/stage/stage.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"
#include "game/stage/stage_manager.h"
#include "game/throw/character_list.h"
#include "game/throw/player_throw.h"

namespace sk {
namespace {

class FighterShowcase : public Component {
public:
    int shakeAt = 0;  // clinging fighters at which enemies shake off; 0 keeps the game's count

    void Update() override {
        game::GamePlayManager* play = game::GamePlayManager::instance();
        game::GameManager* gm = game::GameManager::instance();
        game::UIManager* ui = game::UIManager::instance();
        if (!play || !play->initLoad || !gm || !gm->bootFinished || !ui) return;
        if (!started_) {
            if (game::UIPopupManager* pm = ui->GetPopupManager())
                if (pm->Pop_InitLoading && pm->Pop_InitLoading->activeInHierarchy()) return;
            started_ = true;
            ui->StartPlay();  // the play HUD, as the stage list's pick shows it
            play->StartPlay(22);
            return;
        }
        game::Stage* stage = game::StageManager::instance()->GetCurrentStage();
        if (!stage || !play->IsStartPlay()) return;
        game::Enemy* giant = nullptr;
        // The giant, or the hardiest enemy when the stage has none.
        for (game::Enemy* e : stage->enemyList)
            if (!giant || e->kind == "giant" || (giant->kind != "giant" && e->totalHP > giant->totalHP)) giant = e;
        if (!giant) return;
        if (!hardy_) {
            hardy_ = true;
            giant->totalHP = giant->currentHP = 1e6f;
            giant->moveSpeed *= 4;  // to the middle of the view in a few seconds
            if (game::GameConfig* config = game::GameConfig::instance(); config && shakeAt > 0)
                config->enemyShakeAttackCount = shakeAt;
        }
        // Once the giant is in the camera's view.
        if (giant->transform().position().z > 22) return;
        next_ -= Time::deltaTime();
        if (next_ > 0) return;
        next_ = 0.12f;
        game::CharacterList* pools = game::CharacterList::instance();
        const bool archer = (count_++ % 3) == 2;
        GameObject* o = pools->GetCharacter(archer ? 2 : 1, true);
        if (!o) return;
        o->transform().SetParent(&stage->transform(), true);
        o->SetActive(true);
        const float x = Random::Range(-1.0f, 1.0f);
        o->transform().SetPositionAndRotation(Vec3(x, 3.2f, -3.4f), Math::Identity());
        auto* p = o->GetComponent<game::PlayerThrow>();
        p->Ready();
        stage->AddPlayer(p);
        const Vec3 g = giant->transform().position();
        Vec3 target;
        if (archer) {
            target = Vec3(g.x + Random::Range(-3.0f, 3.0f), 0, std::max(4.0f, g.z - Random::Range(10.0f, 15.0f)));
        } else {
            // The parts a fighter can hold on to, in view of the camera.
            std::vector<game::EnemyCollider*> parts;
            for (game::EnemyCollider* c : giant->colliderList)
                if (c->gameObject().activeInHierarchy() && c->damageX >= 0.8f) parts.push_back(c);
            if (parts.empty()) return;
            game::EnemyCollider* c = parts[static_cast<size_t>(Random::RangeInclusive(0, static_cast<int>(parts.size()) - 1))];
            target = c->transform().position() + Vec3(Random::Range(-0.3f, 0.3f), Random::Range(-0.3f, 0.3f), -0.6f);
        }
        p->Throw(target, 10, -8);
    }

private:
    bool started_ = false, hardy_ = false;
    float next_ = 0;
    int count_ = 0;
};

}  // namespace

bool BuildFightersDemo(Runtime& runtime, const std::string& assetsDir, int shakeAt) {
    // A showcase keeps no saves of its own: a fresh scratch folder each run.
    PlatformSettings settings = Platform::Settings();
    settings.assetsDir = assetsDir;
    settings.dataDir = (std::filesystem::temp_directory_path() / "slingkeep-fighters-demo").string();
    std::filesystem::remove_all(settings.dataDir);
    std::filesystem::create_directories(settings.dataDir);
    Platform::Configure(settings);
    PhysicsWorld::Install(runtime);
    AnimationSystem::Install(runtime);
    ui::UiSystem* uiSystem = ui::UiSystem::Install(runtime);
    if (RenderSystem* rs = RenderSystem::Current()) rs->AddOverlay(uiSystem);
    if (!game::BuildGameScene(runtime.scene(), assetsDir)) return false;
    game::GameManager::OnGameStart();
    runtime.scene().CreateObject("FighterShowcase")->AddComponent<FighterShowcase>()->shakeAt = shakeAt;
    return true;
}

}  // namespace sk
