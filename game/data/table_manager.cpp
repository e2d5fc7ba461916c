/*
 * Fills the game's tables from four files and answers look-ups in them. The constructor only
 * queues the loads; LoadGameTable runs them, CSVReader hands back the rows, and a fill method
 * checks them with RowReader before storing them. Loaded counts the files down and calls the
 * finish callback after the last. A bad row is logged and left out without stopping the rest of
 * its table. The pointers handed out reach into the tables, so they must not be kept across Clear.
 */
#include "game/data/table_manager.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "engine/platform/files.h"
#include "engine/platform/text_services.h"

namespace sk::game {
namespace {

// Reads integer columns of one row; the first problem is logged with file, row and column.
class RowReader {
public:
    // Row and file name are held by reference, so a reader must not outlive the loop step that
    // made it.
    RowReader(const CsvRow& row, const std::string& file, size_t index) : row_(row), file_(file), index_(index) {}
    // Failure returns 0 and marks the whole row as bad. This lets the fill methods read all
    // columns in sequence and test ok() once before storing anything.
    int32_t Int(const std::string& column) {
        auto it = row_.find(column);
        if (it == row_.end()) {
            Fail(column, "the column is missing");
            return 0;
        }
        // Going through the text form lets one check cover all three value kinds: a cell read as
        // the float 1.5 is rejected with its own text in the message.
        std::string text = CsvText(it->second);
        auto v = TextServices::ParseInt32(text);
        if (!v) {
            Fail(column, "\"" + text + "\" is not an integer");
            return 0;
        }
        return *v;
    }
    // An integer that must lie in lo..hi (the row is skipped otherwise).
    int32_t Int(const std::string& column, int32_t lo, int32_t hi) {
        const int32_t v = Int(column);
        if (ok_ && (v < lo || v > hi))
            Fail(column, std::to_string(v) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
        // A value out of range is still returned, so the caller must check ok() before using it.
        return v;
    }
    // A name made of digits was turned into a number by the CSV reader; CsvText makes text of it
    // again, so "12" stays "12".
    std::string Str(const std::string& column) {
        auto it = row_.find(column);
        if (it == row_.end()) {
            Fail(column, "the column is missing");
            return {};
        }
        return CsvText(it->second);
    }
    bool ok() const { return ok_; }
    // Row numbers as a text editor shows them: the header is line 1.
    std::string where() const { return file_ + ".csv row " + std::to_string(index_ + 2); }
    void Fail(const std::string& column, const std::string& what) {
        if (ok_) Log::Error("table data error: " + where() + ", column " + column + ": " + what + "; the row is skipped");
        ok_ = false;
    }

private:
    const CsvRow& row_;
    const std::string& file_;
    size_t index_;
    bool ok_ = true;
};

// What the game's numbers can be: item numbers (characters, ropes, collectibles), counts of
// stages or acts, and gold (a price or a reward) well inside the saved 32-bit balance.
constexpr int32_t kMaxNo = 9999;
constexpr int32_t kMaxCount = 100000;
constexpr int32_t kMaxGold = 100000000;

// Builds the column suffixes: 1 gives "01", as in "Item01".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// Each queued entry pairs a file with the method that fills its table. The entries capture this,
// so the manager must stay at its address for as long as they may run.
TableManager::TableManager() {
    auto loader = [this](const char* file, void (TableManager::*fill)(const std::vector<CsvRow>&, const std::string&)) {
        return [this, file, fill] {
            CSVReader* reader = CSVReader::instance();
            auto done = [this, file, fill](const std::vector<CsvRow>* rows) {
                // An empty file, or one cut off before its first row, reads as no rows at all.
                if (rows && rows->empty())
                    Log::Warning("table data: " + DataFolder::Root() + "/" + file +
                                 ".csv has no rows (empty, or cut off before the first row); the table stays empty");
                if (rows) (this->*fill)(*rows, file);
                // Counted even when the file is missing, so one absent table does not keep the
                // finish callback from running.
                Loaded();
            };
            if (reader) reader->ReadNew(file, done);
            else done(nullptr);
        };
    };
    loadList.push_back(loader(kCharacterFile, &TableManager::LoadCharacterRows));
    loadList.push_back(loader(kStageRewardFile, &TableManager::LoadStageRewardRows));
    loadList.push_back(loader(kStuffInvenFile, &TableManager::LoadStuffInvenRows));
    loadList.push_back(loader(kRopeFile, &TableManager::LoadRopeRows));
}

void TableManager::LoadRopeRows(const std::vector<CsvRow>& rows, const std::string& file) {
    for (size_t i = 0; i < rows.size(); ++i) {
        RowReader r(rows[i], file, i);
        Table_RopeInfo info;
        info.no = r.Int("No");
        info.grade = r.Int("Grade");
        info.priceType = static_cast<PriceType>(r.Int("PriceType"));
        info.price = r.Int("Price");
        info.sortOrder = r.Int("SortOrder");
        if (!r.ok()) continue;
        // If a rope number repeats, emplace keeps the first row.
        webList.emplace(info.no, info);
    }
}

const Table_RopeInfo* TableManager::GetRopeInfo(int32_t no) const {
    auto it = webList.find(no);
    return it == webList.end() ? nullptr : &it->second;
}

// Rows are added to whatever the tables hold, so a reload needs Clear first; otherwise
// stageRewardList would contain its rows twice.
void TableManager::LoadGameTable(std::function<void()> finish) {
    LoadFinish = std::move(finish);
    // The full count must be set before the loop, because ReadNew reports back before it returns.
    // With four files it falls from 4 to 0 during the loop, and LoadFinish runs inside the last
    // load.
    loadCount = static_cast<int32_t>(loadList.size());
    if (loadCount == 0) {
        if (LoadFinish) LoadFinish();
        return;
    }
    for (const auto& load : loadList) load();
}

void TableManager::Loaded() {
    if (--loadCount == 0 && LoadFinish) LoadFinish();
}

void TableManager::LoadCharacterRows(const std::vector<CsvRow>& rows, const std::string& file) {
    for (size_t i = 0; i < rows.size(); ++i) {
        RowReader r(rows[i], file, i);
        Table_CharacterInfo info;
        info.no = r.Int("No", 1, kMaxNo);
        info.grade = r.Int("Grade", 1, 3);  // the three grade badges
        info.ropeNo = r.Int("RopeNo", 0, kMaxNo);
        info.isStageReward = r.Int("IsStageReward", 0, 1);
        info.unlockStageNo = r.Int("UnlockStageNo", 0, kMaxCount);
        info.priceType = static_cast<PriceType>(r.Int("PriceType", 0, 2));
        info.price = r.Int("Price", 0, kMaxGold);
        info.sortOrder = r.Int("SortOrder", -kMaxCount, kMaxCount);
        if (!r.ok()) continue;
        // The first row with a number wins.
        if (!characterList.emplace(info.no, info).second)
            Log::Warning("table data: " + r.where() + ": character " + std::to_string(info.no) +
                         " is listed twice (the first one is kept)");
    }
}

void TableManager::LoadStageRewardRows(const std::vector<CsvRow>& rows, const std::string& file) {
    for (size_t i = 0; i < rows.size(); ++i) {
        RowReader r(rows[i], file, i);
        Table_StageRewardInfo info;
        info.no = r.Int("No", 0, kMaxCount);
        // Read without limits so that values below 1 get their own message. Too large a value is
        // then read again with a range purely to log the range error: 0 gives the segment message,
        // 100001 the range one.
        info.stageProgressCount = r.Int("StageProgressCount");
        // A segment of no stages would never be reached and would stall the ladder walk.
        if (r.ok() && info.stageProgressCount < 1) r.Fail("StageProgressCount", "a segment needs at least 1 stage");
        if (r.ok() && info.stageProgressCount > kMaxCount) r.Int("StageProgressCount", 1, kMaxCount);
        info.itemType = static_cast<ItemType>(r.Int("ItemType", 1, 2));  // a character or a rope
        info.itemNo = r.Int("ItemNo", 1, kMaxNo);
        if (!r.ok()) continue;
        // The ladder keeps file order; a repeated row number is a copy-paste slip worth a word.
        for (const auto& earlier : stageRewardList)
            if (earlier.no == info.no) {
                // Unlike a repeated character, a repeated reward row is still stored after the
                // warning, because rewards are addressed by position and not by number.
                Log::Warning("table data: " + r.where() + ": reward row " + std::to_string(info.no) + " is listed twice");
                break;
            }
        stageRewardList.push_back(info);
    }
}

void TableManager::LoadStuffInvenRows(const std::vector<CsvRow>& rows, const std::string& file) {
    for (size_t i = 0; i < rows.size(); ++i) {
        RowReader r(rows[i], file, i);
        Table_StuffInvenInfo info;
        info.no = r.Int("No", 1, kMaxCount);
        info.name = r.Str("Name");
        info.actNo = r.Int("ActNo", 1, kMaxCount);
        for (int slot = 1; slot <= 3; ++slot) {
            // 0 or less leaves the slot empty.
            int32_t item = r.Int("Item" + twoDigits(slot), std::numeric_limits<int32_t>::min(), kMaxNo);
            // An empty slot's stage still has to be an integer, but its range does not matter.
            int32_t stage = item >= 1 ? r.Int("StageNo" + twoDigits(slot), 1, kMaxCount) : r.Int("StageNo" + twoDigits(slot));
            if (item >= 1) {
                // Both lists grow together, so equal indexes belong together. Empty slots leave no
                // gap: items 5, 0 and 7 are stored as 5 and 7.
                info.items.push_back(item);
                info.stageNo.push_back(stage);
            }
        }
        info.rewardGold = r.Int("RewardGold", 0, kMaxGold);
        if (r.ok() && stuffInvenList.count(info.no))
            r.Fail("No", "collection " + std::to_string(info.no) + " is listed twice (the first one is kept)");
        if (!r.ok()) continue;
        // Duplicates were turned away above, so this emplace always inserts.
        stuffInvenList.emplace(info.no, std::move(info));
    }
}

// The queued loads in loadList stay, so LoadGameTable can fill the tables again.
void TableManager::Clear() {
    characterList.clear();
    stageRewardList.clear();
    stuffInvenList.clear();
    webList.clear();
    loadCount = 0;
    LoadFinish = nullptr;
}

const Table_CharacterInfo* TableManager::GetCharacterInfo(int32_t no) const {
    auto it = characterList.find(no);
    return it == characterList.end() ? nullptr : &it->second;
}

// The index is the row's position among the stored rows, counted from 0, not its No column.
const Table_StageRewardInfo* TableManager::GetStageRewardInfo(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(stageRewardList.size())) return nullptr;
    return &stageRewardList[static_cast<size_t>(index)];
}

// Returns count flags for the stages from startStageNo on, with 1 where a stage completes a reward
// segment. For segments of 3 and 2 stages, start 1 and count 6 the result is 0, 0, 1, 0, 1, 0. The
// last 0 is padding, since stages past the final segment earn nothing.
std::vector<int32_t> TableManager::GetStageRewardList(int32_t startStageNo, int32_t count) const {
    std::vector<int32_t> list;
    if (count <= 0) return list;
    list.reserve(static_cast<size_t>(count));
    // While pos is -1 the starting segment is still being sought; afterwards it is the 1-based
    // stage within the current segment. sum holds the stages of the segments already passed.
    int64_t pos = -1, sum = 0;
    for (const auto& row : stageRewardList) {
        if (static_cast<int32_t>(list.size()) >= count) break;
        if (pos == -1) {
            // With segments of 3 and 2 and start 4, the first fails (3 < 4), and the second
            // matches (2 + 3 >= 4) with pos = 4 - 3 = 1, its first stage.
            if (row.stageProgressCount + sum >= startStageNo) pos = startStageNo - sum;
            sum += row.stageProgressCount;
            if (pos == -1) continue;
        }
        while (static_cast<int32_t>(list.size()) < count) {
            if (pos < row.stageProgressCount) {
                list.push_back(0);
                ++pos;
            } else {
                list.push_back(1);
                // The segment is complete, so the next row starts at its own first stage.
                pos = 1;
                break;
            }
        }
    }
    while (static_cast<int32_t>(list.size()) < count) list.push_back(0);
    return list;
}

const Table_StuffInvenInfo* TableManager::GetStuffInvenInfo(int32_t no) const {
    auto it = stuffInvenList.find(no);
    return it == stuffInvenList.end() ? nullptr : &it->second;
}

int32_t TableManager::GetStuffStartActNo() const {
    // Also the answer when no collection is loaded.
    int32_t act = 10000;
    for (const auto& [no, info] : stuffInvenList) act = std::min(act, info.actNo);
    return act;
}

}  // namespace sk::game
