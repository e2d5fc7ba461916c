// Widgets hidden while a finger holds or drags them: the release never reaches them, so they
// let go when hidden and answer the next touch as usual.
#include <gtest/gtest.h>

#include "engine/ui/joystick.h"
#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace sk::ui::test {
namespace {

const Vec2 kCentre(540, 960);

TEST_F(UiTest, AJoystickHiddenWhileHeldLetsGoAndTakesTheNextPress) {
    RectTransform* area = Box("Joystick", root(), Vec2(300, 300));
    RectTransform* knob = Box("Handle", &area->transform(), Vec2(100));
    knob->GetComponent<Image>()->raycastTarget = false;
    auto* stick = area->gameObject().AddComponent<Joystick>();
    stick->handle = knob;
    int downs = 0, ups = 0;
    stick->onTouchDown.AddListener([&] { ++downs; });
    stick->onTouchUp.AddListener([&] { ++ups; });

    TouchDown(kCentre);
    Step();
    TouchMove(kCentre + Vec2(75, 0));
    Step();
    ASSERT_TRUE(stick->held());
    ASSERT_TRUE(Near(stick->Direction(), Vec2(0.5f, 0), 1e-3f));

    area->gameObject().SetActive(false);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->Direction(), Vec2(0));
    EXPECT_TRUE(Near(knob->anchoredPosition(), Vec2(0)));
    EXPECT_EQ(ups, 1);
    TouchUp(kCentre + Vec2(75, 0));
    Step();
    area->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(ups, 1) << "one touch-up for one press";

    // Hiding a joystick nobody holds sends nothing.
    area->gameObject().SetActive(false);
    area->gameObject().SetActive(true);
    EXPECT_EQ(ups, 1);

    TouchDown(kCentre);
    Step();
    TouchMove(kCentre + Vec2(0, -150));
    Step();
    EXPECT_EQ(downs, 2) << "the next press is taken";
    EXPECT_TRUE(Near(stick->Direction(), Vec2(0, -1), 1e-3f));
    TouchUp(kCentre + Vec2(0, -150));
    Step();
    EXPECT_EQ(ups, 2);
}

TEST_F(UiTest, AScrollViewHiddenMidDragStopsAndCoastsAgainLater) {
    RectTransform* view = Box("Scroll", root(), Vec2(400, 400));
    view->gameObject().AddComponent<Mask>();
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    RectTransform* content = CreateElement(scene(), "Content", &view->transform(), Vec2(400, 1000));
    content->anchorMin = content->anchorMax = content->pivot = Vec2(0.5f, 1);
    scroll->content = content;
    Step();

    TouchDown(kCentre);
    Step();
    for (float y : {40.0f, 80.0f, 120.0f}) {
        TouchMove(kCentre + Vec2(0, y));
        Step();
    }
    ASSERT_NE(scroll->velocity, Vec2(0));

    view->gameObject().SetActive(false);
    EXPECT_EQ(scroll->velocity, Vec2(0)) << "hidden, it stops";
    TouchUp(kCentre + Vec2(0, 120));  // the end of the drag goes nowhere
    Step();
    view->gameObject().SetActive(true);
    Step();
    const float shown = content->anchoredPosition().y;
    Step(5);
    EXPECT_NEAR(content->anchoredPosition().y, shown, 0.01) << "no coasting left over from before";

    // It is not stuck in the old drag: a push makes it coast.
    scroll->velocity = Vec2(0, 600);
    Step(5);
    EXPECT_GT(content->anchoredPosition().y, shown + 1);
}

}  // namespace
}  // namespace sk::ui::test
