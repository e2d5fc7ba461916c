#include "app/game_launch.h"

#include "engine/anim/animation_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/content/game_scene.h"
#include "game/tools/autoplay_bot.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_play_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/ui_message.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_play.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"

namespace sk {
namespace {

// Presses the lobby's start button once boot has finished and the loading screen is gone: a
// finger goes down on the button's centre and lifts on the next frame, so the press travels
// the same way as a player's (UI hit test, button click, UILobby::OnStartPlay). With --stage
// the stage list's pick is made directly, as that popup would.
class AutoStart : public Component {
public:
    std::optional<int> stage;
    void Update() override {
        game::GamePlayManager* play = game::GamePlayManager::instance();
        game::GameManager* gm = game::GameManager::instance();
        game::UIManager* ui = game::UIManager::instance();
        if (!play || !play->initLoad || !gm || !gm->bootFinished || !ui) return;
        if (game::UIPopupManager* pm = ui->GetPopupManager())
            if (pm->Pop_InitLoading && pm->Pop_InitLoading->activeInHierarchy()) return;
        if (stage) {
            ui->StartPlay();
            play->StartPlay(*stage);
            Log::Info("Auto start: stage " + std::to_string(*stage));
            scene().Destroy(this);
            return;
        }
        Input& in = Runtime::Current()->input();
        if (pressed_) {
            in.FingerUp(kFinger, at_);
            Log::Info("Auto start");
            scene().Destroy(this);
            return;
        }
        ui::RectTransform* rt = ui::FindShownTop(scene(), "lobby.start");
        if (!rt) return;
        const Vec2* c = rt->screenCorners();
        at_ = (c[0] + c[2]) * 0.5f;
        in.FingerDown(kFinger, at_);
        pressed_ = true;
    }

private:
    static constexpr int kFinger = 9;  // a finger no mouse or real touch uses
    bool pressed_ = false;
    Vec2 at_{0};
};

// Ends the running stage through the play HUD's debug panel: the panel is switched on over the
// message bus, its Clear or Fail button is pressed like the start button above, and the panel
// is switched off again.
class AutoEnd : public Component {
public:
    std::string button;  // the widget id: "play.debug_clear" or "play.debug_fail"
    void Update() override {
        game::GamePlayManager* play = game::GamePlayManager::instance();
        game::UIManager* ui = game::UIManager::instance();
        if (!play || !ui || !ui->GetPlayUI()) return;
        Input& in = Runtime::Current()->input();
        game::UIMessageProcess* bus = game::UIMessageProcess::instance();
        if (step_ == 0) {
            if (!play->IsStartPlay()) return;
            send(bus, game::UIMessageDefine::EnableDebugUI);
            step_ = 1;
        } else if (step_ == 1) {
            ui::RectTransform* rt = ui::FindShownTop(scene(), button);
            if (!rt) return;
            const Vec2* c = rt->screenCorners();
            at_ = (c[0] + c[2]) * 0.5f;
            in.FingerDown(kFinger, at_);
            step_ = 2;
        } else if (step_ == 2) {
            in.FingerUp(kFinger, at_);
            step_ = 3;
        } else {
            // The lift has been routed (a click) by now; the panel may go.
            send(bus, game::UIMessageDefine::DisableDebugUI);
            Log::Info("Auto end: " + button);
            scene().Destroy(this);
        }
    }

private:
    static void send(game::UIMessageProcess* bus, game::UIMessageDefine id) {
        if (!bus) return;
        game::UIMessage m;
        m.messageID = id;
        bus->ProcessMessage(m);
    }
    static constexpr int kFinger = 9;
    int step_ = 0;
    Vec2 at_{0};
};

// Opens one popup through its popup manager entry once the lobby takes touches (--popup).
class AutoPopup : public Component {
public:
    std::string name;
    void Update() override {
        game::GamePlayManager* play = game::GamePlayManager::instance();
        game::GameManager* gm = game::GameManager::instance();
        game::UIManager* ui = game::UIManager::instance();
        if (!play || !play->initLoad || !gm || !gm->bootFinished || !ui) return;
        game::UIPopupManager* pm = ui->GetPopupManager();
        if (!pm || (pm->Pop_InitLoading && pm->Pop_InitLoading->activeInHierarchy())) return;
        if (name == "UIPopup_Setting") pm->OpenPopup_Setting();
        else if (name == "UIPopup_Rate") pm->OpenPopup_Rating();
        else if (name == "UIPopup_StageList") pm->OpenPopup_SelectStage();
        else if (name == "UIPopup_Inventory") pm->OpenPopup_Inventory();
        else if (name == "UIPopup_StuffInventory") pm->OpenPopup_StuffInventory();
        else if (name == "UIPopup_StuffNotify") pm->OpenPopup_StuffNotify(1);
        else if (name == "UIPopup_NewCharacter") pm->OpenPopup_NewCharacter(3, nullptr);
        else if (name == "UIPopup_GetCharacter") pm->OpenPopup_GetCharacter(2, nullptr);
        Log::Info("Auto popup: " + name);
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

    // A stage file refused by the stage checks is a bad --stage-file value (2, the field named
    // in the log); a file the game cannot play without is missing or unusable (1).
    std::string why;
    bool refused = false;
    if (!game::BuildGameScene(runtime.scene(), o.assetsDir, o.stageFile, &why, &refused)) return {refused ? 2 : 1, why};
    // Checked before boot, so a refused run leaves the data folder as it was.
    if (const int count = game::StageManager::instance()->GetStageCount(); o.stage && *o.stage > count)
        return {2, "--stage needs a stage number from 1 to " + std::to_string(count) + ", not \"" +
                       std::to_string(*o.stage) + "\""};
    game::GameManager::OnGameStart();
    if (o.bot) {
        // The bot presses start itself; a picked stage is started as the stage list does.
        auto* bot = runtime.scene().CreateObject("AutoplayBot")->AddComponent<game::AutoplayBot>();
        bot->stageLimit = o.stages.value_or(0);
    }
    if ((o.start && !o.bot) || o.stage || !o.stageFile.empty()) {
        auto* autoStart = runtime.scene().CreateObject("AutoStart")->AddComponent<AutoStart>();
        autoStart->stage = o.stage;
    }
    if (!o.popup.empty()) runtime.scene().CreateObject("AutoPopup")->AddComponent<AutoPopup>()->name = o.popup;
    if (!o.endStage.empty()) {
        auto* autoEnd = runtime.scene().CreateObject("AutoEnd")->AddComponent<AutoEnd>();
        autoEnd->button = o.endStage == "clear" ? "play.debug_clear" : "play.debug_fail";
    }
    return {};
}

}  // namespace sk
