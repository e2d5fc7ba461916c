/*
 * Applies a stage's outcome to the progress record. ApplyStageClear advances the stage, holds the
 * base gold as pending and takes a ladder step, all on the same record. Gold passes through two
 * fields: a clear raises pendingGold, and PayResult or PayPendingReward later settles it and
 * raises gold. The ladder position is the pair stageRewardIndex and stageRewardStep; an index
 * outside the table means there is no segment to work on.
 */
#include "game/flow/reward_rules.h"

#include <algorithm>
#include <limits>

namespace sk::game::rewards {
namespace {

// The caller has to widen an operand to 64 bits before the arithmetic; clamping a sum already made
// in 32 bits would come after the overflow.
int32_t saturated(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

template <class V>
bool contains(const std::vector<V>& list, const V& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

void addOnce(std::vector<int32_t>& list, int32_t v) {
    if (!contains(list, v)) list.push_back(v);
}

// An index below zero or past the end gives null, which ends the loop in SettleOwnedRewards and
// makes StepRewardLadder return early.
const Table_StageRewardInfo* at(const std::vector<Table_StageRewardInfo>& ladder, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(ladder.size())) return nullptr;
    return &ladder[static_cast<size_t>(index)];
}

// Index and step move together, because the step counts clears within the segment the index names.
void nextReward(UserData& record) {
    record.stageRewardIndex = saturated(int64_t{record.stageRewardIndex} + 1);
    record.stageRewardStep = 0;
}

}  // namespace

int32_t AdvanceStage(UserData& record, int32_t stageNo, int32_t stageCount) {
    const int32_t next = saturated(int64_t{stageNo} + 1);
    record.playStage = next;
    // With 50 stages, stage 49 gives 50 and returns it; stage 50 gives 51, which stays in
    // playStage while the pass count rises and 1 is returned.
    if (next <= stageCount) return next;
    record.stageLoop = std::min(saturated(int64_t{record.stageLoop} + 1), kMaxStageLoop);
    return 1;
}

bool IsActClear(int32_t stageNo, const std::vector<int32_t>& actSizes) {
    int64_t total = 0;
    for (int32_t size : actSizes) {
        total += size;
        // The running total is the number of each act's last stage: sizes 5, 7 and 8 give 5, 12
        // and 20, so stage 12 matches and 13 does not.
        if (total == stageNo) return true;
    }
    return false;
}

bool SettleOwnedRewards(UserData& record, const std::vector<Table_StageRewardInfo>& ladder) {
    bool moved = false;
    // Loops because several owned rewards can follow one another. Types other than rope and
    // character never count as owned, so the ladder stops at them.
    while (const Table_StageRewardInfo* info = at(ladder, record.stageRewardIndex)) {
        const bool owned = (info->itemType == ItemType::rope && contains(record.webList, info->itemNo)) ||
                           (info->itemType == ItemType::character && contains(record.characterList, info->itemNo));
        if (!owned) break;
        nextReward(record);
        moved = true;
    }
    return moved;
}

void StepRewardLadder(UserData& record, const std::vector<Table_StageRewardInfo>& ladder, GameResultInfo& result) {
    // Each clear is one step of the current segment; the segment's last step completes it.
    const Table_StageRewardInfo* info = at(ladder, record.stageRewardIndex);
    // A count below 1 would divide by zero below. The gauge fields of the result then stay as the
    // caller passed them.
    if (!info || info->stageProgressCount < 1) return;
    const float count = static_cast<float>(info->stageProgressCount);
    // Clamped so that a stored step outside the segment still gives a gauge within 0 to 100. With
    // a count of 4, step 2 shows 50 plus 25 and moves on to step 3, whose clear shows 75 plus 25
    // and completes.
    const int32_t step = std::clamp(record.stageRewardStep, 0, info->stageProgressCount - 1);
    result.rewardItemType = info->itemType;
    result.rewardItemNo = info->itemNo;
    result.rewardProgressCurrent = 100.0f * static_cast<float>(step) / count;
    result.rewardProgressAdd = 100.0f / count;
    result.rewardComplete = step + 1 >= info->stageProgressCount;
    if (!result.rewardComplete) {
        record.stageRewardStep = saturated(int64_t{record.stageRewardStep} + 1);
        return;
    }
    const ItemType type = info->itemType;
    const int32_t itemNo = info->itemNo;
    if (type == ItemType::rope) {
        // The offset keeps the two kinds of notice apart in one list: rope 3 is stored as 2003,
        // character 3 as 1003.
        addOnce(record.notifyKeyList, itemNo + 2000);
        // Owned before the ladder moves, so SettleOwnedRewards also skips following entries for
        // the same rope.
        addOnce(record.webList, itemNo);
    }
    nextReward(record);
    SettleOwnedRewards(record, ladder);
    if (type == ItemType::character && itemNo > 0) {
        addOnce(record.notifyKeyList, itemNo + 1000);
        if (!contains(record.characterList, itemNo)) addOnce(record.unlockCharacterList, itemNo);
    }
}

int32_t ApplyStageClear(UserData& record, const ClearedStage& stage, const std::vector<Table_StageRewardInfo>& ladder,
                        GameResultInfo& result) {
    const int32_t next = AdvanceStage(record, stage.stageNo, stage.stageCount);
    result.clear = true;
    result.rewardGold = kClearGold;
    result.isFirstStage = stage.countedNo == 1;
    result.actClear = stage.actClear;
    result.missStuff = stage.missStuff;
    // Held in the record with the advance: a game that ends on the result screen pays it at
    // the next boot.
    record.pendingGold = saturated(int64_t{record.pendingGold} + kClearGold);
    if (record.immortalCount > 0) --record.immortalCount;
    StepRewardLadder(record, ladder, result);
    return next;
}

// The gauge, first-stage and collectible fields of the result are not touched, so they keep
// whatever the caller's record held.
void HoldBonusReward(UserData& record, GameResultInfo& result) {
    result.clear = true;
    result.actClear = false;
    result.rewardGold = kClearGold;
    record.pendingGold = saturated(int64_t{record.pendingGold} + kClearGold);
}

int32_t ResultGold(int32_t rewardGold, int32_t multiplier) { return saturated(int64_t{rewardGold} * multiplier); }

void PayResult(UserData& record, int32_t paid, int32_t rewardGold) {
    record.gold = saturated(int64_t{record.gold} + paid);
    // A negative base reward counts as zero and the remainder stops at zero. With 100 pending, a
    // base of 100 and 300 paid, gold rises by 300 and pending falls to 0.
    record.pendingGold = std::max(0, saturated(int64_t{record.pendingGold} - std::max(0, rewardGold)));
}

int32_t PayPendingReward(UserData& record) {
    const int32_t pending = record.pendingGold;
    // A negative pending amount is reset to zero and takes nothing from the gold.
    if (pending <= 0) {
        record.pendingGold = 0;
        return 0;
    }
    record.gold = saturated(int64_t{record.gold} + pending);
    record.pendingGold = 0;
    return pending;
}

}  // namespace sk::game::rewards
