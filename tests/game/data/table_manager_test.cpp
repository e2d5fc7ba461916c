/*
 * Checks how TableManager turns the CSV files under Table/ into characters, stage rewards and
 * collections, and what it logs about bad input. The first test fills stageRewardList by hand; the
 * others choose which files exist, call Load once, and then read the lists, the getters and the
 * log. The files have to be in place before Load, because the results are expected as soon as it
 * returns. Row numbers in the expected messages count the header as row 1, so the first data row
 * is row 2.
 */
#include <gtest/gtest.h>

#include <set>

#include "data_fixture.h"
#include "game/data/table_manager.h"

namespace sk::game {
namespace {

class TableTest : public test::DataFixture {
protected:
    // Tests write to the lists of this one instance and read them back through its getters, so
    // both sides see the same tables.
    TableManager& tables() { return *TableManager::instance(); }
    // The counter is checked right after the call, so LoadGameTable has to run its callback
    // exactly once before it returns. ASSERT_EQ in a void helper leaves only the helper: after a
    // failure the calling test still runs on.
    void Load() {
        int finished = 0;
        tables().LoadGameTable([&] { ++finished; });
        ASSERT_EQ(finished, 1);
    }
};

TEST_F(TableTest, RewardListWalksTheLadderSegments) {
    // Two segments of 3 and 4 stages put the rewards at stage 3 and at stage 3 + 4 = 7.
    tables().stageRewardList = {{1, 3, ItemType::character, 3}, {2, 4, ItemType::character, 5}};
    struct Case {
        int start, count;
        std::vector<int32_t> expected;
    };
    // An entry is 1 where a stage ends a segment and 0 elsewhere, with stages counted from 1.
    // Start 6 with count 5 covers stages 6 to 10, so only the second entry, stage 7, is 1. Past
    // the ladder's end the list keeps its asked length and holds zeros.
    const Case cases[] = {
        {1, 5, {0, 0, 1, 0, 0}}, {4, 4, {0, 0, 0, 1}}, {6, 5, {0, 1, 0, 0, 0}}, {8, 3, {0, 0, 0}},
        {3, 1, {1}}, {1, 7, {0, 0, 1, 0, 0, 0, 1}}, {1, 0, {}}, {7, 2, {1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tables().GetStageRewardList(c.start, c.count), c.expected) << c.start << "," << c.count;
    // The argument is a 0-based position in the list, not a row number: with two rows, 2 is
    // already past the end and 1 gives the second row.
    EXPECT_EQ(tables().GetStageRewardInfo(-1), nullptr);
    EXPECT_EQ(tables().GetStageRewardInfo(2), nullptr);
    ASSERT_NE(tables().GetStageRewardInfo(1), nullptr);
    EXPECT_EQ(tables().GetStageRewardInfo(1)->itemNo, 5);
}

TEST_F(TableTest, MissingFilesLeaveEmptyTablesAndStillFinish) {
    Load();
    EXPECT_EQ(tables().GetStuffInvenCount(), 0);
    // 10000 is the answer when no collection is loaded.
    EXPECT_EQ(tables().GetStuffStartActNo(), 10000);
    EXPECT_EQ(tables().GetCharacterInfo(1), nullptr);
    EXPECT_EQ(tables().GetRopeInfo(1), nullptr);
    EXPECT_EQ(LogCount("no file Table/"), 4);  // characters, stage rewards, collections, ropes
}

// A file that is there but gives no rows would leave its table silently empty.
TEST_F(TableTest, EmptyOrCutOffFilesAreNamed) {
    WriteAsset("Table/Table_CharacterList.csv", "");
    // The three leading bytes are the UTF-8 byte order mark. A hex escape swallows every hex digit
    // after it, so it ends here only because N is not one; a header starting with A to F would
    // need a split literal.
    WriteAsset("Table/Table_StageReward.csv", "\xEF\xBB\xBFNo,StageProg");  // cut inside the header
    // This file has a data row, though one without the item and reward columns, so the warning
    // about no rows must not appear for it.
    WriteAsset("Table/Table_StageStuffInvenList.csv", "\xEF\xBB\xBFNo,Name,ActNo\n1,Charms,2\n");
    Load();
    // The warning about no rows names the full path of the file, while the row messages in the
    // tests below start at Table/.
    const std::string root = TempDir() + "/assets/";
    EXPECT_EQ(LogCount("[W] table data: " + root + "Table/Table_CharacterList.csv has no rows"), 1);
    EXPECT_EQ(LogCount("[W] table data: " + root + "Table/Table_StageReward.csv has no rows"), 1);
    EXPECT_EQ(LogCount("Table_StageStuffInvenList.csv has no rows"), 0);
    EXPECT_TRUE(tables().characterList.empty());
    EXPECT_TRUE(tables().stageRewardList.empty());
}

TEST_F(TableTest, BadRowsAreReportedWithFileRowAndColumnAndSkipped) {
    // Row 3 has text in Price and row 5 a fraction. Row 4 repeats character 1 with price 999, so a
    // price of 0 after loading shows that the earlier row was kept.
    WriteAsset("Table/Table_CharacterList.csv",
               "\xEF\xBB\xBFNo,Grade,RopeNo,IsStageReward,UnlockStageNo,PriceType,Price,SortOrder\n"
               "1,1,1,0,0,0,0,1\n"
               "2,1,1,0,0,2,lots,2\n"
               "1,3,1,1,0,2,999,9\n"
               "3,2,1,1,0,2,1.5,3\n"
               "4,2,1,1,0,2,700,4\n");
    WriteAsset("Table/Table_StageReward.csv",
               "\xEF\xBB\xBFNo,StageProgressCount,ItemType,ItemNo\n1,5,1,3\n2,0,1,5\n3,6,1,7\n");
    // Row 3 repeats collection 1, and row 4 stops after nine fields, which leaves RewardGold
    // without a value. Only rows 2 and 5 get in.
    WriteAsset("Table/Table_StageStuffInvenList.csv",
               "\xEF\xBB\xBFNo,Name,ActNo,Item01,StageNo01,Item02,StageNo02,Item03,StageNo03,RewardGold\n"
               "1,\"Charms, old\",2,1,3,0,0,3,9,500\n"
               "1,Again,3,4,1,5,2,6,3,100\n"
               "2,NoReward,1,7,1,8,2,9,3\n"
               "3,Last,4,-1,0,11,5,0,0,50\n");
    Load();
    for (const char* needle : {"Table/Table_CharacterList.csv row 3, column Price: \"lots\" is not an integer",
                               "Table/Table_CharacterList.csv row 5, column Price: \"1.5\" is not an integer",
                               "Table/Table_StageReward.csv row 3, column StageProgressCount",
                               "Table/Table_StageStuffInvenList.csv row 3, column No: collection 1 is listed twice",
                               "Table/Table_StageStuffInvenList.csv row 4, column RewardGold: the column is missing"})
        EXPECT_EQ(LogCount(needle), 1) << needle;

    // Characters: the first row of a number wins, bad rows are out, the rest is in.
    EXPECT_EQ(tables().characterList.size(), 2u);
    ASSERT_NE(tables().GetCharacterInfo(1), nullptr);
    EXPECT_EQ(tables().GetCharacterInfo(1)->price, 0);
    EXPECT_EQ(tables().GetCharacterInfo(2), nullptr);
    ASSERT_NE(tables().GetCharacterInfo(4), nullptr);
    EXPECT_EQ(tables().GetCharacterInfo(4)->priceType, PriceType::gold);
    EXPECT_EQ(tables().GetCharacterInfo(4)->isStageReward, 1);

    ASSERT_EQ(tables().stageRewardList.size(), 2u);
    // Item 7 comes from the third data row: a refused row leaves no gap in the list.
    EXPECT_EQ(tables().stageRewardList[1].itemNo, 7);

    // Collections: empty slots add to neither list; the text column stays text.
    EXPECT_EQ(tables().GetStuffInvenCount(), 2);
    const auto* c1 = tables().GetStuffInvenInfo(1);
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->name, "Charms, old");
    // An empty slot drops its item and its stage together, so both lists keep matching positions:
    // (1,3), (0,0), (3,9) give items 1, 3 and stages 3, 9.
    EXPECT_EQ(c1->items, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(c1->stageNo, (std::vector<int32_t>{3, 9}));
    const auto* c3 = tables().GetStuffInvenInfo(3);
    ASSERT_NE(c3, nullptr);
    // An item of -1 counts as an empty slot just as 0 does, which leaves only 11.
    EXPECT_EQ(c3->items, (std::vector<int32_t>{11}));
    // The kept collections have acts 2 and 4. The refused row 4 has act 1, so a result of 1 would
    // mean that it still had a say.
    EXPECT_EQ(tables().GetStuffStartActNo(), 2);
}

TEST_F(TableTest, ShippedTablesLoadCleanly) {
    UseShippedAssets();
    Load();
    EXPECT_EQ(LogCount("[E]"), 0);
    EXPECT_EQ(LogCount("no file"), 0);
    ASSERT_EQ(tables().characterList.size(), 12u);
    const auto* first = tables().GetCharacterInfo(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->priceType, PriceType::free);
    std::set<int32_t> grades;
    for (const auto& [no, c] : tables().characterList) grades.insert(c.grade);
    EXPECT_EQ(grades, (std::set<int32_t>{1, 2, 3}));
    // Every ladder reward is a character flagged as a ladder reward, and the ladder covers 30 stages.
    int stages = 0;
    for (const auto& r : tables().stageRewardList) {
        stages += r.stageProgressCount;
        EXPECT_EQ(r.itemType, ItemType::character);
        const auto* c = tables().GetCharacterInfo(r.itemNo);
        ASSERT_NE(c, nullptr) << r.itemNo;
        EXPECT_EQ(c->isStageReward, 1);
    }
    // A lower bound, so the ladder may grow past 30 stages without a change here.
    EXPECT_GE(stages, 30);
    EXPECT_EQ(tables().GetStuffInvenCount(), 3);
    EXPECT_EQ(tables().GetStuffStartActNo(), 1);
    // There are three collections in all, so finding one for each of the acts 1 to 3 leaves none
    // for another act.
    for (int act = 1; act <= 3; ++act) {
        int found = 0;
        for (const auto& [no, s] : tables().stuffInvenList) {
            if (s.actNo != act) continue;
            ++found;
            EXPECT_EQ(s.items.size(), 3u);
            EXPECT_GT(s.rewardGold, 0);
        }
        EXPECT_EQ(found, 1) << act;
    }
}

TEST_F(TableTest, ValuesOutOfRangeSkipTheirRowNamingRowAndColumnAndRepeatsAreWarned) {
    // A std::string, because + cannot join two plain literals.
    const std::string bom = "\xEF\xBB\xBF";
    WriteAsset("Table/Table_CharacterList.csv",
               bom + "No,Grade,RopeNo,IsStageReward,UnlockStageNo,PriceType,Price,SortOrder\n"
                     "1,1,1,0,0,0,0,1\n"
                     "2,-2147483648,1,0,0,2,500,2\n"   // row 3: the grade the result screen indexes with
                     "3,1,1,0,0,2,-500,3\n"            // row 4: a negative price
                     "4,1,1,0,0,7,100,4\n"             // row 5: no such price type
                     "1,2,1,0,0,2,900,5\n");           // row 6: character 1 again
    WriteAsset("Table/Table_StageReward.csv", bom + "No,StageProgressCount,ItemType,ItemNo\n"
                                                    "1,5,1,3\n"
                                                    "2,2000000000,1,5\n"  // row 3
                                                    "3,5,9,5\n"           // row 4
                                                    "1,6,2,2\n");         // row 5: row number 1 again
    WriteAsset("Table/Table_StageStuffInvenList.csv",
               bom + "No,Name,ActNo,Item01,StageNo01,Item02,StageNo02,Item03,StageNo03,RewardGold\n"
                     "1,Charms,1,1,3,0,0,0,-7,500\n"     // an empty slot's stage is not looked at
                     "2,Relics,2,4,2,5,5,6,8,-1000\n"    // row 3: a negative reward
                     "3,Jewels,3,7,4,8,7,9,10,2147483647\n");  // row 4: a reward past any balance
    Load();
    // -2147483648 and 2147483647 are the ends of the 32-bit range: they still parse as integers,
    // so the range check has to refuse them, not the number parser.
    const char* refused[] = {
        "Table/Table_CharacterList.csv row 3, column Grade: -2147483648 is out of range 1..3",
        "Table/Table_CharacterList.csv row 4, column Price: -500 is out of range",
        "Table/Table_CharacterList.csv row 5, column PriceType: 7 is out of range 0..2",
        "Table/Table_StageReward.csv row 3, column StageProgressCount: 2000000000 is out of range",
        "Table/Table_StageReward.csv row 4, column ItemType: 9 is out of range 1..2",
        "Table/Table_StageStuffInvenList.csv row 3, column RewardGold: -1000 is out of range",
        "Table/Table_StageStuffInvenList.csv row 4, column RewardGold: 2147483647 is out of range",
    };
    for (const char* r : refused) EXPECT_EQ(LogCount(std::string("[E] table data error: ") + r), 1) << r;
    EXPECT_EQ(LogCount("[W] table data: Table/Table_CharacterList.csv row 6: character 1 is listed twice (the first one is kept)"), 1);
    EXPECT_EQ(LogCount("[W] table data: Table/Table_StageReward.csv row 5: reward row 1 is listed twice"), 1);
    EXPECT_EQ(tables().characterList.size(), 1u);
    EXPECT_EQ(tables().GetCharacterInfo(1)->price, 0);
    // Unlike a repeated character, a repeated reward row is warned about and still kept: rows 2
    // and 5 both carry number 1 and both count.
    EXPECT_EQ(tables().stageRewardList.size(), 2u);
    EXPECT_EQ(tables().GetStuffInvenCount(), 1);
    ASSERT_NE(tables().GetStuffInvenInfo(1), nullptr);
    EXPECT_EQ(tables().GetStuffInvenInfo(1)->items, std::vector<int32_t>{1});
}

}  // namespace
}  // namespace sk::game
