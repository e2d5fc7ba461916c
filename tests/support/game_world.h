// The fixture for tests of the whole game: GameFixture plus the engine systems the game runs
// with (physics, animation, UI), the platform pointed at a scratch data folder and the shipped
// assets, the SDK stand-ins fresh, and helpers to build the game scene and boot it.
#pragma once

#include <functional>

#include "engine/anim/animation_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/ad_sdk.h"
#include "engine/platform/analytics_sdk.h"
#include "engine/platform/kv_store.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui_system.h"
#include "game/content/game_scene.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/data/user_data_manager.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_manager.h"
#include "support/game_fixture.h"

namespace sk::test {

class GameWorld : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PlatformSettings settings;
        settings.dataDir = TempDir();
        settings.assetsDir = std::string(SK_SOURCE_DIR) + "/assets";
        settings.ads = AdsMode::Fill;
        Platform::Configure(settings);
        Prefs::Close();
        AdSdk::Instance().Reset();
        AnalyticsSdk::Instance().Reset();
        PhysicsWorld::Install(runtime());
        AnimationSystem::Install(runtime());
        ui::UiSystem::Install(runtime());
    }
    // A restart of the game: a fresh runtime and fresh singletons over the same data folder.
    void Restart() {
        runtime_.reset();
        Prefs::Close();
        AdSdk::Instance().Reset();
        AnalyticsSdk::Instance().Reset();
        game::SingletonStatics::ResetAll();
        runtime_ = std::make_unique<Runtime>();
        PhysicsWorld::Install(runtime());
        AnimationSystem::Install(runtime());
        ui::UiSystem::Install(runtime());
    }
    void TearDown() override {
        runtime_.reset();
        Prefs::Close();
        AdSdk::Instance().Reset();
        AnalyticsSdk::Instance().Reset();
        GameFixture::TearDown();
    }

    // Writes save data as a previous run would have left it.
    void PrepareSave(const std::function<void(game::UserDataManager&)>& edit) {
        GameObject* o = scene().CreateObject("previous run");
        auto* u = o->AddComponent<game::UserDataManager>();
        u->Load();
        edit(*u);
        u->Save();
        u->SaveEtcInfo();
        scene().DestroyImmediate(o);
        Prefs::Close();
    }

    void Build() { ASSERT_TRUE(game::BuildGameScene(scene(), Platform::AssetsDir())); }
    void Boot() {
        Build();
        game::GameManager::OnGameStart();
    }
    // Boots and runs until the first stage is loaded and play can start.
    void BootToLobby(double limit = 10) {
        Boot();
        const double end = clock().unscaledTime + limit;
        while (!Play()->initLoad && clock().unscaledTime < end) Step();
        ASSERT_TRUE(Play()->initLoad) << "boot did not reach the lobby";
    }
    // Boots to the lobby, waits out the loading screen, presses start and lets the play screen
    // come in: the stage play started on, or none (a test failure) when play would not start.
    game::Stage* BootAndStartPlay() {
        BootToLobby();
        Advance(1.2);                                    // the boot's loading screen goes
        game::UIManager::instance()->StartPlay();        // the lobby gives way to the play screen
        if (!Play()->StartPlay()) {
            ADD_FAILURE() << "play did not start";
            return nullptr;
        }
        Advance(0.3);
        return game::StageManager::instance()->GetCurrentStage();
    }
    game::GamePlayManager* Play() { return game::GamePlayManager::instance(); }
    game::UserDataManager* User() { return game::UserDataManager::instance(); }
    game::GameManager* Manager() { return game::GameManager::instance(); }
};

}  // namespace sk::test
