// Hit testing, the over-widget answer, and pointer events on buttons, sliders and scroll views.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace sk::ui::test {
namespace {

// The middle of a 1080×1920 screen. A box placed on the root without an offset is centred here, so
// the offsets added to it below are distances from that box's centre.
const Vec2 kCentre(540, 960);

TEST_F(UiTest, HitTestSkipsWhatCannotBeHit) {
    RectTransform* back = Box("Back", root(), Vec2(400));
    RectTransform* front = Box("Front", root(), Vec2(200));
    // The viewport is centred on (240, 960), and its child 200 units higher on (240, 1160),
    // outside the 910 to 1010 the mask covers. Back starts at x = 340, so it cannot answer for
    // either point.
    RectTransform* viewport = Box("Viewport", root(), Vec2(100, 100), Vec2(-300, 0));
    viewport->gameObject().AddComponent<Mask>();
    Box("Clipped", &viewport->transform(), Vec2(100), Vec2(0, 200));  // outside the mask
    auto* frontImage = front->GetComponent<Image>();
    auto* group = front->gameObject().AddComponent<CanvasGroup>();

    struct Case {
        const char* what;
        std::function<void()> change;
        Vec2 at;
        RectTransform* expected;
    };
    // The changes build on each other: each of the later ones first undoes the switch before it,
    // so that a single reason hides the front box at a time. Once the object is inactive it stays
    // so, which does not matter to the last two points, as they lie away from it.
    const Case cases[] = {
        {"front on top", [] {}, kCentre, front},
        {"edge of front", [] {}, kCentre + Vec2(99, 99), front},
        {"beside front", [] {}, kCentre + Vec2(150, 0), back},
        {"nothing there", [] {}, Vec2(5, 5), nullptr},
        {"not a raycast target", [&] { frontImage->raycastTarget = false; }, kCentre, back},
        {"group blocks no rays", [&] { frontImage->raycastTarget = true; group->blocksRaycasts = false; }, kCentre, back},
        {"disabled graphic", [&] { group->blocksRaycasts = true; frontImage->SetEnabled(false); }, kCentre, back},
        {"inactive object", [&] { frontImage->SetEnabled(true); front->gameObject().SetActive(false); }, kCentre, back},
        {"outside its mask", [] {}, Vec2(240, 1160), nullptr},
        {"mask itself", [] {}, Vec2(240, 960), viewport},
    };
    for (const Case& c : cases) {
        c.change();
        GameObject* hit = ui->Raycast(c.at);
        EXPECT_EQ(hit, c.expected ? &c.expected->gameObject() : nullptr) << c.what;
    }
}

TEST_F(UiTest, OverWidgetAnswersForThePointerAndEachFinger) {
    Box("Panel", root(), Vec2(200));
    // The second argument is the finger. Finger 0 lands on the panel and finger 1 in the empty
    // corner, so a single answer shared by both could not pass.
    TouchDown(kCentre, 0);
    TouchDown(Vec2(10, 10), 1);
    Step();
    EXPECT_TRUE(input().IsOverWidget(0));
    EXPECT_FALSE(input().IsOverWidget(1));
    EXPECT_FALSE(input().IsOverWidget(7)) << "a finger that is not down";
    input().PointerMove(Vec2(10, 10));
    TouchUp(kCentre, 0);
    TouchUp(Vec2(10, 10), 1);
    Step();
    Step();
    // Index -1 asks for the pointer rather than a finger. There is no Step between the two moves,
    // so the answer has to follow the pointer's position even within one frame.
    input().PointerMove(kCentre);
    EXPECT_TRUE(input().IsOverWidget(-1));
    input().PointerMove(Vec2(1000, 10));
    EXPECT_FALSE(input().IsOverWidget(-1));
}

// A 300×150 button in the screen centre, covering x 390 to 690 and y 885 to 1035. Its label is
// just as large, so whichever of the two a press lands on, the click has to reach the button. The
// tests read the clicks from a counter kept in the fixture.
class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RectTransform* rt = Box("Button", root(), Vec2(300, 150));
        button = rt->gameObject().AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        auto* label = CreateWith<Text>(scene(), "Label", &rt->transform(), Vec2(300, 150));
        label->text = "Start";
    }
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, ClicksOnlyOnAReleaseInsideWhenInteractable) {
    struct Case {
        const char* what;
        Vec2 down, up;
        bool interactable, groupInteractable;
        int clicks;
    };
    // Both ends of the tap must lie on the button. An offset of 400 puts the finger at x = 940,
    // well past the right edge at 690.
    const Case cases[] = {
        {"release inside", kCentre, kCentre + Vec2(20, 10), true, true, 1},
        {"press on the label", kCentre + Vec2(0, 5), kCentre, true, true, 1},
        {"release outside", kCentre, kCentre + Vec2(400, 0), true, true, 0},
        {"press outside, release inside", kCentre + Vec2(400, 0), kCentre, true, true, 0},
        {"not interactable", kCentre, kCentre, false, true, 0},
        {"group not interactable", kCentre, kCentre, true, false, 0},
    };
    // The group sits on the button's own object. Its flag alone is enough to stop clicks, even
    // while the button's own flag is true.
    auto* group = button->gameObject().AddComponent<CanvasGroup>();
    for (const Case& c : cases) {
        // The counter is reset and both flags are set for every case, so no case depends on the
        // one before.
        clicks = 0;
        button->interactable = c.interactable;
        group->interactable = c.groupInteractable;
        Tap(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(ButtonTest, LooksPressedWhileTheFingerStaysInside) {
    auto* image = button->GetComponent<Image>();
    auto* rt = button->GetComponent<RectTransform>();
    TouchDown(kCentre);
    Step();
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image->stateTint, button->pressedTint);
    EXPECT_FLOAT_EQ(rt->visualScale, button->pressedScale);
    // The label shrinks with the button.
    const UiDrawList pressed = Draw();
    // x = 1040 is off the button but the finger is still down. The pressed look goes away while
    // the press itself is kept, which is why moving back in brings the look back and the release
    // still clicks.
    TouchMove(kCentre + Vec2(500, 0));
    Step();
    EXPECT_EQ(image->stateTint, button->normalTint);
    EXPECT_FLOAT_EQ(rt->visualScale, 1);
    TouchMove(kCentre);
    Step();
    EXPECT_EQ(image->stateTint, button->pressedTint);
    TouchUp(kCentre);
    Step();
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(clicks, 1) << "out and back in still clicks";
    EXPECT_EQ(image->stateTint, button->normalTint);
    const UiDrawList released = Draw();
    ASSERT_GT(released.quads.size(), 1u);
    // The first quad is the button's own box, since a parent is drawn before its children. Its
    // bottom edge must be shorter in the list taken during the press.
    EXPECT_LT(glm::length(pressed.quads[0].corners[1] - pressed.quads[0].corners[0]),
              glm::length(released.quads[0].corners[1] - released.quads[0].corners[0]));
    // No touch is involved here: the button picks up the changed flag and its tint in the next
    // Step.
    button->interactable = false;
    Step();
    EXPECT_EQ(image->stateTint, button->disabledTint);
}

TEST_F(ButtonTest, CancelledTouchLetsGoWithoutAClick) {
    TouchDown(kCentre);
    Step();
    // Without this check the test would also pass if the press had never been taken.
    ASSERT_TRUE(button->isPressed());
    TouchCancel();
    Step();
    Step();
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(clicks, 0);
}

// The button is destroyed from inside its own click event, so nothing may touch it once the
// listeners have run. The counter belongs to the fixture and outlives it, while the button pointer
// is stale after the first tap; the checks use only the UI and the counter.
TEST_F(ButtonTest, ClickHandlerMayDestroyTheButton) {
    button->onClick.AddListener([this] { scene().DestroyImmediate(&button->gameObject()); });
    Tap(kCentre, kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui->Raycast(kCentre), nullptr);
    Tap(kCentre, kCentre);
    EXPECT_EQ(clicks, 1);
}

// A masked list covering x 340 to 740 and y 760 to 1160, with ten clickable cells. An anchored y
// of 0 shows the top of the content, larger values push it up, and 1000 - 400 = 600 shows its end.
class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A 400×400 viewport in the screen centre with 1000 units of content.
        view = Box("Scroll", root(), Vec2(400, 400));
        view->gameObject().AddComponent<Mask>();
        scroll = view->gameObject().AddComponent<ScrollRect>();
        content = CreateElement(scene(), "Content", &view->transform(), Vec2(400, 1000));
        content->anchorMin = content->anchorMax = content->pivot = Vec2(0.5f, 1);
        scroll->content = content;
        // Without inertia the content stays where the finger leaves it, so the tests can check
        // exact positions. The flick test turns it on again.
        scroll->inertia = false;
        for (int i = 0; i < 10; ++i) {
            // Cell centres are measured down from the content's top, 100 apart. With a height of
            // 90 that leaves gaps of 10: cell 0 covers 5 to 95, cell 1 covers 105 to 195.
            RectTransform* cell = Box("Cell" + std::to_string(i), &content->transform(), Vec2(400, 90), Vec2(0, -50 - 100.0f * i));
            cell->anchorMin = cell->anchorMax = Vec2(0.5f, 1);
            cells.push_back(cell);
            auto* b = cell->gameObject().AddComponent<Button>();
            b->onClick.AddListener([this] { ++clicks; });
        }
        Step();
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<RectTransform*> cells;
    int clicks = 0;
};

TEST_F(ScrollTest, DragMovesTheContentWithinItsRange) {
    struct Case {
        float dragY;
        float contentY;  // anchored position after the drag
        float normalized;
    };
    // Each drag starts from where the last one ended: 0 + 150 = 150, then 150 - 40 = 110, then
    // 2110 is held at 600 and -4400 at 0. The normalized value runs the other way, from 1 at the
    // top to 0 at the end, so 150 gives 1 - 0.25 = 0.75.
    const Case cases[] = {
        {150, 150, 1 - 150.0f / 600}, {-40, 110, 1 - 110.0f / 600}, {2000, 600, 0}, {-5000, 0, 1},
    };
    for (const Case& c : cases) {
        Drag(kCentre, Vec2(30, c.dragY));
        EXPECT_NEAR(content->anchoredPosition().y, c.contentY, 0.01) << c.dragY;
        EXPECT_NEAR(content->anchoredPosition().x, 0, 0.01) << "no horizontal scrolling";
        EXPECT_NEAR(scroll->normalizedPosition().y, c.normalized, 1e-4) << c.dragY;
    }
    // The second drag starts 350 below the content's top, on cell 3 (305 to 395). The content
    // moves with the finger, so the release is over the same cell, and only the drag keeps it from
    // being a click.
    EXPECT_EQ(clicks, 0) << "a drag over the cells does not click them";
    scroll->SetNormalizedPosition(Vec2(0, 0.5f));
    EXPECT_NEAR(content->anchoredPosition().y, 300, 0.01);
    // A position set directly on the content, past the scroll view, must also show up in the
    // normalized value: 1 - 250 / 600 = 0.583.
    content->SetAnchoredPosition(Vec2(0, 250));
    Draw();
    EXPECT_NEAR(scroll->normalizedPosition().y, 1 - 250.0f / 600, 1e-4);
}

TEST_F(ScrollTest, ContentPlacedByCodeOrResizedStaysInRange) {
    content->SetAnchoredPosition(Vec2(0, 5000));
    Draw();
    EXPECT_NEAR(content->anchoredPosition().y, 600, 0.01);
    // The cells are drawn where the clamped content is, in the same frame.
    EXPECT_NEAR(cells[9]->screenCorners()[0].y, 765, 0.01);  // its bottom is 5 above the content's
    // The old position of 600 is now past the end and has to be pulled back by the draw, with no
    // scrolling involved.
    content->sizeDelta.y = 700;  // fewer cells: the range shrinks to 300
    Draw();
    EXPECT_NEAR(content->anchoredPosition().y, 300, 0.01);
    // Here 300 - 400 would give a negative range; it counts as zero.
    content->sizeDelta.y = 300;  // smaller than the viewport: pinned to the top
    Draw();
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01);
}

TEST_F(ScrollTest, MaskClipsTheCellsAndTheirHits) {
    const UiDrawList list = Draw();
    int clippedCells = 0;
    // The clip holds left, bottom, right and top, in screen pixels. Cells 4 to 9 lie wholly below
    // the viewport, yet their quads are still in the list and carry the same clip, which is why
    // ten are counted.
    for (const UiQuad& q : list.quads)
        if (q.clip.x > -1e8f) {
            ++clippedCells;
            EXPECT_NEAR(q.clip.x, 340, 0.01);
            EXPECT_NEAR(q.clip.y, 760, 0.01);
            EXPECT_NEAR(q.clip.z, 740, 0.01);
            EXPECT_NEAR(q.clip.w, 1160, 0.01);
        }
    EXPECT_EQ(clippedCells, 10);
    // Cell 5 lies below the viewport: a tap there hits nothing of the list.
    const Vec2 below = cells[5]->LocalToScreen(Vec2(0));
    // Cell 5 is centred at 1160 - 550 = 610. The check makes sure that the point really is below
    // the mask's edge before the hit test relies on it.
    ASSERT_LT(below.y, 760);
    EXPECT_EQ(ui->Raycast(below), nullptr);
    Tap(cells[1]->LocalToScreen(Vec2(0)), cells[1]->LocalToScreen(Vec2(0)));
    EXPECT_EQ(clicks, 1) << "a tap without a drag clicks the cell";
}

TEST_F(ScrollTest, ContentCoastsAfterAFlick) {
    scroll->inertia = true;
    Drag(kCentre, Vec2(0, 120), 3);
    const float released = content->anchoredPosition().y;
    // No finger is down during these frames, so any further movement comes from the speed left by
    // the drag.
    Step(10);
    const float later = content->anchoredPosition().y;
    EXPECT_GT(later, released);
    Step(600);
    // The comparison is exact, so the speed must end at zero and not just shrink towards it. The
    // end of the range at 600 holds for coasting as well as for dragging.
    EXPECT_EQ(scroll->velocity, Vec2(0)) << "it comes to rest";
    EXPECT_LE(content->anchoredPosition().y, 600.01f);
}

TEST_F(UiTest, SliderFollowsTheFingerAndDrivesItsFill) {
    RectTransform* rt = Box("Slider", root(), Vec2(500, 60));
    auto* slider = rt->gameObject().AddComponent<Slider>();
    RectTransform* fill = Box("Fill", &rt->transform(), Vec2(0));
    fill->Stretch();
    slider->fillRect = fill;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The slider is 500 wide around x = 540, so it runs from 290 to 790. A fraction of 0.2 is x =
    // 390 and 0.7 is x = 640.
    const float left = 540 - 250;

    struct Case {
        Slider::Direction dir;
        bool whole;
        float maxValue;
        bool interactable;
        float from, to;  // pointer x along the slider, 0..1
        float expected;
    };
    // The value follows where the finger ends, not how far it moved. Right to left, 0.25 reads as
    // 1 - 0.25 = 0.75; with whole numbers up to 10, 0.33 gives 3.3, rounded to 3. An expected -1
    // is no value but marks the case that must leave the slider as it was.
    const Case cases[] = {
        {Slider::Direction::LeftToRight, false, 1, true, 0.2f, 0.7f, 0.7f},
        {Slider::Direction::LeftToRight, false, 1, true, 0.5f, 1.6f, 1.0f},   // clamped past the end
        {Slider::Direction::RightToLeft, false, 1, true, 0.5f, 0.25f, 0.75f},
        {Slider::Direction::LeftToRight, true, 10, true, 0.1f, 0.33f, 3.0f},  // whole numbers
        {Slider::Direction::LeftToRight, false, 1, false, 0.1f, 0.9f, -1},     // unchanged
    };
    for (const Case& c : cases) {
        slider->direction = c.dir;
        slider->wholeNumbers = c.whole;
        slider->maxValue = c.maxValue;
        slider->interactable = c.interactable;
        slider->SetValueWithoutNotify(0.5f);
        // Read back rather than taken as 0.5, since the slider may adjust the value to its current
        // settings.
        const float before = slider->value();
        Drag(Vec2(left + 500 * c.from, 960), Vec2(500 * (c.to - c.from), 0));
        EXPECT_NEAR(slider->value(), c.expected < 0 ? before : c.expected, 1e-3) << int(c.dir) << " " << c.to;
    }
    // The fill's right edge sits at the value.
    slider->maxValue = 1;
    slider->wholeNumbers = false;
    slider->direction = Slider::Direction::LeftToRight;
    // The last case left the slider not interactable. That blocks only the finger: a value set by
    // code still moves the fill, to 500 × 0.4 = 200 from the left edge, and still notifies the
    // listener.
    slider->SetValue(0.4f);
    Draw();
    EXPECT_NEAR(fill->screenCorners()[2].x, left + 200, 0.01);
    EXPECT_NEAR(fill->screenCorners()[0].x, left, 0.01);
    EXPECT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 0.4f);
}

TEST_F(UiTest, JoystickReadsTheDragAndReleasesUnlessFixed) {
    RectTransform* area = Box("Joystick", root(), Vec2(300, 300));
    RectTransform* knob = Box("Handle", &area->transform(), Vec2(100));
    // The knob lies on top of the area at the centre, where the presses land. It must let them
    // through to the area, which carries the joystick.
    knob->GetComponent<Image>()->raycastTarget = false;
    auto* stick = area->gameObject().AddComponent<Joystick>();
    stick->handle = knob;
    stick->deadZone = 0.1f;
    int downs = 0, ups = 0;
    stick->onTouchDown.AddListener([&] { ++downs; });
    stick->onTouchUp.AddListener([&] { ++ups; });

    struct Case {
        bool fixed;
        Vec2 to;            // finger offset from the centre, screen pixels
        Vec2 held;          // direction while held
        Vec2 afterRelease;  // direction after letting go
        int ups;
    };
    // The direction is the finger's offset divided by the area's half width of 150, cut to length
    // 1: 75 / 150 = 0.5, while 600 / 150 = 4 becomes 1. An offset of 10 gives 0.067, under the
    // dead zone of 0.1, and reads as zero. The dead zone does not rescale the rest, so 0.5 stays
    // 0.5.
    const Case cases[] = {
        {false, {75, 0}, {0.5f, 0}, {0, 0}, 1},
        {false, {0, -600}, {0, -1}, {0, 0}, 1},       // clamped to the rim
        {false, {10, 0}, {0, 0}, {0, 0}, 1},          // inside the dead zone
        {true, {-150, 0}, {-1, 0}, {-1, 0}, 0},       // fixed: keeps the input, no touch-up
    };
    for (const Case& c : cases) {
        stick->holdOnRelease = c.fixed;
        downs = ups = 0;
        TouchDown(kCentre);
        Step();
        TouchMove(kCentre + c.to);
        Step();
        EXPECT_TRUE(Near(stick->Direction(), c.held, 1e-3f)) << c.to.x << "," << c.to.y;
        // The knob sits at the direction times the radius. Where the expected direction is zero
        // its place is not checked.
        EXPECT_TRUE(Near(knob->anchoredPosition(), stick->Direction() * 150.0f, 1e-2f) || c.held == Vec2(0));
        TouchUp(kCentre + c.to);
        Step();
        EXPECT_TRUE(Near(stick->Direction(), c.afterRelease, 1e-3f)) << c.to.x << "," << c.to.y;
        EXPECT_EQ(downs, 1);
        EXPECT_EQ(ups, c.ups);
    }
    stick->ShowImages(false);
    // Unlike a disabled graphic, which the hit test passes over, images hidden this way keep
    // taking touches, so an invisible joystick still works.
    EXPECT_EQ(Draw().quads.size(), 0u) << "hidden images draw nothing";
    EXPECT_NE(ui->Raycast(kCentre), nullptr) << "but still take touches";
}

}  // namespace
}  // namespace sk::ui::test
