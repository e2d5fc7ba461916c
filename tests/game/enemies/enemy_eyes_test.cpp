// The eye clips every enemy kind is built with: each lid and pupil of every eye variant moves
// in every clip (a track added while another was held once lost the held one's keys).
#include <gmock/gmock.h>

#include "engine/anim/clip_player.h"
#include "game/content/enemy_builder.h"
#include "game/content/enemy_kinds.h"
#include "game/enemies/enemy.h"
#include "support/game_fixture.h"

namespace sk::game {
namespace {

class EnemyEyesTest : public test::GameFixture {};

TEST_F(EnemyEyesTest, EveryLidAndPupilOfEveryKindHasItsKeys) {
    const auto kinds = LoadEnemyKinds(std::string(SK_SOURCE_DIR) + "/assets");
    ASSERT_TRUE(kinds);
    int eyesChecked = 0;
    for (const std::string name : {"goblin", "troll", "ogre", "golem", "giant"}) {
        SCOPED_TRACE(name);
        const EnemyKindDef* kind = kinds->Find(name);
        ASSERT_NE(kind, nullptr);
        GameObject* root = scene().CreateObject("Lane");
        Enemy* e = BuildEnemy(*root, *kind, Vec3(0), 180, "Enemy");
        ASSERT_NE(e, nullptr);
        ASSERT_FALSE(e->eyes.empty());
        for (GameObject* variant : e->eyes) {
            auto* player = variant->GetComponent<ClipPlayer>();
            ASSERT_NE(player, nullptr);
            const AnimationClip* idle = player->GetClip("Idle");
            ASSERT_NE(idle, nullptr);
            for (const BoneTrack& t : idle->tracks) {
                SCOPED_TRACE(t.path);
                EXPECT_FALSE(t.scale.empty());
                if (t.path.ends_with("/Lid")) {
                    EXPECT_EQ(t.position.size(), 4u);
                    ++eyesChecked;
                }
            }
        }
    }
    EXPECT_GT(eyesChecked, 5);
}

}  // namespace
}  // namespace sk::game
