// What a clear commits to the store, read back from the store file itself: every write of the
// progress record is a point at which the game may be killed, and none of them may hold half a
// clear (the stage passed without its gold, the last stage without its pass).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "game/data/aes256_cipher.h"
#include "game/stage/stage_manager.h"
#include "game/core/game_events.h"
#include "game/tools/run_report.h"
#include "game/ui/ui_game_result.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_play.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

class ClearCommitTest : public test::GameWorld {
protected:
    std::string StorePath() { return TempDir() + "/prefs.sqlite3"; }
    void OnStore(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 2000);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // From now on every committed progress record is kept in a table beside the store's.
    void RecordWrites() {
        OnStore("CREATE TABLE IF NOT EXISTS writes(value TEXT);"
                "CREATE TRIGGER IF NOT EXISTS w_ins AFTER INSERT ON prefs WHEN NEW.key = 'GameData' "
                "BEGIN INSERT INTO writes VALUES(NEW.value); END;"
                "CREATE TRIGGER IF NOT EXISTS w_upd AFTER UPDATE ON prefs WHEN NEW.key = 'GameData' "
                "BEGIN INSERT INTO writes VALUES(NEW.value); END;"
                "DELETE FROM writes;");
    }
    std::vector<UserData> Writes() {
        std::vector<UserData> out;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM writes ORDER BY rowid", -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            auto plain = AES256Cipher::TryDecrypt(text, UserDataManager::key());
            std::optional<UserData> d = plain ? UserDataFromJson(*plain) : std::nullopt;
            EXPECT_TRUE(d.has_value()) << "an unreadable record was committed";
            if (d) out.push_back(*d);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    void ClearByEnemies() {
        Stage* s = StageManager::instance()->GetCurrentStage();
        const std::vector<Enemy*> enemies = s->enemyList;
        for (Enemy* e : enemies) s->RemoveEnemy(e);
    }
    void PlayAndClear() {
        ASSERT_TRUE(Play()->StartPlay());
        Advance(0.3);
        ASSERT_TRUE(Play()->IsStartPlay());
        RecordWrites();
        ClearByEnemies();
        ASSERT_FALSE(Play()->IsStartPlay());
    }
    UIGameResult* Result() { return UIManager::instance()->GetPlayUI()->gameResult; }
};

TEST_F(ClearCommitTest, EveryCommitOfAClearHoldsTheAdvanceWithItsGoldAndTheWrapWithItsPass) {
    struct Case {
        int32_t stage;
        int32_t playStage, stageLoop;  // stored after the clear
    };
    for (const Case c : {Case{7, 8, 0}, Case{30, 31, 1}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        Restart();
        Prefs::DeleteAll();
        PrepareSave([&](UserDataManager& u) { u.SaveStage(c.stage); });
        BootToLobby();
        PlayAndClear();
        const std::vector<UserData> writes = Writes();
        ASSERT_FALSE(writes.empty());
        for (const UserData& d : writes) {
            // Each committed record is the state before the clear or the whole clear.
            const bool before = d.playStage == c.stage && d.stageLoop == 0 && d.pendingGold == 0;
            const bool after = d.playStage == c.playStage && d.stageLoop == c.stageLoop && d.pendingGold == 100;
            EXPECT_TRUE(before || after) << "a commit holds playStage " << d.playStage << ", stageLoop " << d.stageLoop
                                         << ", pendingGold " << d.pendingGold;
        }
        EXPECT_EQ(writes.back().gold, 0);
        EXPECT_EQ(writes.back().pendingGold, 100);
    }
}

TEST_F(ClearCommitTest, TheResultPaysTheGoldOnceAndAGameEndedOnItIsPaidAtTheNextBoot) {
    // Paid on the result screen: the gold and the settled reward in one commit; the next boot
    // pays nothing more.
    BootToLobby();
    PlayAndClear();
    Advance(3.5);
    ASSERT_TRUE(Result()->gameObject().activeInHierarchy());
    RecordWrites();
    Result()->OnNext();
    const std::vector<UserData> paid = Writes();
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].gold, 100);
    EXPECT_EQ(paid[0].pendingGold, 0);
    Advance(2);
    Restart();
    BootToLobby();
    EXPECT_EQ(User()->Gold(), 100);

    // The game ends on the result screen of the next clear: the next boot pays its base reward,
    // the boot after that nothing.
    PlayAndClear();
    Advance(3.5);
    ASSERT_TRUE(Result()->gameObject().activeInHierarchy());
    for (int boot = 0; boot < 2; ++boot) {
        Restart();
        Log::ClearCaptured();
        BootToLobby();
        EXPECT_EQ(User()->Gold(), 200) << "boot " << boot;
        EXPECT_EQ(User()->userData.pendingGold, 0);
        EXPECT_EQ(LogCount("never taken on its result screen, is paid now"), boot == 0 ? 1 : 0);
    }
}

TEST_F(ClearCommitTest, AFailingSaveIsShownOnceAndSoIsSavingAgain) {
    BootToLobby();
    Advance(1.5);  // the loading screen has gone
    UIGlobal* global = UIManager::instance()->GetGlobalUI();
    RunReport::Get().notices.clear();
    OnStore("CREATE TRIGGER full BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    Log::ClearCaptured();
    User()->AddGold(5);
    User()->AddGold(5);
    EXPECT_TRUE(global->notifySaveFailed->activeSelf());
    EXPECT_EQ(LogCount("[W] save data: the GameData could not be saved"), 1);
    Advance(3);  // the notice has gone; further failures do not bring it back
    User()->AddGold(5);
    EXPECT_FALSE(global->notifySaveFailed->activeSelf());

    OnStore("DROP TRIGGER full");
    User()->AddGold(5);
    User()->AddGold(5);
    EXPECT_TRUE(global->notifySaveResumed->activeSelf());
    GameEvents::Get().Drain();  // the report hears of notices at the frame's end
    EXPECT_EQ(RunReport::Get().notices, (std::vector<std::string>{"NotifySaveFailed", "NotifySaveResumed"}));
    Restart();
    BootToLobby();
    EXPECT_EQ(User()->Gold(), 25) << "the save after the failures holds what they missed";
}

}  // namespace
}  // namespace sk::game
