// The aim preview: where the dots stand along the arc, the marker, and the dot pool that never
// makes or destroys a dot while 100 are enough and keeps the extra ones it had to make.
#include <gtest/gtest.h>

#include "game/content/aim_preview_builder.h"
#include "game/stage/trajectory.h"
#include "support/game_fixture.h"

namespace sk::game {
namespace {

// Drives the Trajectory through SetTrajectory and ClearTrajectory and reads the outcome from its
// two dot lists, ballUseList for dots on show and ballPoolList for idle ones, and from the active
// state of its child objects. SetUp builds the preview in the fixture's scene and steps once
// before a test body runs. Spacing follows from width, which tests set before the call, while
// height follows from the speed and gravity passed in. Expected positions are worked out from the
// throw formula.
class TrajectoryTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        BuildAimPreview(scene());
        tr = Trajectory::instance();
        Step();  // the start step hides the marker
    }
    // Counts by activeSelf among the trajectory's children, leaving out the marker, so it checks
    // what is shown independently of the two lists.
    int ActiveDots() const {
        int n = 0;
        for (Transform* c : tr->transform().children())
            if (&c->gameObject() != tr->targetUI && c->gameObject().activeSelf()) ++n;
        return n;
    }
    Trajectory* tr = nullptr;
};

TEST_F(TrajectoryTest, PoolOfOneHundredAndMarkerHiddenAtStart) {
    EXPECT_EQ(tr->ballPoolList.size(), 100u);
    EXPECT_EQ(ActiveDots(), 0);
    EXPECT_FALSE(tr->targetUI->activeSelf());
}

TEST_F(TrajectoryTest, DotsStandEveryWidthOfGroundDistanceStrictlyBeforeTheEnd) {
    struct Case {
        const char* what;
        Vec3 start, end;
        float width;
        size_t dots;
    } cases[] = {
        {"D 10, width 1", {0, 0, 0}, {6, 0, 8}, 1.0f, 9},
        {"D 10, width 2.5: none on the end", {0, 0, 0}, {0, 0, 10}, 2.5f, 3},
        {"same ground position", {1, 2, 3}, {1, 7, 3}, 1.0f, 0},
        {"width 0", {0, 0, 0}, {0, 0, 10}, 0.0f, 0},
        {"width below 0", {0, 0, 0}, {0, 0, 10}, -1.0f, 0},
        {"capped at 1000", {0, 0, 0}, {0, 0, 100}, 0.05f, 1000},
    };
    // Nothing is cleared between cases: a dot left active from the first case's 9 would spoil the
    // second's count of 3, whose dots stand at 2.5, 5 and 7.5.
    for (const Case& c : cases) {
        tr->width = c.width;
        const Vec3 marker = tr->SetTrajectory(c.start, c.end, 10, -8, Vec3(0, 0, -1));
        ASSERT_EQ(tr->ballUseList.size(), c.dots) << c.what;
        EXPECT_EQ(ActiveDots(), static_cast<int>(c.dots)) << c.what;
        EXPECT_EQ(marker, c.end) << c.what;
        EXPECT_TRUE(tr->targetUI->activeSelf()) << c.what;
        // The tiny offset keeps normalize from dividing by zero when start and end share a ground
        // position.
        const Vec3 u = glm::normalize(Vec3(c.end.x - c.start.x, 0, c.end.z - c.start.z) + Vec3(1e-9f));
        // Positions are compared for short arcs only; the capped case is checked by its count.
        for (size_t k = 0; k < c.dots && c.dots < 20; ++k) {
            const Vec3 p = tr->ballUseList[k]->transform().position();
            const float ground = glm::length(Vec2(p.x - c.start.x, p.z - c.start.z));
            EXPECT_NEAR(ground, (k + 1) * c.width, 1e-4f) << c.what << " dot " << k;
            // The projection equals the ground distance only if the dot lies on the line toward
            // the end; one set sideways or behind would give less.
            EXPECT_NEAR(glm::dot(Vec3(p.x - c.start.x, 0, p.z - c.start.z), u), ground, 1e-4f) << c.what;
        }
    }
}

TEST_F(TrajectoryTest, ArcOfTheThrowExample) {
    // Speed 10, gravity -8, 20 units straight ahead: T = 2 s, v = 8; at t = 1 the arc is 4 high.
    tr->width = 10;
    tr->SetTrajectory({0, 0, 0}, {0, 0, 20}, 10, -8, Vec3(0, 0, -1));
    // A second dot would fall at 20, on the end itself, so only the one at 10 remains.
    ASSERT_EQ(tr->ballUseList.size(), 1u);
    const Vec3 p = tr->ballUseList[0]->transform().position();
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
    EXPECT_NEAR(p.z, 10.0f, 1e-5f);
    // From a raised start to a lower end the arc still ends on the end point's height: the
    // dots follow y(t) = 3 + v t - 4 t² with v = (0 - 3) / 2 + 8.
    tr->width = 1;
    tr->SetTrajectory({0, 3, 0}, {0, 0, 20}, 10, -8, Vec3(0, 0, -1));
    const float v = -1.5f + 8.0f;
    for (size_t k = 0; k < tr->ballUseList.size(); ++k) {
        // Dot k lies k + 1 units out and the speed is 10, so k = 9 gives t = 1 and height 3 + 6.5
        // - 4 = 5.5.
        const float t = (k + 1) / 10.0f;
        EXPECT_NEAR(tr->ballUseList[k]->transform().position().y, 3 + v * t - 4 * t * t, 1e-4f) << k;
    }
}

TEST_F(TrajectoryTest, MarkerFacesTheGivenDirection) {
    tr->SetTrajectory({0, 0, 0}, {0, 0, 12}, 10, -8, Vec3(0, 1, 0));
    EXPECT_NEAR(glm::dot(tr->targetUI->transform().forward(), Vec3(0, 1, 0)), 1.0f, 1e-5f);
    tr->SetTrajectory({0, 0, 0}, {0, 0, 12}, 10, -8, Vec3(0, 0, -1));
    EXPECT_NEAR(glm::dot(tr->targetUI->transform().forward(), Vec3(0, 0, -1)), 1.0f, 1e-5f);
    EXPECT_EQ(tr->targetUI->transform().position(), Vec3(0, 0, 12));
}

TEST_F(TrajectoryTest, NewCallReplacesAndClearHidesEverything) {
    tr->width = 1;
    tr->SetTrajectory({0, 0, 0}, {0, 0, 30}, 10, -8, Vec3(0, 0, -1));
    EXPECT_EQ(ActiveDots(), 29);
    tr->SetTrajectory({0, 0, 0}, {0, 0, 5}, 10, -8, Vec3(0, 0, -1));
    EXPECT_EQ(ActiveDots(), 4);
    // Dots only move between the lists: 4 in use leaves 96 idle.
    EXPECT_EQ(tr->ballPoolList.size() + tr->ballUseList.size(), 100u);
    tr->ClearTrajectory();
    EXPECT_EQ(ActiveDots(), 0);
    EXPECT_TRUE(tr->ballUseList.empty());
    EXPECT_EQ(tr->ballPoolList.size(), 100u);
    EXPECT_FALSE(tr->targetUI->activeSelf());
}

TEST_F(TrajectoryTest, ExtraDotsJoinThePoolAndNoneAreMadeWhileItIsEnough) {
    tr->width = 0.5f;
    const int objects = scene().objectCount();
    // The longest arc, 48 units, needs 95 dots. Earlier dots must be taken back on each call, as
    // the first four alone use 19 + 23 + 27 + 31 = 100.
    for (int i = 0; i < 20; ++i) tr->SetTrajectory({0, 0, 0}, {0, 0, 10 + i * 2.0f}, 10, -8, Vec3(0, 0, -1));
    EXPECT_EQ(scene().objectCount(), objects) << "no dot is made while the pool of 100 is enough";
    tr->SetTrajectory({0, 0, 0}, {0, 0, 75.25f}, 10, -8, Vec3(0, 0, -1));  // 150 dots
    EXPECT_EQ(tr->ballUseList.size(), 150u);
    EXPECT_EQ(scene().objectCount(), objects + 50);
    tr->ClearTrajectory();
    EXPECT_EQ(tr->ballPoolList.size(), 150u);
    tr->SetTrajectory({0, 0, 0}, {0, 0, 75.25f}, 10, -8, Vec3(0, 0, -1));
    EXPECT_EQ(scene().objectCount(), objects + 50) << "the extra dots were kept";
    for (GameObject* dot : tr->ballUseList) EXPECT_EQ(dot->transform().parent(), &tr->transform());
}

}  // namespace
}  // namespace sk::game
