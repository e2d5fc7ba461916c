// The static game data: the character catalogue, the stage-reward ladder and the collection
// catalogue, loaded once at boot from the three table files and read-only afterwards. A plain
// singleton that lives until the process ends; other code may hold references to its records.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/core/game_types.h"
#include "game/core/singleton.h"
#include "game/data/csv_reader.h"

namespace sk::game {

struct Table_CharacterInfo {
    int32_t no = 0;
    int32_t grade = 0;          // 1-based
    int32_t ropeNo = 0;
    int32_t isStageReward = 0;  // nonzero: earned on the reward ladder, buyable once unlocked
    int32_t unlockStageNo = 0;
    PriceType priceType = PriceType::free;
    int32_t price = 0;          // gold
    int32_t sortOrder = 0;      // ascending in the inventory
};

// A rope for the launcher (the web list): bought with gold, selected as skins are.
struct Table_RopeInfo {
    int32_t no = 0;
    int32_t grade = 0;
    PriceType priceType = PriceType::free;
    int32_t price = 0;      // gold
    int32_t sortOrder = 0;  // ascending in the inventory's rope tab
};

struct Table_StageRewardInfo {
    int32_t no = 0;
    int32_t stageProgressCount = 0;  // stages in this segment; at least 1
    ItemType itemType = ItemType::none;
    int32_t itemNo = 0;
};

struct Table_StuffInvenInfo {
    int32_t no = 0;
    std::string name;
    int32_t actNo = 0;
    std::vector<int32_t> items;    // collectible item numbers, empty slots left out
    std::vector<int32_t> stageNo;  // parallel to items: the stage within the act
    int32_t rewardGold = 0;
};

class TableManager : public Singleton<TableManager> {
public:
    static constexpr const char* kCharacterFile = "Table/Table_CharacterList";
    static constexpr const char* kStageRewardFile = "Table/Table_StageReward";
    static constexpr const char* kStuffInvenFile = "Table/Table_StageStuffInvenList";
    static constexpr const char* kRopeFile = "Table/Table_RopeList";

    TableManager();

    // Loads the tables and calls `finish` once all three loaders have reported (here,
    // before returning). A bad row of a table is logged with its file, row and column, and
    // left out; the rest of the table loads.
    void LoadGameTable(std::function<void()> finish);

    const Table_CharacterInfo* GetCharacterInfo(int32_t no) const;
    const Table_RopeInfo* GetRopeInfo(int32_t no) const;
    const Table_StageRewardInfo* GetStageRewardInfo(int32_t index) const;
    // One entry per stage from startStageNo on: 1 where the stage completes a reward segment.
    std::vector<int32_t> GetStageRewardList(int32_t startStageNo, int32_t count) const;
    int32_t GetStuffInvenCount() const { return static_cast<int32_t>(stuffInvenList.size()); }
    const Table_StuffInvenInfo* GetStuffInvenInfo(int32_t no) const;
    // The smallest act number of all collections; 10000 when there are none.
    int32_t GetStuffStartActNo() const;

    // Fill a table from parsed rows (what each loader does with the file's rows).
    void LoadCharacterRows(const std::vector<CsvRow>& rows, const std::string& file);
    void LoadStageRewardRows(const std::vector<CsvRow>& rows, const std::string& file);
    void LoadStuffInvenRows(const std::vector<CsvRow>& rows, const std::string& file);
    void LoadRopeRows(const std::vector<CsvRow>& rows, const std::string& file);
    // Empties every table (tests; a real run loads once).
    void Clear();

    std::map<int32_t, Table_CharacterInfo> characterList;
    std::vector<Table_StageRewardInfo> stageRewardList;
    std::map<int32_t, Table_StuffInvenInfo> stuffInvenList;
    std::map<int32_t, Table_RopeInfo> webList;
    std::vector<std::function<void()>> loadList;
    int32_t loadCount = 0;
    std::function<void()> LoadFinish;

private:
    void Loaded();
};

}  // namespace sk::game
