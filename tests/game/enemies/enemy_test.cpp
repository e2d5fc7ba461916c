// The enemy unit: marching and striking by its animation events, hits with the parts' damage
// factors, eye hits and their pause, the shake-off, slow and freeze, death.
#include <gmock/gmock.h>

#include <set>
#include <tuple>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/ui/slider.h"
#include "game/core/game_config.h"
#include "game/content/enemy_builder.h"
#include "game/enemies/enemy_eye.h"
#include "game/fighters/player.h"
#include "game/stage/camera_controller.h"
#include "game/throw/character_list.h"
#include "game/enemies/ui_enemy_hp.h"
#include "tests/game/enemies/enemy_world.h"

namespace sk::game {
namespace {

using test::EnemyWorld;

class EnemyTest : public EnemyWorld {
protected:
    // Steps until `e` plays its attack, at most `seconds`.
    bool RunUntilAttack(Enemy* e, double seconds) {
        const double end = clock().unscaledTime + seconds;
        while (clock().unscaledTime < end) {
            Step();
            if (e->animator->IsInState("Attack")) return true;
        }
        return false;
    }
};

float groundDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

TEST_F(EnemyTest, MarchesStopsInReachAndStrikesOnItsAttackEvent) {
    Make(Lane({{"ogre", {0, 0, 6}, 180}}));
    Enemy* e = First();
    StageCastle* base = Base();
    ASSERT_EQ(base->rangeList.size(), 3u);
    ASSERT_EQ(base->damage, 1);
    const float reach = e->attackDistance;
    StartEnemies();
    EXPECT_TRUE(e->animator->IsInState("Appear"));
    // It walks while it is out of reach, and re-aims about once a second.
    Advance(1.0);
    EXPECT_LT(e->transform().position().z, 6.0f);
    double attackAt = -1;
    const double end = clock().unscaledTime + 30;
    while (clock().unscaledTime < end && attackAt < 0) {
        Step();
        if (e->animator->IsInState("Attack")) attackAt = clock().unscaledTime;
    }
    ASSERT_GE(attackAt, 0) << "the ogre never attacked";
    const float stoppedAt = groundDistance(e->transform().position(), base->transform().position());
    EXPECT_LE(stoppedAt, reach);
    // A re-aim every second: it stops at most one second of walking past the point of reach.
    EXPECT_GT(stoppedAt, reach - e->moveSpeed * 1.05f);
    // The blow lands at the attack clip's hit moment, not when the attack starts.
    EXPECT_EQ(base->rangeList.size(), 3u);
    Advance(kinds->Find("ogre")->timing.attackHit + 0.1);
    EXPECT_EQ(base->rangeList.size(), 2u);
    // Standing still, it strikes again five seconds after the first attack began.
    const Vec3 standing = e->transform().position();
    Advance(attackAt + 4.7 - clock().unscaledTime);
    EXPECT_EQ(base->rangeList.size(), 2u);
    Advance(1.5 + kinds->Find("ogre")->timing.attackHit);
    EXPECT_EQ(base->rangeList.size(), 1u);
    EXPECT_EQ(e->transform().position(), standing);
}

TEST_F(EnemyTest, AQuickUnitStopsAtTheSideTowerItMarchesOnInsteadOfWalkingIntoIt) {
    // A goblin walks 1.7 units a second and strikes from 2.2 of the tower's centre, whose walls
    // stand 0.9 from it: looking at its reach only once a second, it walked on into the wall
    // (1.67 from the centre, its body in the stones).
    game::CastleDef tower;
    tower.name = "Tower";
    tower.position = {2.6f, 0, -0.9f};
    tower.size = {1.8f, 2.3f, 1.8f};
    tower.ranges = 2;
    tower.hp = 2;
    Make(Lane({{"goblin", {2.6f, 0, 9.3f}, 180}}, {tower}));
    Enemy* e = First();
    StageCastle* target = stage->FindEnemyTarget(e->transform().position());
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->gameObject().name, "Tower");
    StartEnemies();
    ASSERT_TRUE(RunUntilAttack(e, 30)) << "the goblin never attacked";
    const float stoppedAt = groundDistance(e->transform().position(), target->transform().position());
    EXPECT_LE(stoppedAt, e->attackDistance);
    EXPECT_GT(stoppedAt, e->attackDistance - e->moveSpeed * 0.05f) << "within a few steps of its reach";
}

TEST_F(EnemyTest, HitsScaleByThePartAndWeakSpotsCountAsEyeHits) {
    Make(Lane({{"golem", {0, 0, 30}, 180}}));
    Enemy* e = First();
    StartEnemies();
    Step();
    // Every hittable part of the kind, the visible eye included; hidden eye variants are off.
    std::vector<EnemyCollider*> parts;
    for (EnemyCollider* c : e->colliderList)
        if (c->gameObject().activeInHierarchy()) parts.push_back(c);
    ASSERT_GE(parts.size(), 5u);
    int weak = 0;
    for (EnemyCollider* part : parts) {
        EXPECT_EQ(part->GetEnemy(), e);
        const float before = e->currentHP;
        const float blow = 10 * part->damageX;  // a fighter's blow of 10 on this part
        e->OnHit(blow, part->IsWeakSpot());
        EXPECT_FLOAT_EQ(e->currentHP, before - blow) << part->gameObject().name;
        EXPECT_EQ(e->attacked, part->IsWeakSpot()) << part->gameObject().name;
        weak += part->IsWeakSpot() ? 1 : 0;
        Advance(1.05);  // the pause of an eye hit is over
    }
    EXPECT_GE(weak, 1) << "the eyes are the weak spots";
    EXPECT_EQ(weak, static_cast<int>(e->eyes[e->selectEyeIndex]->GetComponentsInChildren<EnemyCollider>().size()));
}

TEST_F(EnemyTest, EyeHitPausesOneSecondFromTheFirstHit) {
    Make(Lane({{"troll", {0, 0, 30}, 180}}));
    Enemy* e = First();
    StartEnemies();
    Advance(1.5);
    EnemyEye* eye = e->currentEye;
    ASSERT_NE(eye, nullptr);
    e->OnHit(1, true);
    EXPECT_TRUE(e->attacked);
    EXPECT_TRUE(eye->playHit);
    EXPECT_TRUE(e->animator->IsInState("Attacked", e->selectEyeIndex + 1));
    const Vec3 held = e->transform().position();
    Advance(0.5);
    EXPECT_EQ(e->transform().position(), held);
    // A second eye hit: the flinch again, no second eye clip while the first plays.
    e->OnHit(1, true);
    EXPECT_FLOAT_EQ(e->animator->GetStateTime(e->selectEyeIndex + 1), 0.0f);
    Advance(0.45);
    EXPECT_TRUE(e->attacked);
    EXPECT_EQ(e->transform().position(), held);
    // The first hit's timer ends the pause, 1 s after it, though the second came later.
    Advance(0.1);
    EXPECT_FALSE(e->attacked);
    Advance(0.3);
    EXPECT_LT(e->transform().position().z, held.z);
}

TEST_F(EnemyTest, ShakesOffAtTheCountAndEachFighterDiesOnItsOwnDelay) {
    Make(Lane({{"ogre", {0, 0, 30}, 180}}));
    GameConfig::instance()->enemyShakeAttackCount = 3;
    Enemy* e = First();
    StartEnemies();
    Advance(1.5);
    CharacterList* pools = CharacterList::instance();
    std::vector<Player*> fighters;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = pools->GetCharacter(1, false);
        ASSERT_NE(o, nullptr);
        o->transform().SetParent(&e->colliderList[i % 2]->transform(), false);
        o->SetActive(true);
        Player* p = o->GetComponent<Player>();
        p->Ready();
        // Clinging as a melee fighter does: its flight sensor is off while it holds on.
        for (Collider* c : o->GetComponentsInChildren<Collider>())
            if (c->isTrigger()) c->SetEnabled(false);
        e->colliderList[i % 2]->AddPlayer(p);
        fighters.push_back(p);
    }
    e->colliderList[0]->AddPlayer(fighters[0]);  // twice the same: still one
    EXPECT_EQ(e->colliderList[0]->GetPlayerCount() + e->colliderList[1]->GetPlayerCount(), 3);
    // The next re-aim counts them and shakes.
    const double end = clock().unscaledTime + 1.1;
    while (!e->animator->IsInState("Shake") && clock().unscaledTime < end) Step();
    ASSERT_TRUE(e->animator->IsInState("Shake"));
    const Vec3 held = e->transform().position();
    for (EnemyCollider* c : e->colliderList) EXPECT_EQ(c->GetPlayerCount(), 0);
    std::vector<Vec3> flungFrom;
    std::vector<Quat> turnedFrom;
    for (Player* p : fighters) {
        EXPECT_EQ(p->transform().parent(), &stage->transform()) << "flung from the stage";
        EXPECT_FALSE(p->rigidBodyList.front()->isKinematic());
        // What is seen is the ragdoll that was pushed, not the frozen play model.
        EXPECT_TRUE(p->character->activeInHierarchy());
        EXPECT_FALSE(p->characterAnimIns->activeInHierarchy());
        flungFrom.push_back(p->GetRigidBodyMain()->transform().position());
        turnedFrom.push_back(p->GetRigidBodyMain()->transform().rotation());
    }
    Advance(0.15);
    for (size_t i = 0; i < fighters.size(); ++i) {
        EXPECT_FALSE(fighters[i]->IsDie()) << "no delay is shorter than 0.2 s";
        const Transform& hips = fighters[i]->GetRigidBodyMain()->transform();
        EXPECT_GT(glm::distance(hips.position(), flungFrom[i]), 0.02f) << "the ragdoll is flung";
        EXPECT_GT(glm::degrees(glm::angle(hips.rotation() * glm::inverse(turnedFrom[i]))), 5.0f) << "and tumbles";
    }
    Advance(1.9);
    for (Player* p : fighters) EXPECT_TRUE(p->IsDie());
    // The shake holds the unit for 3 s, then it walks on.
    Advance(0.8);
    EXPECT_EQ(e->transform().position(), held);
    Advance(1.5);
    EXPECT_LT(e->transform().position().z, held.z);
}

TEST_F(EnemyTest, SlowAndFreezeStackAndEnd) {
    Make(Lane({{"troll", {0, 0, 30}, 180}}));
    Enemy* e = First();
    StartEnemies();
    Advance(0.5);
    const float normal = e->defaultAnimationSpeed;
    // Two slows of 2 s: about 4 s slowed, the animation speed cut once.
    e->OnSlow(2);
    EXPECT_FLOAT_EQ(e->GetAnimationSpeed(), normal * e->slowRatio);
    Advance(1.0);
    e->OnSlow(2);
    EXPECT_FLOAT_EQ(e->GetAnimationSpeed(), normal * e->slowRatio);
    Advance(2.9);
    EXPECT_TRUE(e->slow);
    Advance(0.2);
    EXPECT_FALSE(e->slow);
    EXPECT_FLOAT_EQ(e->GetAnimationSpeed(), normal);

    // Slowed, then frozen: speed 0; a slow while frozen is ignored; when the freeze ends the
    // speed is the normal one although the slow still runs.
    const Vec4 skin = e->renderer->drawMaterial()->color;
    e->OnSlow(5);
    e->OnFrozen(1);
    EXPECT_FLOAT_EQ(e->GetAnimationSpeed(), 0.0f);
    EXPECT_GT(e->renderer->drawMaterial()->color.b, skin.b) << "a frozen unit looks icy";
    e->OnSlow(50);
    e->OnFrozen(1);  // stacks: 2 s in all
    const Vec3 held = e->transform().position();
    Advance(1.9);
    EXPECT_TRUE(e->frozen);
    EXPECT_EQ(e->transform().position(), held) << "a frozen unit does not walk";
    Advance(0.2);
    EXPECT_FALSE(e->frozen);
    EXPECT_TRUE(e->slow);
    EXPECT_FLOAT_EQ(e->GetAnimationSpeed(), normal);
    EXPECT_EQ(e->renderer->drawMaterial()->color, skin);
    Advance(3.5);
    EXPECT_FALSE(e->slow) << "the 50 s slow came while frozen and never counted";

    // While slowed it walks at moveSpeed × slowRatio.
    e->OnSlow(3);
    Advance(1.2);
    const float z0 = e->transform().position().z;
    Advance(1.0);
    EXPECT_NEAR(z0 - e->transform().position().z, e->moveSpeed * e->slowRatio, e->moveSpeed * 0.1f);
}

TEST_F(EnemyTest, DiesAtExactlyZeroReportsOnceAndSinks) {
    Make(Lane({{"goblin", {-2, 0, 30}, 180}, {"goblin", {2, 0, 30}, 180}}));
    Enemy* e = First();
    StartEnemies();
    Advance(0.5);
    UIEnemyHP* bar = e->hpUI.get();
    ASSERT_NE(bar, nullptr) << "a started unit borrows a health bar";
    EXPECT_TRUE(bar->gameObject().activeSelf());
    EXPECT_NE(bar, stage->enemyList[1]->hpUI.get());
    Material* skin = e->renderer->drawMaterial();
    const float rim = skin->GetFloat("_RimMax");
    e->OnHit(e->totalHP - 10, false);
    EXPECT_FALSE(e->IsDie());
    EXPECT_FLOAT_EQ(bar->gauge->value(), 10 / e->totalHP);
    EXPECT_FLOAT_EQ(skin->GetFloat("_RimMax"), 1.0f) << "a hit flashes the rim";
    EXPECT_FLOAT_EQ(stage->enemyList[1]->renderer->drawMaterial()->GetFloat("_RimMax"), rim) << "only the unit hit";
    Advance(0.1);
    EXPECT_FLOAT_EQ(skin->GetFloat("_RimMax"), rim);
    e->OnHit(10, false);
    EXPECT_FALSE(e->hpUI) << "the bar goes back at death";
    EXPECT_FALSE(bar->gameObject().activeSelf());
    EXPECT_TRUE(e->IsDie());
    EXPECT_FLOAT_EQ(e->currentHP, 0);
    EXPECT_TRUE(e->animator->IsInState("Die"));
    EXPECT_TRUE(e->currentEye->died);
    EXPECT_EQ(stage->enemyListCheck.size(), 1u);
    EXPECT_EQ(stage->GetNearestEnemy(e->transform().position()), stage->enemyList[1]);
    EXPECT_FALSE(e->moveCo.IsRunning());
    e->OnHit(5, true);  // a dead unit takes no more hits
    EXPECT_FLOAT_EQ(e->currentHP, 0);
    EXPECT_FALSE(e->attacked);
    const float y = e->transform().position().y;
    Advance(2.9);
    EXPECT_FLOAT_EQ(e->transform().position().y, y);
    Advance(1.0);
    EXPECT_LT(e->transform().position().y, y - 0.5f) << "after 3 s the body sinks through the floor";
    EXPECT_FALSE(e->GetComponent<Rigidbody>()->isKinematic());
    // A living unit that goes with its stage gives its bar back.
    GameObject* spare = scene().Instantiate(EnemyTemplate(*kinds->Find("goblin")), &stage->transform());
    spare->GetComponent<Enemy>()->StartPlay();
    UIEnemyHP* spareBar = spare->GetComponent<Enemy>()->hpUI.get();
    ASSERT_NE(spareBar, nullptr);
    scene().Destroy(spare);
    Step();
    EXPECT_FALSE(spareBar->gameObject().activeSelf());
    // The last listed enemy's death clears the stage.
    stage->enemyList[1]->OnHit(1000, false);
    EXPECT_FALSE(Play()->IsStartPlay());
    EXPECT_TRUE(Play()->resultInfo.clear);
}

TEST_F(EnemyTest, EveryKindHasItsOwnLookSizeAndStates) {
    Make(Lane({{"goblin", {-6, 0, 30}, 180}, {"troll", {-3, 0, 30}, 180}, {"ogre", {0, 0, 30}, 180},
               {"golem", {3, 0, 30}, 180}, {"giant", {6, 0, 30}, 180}}));
    std::set<std::tuple<float, float, float>> colours;
    for (Enemy* e : stage->enemyList) {
        for (const std::string& s : RequiredEnemyStates()) EXPECT_TRUE(e->animator->HasState(s)) << e->kind << " " << s;
        const Vec4 c = e->renderer->sharedMaterial()->color;
        colours.insert({c.r, c.g, c.b});
        // Friendly characters stand about 1.3 tall: the enemies are two to five times taller,
        // their heads well above a thrown character.
        const float height = kinds->Find(e->kind)->height;
        EXPECT_GE(height, 2 * 1.3f) << e->kind;
        EXPECT_LE(height, 5 * 1.3f) << e->kind;
        EXPECT_FLOAT_EQ(e->character->transform().localScale().y * 4, height);
        EXPECT_GT(e->Head->transform().position().y, 1.3f * 1.5f) << e->kind;
        EXPECT_EQ(e->footList.size(), 2u);
        EXPECT_EQ(e->NearestPart(e->LFoot->transform().position()), e->LFoot);
        const Vec3 between = (e->LFoot->transform().position() + e->RFoot->transform().position()) * 0.5f;
        EXPECT_EQ(e->NearestPart(between), e->RFoot) << "on a tie the later foot";
    }
    EXPECT_EQ(colours.size(), 5u);
}

TEST_F(EnemyTest, HeavyStepsShakeTheCameraOnlyWithTheShakeFlag) {
    struct { const char* kind; bool shakes; } cases[] = {{"troll", true}, {"goblin", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        Make(Lane({{c.kind, {0, 0, 30}, 180}}));
        ASSERT_EQ(kinds->Find(c.kind)->cameraShake, c.shakes);
        auto* rig = stage->GetCamera()->GetComponent<CameraController>();
        ASSERT_NE(rig, nullptr);
        StartEnemies();
        bool shook = false;
        for (int i = 0; i < 240; ++i) {  // four seconds: the appear and a few steps
            Step();
            shook = shook || rig->shake;
        }
        EXPECT_EQ(shook, c.shakes);
    }
}

}  // namespace
}  // namespace sk::game
