/*
 * Covers the two stored records, progress under GameData and settings under EtcUserInfo, from
 * their JSON form to the key-value store and back. Progress is encrypted with the manager's key,
 * while settings are stored as plain JSON. Tests of what is stored change or damage it, make a new
 * manager over the same store, and then check the values, the keys and the log. The wall clock is
 * shared, so tests that fix it, to know the names of backup keys, release it at the end.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <limits>

#include "data_fixture.h"
#include "engine/platform/text_services.h"
#include "engine/time/clock.h"
#include "game/data/aes256_cipher.h"
#include "game/data/user_data_manager.h"

namespace sk::game {
namespace {

TEST(SaveRecords, JsonFormsKeepMemberOrderWithoutWhiteSpace) {
    UserData d;
    d.gold = 250;
    d.characterList = {1, 3};
    d.stuffList = {{7, 0}};
    d.notifyKeyList = {1003};
    // The whole text is compared, so member order and spelling, accuireStuffActList included, are
    // part of the stored format. playStage is 1 without being set, because a new record starts
    // there, whereas a record read from JSON without that member gets 0.
    EXPECT_EQ(ToJson(d),
              R"({"playStage":1,"stageLoop":0,"gold":250,"key":0,"selectCharacterNo":0,"selectWebNo":0,)"
              R"("stageRewardIndex":0,"stageRewardStep":0,"unlockCharacterList":[],"characterList":[1,3],"webList":[],)"
              R"("accuireStuffActList":[],"stuffList":[{"stuffNo":7,"state":0}],"notifyKeyList":[1003],"immortalCount":0})");
    UserEtcInfo e;
    e.soundState = 1;
    EXPECT_EQ(ToJson(e),
              R"({"soundState":1,"notificationState":0,"buyRemoveAds":0,"buyAllInOne":0,"languageType":0,)"
              R"("reviewState":0,"loginCount":0,"loginDay":0,"vibState":0})");
    EXPECT_EQ(ToJson(UserStuffInfo{4, 0}), R"({"stuffNo":4,"state":0})");
    EXPECT_EQ(ToJson(UserItemInfo{2, 1}), R"({"itemNo":2,"state":1})");

    auto back = UserDataFromJson(ToJson(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(ToJson(*back), ToJson(d));
}

TEST(SaveRecords, ReadingIsLenientAboutMembersButNotAboutTypes) {
    // An older record: no immortalCount, no notifyKeyList; an unknown member from elsewhere.
    auto old = UserDataFromJson(R"({"playStage":7,"gold":30,"characterList":[1],"future":{"x":1}})");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->playStage, 7);
    EXPECT_EQ(old->gold, 30);
    EXPECT_EQ(old->immortalCount, 0);
    EXPECT_TRUE(old->notifyKeyList.empty());
    EXPECT_EQ(old->characterList, std::vector<int32_t>{1});
    EXPECT_EQ(UserDataFromJson("{}")->playStage, 0);  // missing members read as 0

    // One wrong type refuses the whole record, even a single bad list element. 4294967296 is 2 to
    // the power of 32, so cutting it to 32 bits would quietly give 0 gold, and 1.5 must not be
    // rounded.
    for (const char* bad : {"", "[]", "not json", R"({"gold":"many"})", R"({"gold":1.5})", R"({"gold":4294967296})",
                            R"({"characterList":[1,"x"]})", R"({"characterList":7})", R"({"stuffList":[{"stuffNo":"a"}]})",
                            R"({"gold":1)"})
        EXPECT_FALSE(UserDataFromJson(bad)) << bad;
    EXPECT_FALSE(UserEtcInfoFromJson(R"({"soundState":true})"));
    EXPECT_EQ(UserEtcInfoFromJson(R"({"vibState":1})")->vibState, 1);
}

TEST(Cipher, DeterministicRoundTripWithTheKey) {
    const std::string key = UserDataManager::key();
    // AES-256 takes a key of exactly 32 bytes.
    ASSERT_EQ(key.size(), 32u);
    std::string json = ToJson(UserData{});
    std::string a = AES256Cipher::AES_encrypt(json, key);
    EXPECT_EQ(a, AES256Cipher::AES_encrypt(json, key));
    EXPECT_TRUE(TextServices::Base64Decode(a));
    EXPECT_EQ(a.find('\n'), std::string::npos);
    EXPECT_EQ(AES256Cipher::AES_decrypt(a, key), json);
    EXPECT_NE(AES256Cipher::AES_encrypt(json, std::string(32, 'z')), a);
    EXPECT_EQ(AES256Cipher::AES_decrypt("not base64!", key), "");
    // A wrong key may either fail or give some other text. value_or folds both into one check: the
    // original must not come out.
    EXPECT_FALSE(AES256Cipher::TryDecrypt(a, std::string(32, 'z')).value_or("") == json);
}

class SaveDataTest : public test::DataFixture {
protected:
    // Asks for the instance on each call, so it stays right after Restart, when a reference kept
    // from before would point at a destroyed manager.
    UserDataManager& data() { return *UserDataManager::instance(); }
    // A new manager over the same store, as the next run of the game would make.
    UserDataManager& Restart() {
        // Closing the store means that the new manager reads what was really written. If there is
        // no manager yet, data() makes one here, which is destroyed at once and never loaded.
        RestartStore();
        scene().DestroyImmediate(&data().gameObject());
        UserDataManager& d = *UserDataManager::instance();
        d.Load();
        return d;
    }
};

TEST_F(SaveDataTest, FirstRunGivesTheDefaultsAndStoresProgressOnly) {
    data().Load();
    EXPECT_EQ(data().PlayStage(), 1);
    EXPECT_EQ(data().Gold(), 0);
    EXPECT_TRUE(data().IsCharacter(1));
    EXPECT_TRUE(data().IsWeb(1));
    EXPECT_EQ(data().GetSelectCharacterNo(), 1);
    EXPECT_EQ(data().GetSelectWebNo(), 1);
    EXPECT_EQ(data().GetSoundState(), 0);
    EXPECT_TRUE(Prefs::HasKey("GameData"));
    // Loading stores progress, because the first character and web are added to it, but default
    // settings are not written until something changes them.
    EXPECT_FALSE(Prefs::HasKey("EtcUserInfo"));

    UserDataManager& again = Restart();
    EXPECT_EQ(again.userData.characterList, std::vector<int32_t>{1});  // not added twice
    EXPECT_EQ(again.userData.webList, std::vector<int32_t>{1});
}

TEST_F(SaveDataTest, EveryChangeIsStoredAtOnce) {
    // Save is not called anywhere in this test, so a change that does not store itself is lost at
    // the Restart below.
    data().Load();
    data().AddGold(500);
    data().UseGold(120);
    data().SaveStage(12);
    data().IncStageLoop();
    data().AddCharacter(4);
    data().AddUnlockCharacter(4);  // owned already: not unlocked
    data().AddUnlockCharacter(5);
    data().AddUnlockCharacter(5);
    data().AddWeb(2);
    data().AddStageStuff(3);
    data().AddStageStuff(3);
    data().AddAccuireStuffAct(1);
    data().SetImmortalCount(2);
    data().DecImmortalCount();
    data().IncStageRewardStep();
    data().IncStageRewardStep();
    // The step stood at 2 before this call and reads 0 after the restart, so moving to the next
    // index also has to set the step back.
    data().IncStageRewardIndex();

    UserDataManager& d = Restart();
    EXPECT_EQ(d.Gold(), 380);
    EXPECT_EQ(d.PlayStage(), 12);
    EXPECT_EQ(d.StageLoop(), 1);
    EXPECT_EQ(d.userData.characterList, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(d.userData.unlockCharacterList, std::vector<int32_t>{5});
    EXPECT_TRUE(d.IsWeb(2));
    EXPECT_TRUE(d.IsStageStuff(3));
    // Item 3 was added twice and is listed once; the second AddStageStuff must leave the list
    // alone.
    EXPECT_EQ(d.GetStageStuffList().size(), 1u);
    EXPECT_TRUE(d.IsAccuireStuffAct(1));
    EXPECT_EQ(d.GetImmortalCount(), 1);
    EXPECT_EQ(d.GetStageRewardIndex(), 1);
    EXPECT_EQ(d.GetStageRewardStep(), 0);

    d.RemoveUnlockCharacter(5);
    // The second removal finds nothing and must pass without harm.
    d.RemoveUnlockCharacter(5);
    d.ResetStageData();
    UserDataManager& e = Restart();
    EXPECT_FALSE(e.IsUnlockCharacter(5));
    EXPECT_EQ(e.PlayStage(), 1);
}

TEST_F(SaveDataTest, NoticeKeyRanges) {
    data().Load();
    struct Case {
        int32_t key;
        bool characterRope, stuff;
    };
    // The rows stand on both sides of each border: 1000 to 2999 raises the character and rope
    // notice, 3000 to 3999 the stuff notice. 999 and 4000 are kept as keys but raise neither.
    const Case cases[] = {
        {999, false, false}, {1000, true, false}, {1005, true, false}, {2999, true, false},
        {3000, false, true}, {3002, false, true}, {3999, false, true}, {4000, false, false},
    };
    for (const auto& c : cases) {
        data().AddNotifyKey(c.key);
        EXPECT_TRUE(data().IsNotifyKey(c.key));
        EXPECT_EQ(data().IsCharacterRopeNotify(), c.characterRope) << c.key;
        EXPECT_EQ(data().IsStuffNotify(), c.stuff) << c.key;
        // Taken out again so that the next row is judged by its own key alone; a 2999 left behind
        // would still raise the character and rope notice at 3000.
        data().RemoveNotifyKey(c.key);
        EXPECT_FALSE(data().IsNotifyKey(c.key));
    }
}

TEST_F(SaveDataTest, SettingsSurviveARestartWithoutRewritingProgress) {
    data().Load();
    // The encrypted text is kept for comparison: the four setters below may write only the
    // settings record.
    std::string progress = Prefs::GetString("GameData");
    data().SetSoundState(1);
    data().SetVibState(1);
    data().SetRemoveAdsState();
    data().SetReviewState(1);
    EXPECT_EQ(Prefs::GetString("GameData"), progress);
    UserDataManager& d = Restart();
    EXPECT_EQ(d.GetSoundState(), 1);
    EXPECT_EQ(d.GetVibState(), 1);
    EXPECT_EQ(d.GetRemoveAdsState(), 1);
    EXPECT_EQ(d.GetReviewState(), 1);
    EXPECT_EQ(d.GetBuyAllInOneState(), 0);
}

TEST_F(SaveDataTest, UnreadableProgressIsKeptAsABackupAndTheGameStartsFresh) {
    // The fixed time becomes the end of the backup key, which makes the key's name known to the
    // checks below.
    WallClock::SetFixed(1767000000);
    const std::string key = UserDataManager::key();
    struct Case {
        const char* name;
        std::string stored;
        const char* why;
    };
    // The record [1,2,3] decrypts well and fails one step later, as JSON of the wrong shape, hence
    // its different reason. The truncated text keeps 20 Base64 characters, which are 15 bytes and
    // so less than one AES block of 16.
    const Case cases[] = {
        {"not base64", "%%% definitely not base64 %%%", "does not decrypt"},
        {"wrong key", AES256Cipher::AES_encrypt(ToJson(UserData{}), std::string(32, 'W')), "does not decrypt"},
        {"not a record", AES256Cipher::AES_encrypt("[1,2,3]", key), "is not a valid progress record"},
        {"truncated", AES256Cipher::AES_encrypt(ToJson(UserData{}), key).substr(0, 20), "does not decrypt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With the clock fixed, each row would use the same backup key, so the backup of the row
        // before has to go first.
        Prefs::DeleteAll();
        Prefs::SetString("GameData", c.stored);
        Log::ClearCaptured();
        UserDataManager& d = Restart();
        EXPECT_EQ(d.PlayStage(), 1);
        EXPECT_EQ(d.Gold(), 0);
        EXPECT_TRUE(d.IsCharacter(1));
        EXPECT_EQ(Prefs::GetString("GameData.corrupt.1767000000"), c.stored);
        EXPECT_EQ(LogCount(std::string("[W] save data: the stored GameData ") + c.why), 1);
        EXPECT_EQ(LogCount("GameData.corrupt.1767000000"), 1);
        // The fresh progress is stored and reads back.
        EXPECT_TRUE(AES256Cipher::TryDecrypt(Prefs::GetString("GameData"), key));
        // The cipher key must not turn up in the log, even when the message is about a failed
        // decryption.
        for (const auto& line : LogLines()) EXPECT_EQ(line.find(key), std::string::npos);
    }
    // Unreadable settings are kept the same way; the progress stays.
    Prefs::SetString("EtcUserInfo", "{broken");
    UserDataManager& d = Restart();
    EXPECT_EQ(d.GetSoundState(), 0);
    EXPECT_EQ(Prefs::GetString("EtcUserInfo.corrupt.1767000000"), "{broken");
    // Back to the real time, since a fixed clock would otherwise stay on for later tests in the
    // same process.
    WallClock::SetFixed(std::nullopt);
}

TEST_F(SaveDataTest, GetAllCharacterOwnsEveryLadderCharacter) {
    UseShippedAssets();
    // The character table has to be loaded first: GetAllCharacter takes its characters from there,
    // and the loop below goes through the same list.
    TableManager::instance()->LoadGameTable(nullptr);
    data().Load();
    // Character 3 starts out unlocked but not owned, with a notice key pending. Both marks have to
    // be gone after the call.
    data().AddUnlockCharacter(3);
    data().AddNotifyKey(1003);
    data().GetAllCharacter();
    for (const auto& [no, c] : TableManager::instance()->characterList) {
        // Only characters with isStageReward 1 are granted. Number 1 is owned from the first load
        // whatever its row says, and the others must stay unowned.
        EXPECT_EQ(data().IsCharacter(no), c.isStageReward == 1 || no == 1) << no;
        EXPECT_FALSE(data().IsUnlockCharacter(no));
    }
    EXPECT_FALSE(data().IsNotifyKey(1003));
}

TEST(SaveRecords, DeepNestingIsRefusedWithoutRecursingThroughIt) {
    // Puts `inner` inside that many lists: nested(2, "1") gives [[1]].
    auto nested = [](int levels, const std::string& inner) {
        return std::string(static_cast<size_t>(levels), '[') + inner + std::string(static_cast<size_t>(levels), ']');
    };
    struct Case {
        const char* name;
        std::string text;
        bool reads, readsAsSettings;
    };
    // The depth limit counts the record's own object: seven lists inside it make eight levels and
    // pass, eight make nine and are refused, even in a member the reader does not know. The list
    // inside a list is shallow enough but has the wrong type for characterList, so progress
    // refuses it, while settings skip that member as unknown.
    const Case cases[] = {
        {"100k levels in a list", R"({"characterList":[)" + nested(100000, "1") + "]}", false, false},
        {"100k levels, never closed", R"({"characterList":[)" + std::string(100000, '['), false, false},
        {"100k objects in an unknown member", R"({"future":)" + [] {
             std::string t;
             for (int i = 0; i < 100000; ++i) t += R"({"a":)";
             return t + "1" + std::string(100000, '}');
         }() + "}", false, false},
        {"a list inside a list", R"({"characterList":[[1]]})", false, true},
        {"eight levels in an unknown member", R"({"future":)" + nested(8, "1") + "}", false, false},
        {"seven levels in an unknown member", R"({"future":)" + nested(7, "1") + R"(,"gold":3})", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserDataFromJson(c.text).has_value(), c.reads) << c.name;
        EXPECT_EQ(UserEtcInfoFromJson(c.text).has_value(), c.readsAsSettings) << c.name;
    }
}

TEST_F(SaveDataTest, ADeeplyNestedStoredRecordIsBackedUpAtBoot) {
    WallClock::SetFixed(1767000000);
    // The brackets balance and the right key is used, so the text gets past decryption and is
    // refused as a record. Its gold of 5 must not come through: a refused record gives nothing to
    // the new one.
    const std::string text = R"({"gold":5,"characterList":[)" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    const std::string stored = AES256Cipher::AES_encrypt(text, UserDataManager::key());
    Prefs::SetString("GameData", stored);
    UserDataManager& d = Restart();
    EXPECT_EQ(d.Gold(), 0);
    EXPECT_TRUE(d.IsCharacter(1));
    EXPECT_EQ(Prefs::GetString("GameData.corrupt.1767000000"), stored);
    EXPECT_EQ(LogCount("[W] save data: the stored GameData is not a valid progress record"), 1);
    WallClock::SetFixed(std::nullopt);
}

TEST_F(SaveDataTest, UnreadableSettingsAreReplacedByTheDefaultsOnce) {
    WallClock::SetFixed(1767000000);
    // Stores good progress first, so that the settings are the only record left to warn about.
    data().Load();
    Prefs::SetString("EtcUserInfo", "{broken");
    Log::ClearCaptured();
    Restart();
    EXPECT_EQ(Prefs::GetString("EtcUserInfo.corrupt.1767000000"), "{broken");
    EXPECT_EQ(Prefs::GetString("EtcUserInfo"), ToJson(UserEtcInfo{}));
    EXPECT_EQ(LogCount("[W] save data: the stored EtcUserInfo"), 1);

    // The next boot finds good settings: no second backup, no second warning.
    WallClock::SetFixed(1767000100);
    Log::ClearCaptured();
    Restart();
    // The clock has moved on by 100, so a second backup would get a key of its own and could not
    // be mistaken for the first.
    EXPECT_FALSE(Prefs::HasKey("EtcUserInfo.corrupt.1767000100"));
    EXPECT_EQ(LogCount("[W]"), 0);
    WallClock::SetFixed(std::nullopt);
}

// Runs `sql` on the store file through a second connection, as another process would.
void RunOnStoreFile(const char* sql) {
    sqlite3* db = nullptr;
    // Must name the file the store itself uses. sqlite3_open would create an empty one under
    // another name, and the SQL would then fail for want of a prefs table.
    const std::string path = Platform::DataDir() + "/prefs.sqlite3";
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // After a success error is still null, which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST_F(SaveDataTest, TheOnlyCopyOfARecordIsNeverOverwritten) {
    WallClock::SetFixed(1767000000);
    data().Load();
    data().AddGold(77);
    data().SetSoundState(1);
    const std::string progress = Prefs::GetString("GameData"), settings = Prefs::GetString("EtcUserInfo");
    // Renaming the table makes reads fail while the rows stay whole in the file, ready to come
    // back with the undo.
    const char* readFault = "ALTER TABLE prefs RENAME TO prefs_away";
    const char* readUndo = "ALTER TABLE prefs_away RENAME TO prefs";
    // Only inserts of backup keys are stopped. GameData and EtcUserInfo can still be written, so a
    // manager that replaced a record after its backup failed would be caught.
    const char* backupFault =
        "CREATE TRIGGER no_backup BEFORE INSERT ON prefs WHEN NEW.key LIKE '%.corrupt.%' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END";
    const char* backupUndo = "DROP TRIGGER no_backup";
    struct Case {
        const char* name;
        std::string gameData, etcInfo;  // stored before the run
        const char* fault;              // while the run loads
        const char* undo;
        std::vector<std::string> untouched;  // keys that must keep their text
        const char* logged;
    };
    const Case cases[] = {
        {"the store cannot be read", progress, settings, readFault, readUndo, {"GameData", "EtcUserInfo"},
         "[E] save data: the stored GameData cannot be read"},
        {"unreadable progress, no backup", "%%% not base64 %%%", settings, backupFault, backupUndo, {"GameData"},
         "[W] save data: the stored GameData does not decrypt; it could not be backed up"},
        {"unreadable settings, no backup", progress, "{broken", backupFault, backupUndo, {"EtcUserInfo"},
         "[W] save data: the stored EtcUserInfo is not a valid settings record; it could not be backed up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        Prefs::SetString("GameData", c.gameData);
        Prefs::SetString("EtcUserInfo", c.etcInfo);
        RestartStore();
        // The faults are put into the store's file, so they can reach the manager only through a
        // store that really is kept there.
        ASSERT_TRUE(Prefs::Store().persistent());
        RunOnStoreFile(c.fault);
        Log::ClearCaptured();
        // Only the manager is made anew. Restart would also close the store, and here the fault
        // has to meet a store that is already open.
        scene().DestroyImmediate(&data().gameObject());
        UserDataManager& d = *UserDataManager::instance();
        d.Load();
        EXPECT_EQ(LogCount(c.logged), 1);
        // Undone before the changes below, so the store would take writes again. The kept keys
        // must stay as they are because the manager holds back, not because the store refuses.
        RunOnStoreFile(c.undo);
        // The run goes on from fresh defaults in memory; its changes do not reach the kept keys.
        EXPECT_TRUE(d.IsCharacter(1));
        d.AddGold(5);
        d.SetSoundState(0);
        d.Save();
        d.SaveEtcInfo();
        for (const auto& key : c.untouched)
            EXPECT_EQ(Prefs::GetString(key), key == "GameData" ? c.gameData : c.etcInfo) << key;
        // No backup may appear later either, although the store would accept one after the undo.
        EXPECT_FALSE(Prefs::HasKey("GameData.corrupt.1767000000"));
        EXPECT_FALSE(Prefs::HasKey("EtcUserInfo.corrupt.1767000000"));
    }
    WallClock::SetFixed(std::nullopt);
}

TEST_F(SaveDataTest, CountersStopAtTheEndsOfTheirRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        // A pointer to member, so that one loop can set, change and read whichever counter the row
        // names.
        int32_t UserData::*field;
        int32_t start;
        std::function<void(UserDataManager&)> change;
        int32_t expected;
        int32_t reloaded;  // what the next run reads back: the value brought into its range
    };
    // Gold at 5 below the maximum plus 100 has to stop at the maximum, where a wrap would turn it
    // negative. Spending kMin from 1 has to end at kMax, and since the negative of kMin does not
    // fit in int32_t, spending cannot simply be adding the negated amount in 32 bits.
    const Case cases[] = {
        {"gold earned", &UserData::gold, kMax - 5, [](UserDataManager& d) { d.AddGold(100); }, kMax, kMax},
        {"gold spent", &UserData::gold, kMin + 5, [](UserDataManager& d) { d.UseGold(100); }, kMin, 0},
        {"negative gold earned", &UserData::gold, kMin, [](UserDataManager& d) { d.AddGold(kMin); }, kMin, 0},
        {"negative gold spent", &UserData::gold, 1, [](UserDataManager& d) { d.UseGold(kMin); }, kMax, kMax},
        {"ordinary gold", &UserData::gold, 10, [](UserDataManager& d) { d.UseGold(4); }, 6, 6},
        {"stage loop", &UserData::stageLoop, kMax, [](UserDataManager& d) { d.IncStageLoop(); }, kMax, kMaxStageLoop},
        {"reward step", &UserData::stageRewardStep, kMax, [](UserDataManager& d) { d.IncStageRewardStep(); }, kMax, kMax},
        {"reward index", &UserData::stageRewardIndex, kMax, [](UserDataManager& d) { d.IncStageRewardIndex(); }, kMax, kMax},
        {"immortal count", &UserData::immortalCount, kMin, [](UserDataManager& d) { d.DecImmortalCount(); }, kMin, 0},
        {"ordinary immortal count", &UserData::immortalCount, 2, [](UserDataManager& d) { d.DecImmortalCount(); }, 1, 1},
    };
    data().Load();
    for (const auto& c : cases) {
        // Set in memory only; it is the change on the next line that stores the record.
        data().userData.*c.field = c.start;
        c.change(data());
        EXPECT_EQ(data().userData.*c.field, c.expected) << c.name;
        // Two limits follow each other. In memory a counter stops at the ends of int32_t, and
        // loading then applies the field's own range, so gold of kMin comes back as 0 and a full
        // stageLoop as kMaxStageLoop.
        EXPECT_EQ(Restart().userData.*c.field, c.reloaded) << c.name << " (stored)";
    }
}

// A stored record with numbers no run of the game writes (an edited or damaged save): each field
// out of range is brought back into it with a warning naming it, and the rest is kept.
TEST_F(SaveDataTest, OutOfRangeStoredFieldsAreClampedAndTheRestKept) {
    UseShippedAssets();
    // The tables come before the save because they set some of its ranges: which characters exist,
    // and how far stageRewardIndex may go.
    TableManager::instance()->LoadGameTable(nullptr);
    const int32_t rewards = static_cast<int32_t>(TableManager::instance()->stageRewardList.size());
    ASSERT_GT(rewards, 0);
    // The cases below need 9999 to be a number the table does not have.
    ASSERT_EQ(TableManager::instance()->GetCharacterInfo(9999), nullptr);
    UserData stored;
    stored.playStage = -4;
    stored.stageLoop = 2147483000;
    stored.gold = -50;
    stored.key = 77;
    stored.selectCharacterNo = 9999;
    stored.selectWebNo = 2;
    stored.stageRewardIndex = rewards + 40;
    stored.stageRewardStep = -1;
    // Bad list entries are dropped and the good ones keep their order, so this list comes back as
    // 1, 2. A single number is replaced instead: gold -50 becomes 0, and the unknown
    // selectCharacterNo becomes 1.
    stored.characterList = {1, 9999, 2};
    stored.webList = {1, 0, 2};
    stored.notifyKeyList = {1002, 999, 4000, 3001};
    stored.stuffList = {{4, 0}, {-2, 0}, {5, 9}};
    stored.accuireStuffActList = {2};
    stored.immortalCount = -3;
    UserEtcInfo settings;
    settings.soundState = 7;
    settings.languageType = 99;
    settings.reviewState = 1;
    settings.loginCount = 12;
    Prefs::SetString("GameData", AES256Cipher::AES_encrypt(ToJson(stored), UserDataManager::key()));
    Prefs::SetString("EtcUserInfo", ToJson(settings));
    Log::ClearCaptured();
    UserDataManager& d = Restart();

    const UserData& u = d.userData;
    EXPECT_EQ(u.playStage, 1);
    EXPECT_EQ(u.stageLoop, kMaxStageLoop);
    EXPECT_EQ(u.gold, 0);
    EXPECT_EQ(u.selectCharacterNo, 1);
    // The upper end is the size of the reward list, one past its last index, so an index equal to
    // the size is a valid stored value.
    EXPECT_EQ(u.stageRewardIndex, rewards);
    EXPECT_EQ(u.stageRewardStep, 0);
    EXPECT_EQ(u.immortalCount, 0);
    EXPECT_EQ(u.characterList, (std::vector<int32_t>{1, 2}));
    // Kept: everything in range.
    EXPECT_EQ(u.key, 77);
    EXPECT_EQ(u.selectWebNo, 2);
    EXPECT_EQ(u.webList, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(u.notifyKeyList, (std::vector<int32_t>{1002, 3001}));
    ASSERT_EQ(u.stuffList.size(), 2u);
    EXPECT_EQ(u.stuffList[1].stuffNo, 5);
    // A bad state costs only the state: item 5 stays and its 9 is brought down to 1. An item
    // number below 1 costs the whole entry.
    EXPECT_EQ(u.stuffList[1].state, 1);
    EXPECT_EQ(u.accuireStuffActList, std::vector<int32_t>{2});
    EXPECT_EQ(d.etcInfo.soundState, 1);
    EXPECT_EQ(d.etcInfo.languageType, 42);
    EXPECT_EQ(d.etcInfo.reviewState, 1);
    EXPECT_EQ(d.etcInfo.loginCount, 12);

    for (const char* field : {"playStage -4", "stageLoop 2147483000", "gold -50", "selectCharacterNo 9999",
                              "stageRewardIndex", "stageRewardStep -1", "immortalCount -3", "characterList holds no known character (9999)",
                              "webList holds numbers below 1 (0)", "notifyKeyList holds keys outside 1000..3999 (999, 4000)",
                              "stuffList holds item numbers below 1 (-2)", "stuffList state 9"})
        EXPECT_EQ(LogCount(std::string("[W] save data: the stored GameData field ") + field), 1) << field;
    for (const char* field : {"soundState 7", "languageType 99"})
        EXPECT_EQ(LogCount(std::string("[W] save data: the stored EtcUserInfo field ") + field), 1) << field;
    // Twelve warnings for progress and two for settings. A list gives one warning however many
    // entries it loses, as with 999 and 4000, and a warning about a value in range would break the
    // count.
    EXPECT_EQ(LogCount("[W]"), 14);

    // Stored in range: the next run has nothing to say.
    Log::ClearCaptured();
    // Stays silent only if the load above wrote both corrected records back; otherwise the same
    // warnings would return at each start.
    Restart();
    EXPECT_EQ(LogCount("[W]"), 0);
}

}  // namespace
}  // namespace sk::game
