// The result record of one stage, filled at a clear and read by the result screen. One record
// is made by the play flow and reused for every stage.
#pragma once

#include "game/core/game_types.h"

namespace sk::game {

struct GameResultInfo {
    bool clear = false;              // cleared (false: failed)
    bool actClear = false;           // the stage completed its act
    int rewardGold = 0;              // before any multiplier of the result screen
    ItemType rewardItemType = ItemType::none;
    int rewardItemNo = 0;            // 0: no reward gauge
    float rewardProgressCurrent = 0;  // percent, before this stage
    float rewardProgressAdd = 0;      // percent gained by this stage
    bool rewardComplete = false;
    bool isFirstStage = false;       // the very first stage (counted number 1)
    bool missStuff = false;

    void Clear() { *this = GameResultInfo{}; }
};

}  // namespace sk::game
