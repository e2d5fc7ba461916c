// The reward rules on a bare record and ladder: no scene, no store, no boot.
#include <gtest/gtest.h>

#include <limits>

#include "game/flow/reward_rules.h"

namespace sk::game {
namespace {

Table_StageRewardInfo rung(int32_t count, ItemType type, int32_t itemNo) {
    Table_StageRewardInfo r;
    r.stageProgressCount = count;
    r.itemType = type;
    r.itemNo = itemNo;
    return r;
}

UserData fresh() {
    UserData d;
    d.selectCharacterNo = 1;
    d.characterList = {1};
    d.selectWebNo = 1;
    d.webList = {1};
    return d;
}

TEST(RewardRulesTest, TheStageAdvanceWrapsThePassInTheSameRecord) {
    struct Case {
        int32_t stage, count, loop;
        int32_t next, playStage, stageLoop;
    };
    const Case cases[] = {
        {7, 30, 0, 8, 8, 0},      // an ordinary clear
        {30, 30, 0, 1, 31, 1},    // the last stage: stored as count + 1 with the pass, together
        {30, 30, 4, 1, 31, 5},
        {0, 30, 2, 1, 1, 2},      // a replay of the wrapped stage (0 plays as 1)
        {5, 5, kMaxStageLoop, 1, 6, kMaxStageLoop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        UserData d = fresh();
        d.stageLoop = c.loop;
        EXPECT_EQ(rewards::AdvanceStage(d, c.stage, c.count), c.next);
        EXPECT_EQ(d.playStage, c.playStage);
        EXPECT_EQ(d.stageLoop, c.stageLoop);
    }
}

TEST(RewardRulesTest, ActClearIsTheLastStageOfAnAct) {
    const std::vector<int32_t> acts = {3, 4, 2};
    for (int32_t stage : {3, 7, 9}) EXPECT_TRUE(rewards::IsActClear(stage, acts)) << stage;
    for (int32_t stage : {0, 1, 2, 4, 6, 8, 10}) EXPECT_FALSE(rewards::IsActClear(stage, acts)) << stage;
    EXPECT_FALSE(rewards::IsActClear(1, {}));
}

TEST(RewardRulesTest, TheLadderStepsGrantsAndSkipsWhatIsOwned) {
    // Segments: 2 stages for character 4, 1 for rope 2, 1 for character 5 (owned), 3 for rope 3.
    const std::vector<Table_StageRewardInfo> ladder = {rung(2, ItemType::character, 4), rung(1, ItemType::rope, 2),
                                                       rung(1, ItemType::character, 5), rung(3, ItemType::rope, 3)};
    UserData d = fresh();
    d.characterList.push_back(5);

    GameResultInfo r;
    rewards::StepRewardLadder(d, ladder, r);  // step 1 of 2
    EXPECT_FALSE(r.rewardComplete);
    EXPECT_EQ(r.rewardItemNo, 4);
    EXPECT_FLOAT_EQ(r.rewardProgressCurrent, 0.0f);
    EXPECT_FLOAT_EQ(r.rewardProgressAdd, 50.0f);
    EXPECT_EQ(d.stageRewardIndex, 0);
    EXPECT_EQ(d.stageRewardStep, 1);

    r = {};
    rewards::StepRewardLadder(d, ladder, r);  // completes character 4: unlocked for purchase
    EXPECT_TRUE(r.rewardComplete);
    EXPECT_FLOAT_EQ(r.rewardProgressCurrent, 50.0f);
    EXPECT_EQ(d.unlockCharacterList, std::vector<int32_t>{4});
    EXPECT_EQ(d.notifyKeyList, std::vector<int32_t>{1004});
    EXPECT_EQ(d.stageRewardIndex, 1);
    EXPECT_EQ(d.stageRewardStep, 0);

    r = {};
    rewards::StepRewardLadder(d, ladder, r);  // rope 2 owned at once; character 5 is owned: skipped
    EXPECT_TRUE(r.rewardComplete);
    EXPECT_EQ(r.rewardItemType, ItemType::rope);
    EXPECT_EQ(d.webList, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(d.notifyKeyList, (std::vector<int32_t>{1004, 2002}));
    EXPECT_EQ(d.stageRewardIndex, 3);

    // Past the end of the ladder: no gauge, nothing changes.
    d.stageRewardIndex = 4;
    const UserData before = d;
    r = {};
    rewards::StepRewardLadder(d, ladder, r);
    EXPECT_EQ(r.rewardItemNo, 0);
    EXPECT_EQ(d.stageRewardIndex, before.stageRewardIndex);
    EXPECT_EQ(d.stageRewardStep, before.stageRewardStep);
}

TEST(RewardRulesTest, SettlingMovesPastOwnedRewardsOnly) {
    const std::vector<Table_StageRewardInfo> ladder = {rung(2, ItemType::character, 3), rung(2, ItemType::rope, 2),
                                                       rung(2, ItemType::character, 6), rung(2, ItemType::none, 0)};
    UserData d = fresh();
    d.characterList = {1, 3};
    d.webList = {1, 2};
    d.stageRewardStep = 1;
    EXPECT_TRUE(rewards::SettleOwnedRewards(d, ladder));
    EXPECT_EQ(d.stageRewardIndex, 2);
    EXPECT_EQ(d.stageRewardStep, 0);
    EXPECT_FALSE(rewards::SettleOwnedRewards(d, ladder));
    d.characterList.push_back(6);
    EXPECT_TRUE(rewards::SettleOwnedRewards(d, ladder));
    EXPECT_EQ(d.stageRewardIndex, 3);  // a rung of no kind is never owned
}

TEST(RewardRulesTest, AClearHoldsItsGoldUntilTheResultPaysItOnce) {
    const std::vector<Table_StageRewardInfo> ladder = {rung(3, ItemType::character, 4)};
    UserData d = fresh();
    d.immortalCount = 1;
    rewards::ClearedStage stage;
    stage.stageNo = 1;
    stage.countedNo = 1;
    stage.stageCount = 30;
    GameResultInfo r;
    EXPECT_EQ(rewards::ApplyStageClear(d, stage, ladder, r), 2);
    EXPECT_TRUE(r.clear);
    EXPECT_TRUE(r.isFirstStage);
    EXPECT_EQ(r.rewardGold, rewards::kClearGold);
    EXPECT_EQ(d.playStage, 2);
    EXPECT_EQ(d.gold, 0);
    EXPECT_EQ(d.pendingGold, 100);
    EXPECT_EQ(d.immortalCount, 0);
    EXPECT_EQ(d.stageRewardStep, 1);

    // Paid on the result screen at x3: the gold and the settled reward together.
    rewards::PayResult(d, rewards::ResultGold(r.rewardGold, 3), r.rewardGold);
    EXPECT_EQ(d.gold, 300);
    EXPECT_EQ(d.pendingGold, 0);
    EXPECT_EQ(rewards::PayPendingReward(d), 0);  // nothing left for the next boot
    EXPECT_EQ(d.gold, 300);

    // The game ended on the next result screen: the next boot pays the base reward, once.
    stage.stageNo = 2;
    stage.countedNo = 10002;  // a later pass: not the first stage
    r = {};
    rewards::ApplyStageClear(d, stage, ladder, r);
    EXPECT_FALSE(r.isFirstStage);
    EXPECT_EQ(d.immortalCount, 0);
    EXPECT_EQ(rewards::PayPendingReward(d), 100);
    EXPECT_EQ(d.gold, 400);
    EXPECT_EQ(rewards::PayPendingReward(d), 0);
    EXPECT_EQ(d.gold, 400);

    // A failed stage's result pays 0 and leaves nothing pending to settle.
    rewards::PayResult(d, 0, 0);
    EXPECT_EQ(d.gold, 400);
    EXPECT_EQ(d.pendingGold, 0);
}

TEST(RewardRulesTest, ABonusClearHoldsItsGoldAndMovesNothingElse) {
    UserData d = fresh();
    d.playStage = 7;
    d.immortalCount = 2;
    d.stageRewardStep = 1;
    GameResultInfo r;
    rewards::HoldBonusReward(d, r);
    EXPECT_TRUE(r.clear);
    EXPECT_EQ(r.rewardGold, 100);
    EXPECT_EQ(d.pendingGold, 100);
    EXPECT_EQ(d.playStage, 7);
    EXPECT_EQ(d.immortalCount, 2);
    EXPECT_EQ(d.stageRewardStep, 1);
    rewards::PayResult(d, rewards::ResultGold(r.rewardGold, 2), r.rewardGold);
    EXPECT_EQ(d.gold, 200);
    EXPECT_EQ(d.pendingGold, 0);
}

TEST(RewardRulesTest, GoldStaysInTheStoredRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(rewards::ResultGold(100, 5), 500);
    EXPECT_EQ(rewards::ResultGold(kMax, 5), kMax);
    UserData d = fresh();
    d.gold = kMax - 10;
    d.pendingGold = 100;
    EXPECT_EQ(rewards::PayPendingReward(d), 100);
    EXPECT_EQ(d.gold, kMax);
}

}  // namespace
}  // namespace sk::game
