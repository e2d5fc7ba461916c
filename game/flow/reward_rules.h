// The reward rules of the play flow as plain functions of the progress record and the tables:
// what a clear writes into the record and the result, how the reward ladder moves, what the
// result screen pays. Nothing here saves, logs or touches a scene; the caller applies the
// changed record in one save, so a clear is one commit however many fields it changes.
#pragma once

#include <cstdint>
#include <vector>

#include "game/flow/game_result_info.h"
#include "game/data/table_manager.h"
#include "game/data/user_data.h"

namespace sk::game::rewards {

// Every cleared stage pays this much gold before the result screen's multiplier.
constexpr int32_t kClearGold = 100;

// The stage after `stageNo` of a list of `stageCount` stages, written into `record`: playStage
// moves on; past the last stage the pass count goes up in the same record (playStage then holds
// count + 1, which the next boot reads as stage 1). Returns the stage number to play next (1
// after a wrap).
int32_t AdvanceStage(UserData& record, int32_t stageNo, int32_t stageCount);

// Whether `stageNo` (1-based in the main list) is the last stage of its act; `actSizes` holds
// the number of stages of each act in order.
bool IsActClear(int32_t stageNo, const std::vector<int32_t>& actSizes);

// Moves the ladder index past rewards the record owns already (a rope in webList, a character
// in characterList); true when it moved.
bool SettleOwnedRewards(UserData& record, const std::vector<Table_StageRewardInfo>& ladder);

// One step of the reward ladder for a clear: fills the gauge fields of `result` and, when the
// step completes the segment, grants its reward (a rope owned at once, a character unlocked for
// purchase, each with its "new" notice) and moves the ladder on to the next reward not owned.
void StepRewardLadder(UserData& record, const std::vector<Table_StageRewardInfo>& ladder, GameResultInfo& result);

// What one clear is, as far as the rules need to know.
struct ClearedStage {
    int32_t stageNo = 1;      // the stage just played, 1-based
    int32_t countedNo = 1;    // its number counted across passes (stage + passes × 10000)
    int32_t stageCount = 1;   // stages in the main list
    bool actClear = false;    // it was the last stage of its act
    bool missStuff = false;   // a collectible was left in it
};

// The whole of a clear: the stage advance (and a wrap), the base reward held as pending gold
// until the result screen pays it, the immortal count, the ladder step and its unlocks.
// `result` is filled for the result screen; returns the stage number to play next.
int32_t ApplyStageClear(UserData& record, const ClearedStage& stage, const std::vector<Table_StageRewardInfo>& ladder,
                        GameResultInfo& result);

// A bonus stage's clear: its base reward, held as pending like a main stage's, and nothing else
// (no advance, no ladder step).
void HoldBonusReward(UserData& record, GameResultInfo& result);

// The gold the result screen pays for base reward `rewardGold` at `multiplier`, saturated to
// the stored 32-bit range.
int32_t ResultGold(int32_t rewardGold, int32_t multiplier);

// The result screen pays `paid` gold for a clear whose base reward was `rewardGold`: the gold
// is added and the pending base reward is settled, both in the record.
void PayResult(UserData& record, int32_t paid, int32_t rewardGold);

// A clear whose result screen never paid (the game ended on it): its base reward is added to
// the gold and nothing stays pending. Returns the gold paid (0: nothing was pending).
int32_t PayPendingReward(UserData& record);

}  // namespace sk::game::rewards
