// Aiming and launch on a real stage of the game: seat selection, the cursor with its sensitivity
// and clamps, the aim ray with its memory of the last enemy hit, the launcher turn, one throw per
// release, and the seats' refill with its gauge.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/core/game_config.h"
#include "game/tools/run_report.h"
#include "game/fighters/player.h"
#include "game/stage/stage_manager.h"
#include "game/stage/trajectory.h"
#include "game/throw/character_list.h"
#include "game/ui/ui_manager.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

// Boots the game into a started stage for each test and turns world positions into the screen
// points that the touch operations take. The stage and camera pointers are borrowed from the
// booted world: nothing here frees them, and a test that loads another stage must fetch the new
// one from StageManager.
class AimTest : public test::GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        stage = BootAndStartPlay();
        ASSERT_NE(stage, nullptr);
        ASSERT_TRUE(stage->startPlay);
        cam = stage->camera->GetComponent<Camera>();
        // The tests index seats 0 and 1 without further checks.
        ASSERT_GE(stage->slotList.size(), 2u);
    }
    Vec3 Screen(const Vec3& world) const {
        const Vec3 s = cam->WorldToScreenPoint(world);
        // The projection's own z is dropped, because cursor and finger positions are compared as
        // whole vectors with z at 0.
        return Vec3(s.x, s.y, 0);
    }
    // The screen point of a seat's collider centre (where a finger picks it).
    Vec3 SeatPoint(int i) const {
        StageCharacterSlot* slot = stage->slotList[i];
        return Screen(slot->transform().TransformPoint(slot->GetComponent<BoxCollider>()->center()));
    }
    // Reads the seat's ring in degrees: 0 on a ready seat, 360 right after its throw, falling back
    // to 0 over the refill.
    float Arc(int i) const { return stage->slotList[i]->gauge->material()->GetFloat("_Arc1"); }
    // Aims with the cursor exactly at `cursor`: a move of zero from where the finger is.
    void AimAt(const Vec3& cursor) {
        // The cursor is written directly because OnTouchMove adds finger deltas to it, three
        // pixels for one. Passing touchCurrent makes that delta zero, so the cursor stays put
        // while the aim is still worked out anew. The callers select a seat first.
        stage->touchScreenPos = cursor;
        stage->OnTouchMove(stage->touchCurrent);
    }
    Vec2 ScreenSize() { return Vec2(input().screenWidth(), input().screenHeight()); }

    Stage* stage = nullptr;
    Camera* cam = nullptr;
};

TEST_F(AimTest, TouchOnAReadySeatSelectsItAndShowsTheDefaultArc) {
    stage->OnTouchDown(SeatPoint(1));
    ASSERT_EQ(stage->selectSlot.get(), stage->slotList[1]);
    Trajectory* tr = Trajectory::instance();
    EXPECT_TRUE(tr->targetUI->activeSelf());
    EXPECT_FALSE(tr->ballUseList.empty());
    // Until the finger moves, the target is the stage's throwPos, the same point that a tap
    // without a move throws at.
    EXPECT_EQ(stage->throwTargetPoint, stage->throwPos->transform().position());
    // The first arc flies at the preview's own speed 10: the dots stand every `width` of ground.
    const Vec3 from = stage->slotList[1]->transform().position();
    // Only x and z are measured, as the dot also changes height along the arc. The first dot lies
    // one width away from the seat.
    const Vec3 dot = tr->ballUseList[0]->transform().position();
    EXPECT_NEAR(glm::length(Vec2(dot.x - from.x, dot.z - from.z)), tr->width, 1e-3f);
}

TEST_F(AimTest, TouchAwayFromTheSeatsShowsNothingAndItsReleaseThrowsNothing) {
    const Vec2 s = ScreenSize();
    stage->OnTouchDown(Vec3(s.x * 0.5f, s.y * 0.8f, 0));
    EXPECT_EQ(stage->selectSlot.get(), nullptr);
    EXPECT_FALSE(Trajectory::instance()->targetUI->activeSelf());
    // Sliding on after a miss must not pick up a seat either; the selection is made on the touch
    // down alone.
    stage->OnTouchMove(Vec3(s.x * 0.5f, s.y * 0.85f, 0));
    stage->OnTouchUp(Vec3(s.x * 0.5f, s.y * 0.85f, 0));
    EXPECT_TRUE(stage->playerList.empty());
    EXPECT_TRUE(stage->slotList[0]->ready);
}

TEST_F(AimTest, CursorMovesThreeTimesAsFarAndStaysInItsBounds) {
    const Vec2 s = ScreenSize();
    const Vec3 start = SeatPoint(0);
    // Expected cursors follow from three times the finger movement, then the bounds. For {6, -80}
    // the x grows by 18, while the y would drop by 240 and is held at the height of the start.
    struct Case {
        const char* what;
        Vec3 move;      // finger movement from the start, pixels
        Vec3 expected;  // cursor
    } cases[] = {
        {"10 px right is 30", {10, 0, 0}, start + Vec3(30, 0, 0)},
        {"up by 20 is 60", {0, 20, 0}, start + Vec3(0, 60, 0)},
        {"below the start stays at its height", {6, -80, 0}, Vec3(start.x + 18, start.y, 0)},
        {"far up stops at 90 %", {0, s.y, 0}, Vec3(start.x, s.y * 0.9f, 0)},
        {"far left stops at 5 %", {-s.x, 0, 0}, Vec3(s.x * 0.05f, start.y, 0)},
        {"far right stops at 95 %", {s.x, 0, 0}, Vec3(s.x * 0.95f, start.y, 0)},
    };
    for (const Case& c : cases) {
        stage->OnTouchDown(start);
        ASSERT_NE(stage->selectSlot.get(), nullptr) << c.what;
        // The movement arrives in two steps: the cursor adds up the deltas.
        stage->OnTouchMove(start + c.move * 0.5f);
        stage->OnTouchMove(start + c.move);
        // The first case moves 5 px twice, and each step adds 15 to the cursor, which gives 30.
        // Scaling the whole distance from the start on every move would give 45 instead.
        EXPECT_NEAR(stage->touchScreenPos.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(stage->touchScreenPos.y, c.expected.y, 1e-3f) << c.what;
        // The finger position is kept raw, neither scaled nor clamped; the next delta is taken
        // from it.
        EXPECT_EQ(stage->touchCurrent, start + c.move) << c.what;
        stage->selectSlot = nullptr;  // start over without throwing
    }
}

// All aims here belong to one touch and their order matters. The same sky point is aimed at first
// with no enemy remembered and last with one, and it has to give two different targets.
TEST_F(AimTest, AimMemoryAndTheProjectedPoint) {
    const float maxDist = GameConfig::instance()->MaxThrowDistance;
    Enemy* enemy = stage->enemyList.at(0);
    const Vec3 enemyPos = enemy->transform().position();
    stage->OnTouchDown(SeatPoint(0));
    ASSERT_NE(stage->selectSlot.get(), nullptr);
    const Vec2 s = ScreenSize();

    // Sky before any enemy was aimed at: 100 units along the ray.
    const Vec3 sky(s.x * 0.5f, s.y * 0.9f, 0);
    AimAt(sky);
    const Ray skyRay = cam->ScreenPointToRay(Vec2(sky));
    EXPECT_LT(glm::distance(stage->throwTargetPoint, skyRay.GetPoint(maxDist)), 1e-3f);
    // A zero targetPointAim stands for no enemy aimed at yet, so a miss must leave it untouched.
    EXPECT_EQ(stage->targetPointAim, Vec3(0));

    // The enemy's body: aim there, and remember it.
    AimAt(Screen(enemyPos + Vec3(0, 1.5f, 0)));
    EXPECT_GT(glm::length(stage->targetPointAim), 0.0f);
    EXPECT_EQ(stage->throwTargetPoint, stage->targetPointAim);
    const float aimZ = stage->targetPointAim.z;
    auto projected = [&](const Vec3& cursor) {
        const Ray r = cam->ScreenPointToRay(Vec2(cursor));
        // The depth gap is used directly as the length along the ray, not divided by the ray's z
        // share. With a gap of 20 and a direction z of 0.8, the point lies only 16 deep, which is
        // why the checks below expect a z smaller than aimZ.
        return r.origin + r.direction * (aimZ - r.origin.z);
    };

    // Floor nearer than the enemy: the floor hit itself, the marker lies flat.
    const Vec3 nearFloor = Screen(Vec3(enemyPos.x, 0, aimZ - 8));
    AimAt(nearFloor);
    EXPECT_NEAR(stage->throwTargetPoint.y, 0.0f, 1e-3f);
    EXPECT_NEAR(stage->throwTargetPoint.z, aimZ - 8, 0.05f);
    // A dot product of 1 means that the marker's forward points straight up, so it lies on the
    // floor.
    EXPECT_NEAR(glm::dot(Trajectory::instance()->targetUI->transform().forward(), Vec3(0, 1, 0)), 1.0f, 1e-4f);

    // Floor beyond the enemy and the sky: the projected point, which falls short of the depth.
    for (const Vec3& cursor : {Screen(Vec3(enemyPos.x + 2.5f, 0, aimZ + 2)), sky}) {
        AimAt(cursor);
        EXPECT_LT(glm::distance(stage->throwTargetPoint, projected(cursor)), 1e-3f);
        EXPECT_LT(stage->throwTargetPoint.z, aimZ);
        // For a projected point the marker stands upright instead, with its forward along negative
        // z.
        EXPECT_NEAR(glm::dot(Trajectory::instance()->targetUI->transform().forward(), Vec3(0, 0, -1)), 1.0f, 1e-4f);
    }
}

TEST_F(AimTest, LauncherTurnsToTheAimPointAndBackAfterTheThrow) {
    stage->OnTouchDown(SeatPoint(0));
    AimAt(Screen(Vec3(-2.5f, 0, 8)));
    const Vec3 pivot = stage->startPos->transform().position();
    // The aim is read before the release, while the seat is still selected.
    const Vec3 aim = stage->throwTargetPoint;
    const Vec3 facing = stage->sllingshot->transform().forward();
    // The expected direction has its y set to 0: the launcher turns about the vertical axis only,
    // however high or low the aim point is.
    EXPECT_NEAR(glm::dot(facing, glm::normalize(Vec3(aim.x - pivot.x, 0, aim.z - pivot.z))), 1.0f, 1e-4f);
    EXPECT_NEAR(facing.y, 0.0f, 1e-5f);
    stage->OnTouchUp(Vec3(0));
    // No frame is stepped after the release, so the launcher must be back at once and not through
    // a turn over time.
    EXPECT_LT(Math::Angle(stage->sllingshot->transform().rotation(), Math::Identity()), 1e-3f);
}

// Touches go in through the input and reach the stage on the next Step, unlike the tests that call
// the stage's touch operations directly.
TEST_F(AimTest, OneReleaseThrowsOneFreshCharacterThroughTheRealInput) {
    const Vec3 seat = SeatPoint(0);
    TouchDown(Vec2(seat));
    Step();
    for (int i = 1; i <= 6; ++i) {
        // The finger ends 24 px right and 72 px up from the seat. The release below repeats that
        // last position, so it adds no movement and the target read before it still holds.
        TouchMove(Vec2(seat) + Vec2(4 * i, 12 * i));
        Step();
    }
    ASSERT_NE(stage->selectSlot.get(), nullptr);
    const Vec3 target = stage->throwTargetPoint;
    PlayerThrow* seated = stage->slotList[0]->player.get();
    TouchUp(Vec2(seat) + Vec2(24, 72));
    Step();
    ASSERT_EQ(stage->playerList.size(), 1u);
    PlayerThrow* thrown = stage->playerList[0].get();
    ASSERT_NE(thrown, nullptr);
    EXPECT_NE(thrown, seated) << "a fresh character flies; the seated one stays";
    EXPECT_EQ(thrown->transform().parent(), &stage->transform());
    EXPECT_TRUE(thrown->throwStart);
    EXPECT_EQ(thrown->throwTarget, target);
    // Only the last two decimal digits are compared, so 1 and 101 would both pass.
    EXPECT_EQ(thrown->characterNo % 100, 1);
    EXPECT_EQ(stage->selectSlot.get(), nullptr);
    EXPECT_FALSE(Trajectory::instance()->targetUI->activeSelf());
    EXPECT_FALSE(stage->slotList[0]->ready);
    EXPECT_EQ(seated->transform().parent(), &stage->slotList[0]->transform());
    // Another release without a new touch on a seat throws nothing.
    stage->OnTouchUp(Vec3(0));
    EXPECT_EQ(stage->playerList.size(), 1u);
    const auto& throws = RunReport::Get().throws;
    ASSERT_EQ(throws.size(), 1u);
    // The report counts seats from 1, while slotList counts from 0.
    EXPECT_EQ(throws[0].seat, 1);
    EXPECT_EQ(throws[0].target, target);
}

TEST_F(AimTest, TapWithoutMoveThrowsAtTheDefaultAimPoint) {
    stage->OnTouchDown(SeatPoint(1));
    stage->OnTouchUp(SeatPoint(1));
    ASSERT_EQ(stage->playerList.size(), 1u);
    EXPECT_EQ(stage->playerList[0]->throwTarget, stage->throwPos->transform().position());
}

TEST_F(AimTest, SeatRefillsOverTheSpawnTimeWithItsGauge) {
    const float spawn = CharacterList::instance()->GetSpawnTime(2);
    // The waits below are chosen for a spawn time of 4 s: 2.0 is half way, 3.9 is still short and
    // 4.05 is past it. Another value in the tables would make them meaningless, so the test stops
    // here.
    ASSERT_FLOAT_EQ(spawn, 4.0f);
    EXPECT_EQ(Arc(1), 0.0f);
    stage->OnTouchDown(SeatPoint(1));
    stage->OnTouchUp(SeatPoint(1));
    EXPECT_FALSE(stage->slotList[1]->ready);
    EXPECT_EQ(Arc(1), 360.0f);
    Advance(2.0);
    // The ring falls by 360 / 4 = 90 degrees a second, or 1.5 in a sixtieth of a second. The
    // tolerance allows one such frame either way.
    EXPECT_NEAR(Arc(1), 180.0f, 360.0f / spawn / 60.0f + 1e-3f) << "half way, half the ring";
    stage->OnTouchDown(SeatPoint(1));
    EXPECT_EQ(stage->selectSlot.get(), nullptr) << "a refilling seat is not picked";
    Advance(1.9);
    EXPECT_FALSE(stage->slotList[1]->ready);
    Advance(0.15);
    EXPECT_TRUE(stage->slotList[1]->ready);
    EXPECT_LE(Arc(1), 1e-3f);
    stage->OnTouchDown(SeatPoint(1));
    EXPECT_EQ(stage->selectSlot.get(), stage->slotList[1]);
}

TEST_F(AimTest, SeatedCharactersCheerAtTheClear) {
    for (StageCharacterSlot* slot : stage->slotList) slot->Win();
    int cheering = 0;
    for (StageCharacterSlot* slot : stage->slotList) {
        // Bombs and logs have no animations to cheer with.
        Player* p = slot->player->GetComponent<Player>();
        if (!p) continue;
        EXPECT_EQ(p->currentAnimation(), "Win") << slot->characterNo;
        ++cheering;
    }
    // Without this the test would pass even if the loop had skipped every seat.
    EXPECT_GT(cheering, 0);
}

TEST_F(AimTest, TheEndOfTheStageTakesThePreviewAway) {
    stage->OnTouchDown(SeatPoint(0));
    ASSERT_TRUE(Trajectory::instance()->targetUI->activeSelf());
    // The stage ends while the finger still holds a seat, so no release comes to hide the preview.
    Play()->StageClear(false, 3);
    EXPECT_FALSE(Trajectory::instance()->targetUI->activeSelf());
    EXPECT_TRUE(Trajectory::instance()->ballUseList.empty());
}

TEST_F(AimTest, SeatsGiveTheirCharactersBackWhenTheStageGoes) {
    CharacterList* pools = CharacterList::instance();
    // Counted while seat 0 still holds its character. Loading the next stage puts that one back
    // and takes one out for the new seat, so the count must come out the same; a lost character
    // would leave it one lower.
    const int before = pools->characterPool[1].size();
    PlayerThrow* seated = stage->slotList[0]->player.get();
    StageManager::instance()->LoadStage(2, false);
    EXPECT_EQ(pools->characterPool[1].size(), before) << "the old seat's character came back for the new seat";
    EXPECT_NE(StageManager::instance()->GetCurrentStage()->slotList.at(0)->player.get(), nullptr);
    // Runs a frame before the check, so that a destruction still pending from the old stage would
    // show.
    Step();
    EXPECT_FALSE(seated->IsDestroyed());
}

TEST_F(AimTest, NothingHappensBeforePlayStarts) {
    stage->startPlay = false;
    stage->OnTouchDown(SeatPoint(0));
    EXPECT_EQ(stage->selectSlot.get(), nullptr);
    stage->startPlay = true;
    stage->OnTouchDown(SeatPoint(0));
    // Play is switched off between touch and release, so the release has to check startPlay
    // itself; a selected seat alone must not be enough to throw.
    stage->startPlay = false;
    stage->OnTouchUp(SeatPoint(0));
    EXPECT_TRUE(stage->playerList.empty());
}

TEST_F(AimTest, ReportHoldsTheSeatsOnScreen) {
    const auto& seats = RunReport::Get().seats;
    ASSERT_EQ(seats.size(), stage->slotList.size());
    for (size_t i = 0; i < seats.size(); ++i) {
        EXPECT_EQ(seats[i].no, static_cast<int>(i) + 1);
        // Design pixels: x across 1080, y down from the top of 1920.
        const Vec3 p = SeatPoint(static_cast<int>(i));
        // One scale taken from the width serves both axes. On a screen 540 wide it is 2, so a
        // point 100 px below the top edge is reported at y 200. Screen y counts from the bottom,
        // hence the subtraction.
        const float scale = 1080.0f / ScreenSize().x;
        EXPECT_NEAR(seats[i].design.x, p.x * scale, 0.5f);
        EXPECT_NEAR(seats[i].design.y, (ScreenSize().y - p.y) * scale, 0.5f);
    }
}

}  // namespace
}  // namespace sk::game
