// Layout runs only when something it reads changed: a still screen costs no layout, and every
// kind of change is seen (and settles back to none). Canvases register with the UI of their
// own runtime; the over-widget answer is kept for the frame.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_camera.h"
#include "ui_fixture.h"

namespace sk::ui::test {
namespace {

const Vec2 kCentre(540, 960);

// A screen with one of each widget a real one has: a button with a label, a masked scroll list
// of grid cells, a slider with a fill, a faded group, and a second canvas seen through a camera.
class RelayoutTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RectTransform* b = Box("Button", root(), Vec2(300, 120), Vec2(0, 600));
        button = b->gameObject().AddComponent<Button>();
        label = CreateWith<Text>(scene(), "Label", &b->transform(), Vec2(300, 120));
        label->text = "Start";

        RectTransform* view = Box("View", root(), Vec2(600, 500), Vec2(0, -200));
        view->gameObject().AddComponent<Mask>();
        scroll = view->gameObject().AddComponent<ScrollRect>();
        content = CreateElement(scene(), "Content", &view->transform(), Vec2(600, 0));
        content->anchorMin = content->anchorMax = content->pivot = Vec2(0.5f, 1);
        grid = content->gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = Vec2(180, 150);  // four rows of three: taller than the view
        grid->fitHeight = true;
        scroll->content = content;
        for (int i = 0; i < 12; ++i) cells.push_back(Box("Cell" + std::to_string(i), &content->transform(), Vec2(10)));

        RectTransform* s = Box("Slider", root(), Vec2(500, 40), Vec2(0, -700));
        slider = s->gameObject().AddComponent<Slider>();
        fill = Box("Fill", &s->transform(), Vec2(0));
        fill->Stretch();
        slider->fillRect = fill;
        slider->SetValue(0.3f);

        RectTransform* faded = Box("Faded", root(), Vec2(200), Vec2(300, 300));
        group = faded->gameObject().AddComponent<CanvasGroup>();
        group->alpha = 0.5f;

        GameObject* camObject = scene().CreateObject("UiCamera");
        camera = camObject->AddComponent<UiCamera>();
        camera->orthographicSize = 5;
        world = CreateCanvas(scene(), "World", 5);
        world->worldCamera = camera;
        Box("Marker", &world->transform(), Vec2(100));

        hidden = Box("Hidden", root(), Vec2(100), Vec2(-300, 300));
        hidden->gameObject().SetActive(false);
        Settle();
    }

    // Frames as the game runs them: events, hit tests for the play input, and a draw.
    void Frame() {
        Step();
        input().IsOverWidget(-1);
        input().IsOverWidget(0);
        Draw();
    }
    void Settle() {
        for (int i = 0; i < 3; ++i) Frame();
    }
    uint64_t LayoutsOver(int frames) {
        const uint64_t before = ui->LayoutCount();
        for (int i = 0; i < frames; ++i) Frame();
        return ui->LayoutCount() - before;
    }

    Button* button = nullptr;
    Text* label = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    GridLayoutGroup* grid = nullptr;
    std::vector<RectTransform*> cells;
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    CanvasGroup* group = nullptr;
    UiCamera* camera = nullptr;
    Canvas* world = nullptr;
    RectTransform* hidden = nullptr;
};

TEST_F(RelayoutTest, AStillScreenRunsNoLayout) {
    EXPECT_EQ(LayoutsOver(30), 0u);
    // Hit tests and draws between frames read the layout as it is.
    const uint64_t before = ui->LayoutCount();
    EXPECT_EQ(ui->Raycast(kCentre + Vec2(0, 600)), &button->gameObject());
    Draw();
    EXPECT_EQ(ui->LayoutCount(), before);
    // Pressing and releasing a button: the pressed look shrinks it (a change), letting go
    // restores it, then the screen is still again.
    TouchDown(kCentre + Vec2(0, 600));
    Frame();
    TouchUp(kCentre + Vec2(0, 600));
    Frame();
    Frame();
    EXPECT_EQ(LayoutsOver(10), 0u);
}

TEST_F(RelayoutTest, EveryKindOfChangeLaysOutThenSettles) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"label text", [&] { label->text = "Go"; }},
        {"label number", [&] { label->SetNumber(1234567); }},
        {"label size", [&] { label->fontSize = 30; }},
        {"scrolled by code", [&] { scroll->SetNormalizedPosition(Vec2(0, 0)); }},
        {"moved rect", [&] { cells[0]->transform().SetLocalPosition(Vec3(5, 5, 0)); }},
        {"anchored position", [&] { button->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(10, 600)); }},
        {"size", [&] { fill->sizeDelta = Vec2(-10, 0); }},
        {"anchors", [&] { label->GetComponent<RectTransform>()->anchorMax = Vec2(0.6f); }},
        {"pivot", [&] { label->GetComponent<RectTransform>()->pivot = Vec2(0.2f, 0.5f); }},
        {"scale", [&] { group->transform().SetLocalScale(Vec3(1.5f, 1.5f, 1)); }},
        {"rotation", [&] { group->transform().SetLocalEulerAngles(Vec3(0, 0, 30)); }},
        {"depth", [&] { cells[3]->depth = 2; }},
        {"visual scale", [&] { cells[4]->visualScale = 0.9f; }},
        {"sibling order", [&] { cells[5]->SetAsFirstSibling(); }},
        {"shown", [&] { hidden->gameObject().SetActive(true); }},
        {"hidden", [&] { hidden->gameObject().SetActive(false); }},
        {"hidden parent", [&] { content->gameObject().SetActive(false); }},
        {"shown parent", [&] { content->gameObject().SetActive(true); }},
        {"element added", [&] { Box("New", root(), Vec2(50)); }},
        {"element destroyed", [&] { scene().Destroy(&cells[11]->gameObject()); }},
        {"re-parented", [&] { cells[10]->transform().SetParent(root()); }},
        {"group alpha", [&] { group->alpha = 0.8f; }},
        {"group blocks rays", [&] { group->blocksRaycasts = false; }},
        {"group added", [&] { label->gameObject().AddComponent<CanvasGroup>(); }},
        {"mask off", [&] { scroll->GetComponent<Mask>()->SetEnabled(false); }},
        {"grid cell size", [&] { grid->cellSize = Vec2(150, 100); }},
        {"grid off", [&] { grid->SetEnabled(false); }},
        {"slider value", [&] { slider->SetValue(0.8f); }},
        {"canvas's parent moved", [&] {
            GameObject* holder = scene().CreateObject("Holder");
            world->transform().SetParent(&holder->transform());
            Frame();
            holder->transform().SetPosition(Vec3(3, 0, 0));
        }},
        {"canvas order", [&] { world->sortOrder = -5; }},
        {"camera moved", [&] { camera->transform().SetPosition(Vec3(1, 0, 0)); }},
        {"camera zoom", [&] { camera->orthographicSize = 4; }},
        {"scaler match", [&] { canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1; }},
        {"scaler expands", [&] { canvas->GetComponent<CanvasScaler>()->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand; }},
        {"screen resized", [&] { SetScreen(720, 1280); }},
        {"canvas off", [&] { world->SetEnabled(false); }},
        {"canvas on", [&] { world->SetEnabled(true); }},
        {"canvas added", [&] { Box("Popup", &CreateCanvas(scene(), "Popups", 20)->transform(), Vec2(80)); }},
    };
    for (const Case& c : cases) {
        c.change();
        // A destroy lays out when asked for and again when it is done at the end of the frame.
        EXPECT_GE(LayoutsOver(1), 1u) << c.what;
        EXPECT_EQ(LayoutsOver(5), 0u) << c.what << " settles";
    }
}

TEST_F(UiTest, CanvasesJoinTheUiOfTheirOwnRuntime) {
    // Made before the system existed: picked up when it is installed.
    Runtime early;
    Canvas* before = CreateCanvas(early.scene(), "Early");
    CreateElement(early.scene(), "Box", &before->transform(), Vec2(100))->gameObject().AddComponent<Image>();
    UiSystem* earlyUi = UiSystem::Install(early);
    UiDrawList list;
    earlyUi->BuildOverlay(list, 1080, 1920);
    EXPECT_EQ(list.quads.size(), 1u);

    // Made in this test's runtime while `early` is the current one: drawn here, not there.
    ASSERT_EQ(Runtime::Current(), &early);
    Canvas* mine = CreateCanvas(scene(), "Mine");
    Box("Mine", &mine->transform(), Vec2(100), Vec2(0), 0.7f);
    const UiDrawList here = Draw();
    ASSERT_EQ(here.quads.size(), 1u);
    EXPECT_FLOAT_EQ(here.quads[0].colorBottom.r, 0.7f);
    list.Clear();
    earlyUi->BuildOverlay(list, 1080, 1920);
    EXPECT_EQ(list.quads.size(), 1u);
}

TEST_F(UiTest, TheOverWidgetAnswerIsKeptForTheFrame) {
    RectTransform* panel = Box("Panel", root(), Vec2(200));
    TouchDown(kCentre);
    Step();
    ASSERT_TRUE(input().IsOverWidget(0));
    const uint64_t layouts = ui->LayoutCount();
    EXPECT_TRUE(input().IsOverWidget(-1)) << "the pointer is where the finger is";
    // Hidden later in the frame: this frame keeps its answer, the next one sees the change.
    panel->gameObject().SetActive(false);
    EXPECT_TRUE(input().IsOverWidget(0));
    EXPECT_EQ(ui->LayoutCount(), layouts);
    Step();
    EXPECT_FALSE(input().IsOverWidget(0));
    EXPECT_FALSE(input().IsOverWidget(-1));
}

TEST_F(UiTest, AButtonFindsAGraphicAddedAfterIt) {
    RectTransform* rt = CreateElement(scene(), "Button", root(), Vec2(300, 150));
    auto* button = rt->gameObject().AddComponent<Button>();
    auto* image = rt->gameObject().AddComponent<Image>();
    TouchDown(kCentre);
    Step();
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image->stateTint, button->pressedTint);
    EXPECT_FLOAT_EQ(rt->visualScale, button->pressedScale);
    TouchUp(kCentre);
    Step();
    EXPECT_EQ(image->stateTint, button->normalTint);
}

}  // namespace
}  // namespace sk::ui::test
