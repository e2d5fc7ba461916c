// Per-frame cost of the UI: laying out and drawing a screen of cells (images, icons, texts in a
// masked scroll grid), routing a drag over it, and the over-widget test; and the game's own
// lobby and play HUD (with 30 enemy health bars) with nothing changing and with every bar
// moving. allocs_per_frame counts every operator new in the timed part; layouts_per_frame the
// layouts the UI system ran (a frame in which nothing on the screen changes should run none).
#include <benchmark/benchmark.h>

#include <string>

#include <filesystem>

#include "bench/alloc_counter.h"
#include "engine/platform/ad_sdk.h"
#include "engine/platform/kv_store.h"
#include "engine/platform/platform.h"
#include "game/content/game_scene.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/core/singleton.h"
#include "game/enemies/ui_enemy_hp.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_play.h"
#include "engine/base/log.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace sk;
using namespace sk::ui;

// A lobby-like screen: a scroll list of `cells` cells, each a rounded button with an icon, a
// label and a number.
UiSystem* BuildScreen(Runtime& rt, int cells) {
    rt.input().SetScreenSize(1080, 1920);
    UiSystem* ui = UiSystem::Install(rt);
    Scene& s = rt.scene();
    Canvas* canvas = CreateCanvas(s, "Canvas");
    RectTransform* view = CreateElement(s, "View", &canvas->transform(), Vec2(1000, 1600));
    view->gameObject().AddComponent<Image>()->color = Vec4(0.9f, 0.93f, 1, 1);
    view->gameObject().AddComponent<Mask>();
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    RectTransform* content = CreateElement(s, "Content", &view->transform(), Vec2(1000, 0));
    content->anchorMin = content->anchorMax = content->pivot = Vec2(0.5f, 1);
    auto* grid = content->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = Vec2(300, 160);
    grid->spacing = Vec2(20, 20);
    grid->fitHeight = true;
    scroll->content = content;
    for (int i = 0; i < cells; ++i) {
        RectTransform* cell = CreateElement(s, "Cell", &content->transform(), Vec2(300, 160));
        auto* img = cell->gameObject().AddComponent<Image>();
        img->shape = ImageShape::RoundedRect;
        img->cornerRadius = 24;
        img->edgeHeight = 8;
        cell->gameObject().AddComponent<Button>();
        CreateWith<Image>(s, "Icon", &cell->transform(), Vec2(80))->icon = i % 3 ? Icon::Star : Icon::Lock;
        auto* label = CreateWith<Text>(s, "Label", &cell->transform(), Vec2(280, 60));
        label->text = "Stage " + std::to_string(i + 1);
        label->fontSize = 40;
        label->alignment = TextAnchor::LowerCenter;
    }
    return ui;
}

void BM_BuildOverlay(benchmark::State& state) {
    Log::SetStderr(false);
    Runtime rt;
    UiSystem* ui = BuildScreen(rt, static_cast<int>(state.range(0)));
    UiDrawList list;
    ui->BuildOverlay(list, 1080, 1920);  // warm-up: glyphs rasterised, layouts cached
    const uint64_t before = bench::AllocationCount();
    size_t quads = 0;
    for (auto _ : state) {
        list.Clear();
        ui->BuildOverlay(list, 1080, 1920);
        quads = list.quads.size();
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_BuildOverlay)->Arg(30)->Arg(120)->Unit(benchmark::kMicrosecond);

// Whole frames with a finger dragging the list: layout, hit test, drag routing, scroll clamp.
void BM_DragFrame(benchmark::State& state) {
    Log::SetStderr(false);
    Runtime rt;
    UiSystem* ui = BuildScreen(rt, static_cast<int>(state.range(0)));
    UiDrawList list;
    rt.input().FingerDown(0, Vec2(540, 960));
    rt.Frame(1.0f / 60);
    float y = 960;
    const uint64_t before = bench::AllocationCount();
    const uint64_t layouts = ui->LayoutCount();
    for (auto _ : state) {
        y = y > 1500 ? 700 : y + 7;
        rt.input().FingerMove(0, Vec2(540, y));
        rt.Frame(1.0f / 60);
        list.Clear();
        ui->BuildOverlay(list, 1080, 1920);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / frames);
    state.counters["layouts_per_frame"] = benchmark::Counter(static_cast<double>(ui->LayoutCount() - layouts) / frames);
}
BENCHMARK(BM_DragFrame)->Arg(120)->Unit(benchmark::kMicrosecond);

// Whole frames in which nothing on the screen changes, with the pointer resting over the list
// and the over-widget question asked twice a frame, as the play input does.
void BM_IdleFrame(benchmark::State& state) {
    Log::SetStderr(false);
    Runtime rt;
    UiSystem* ui = BuildScreen(rt, static_cast<int>(state.range(0)));
    UiDrawList list;
    rt.input().PointerMove(Vec2(540, 960));
    for (int i = 0; i < 3; ++i) rt.Frame(1.0f / 60);  // settle: first layout, starts, clamps
    ui->BuildOverlay(list, 1080, 1920);
    const uint64_t before = bench::AllocationCount();
    const uint64_t layouts = ui->LayoutCount();
    bool over = false;
    for (auto _ : state) {
        rt.Frame(1.0f / 60);
        over = rt.input().IsOverWidget(-1) || over;
        over = rt.input().IsOverWidget(0) || over;
        list.Clear();
        ui->BuildOverlay(list, 1080, 1920);
    }
    benchmark::DoNotOptimize(over);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / frames);
    state.counters["layouts_per_frame"] = benchmark::Counter(static_cast<double>(ui->LayoutCount() - layouts) / frames);
}
BENCHMARK(BM_IdleFrame)->Arg(120)->Unit(benchmark::kMicrosecond);

// The over-widget question within one frame: the first answer for a point is kept, so this is
// the cost of asking again.
void BM_OverWidget(benchmark::State& state) {
    Log::SetStderr(false);
    Runtime rt;
    BuildScreen(rt, static_cast<int>(state.range(0)));
    rt.input().FingerDown(0, Vec2(540, 960));
    rt.Frame(1.0f / 60);
    bool over = false;
    for (auto _ : state) {
        over = rt.input().IsOverWidget(0);
        benchmark::DoNotOptimize(over);
    }
}
BENCHMARK(BM_OverWidget)->Arg(120)->Unit(benchmark::kMicrosecond);

// A hit test at a new point of an unchanged screen: the look for changes, then the walk from the
// top element down.
void BM_HitTest(benchmark::State& state) {
    Log::SetStderr(false);
    Runtime rt;
    UiSystem* ui = BuildScreen(rt, static_cast<int>(state.range(0)));
    rt.Frame(1.0f / 60);
    const uint64_t layouts = ui->LayoutCount();
    float x = 0;
    GameObject* hit = nullptr;
    for (auto _ : state) {
        x = x > 1080 ? 0 : x + 13;
        hit = ui->Raycast(Vec2(x, 700));
        benchmark::DoNotOptimize(hit);
    }
    state.counters["layouts_per_test"] =
        benchmark::Counter(static_cast<double>(ui->LayoutCount() - layouts) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HitTest)->Arg(120)->Unit(benchmark::kMicrosecond);

// The booted game in a headless runtime, with its data in a scratch folder.
struct Game {
    Runtime rt;
    ui::UiSystem* ui = nullptr;
    std::vector<game::UIEnemyHP*> bars;

    Game() {
        Log::SetStderr(false);
        game::SingletonStatics::ResetAll();
        const std::string dir = std::filesystem::temp_directory_path() / "slingkeep_ui_bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        PlatformSettings settings;
        settings.dataDir = dir;
        settings.assetsDir = std::string(SK_SOURCE_DIR) + "/assets";
        settings.ads = AdsMode::Off;
        Platform::Configure(settings);
        Prefs::Close();
        AdSdk::Instance().Reset();
        rt.input().SetScreenSize(1080, 1920);
        ui = UiSystem::Install(rt);
        game::BuildGameScene(rt.scene(), settings.assetsDir);
        game::GameManager::OnGameStart();
        for (int i = 0; i < 600 && !game::GamePlayManager::instance()->initLoad; ++i) rt.Frame(1.0f / 60);
        for (int i = 0; i < 90; ++i) rt.Frame(1.0f / 60);  // the loading screen goes
    }
    ~Game() {
        Prefs::Close();
        game::SingletonStatics::ResetAll();
    }
    void ToHud(int count) {
        game::UIManager* m = game::UIManager::instance();
        game::GamePlayManager::instance()->StartPlay();
        m->StartPlay();
        for (int i = 0; i < 30; ++i) rt.Frame(1.0f / 60);  // the stage's own enemies take their bars
        // Up to `count` bars on screen in all, the enemies' own among them.
        const int lent = static_cast<int>(m->GetPlayUI()->enemyHPUIAllocList.size());
        for (int i = 0; i < count - lent; ++i) {
            game::UIEnemyHP* bar = m->GetPlayUI()->AllocEnemyHPUI();
            bar->gameObject().SetActive(true);
            bar->transform().SetPosition(Vec3(100 + 30 * i, 600 + 20 * i, 0));
            bar->SetHP(1);
        }
        bars = m->GetPlayUI()->enemyHPUIAllocList;
        for (int i = 0; i < 30; ++i) rt.Frame(1.0f / 60);
    }
};

// One frame of UI work: what the UI system does after input (layout and pointer routing) and
// the overlay draw list. The rest of the frame (the stage, physics) is outside the timing.
void UiFrame(benchmark::State& state, Game& g, bool moveBars) {
    UiDrawList list;
    g.ui->BuildOverlay(list, 1080, 1920);
    const uint64_t before = bench::AllocationCount();
    const uint64_t layouts = g.ui->LayoutCount();
    int frame = 0;
    size_t quads = 0;
    for (auto _ : state) {
        ++frame;
        if (moveBars)
            for (size_t i = 0; i < g.bars.size(); ++i) {
                g.bars[i]->transform().SetPosition(Vec3(100 + 30 * i + (frame % 40), 600 + 20 * i, 0));
                g.bars[i]->SetHP(static_cast<float>((frame + i) % 100) / 100.0f);
            }
        g.ui->AfterInput();
        list.Clear();
        g.ui->BuildOverlay(list, 1080, 1920);
        quads = list.quads.size();
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["layouts_per_frame"] =
        benchmark::Counter(static_cast<double>(g.ui->LayoutCount() - layouts) / static_cast<double>(state.iterations()));
}

void BM_LobbyIdle(benchmark::State& state) {
    Game g;
    UiFrame(state, g, false);
}
BENCHMARK(BM_LobbyIdle)->Unit(benchmark::kMicrosecond);

void BM_HudIdle30Bars(benchmark::State& state) {
    Game g;
    g.ToHud(30);
    UiFrame(state, g, false);
}
BENCHMARK(BM_HudIdle30Bars)->Unit(benchmark::kMicrosecond);

void BM_HudMoving30Bars(benchmark::State& state) {
    Game g;
    g.ToHud(30);
    UiFrame(state, g, true);
}
BENCHMARK(BM_HudMoving30Bars)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
