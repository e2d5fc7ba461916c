// Castles: damage per attack rounded half to even, ranges broken nearest first in the
// horizontal plane, blocks claimed in hierarchy order and flying apart, the base castle's fall
// failing the stage 2 s later, and landing pads that change characters.
#include <gmock/gmock.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/data/user_data_manager.h"
#include "game/enemies/stage_castle_landing.h"
#include "game/fighters/player.h"
#include "game/throw/character_list.h"
#include "game/throw/player_throw.h"
#include "game/ui/ui_manager.h"
#include "tests/game/enemies/enemy_world.h"

namespace sk::game {
namespace {

using test::EnemyWorld;

TEST(CastleDamageTest, RangesPerAttackRoundHalfToEven) {
    // The damage is ranges / hp, with exact halves going to the even neighbour: 10 / 4 = 2.5 gives
    // 2, but 7 / 2 = 3.5 gives 4. A quotient of 0.5, as in 1 / 2 or 3 / 6, therefore gives 0.
    struct { int ranges, hp, damage; } cases[] = {
        {10, 4, 2}, {10, 3, 3}, {5, 2, 2}, {7, 2, 4}, {3, 2, 2}, {1, 2, 0}, {3, 1, 3}, {3, 6, 0}, {6, 4, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(StageCastle::DamageFor(c.ranges, c.hp), c.damage) << c.ranges << "/" << c.hp;
}

class CastleTest : public EnemyWorld {
protected:
    // Builds a castle definition without pads; ranges and hp together decide how many sections one
    // attack breaks.
    static CastleDef Tower(Vec3 at, int ranges, int hp) {
        CastleDef c;
        c.name = "Tower";
        c.position = at;
        c.size = {4.0f, 2.0f, 2.0f};
        c.ranges = ranges;
        c.hp = hp;
        return c;
    }
    // Looks the castle up again on each call, so it follows the current stage after a rebuild. It
    // needs a stage made with at least one tower.
    StageCastle* Side() { return stage->castleList[0]->GetComponent<StageCastle>(); }
};

TEST_F(CastleTest, FallsAtTheAttackItsHpAndRangesGive) {
    // The last attack may break fewer ranges than the damage: 10 ranges at hp 3 lose 3, 3, 3 and
    // then 1, so 4 attacks. With 2 ranges at hp 4 the damage rounds to 0 and the castle never
    // falls, marked here as 0 attacks.
    struct { int ranges, hp, attacksToFall; } cases[] = {{10, 4, 5}, {10, 3, 4}, {4, 1, 1}, {2, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ranges) + " ranges, hp " + std::to_string(c.hp));
        // The framework runs TearDown and SetUp only around the whole test, so each case swaps in
        // a fresh world by hand. The last world is left for the framework to tear down.
        TearDown();
        SetUp();
        Make(Lane({{"goblin", {0, 0, 30}, 180}}, {Tower({0, 0, 8}, c.ranges, c.hp)}));
        StageCastle* t = Side();
        ASSERT_EQ(static_cast<int>(t->rangeList.size()), c.ranges);
        int attacks = 0;
        // The limit of 20 ends the loop for the castle that takes no damage.
        while (t->IsStanding() && attacks < 20) {
            t->Attack(Vec3(0, 0, 12));
            ++attacks;
        }
        if (c.attacksToFall == 0) {
            EXPECT_EQ(static_cast<int>(t->rangeList.size()), c.ranges) << "damage 0: it never loses a range";
            continue;
        }
        EXPECT_EQ(attacks, c.attacksToFall);
        EXPECT_EQ(stage->castleCheckList.size(), 1u) << "a fallen castle is no target";
        t->Attack(Vec3(0, 0, 12));  // nothing left to break
    }
}

TEST_F(CastleTest, BreaksTheNearestRangesInTheHorizontalPlane) {
    // 4 ranges at hp 4 give damage 1, so a single attack breaks exactly one section.
    Make(Lane({{"goblin", {0, 0, 30}, 180}}, {Tower({0, 0, 8}, 4, 4)}));
    StageCastle* t = Side();
    // Four sections in a 2 × 2 grid; the attacker stands high above the back right one: height
    // does not count.
    std::vector<StageCastleBlockRange*> all = t->rangeList;
    StageCastleBlockRange* backRight = nullptr;
    // The tower stands at x 0 and z 8, so the section with x above 0 and z below 8 is the one
    // sought.
    for (auto* r : all)
        if (r->transform().position().x > 8 - 8 && r->transform().position().z < 8) backRight = r;
    ASSERT_NE(backRight, nullptr);
    const Vec3 over = backRight->transform().position() + Vec3(0, 50, 0);
    EXPECT_EQ(t->GetNearestPart(over), backRight);
    t->Attack(over);
    EXPECT_FALSE(backRight->gameObject().activeSelf());
    EXPECT_EQ(t->rangeList.size(), 3u);
    // A tie between two ranges: the earlier one in the list.
    const Vec3 a = t->rangeList[0]->transform().position(), b = t->rangeList[1]->transform().position();
    EXPECT_EQ(t->GetNearestPart((a + b) * 0.5f), t->rangeList[0]);
    EXPECT_EQ(t->GetNearestPart(Vec3(20000, 0, 0)), nullptr) << "10000 or farther is never chosen";
}

TEST_F(CastleTest, BlocksBelongToTheFirstRangeThatClaimsThemAndFlyApart) {
    Make(Lane({{"goblin", {0, 0, 30}, 180}}, {Tower({0, 0, 8}, 2, 1)}));
    StageCastle* t = Side();
    std::vector<Collider*> blocks;
    t->blocks->GetComponentsInChildren<Collider>(blocks, true);
    size_t claimed = 0;
    for (auto* r : t->rangeList) {
        EXPECT_FALSE(r->blockList.empty());
        claimed += r->blockList.size();
        // A range takes only blocks that lie closer to it than its own distance.
        for (GameObject* b : r->blockList)
            EXPECT_LT(glm::distance(b->transform().position(), r->transform().position()), r->distance);
    }
    EXPECT_EQ(claimed, blocks.size()) << "every block of the builder belongs to its own section";

    // By hand: two ranges at the same spot; the first in hierarchy order takes every block.
    GameObject* extra = scene().CreateObject("Extra", &t->transform());
    // SetInfo removes the blocks it claims from the list it is given. Working on a copy keeps the
    // full count in blocks for the comparison below.
    std::vector<Collider*> list = blocks;
    auto* first = extra->AddComponent<StageCastleBlockRange>();
    auto* second = scene().CreateObject("Extra2", &t->transform())->AddComponent<StageCastleBlockRange>();
    // A distance of 100 reaches far beyond the 4 by 2 by 2 tower, so only the order of the SetInfo
    // calls decides who gets the blocks.
    first->distance = second->distance = 100;
    first->SetInfo(t, list);
    second->SetInfo(t, list);
    EXPECT_EQ(first->blockList.size(), blocks.size());
    EXPECT_TRUE(second->blockList.empty());
    EXPECT_TRUE(list.empty());
    // The two extra ranges hold blocks that the castle's own ranges also list, so they are removed
    // before the break is tested.
    scene().DestroyImmediate(extra);
    scene().DestroyImmediate(&second->gameObject());

    // A break pushes the range's blocks into physics and removes them 5 s later.
    StageCastleBlockRange* r = t->rangeList[0];
    // The references are taken before the break, because blockList is empty once the pieces are
    // gone. An ObjectRef tests false after its object has been destroyed.
    std::vector<ObjectRef> pieces(r->blockList.begin(), r->blockList.end());
    const float y0 = pieces[0]->transform().position().y;
    r->Destroy();
    EXPECT_FALSE(r->gameObject().activeSelf());
    for (auto& p : pieces) EXPECT_FALSE(p->GetComponent<Rigidbody>()->isKinematic());
    Advance(0.15);
    EXPECT_GT(pieces[0]->transform().position().y, y0 + 0.2f) << "pushed upward";
    // The checks sit on both sides of the 5 s mark: 0.15 + 4.75 = 4.9 s with the pieces still
    // there, then 5.1 s with them gone.
    Advance(4.75);
    for (auto& p : pieces) EXPECT_TRUE(p);
    Advance(0.2);
    for (auto& p : pieces) EXPECT_FALSE(p) << "gone 5 s after the break";
    EXPECT_TRUE(r->blockList.empty());
}

TEST_F(CastleTest, AnHpBelowOneStandsAsOne) {
    Make(Lane({{"goblin", {0, 0, 30}, 180}}));
    // Builds the castle from a bare template, so that hp 0 reaches the component directly and not
    // by way of a CastleDef.
    Template bare{"Bare", [](GameObject& root) {
                      auto* c = root.AddComponent<StageCastle>();
                      c->hp = 0;
                      for (int i = 0; i < 2; ++i)
                          root.scene().CreateObject("Range", &root.transform())->AddComponent<StageCastleBlockRange>();
                  }};
    StageCastle* c = scene().Instantiate(bare, &stage->transform())->GetComponent<StageCastle>();
    // The correction has to be done by the time Instantiate returns. The damage is then worked out
    // from the corrected hp: 2 ranges / 1 = 2, where hp 0 would mean a division by zero.
    EXPECT_EQ(c->hp, 1);
    EXPECT_EQ(c->damage, 2);
    EXPECT_TRUE(Logged("has hp 0; it stands as hp 1"));
}

TEST_F(CastleTest, NothingBreaksWhilePlayIsNotRunning) {
    Make(Lane({{"goblin", {0, 0, 30}, 180}}, {Tower({0, 0, 8}, 2, 1)}));
    // At hp 1 the damage is 2, so this one attack would break both ranges if play were running.
    Play()->startPlay = false;
    Side()->Attack(Vec3(0, 0, 12));
    EXPECT_EQ(Side()->rangeList.size(), 2u);
    for (auto* r : Side()->rangeList) EXPECT_TRUE(r->gameObject().activeSelf());
}

TEST_F(CastleTest, BaseCastleFallFailsTheStageTwoSecondsLater) {
    BootToLobby();
    ASSERT_TRUE(Play()->StartPlay());
    Advance(0.2);
    Stage* s = StageManager::instance()->GetCurrentStage();
    StageCastle* base = s->baseCastle->GetComponent<StageCastle>();
    ASSERT_GT(base->hp, 1) << "the shipped base castle withstands more than one blow";
    int attacks = 0;
    while (base->IsStanding() && attacks < 50) {
        base->Attack(base->transform().position() + Vec3(0, 0, 5));
        ++attacks;
    }
    // Attacks match hp only when the ranges divide suitably; 10 ranges at hp 3 would take 4.
    // Changing the shipped castle's ranges or hp can therefore fail this line although the
    // rounding still works.
    EXPECT_EQ(attacks, base->hp);
    // Play must still run 1.9 s after the fall and be over at 2.1 s, which brackets the 2 s delay.
    Advance(1.9);
    EXPECT_TRUE(Play()->IsStartPlay());
    Advance(0.2);
    EXPECT_FALSE(Play()->IsStartPlay());
    EXPECT_FALSE(Play()->resultInfo.clear);
}

TEST_F(CastleTest, PadsChangeTheCharacterThatLandsOnThem) {
    CastleDef tower = Tower({0, 0, 2}, 2, 2);
    tower.pads = {{{0, 0, 4}, CharacterChangeType::arrow}, {{2.5f, 0, 4}, CharacterChangeType::fire},
                  {{-2.5f, 0, 4}, CharacterChangeType::none}};
    StageDef def = Lane({{"goblin", {0, 0, 30}, 180}}, {tower});
    def.floor[0].top = 0.5f;  // the pads measure the floor height below them
    Make(def);
    Step();
    std::vector<StageCastleLanding*> pads = stage->castleList[0]->GetComponentsInChildren<StageCastleLanding>();
    ASSERT_EQ(pads.size(), 3u);
    // Pads are expected in the order of the definition. Arrow turns character 1 into 201 and fire
    // into 202, while none leaves it as 1.
    struct { CharacterChangeType change; int becomes; } cases[] = {
        {CharacterChangeType::arrow, 201}, {CharacterChangeType::fire, 202}, {CharacterChangeType::none, 1}};
    for (size_t i = 0; i < pads.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(pads[i]->changeType, cases[i].change);
        EXPECT_FLOAT_EQ(pads[i]->y, 0.5f);
        // Puts a landed character together by hand: it is parented and placed just above the pad
        // before it is activated, then made ready and added to the stage, since the checks below
        // look for the result in playerList.
        GameObject* o = CharacterList::instance()->GetCharacter(1, false);
        o->transform().SetParent(&stage->transform(), false);
        o->transform().SetPosition(pads[i]->transform().position() + Vec3(0, 0.3f, 0));
        o->SetActive(true);
        auto* p = o->GetComponent<Player>();
        p->Ready();
        stage->AddPlayer(o->GetComponent<PlayerThrow>());
        // Counted with the landed character already in the list. A change takes one out and adds
        // one, so the size stays the same and the newcomer is last.
        const size_t before = stage->playerList.size();
        pads[i]->ArrivePlayer(p);
        PlayerThrow* last = stage->playerList.back().get();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->characterNo, cases[i].becomes);
        if (cases[i].becomes != 1) {
            EXPECT_EQ(stage->playerList.size(), before) << "the landed character left play for its change";
            EXPECT_FALSE(o->activeSelf());
            EXPECT_FLOAT_EQ(last->transform().position().y, 0.5f) << "standing at the pad's floor height";
        }
    }
    // The castle falls: its pads let go of their colliders after 1 s and go 3 s later.
    ObjectRef pad(&pads[0]->gameObject());
    StageCastle* castle = stage->castleList[0]->GetComponent<StageCastle>();
    while (castle->IsStanding()) castle->Attack(castle->transform().position() + Vec3(0, 0, 3));
    EXPECT_TRUE(pads[0]->destroyed);
    // The pad is marked destroyed at once, but its collider is still on at 0.9 s and off at 1.05
    // s. At 4.05 s, past 1 + 3 = 4 s, the object is gone.
    Advance(0.9);
    EXPECT_TRUE(pad->GetComponent<Collider>()->enabled());
    Advance(0.15);
    EXPECT_FALSE(pad->GetComponent<Collider>()->enabled());
    Advance(3.0);
    EXPECT_FALSE(pad);
}

// The whole road: stage 3 of the shipped catalogue, a character thrown from seat 1 at the
// archer pad lands on it and an archer (201) carries on where it landed.
TEST_F(CastleTest, AThrowOntoAShippedPadMakesAnArcher) {
    // The save has to be written before the boot, which then starts play on stage 3.
    PrepareSave([](UserDataManager& u) { u.SaveStage(3); });
    Stage* s = BootAndStartPlay();
    ASSERT_NE(s, nullptr);
    StageCastleLanding* pad = nullptr;
    for (StageCastleLanding* p : s->gameObject().GetComponentsInChildren<StageCastleLanding>())
        if (p->changeType == CharacterChangeType::arrow) pad = p;
    ASSERT_NE(pad, nullptr) << "stage 3 has an archer pad";
    Camera* cam = s->camera->GetComponent<Camera>();
    // Turns a world point into a touch position; the depth that the camera returns is replaced by
    // 0.
    auto screen = [&](const Vec3& w) {
        const Vec3 p = cam->WorldToScreenPoint(w);
        return Vec3(p.x, p.y, 0);
    };
    StageCharacterSlot* seat = s->slotList[0];
    // Touches the centre of the seat's box collider, which may lie away from the seat's own
    // origin.
    s->OnTouchDown(screen(seat->transform().TransformPoint(seat->GetComponent<BoxCollider>()->center())));
    ASSERT_NE(s->selectSlot.get(), nullptr);
    // Aims by writing touchScreenPos directly; the move and the release just get the stage's own
    // touchCurrent back. The aim is checked before the release, so a wrong target shows apart from
    // a wrong flight.
    s->touchScreenPos = screen(pad->transform().position());
    s->OnTouchMove(s->touchCurrent);
    EXPECT_LT(glm::distance(s->throwTargetPoint, pad->transform().position()), 0.3f) << "the aim reaches the pad";
    s->OnTouchUp(s->touchCurrent);
    bool archer = false;
    // Allows the flight five seconds, so a throw that misses ends in a failed expectation and not
    // in an endless loop.
    const double end = clock().unscaledTime + 5;
    while (!archer && clock().unscaledTime < end) {
        Step();
        // Each entry is tested before its characterNo is read, because a reference in the list can
        // be empty.
        for (auto& p : s->playerList)
            if (p && p->characterNo == 201) archer = true;
    }
    EXPECT_TRUE(archer);
}

}  // namespace
}  // namespace sk::game
