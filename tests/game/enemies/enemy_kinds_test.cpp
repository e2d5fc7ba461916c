// The enemy kinds file: the shipped table, and bad kinds named by their field and left out.
#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "game/content/enemy_kinds.h"

namespace sk::game {
namespace {

// Checks the shipped kinds file through the loader, then hands the parser copies of that file with
// one field of the ogre spoiled, and lastly text that holds no kinds at all. Results are judged in
// two ways: by the table that comes back, and by counting messages in the log. The fixture
// therefore turns capturing on and empties the log before each test, and keeps expected errors off
// stderr until the test ends.
class EnemyKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        Log::SetCapture(true);
        Log::ClearCaptured();
    }
    void TearDown() override { Log::SetStderr(true); }
    static std::string Shipped() {
        std::ifstream in(std::string(SK_SOURCE_DIR) + "/assets/Enemies/enemy_kinds.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(EnemyKindsTest, ShippedKindsLoadWithEveryStateAndAWeakSpot) {
    auto table = LoadEnemyKinds(std::string(SK_SOURCE_DIR) + "/assets");
    EXPECT_EQ(table->errors, 0);
    for (const char* name : {"goblin", "troll", "ogre", "golem", "giant"}) {
        const EnemyKindDef* k = table->Find(name);
        ASSERT_NE(k, nullptr) << name;
        // A factor of exactly 1 is an ordinary hit, so every eye must be strictly above it.
        for (const EnemyEyeDef& e : k->eyes) EXPECT_GT(e.damageX, 1) << name;
        // The blow must land before the attack ends or just at its end.
        EXPECT_LE(k->timing.attackHit, k->timing.attack) << name;
    }
    // A small fast one, brutes, and a boss that outlasts and outreaches them all.
    const EnemyKindDef &goblin = *table->Find("goblin"), &giant = *table->Find("giant"), &ogre = *table->Find("ogre");
    EXPECT_GT(goblin.moveSpeed, ogre.moveSpeed);
    EXPECT_LT(goblin.height, ogre.height);
    EXPECT_GT(giant.hp, ogre.hp);
    EXPECT_GT(giant.height, ogre.height);
    // The error count and the log must agree that nothing was refused.
    EXPECT_EQ(Log::CountCaptured("[E]"), 0);
}

TEST_F(EnemyKindsTest, BadKindsAreNamedByTheirFieldAndLeftOut) {
    using json = nlohmann::json;
    const json shipped = json::parse(Shipped());
    // Each message is only a piece of the logged line, so limits and lists of allowed values can
    // change without breaking a case.
    struct {
        std::function<void(json&)> edit;
        std::string message;
    } cases[] = {
        {[](json& k) { k.erase("hp"); }, "kinds.ogre.hp is missing"},
        {[](json& k) { k["moveSpeed"] = "fast"; }, "kinds.ogre.moveSpeed needs a number"},
        {[](json& k) { k["height"] = 1000; }, "kinds.ogre.height needs a number from"},
        {[](json& k) { k["eyes"][0]["damageX"] = 1; }, "kinds.ogre.eyes[0].damageX needs a weak spot above 1"},
        {[](json& k) { k["bones"]["Head"]["parent"] = "Neck"; }, "names no bone (or a loop)"},
        {[](json& k) { k["meshes"][0]["shape"] = "teapot"; }, "kinds.ogre.meshes[0].shape needs one of"},
        {[](json& k) { k["meshes"][0]["color"] = "plaid"; }, "kinds.ogre.meshes[0].color names no colour"},
        {[](json& k) { k["colors"]["body"] = "purple"; }, "kinds.ogre.colors.body needs a colour"},
        {[](json& k) { k["animator"]["states"] = json::array({"Idle", "Walk"}); }, "lacks the state \"Appear\""},
        {[](json& k) { k["timing"]["attackHit"] = 9; }, "kinds.ogre.timing.attackHit"},
        {[](json& k) { for (auto& p : k["parts"]) p["cling"] = false; }, "needs at least one part fighters can hit"},
    };
    for (const auto& c : cases) {
        Log::ClearCaptured();
        // A fresh copy for each case keeps edits from piling up; otherwise the second case would
        // still lack hp and report two faults.
        json j = shipped;
        c.edit(j["kinds"]["ogre"]);
        const EnemyKindTable t = ParseEnemyKinds(j.dump(), "kinds.json");
        EXPECT_EQ(t.Find("ogre"), nullptr) << c.message;
        EXPECT_NE(t.Find("goblin"), nullptr) << "the other kinds stay";
        // One spoiled field counts once: with hp erased, the ogre is gone, the goblin stays and
        // errors is 1.
        EXPECT_EQ(t.errors, 1);
        EXPECT_EQ(Log::CountCaptured(c.message), 1) << c.message;
    }
    // The brace opens an object but the key has no quotes, so parsing stops on the first line.
    const EnemyKindTable broken = ParseEnemyKinds("{nope", "kinds.json");
    EXPECT_TRUE(broken.kinds.empty());
    // Text that is not JSON is said to be so, where reading stopped; JSON of another shape is not
    // an object of kinds.
    EXPECT_EQ(Log::CountCaptured("enemy kinds kinds.json: is not valid JSON (line 1, column "), 1);
    // This is valid JSON with an array at the top, so it must get the other message.
    EXPECT_TRUE(ParseEnemyKinds("[1, 2]", "kinds.json").kinds.empty());
    EXPECT_EQ(Log::CountCaptured("enemy kinds kinds.json: needs an object"), 1);
}

}  // namespace
}  // namespace sk::game
