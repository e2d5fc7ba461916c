// Finding widgets by their stable id: only shown ones (active and laid out) count, in hierarchy
// order so the later of two siblings is the top one.
#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "ui_fixture.h"

namespace sk::ui::test {
namespace {

TEST_F(UiTest, FindShownSeesOnlyShownWidgetsAndTheTopOneLast) {
    RectTransform* first = Box("First", root(), Vec2(100));
    RectTransform* panel = Box("Panel", root(), Vec2(400));
    RectTransform* second = Box("Second", &panel->transform(), Vec2(100));
    RectTransform* other = Box("Other", root(), Vec2(100));
    first->id = second->id = "close";
    other->id = "start";
    EXPECT_EQ(FindShownTop(scene(), "close"), nullptr) << "not laid out yet: not on screen";

    Step();
    EXPECT_EQ(FindShown(scene(), "close"), (std::vector<RectTransform*>{first, second}));
    EXPECT_EQ(FindShownTop(scene(), "close"), second);
    EXPECT_EQ(FindShownTop(scene(), "start"), other);
    EXPECT_EQ(FindShownTop(scene(), ""), nullptr) << "no id is no widget";
    EXPECT_EQ(FindShownTop(scene(), "missing"), nullptr);

    panel->gameObject().SetActive(false);  // hides its child with it, before any layout
    EXPECT_EQ(FindShownTop(scene(), "close"), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(FindShownTop(scene(), "close"), nullptr);
}

}  // namespace
}  // namespace sk::ui::test
