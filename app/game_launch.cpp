#include "app/game_launch.h"

#include "engine/anim/animation_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/content/game_scene.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_manager.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_manager.h"

namespace sk {
namespace {

// Presses start once boot has loaded the first stage, as the lobby's start button (or the
// stage list, with --stage) would.
class AutoStart : public Component {
public:
    std::optional<int> stage;
    void Update() override {
        game::GamePlayManager* play = game::GamePlayManager::instance();
        if (!play || !play->initLoad) return;
        if (game::UIManager* ui = game::UIManager::instance()) ui->StartPlay();
        if (stage) play->StartPlay(*stage);
        else play->StartPlay();
        Log::Info(stage ? "Auto start: stage " + std::to_string(*stage) : std::string("Auto start"));
        scene().Destroy(this);
    }
};

}  // namespace

LaunchResult LaunchGame(Runtime& runtime, const Options& o, bool windowed) {
    PlatformSettings settings;
    settings.dataDir = o.dataDir;
    settings.assetsDir = o.assetsDir;
    settings.language = o.lang;
    settings.offline = o.offline;
    settings.ads = ParseAdsMode(o.ads).value_or(AdsMode::Fill);
    settings.window = windowed;
    Platform::Configure(settings);

    PhysicsWorld::Install(runtime);
    AnimationSystem::Install(runtime);
    ui::UiSystem* uiSystem = ui::UiSystem::Install(runtime);
    if (RenderSystem* rs = RenderSystem::Current()) rs->AddOverlay(uiSystem);

    if (!game::BuildGameScene(runtime.scene(), o.assetsDir))
        return {1, "no stage could be loaded from " + o.assetsDir + "/stages"};
    // Checked before boot, so a refused run leaves the data folder as it was.
    if (const int count = game::StageManager::instance()->GetStageCount(); o.stage && *o.stage > count)
        return {2, "--stage needs a stage number from 1 to " + std::to_string(count) + ", not \"" +
                       std::to_string(*o.stage) + "\""};
    game::GameManager::OnGameStart();
    if (o.start || o.stage) {
        auto* autoStart = runtime.scene().CreateObject("AutoStart")->AddComponent<AutoStart>();
        autoStart->stage = o.stage;
    }
    return {};
}

}  // namespace sk
