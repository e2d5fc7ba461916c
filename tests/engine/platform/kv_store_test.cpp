#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/kv_store.h"
#include "engine/platform/platform.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

class KeyValueStoreTest : public test::RuntimeFixture {
protected:
    std::string storePath() { return TempDir() + "/prefs.sqlite3"; }
    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(KeyValueStoreTest, ValuesSurviveReopeningTheFile) {
    const std::pair<std::string, std::string> entries[] = {
        {"GameData", "q83vEjRWeJA="},
        {"EtcUserInfo", R"({"soundState":1})"},
        {"it's", "quote ' and \" inside"},
        {"x'); DROP TABLE prefs; --", "still just a key"},
        {"한글", "값"},
        {"empty", ""},
    };
    {
        KeyValueStore store(storePath());
        ASSERT_TRUE(store.persistent());
        for (const auto& [k, v] : entries) ASSERT_TRUE(store.SetString(k, v));
        ASSERT_TRUE(store.SetString("GameData", "replaced"));
    }
    KeyValueStore store(storePath());
    ASSERT_TRUE(store.persistent());
    EXPECT_EQ(store.GetString("GameData"), "replaced");
    for (size_t i = 1; i < std::size(entries); ++i) {
        EXPECT_TRUE(store.HasKey(entries[i].first)) << entries[i].first;
        EXPECT_EQ(store.GetString(entries[i].first, "default"), entries[i].second) << entries[i].first;
    }
    EXPECT_EQ(store.GetString("missing", "default"), "default");
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST_F(KeyValueStoreTest, DeleteAllAndDeleteKeyArePersistent) {
    {
        KeyValueStore store(storePath());
        store.SetString("a", "1");
        store.SetString("b", "2");
        store.SetString("c", "3");
        ASSERT_TRUE(store.DeleteKey("b"));
    }
    {
        KeyValueStore store(storePath());
        EXPECT_EQ(store.GetString("a"), "1");
        EXPECT_FALSE(store.HasKey("b"));
        ASSERT_TRUE(store.DeleteAll());
    }
    KeyValueStore store(storePath());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(KeyValueStoreTest, UnusableFileFallsBackToMemoryAndStaysUntouched) {
    struct Case {
        const char* name;
        std::string content;  // written to the store path; empty name: a directory in its place
        bool directory;
    };
    std::string sqliteHeaderThenJunk = std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a');
    const Case cases[] = {
        {"not a database", "this is not an sqlite file, just some text that is long enough to be read", false},
        {"damaged database", sqliteHeaderThenJunk, false},
        {"directory in the way", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(storePath());
        if (c.directory) {
            fs::create_directories(storePath());
        } else {
            std::ofstream(storePath(), std::ios::binary) << c.content;
        }
        Log::ClearCaptured();
        {
            KeyValueStore store(storePath());
            EXPECT_FALSE(store.persistent());
            EXPECT_EQ(LogCount("[E] prefs: cannot use the store"), 1);
            // The run goes on with a working store.
            EXPECT_TRUE(store.SetString("k", "v"));
            EXPECT_EQ(store.GetString("k"), "v");
            EXPECT_TRUE(store.DeleteAll());
        }
        if (!c.directory) {
            EXPECT_EQ(readAll(storePath()), c.content);
        }
        EXPECT_FALSE(fs::exists(storePath() + "-wal"));
    }
}

TEST_F(KeyValueStoreTest, PrefsOpensInTheConfiguredDataFolderAndReopensAfterClose) {
    PlatformSettings s;
    s.dataDir = TempDir() + "/data";
    Platform::Configure(s);
    ASSERT_TRUE(Prefs::SetString("EtcUserInfo", "{}"));
    EXPECT_TRUE(fs::exists(s.dataDir + "/prefs.sqlite3"));
    Prefs::Close();
    EXPECT_EQ(Prefs::GetString("EtcUserInfo"), "{}");
    Prefs::Close();
}

// Runs `sql` on the store file through a second connection, as another process would.
void RunOnFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST_F(KeyValueStoreTest, AFailedReadIsToldApartFromAMissingKey) {
    KeyValueStore store(storePath());
    ASSERT_TRUE(store.persistent());
    ASSERT_TRUE(store.SetString("GameData", "progress"));
    using Status = KeyValueStore::Read::Status;
    EXPECT_EQ(store.ReadString("GameData").status, Status::Found);
    EXPECT_EQ(store.ReadString("GameData").value, "progress");
    EXPECT_EQ(store.ReadString("missing").status, Status::Missing);

    // The table is out of reach: every read fails, and says so.
    RunOnFile(storePath(), "ALTER TABLE prefs RENAME TO prefs_away");
    Log::ClearCaptured();
    EXPECT_EQ(store.ReadString("GameData").status, Status::Failed);
    EXPECT_EQ(store.ReadString("missing").status, Status::Failed);
    EXPECT_EQ(LogCount("[E] prefs: cannot read the key GameData"), 1);
    EXPECT_EQ(store.GetString("GameData", "default"), "default");

    RunOnFile(storePath(), "ALTER TABLE prefs_away RENAME TO prefs");
    EXPECT_EQ(store.ReadString("GameData").value, "progress");
}

}  // namespace
}  // namespace sk
