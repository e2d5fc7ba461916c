/*
 * Checks a key-value store kept in an SQLite file by opening it repeatedly at one path, as
 * successive runs of the game would. Between two openings a test may damage, lock, rename or
 * write-protect what lies on disk, through file calls or a second SQLite connection. A store that
 * plays an earlier run sits in an inner block, because its destructor must release the file before
 * the next one opens; two stores alive together count as two running copies.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/platform/kv_store.h"
#include "engine/platform/platform.h"
#include "engine/time/clock.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

class KeyValueStoreTest : public test::RuntimeFixture {
protected:
    std::string storePath() { return TempDir() + "/prefs.sqlite3"; }
    // Reads in binary so that bytes compare exactly. A file that cannot be opened yields an empty
    // string, so a missing file shows up as a failed comparison.
    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(KeyValueStoreTest, ValuesSurviveReopeningTheFile) {
    // GameData stands first because it is overwritten below and the checking loop skips index 0.
    // Keys with quotes or SQL text must come back as plain data, and the empty value must stay
    // distinct from an absent key.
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

// Three runs: the first deletes b alone, the second clears the rest, the third finds nothing.
// Since c is never deleted by key, its absence at the end is owed to DeleteAll.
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

// Runs `sql` on the store file through a second connection, as another process would.
void RunOnFile(const std::string& path, const char* sql) {
    // sqlite3_open creates a file that does not exist, which the case with another table shape
    // relies on. A failed ASSERT_EQ leaves only this function, not the calling test.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A store file the game cannot read would make every later run memory-only: it is kept aside
// for whoever wants to look at it, and a fresh store takes its place.
TEST_F(KeyValueStoreTest, UnusableFileIsKeptAsideAndReplaced) {
    // A real store of a few pages, for the truncated case.
    {
        KeyValueStore store(storePath());
        // 64 values of 900 bytes make 57600 bytes, well above the 16384 asked for below, so half
        // the file still spans several pages.
        for (int i = 0; i < 64; ++i) store.SetString("key" + std::to_string(i), std::string(900, 'a' + i % 26));
    }
    // Read only after the store has closed: with a write-ahead log, recent rows may lie outside
    // the main file until the last connection ends.
    const std::string realStore = readAll(storePath());
    ASSERT_GT(realStore.size(), 16384u);
    std::string random(8192, '\0');
    uint32_t x = 12345;
    // The fixed seed gives the same bytes on each run. The unsigned product wraps at 32 bits, and
    // the top byte is taken because the low bits of such a generator repeat quickly.
    for (char& c : random) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);

    enum class Kind { Bytes, Directory, OtherTable };
    struct Case {
        const char* name;
        Kind kind;
        std::string content;
    };
    // The explicit length 16 keeps the zero byte that ends the SQLite header string, and 4080 more
    // bytes fill it up to 4096. The truncated case begins as a real database and stops 100 bytes
    // past its middle.
    const Case cases[] = {
        {"random bytes", Kind::Bytes, random},
        {"truncated", Kind::Bytes, realStore.substr(0, realStore.size() / 2 + 100)},
        {"text file", Kind::Bytes, "this is not an sqlite file, just some text that is long enough to be read\n"},
        {"damaged database", Kind::Bytes, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a')},
        {"directory in the way", Kind::Directory, ""},
        {"another table shape", Kind::OtherTable, ""},
    };
    std::time_t now = 1767000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moving the clock on by a second gives each case its own name for the moved file: the
        // first runs at 1767000001 and expects a name ending in .corrupt.1767000001.
        WallClock::SetFixed(++now);
        for (const auto& e : fs::directory_iterator(TempDir())) fs::remove_all(e.path());
        const std::string aside = storePath() + ".corrupt." + std::to_string(now);
        switch (c.kind) {
            case Kind::Bytes:
                std::ofstream(storePath(), std::ios::binary) << c.content;
                // SQLite pairs these two files with a database by name alone, so they must move
                // along with it; left behind, they would sit beside the fresh store.
                std::ofstream(storePath() + "-wal", std::ios::binary) << "wal";
                std::ofstream(storePath() + "-shm", std::ios::binary) << "shm";
                break;
            case Kind::Directory:
                fs::create_directories(storePath() + "/inside");
                break;
            case Kind::OtherTable:
                // This is a valid database, but its prefs table lacks the key and value columns.
                // SQLite opens it without complaint, so only a look at the table tells that it
                // cannot serve.
                RunOnFile(storePath(), "CREATE TABLE prefs(id INTEGER PRIMARY KEY, data BLOB); INSERT INTO prefs VALUES(1, x'00')");
                break;
        }
        Log::ClearCaptured();
        {
            KeyValueStore store(storePath());
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(store.keptAside(), aside);
            EXPECT_EQ(LogCount("[E] prefs: the store " + storePath() + " could not be used"), 1);
            EXPECT_EQ(LogCount("kept as " + aside + " and a fresh store is made"), 1);
            // Both texts above are counted once and the log holds one entry, so the failure and
            // the new name share a message.
            EXPECT_EQ(Log::Captured().size(), 1u) << "said once";
            EXPECT_TRUE(store.SetString("k", "v"));
        }
        switch (c.kind) {
            case Kind::Bytes:
                EXPECT_EQ(readAll(aside), c.content);
                EXPECT_EQ(readAll(aside + "-wal"), "wal");
                EXPECT_EQ(readAll(aside + "-shm"), "shm");
                break;
            case Kind::Directory: EXPECT_TRUE(fs::is_directory(aside + "/inside")); break;
            case Kind::OtherTable: EXPECT_GT(fs::file_size(aside), 0u); break;
        }
        // The next run finds the fresh store, with what the last one saved, and says nothing.
        Log::ClearCaptured();
        KeyValueStore next(storePath());
        EXPECT_TRUE(next.persistent());
        EXPECT_TRUE(next.keptAside().empty());
        EXPECT_EQ(next.GetString("k"), "v");
        EXPECT_TRUE(Log::Captured().empty());
    }
    WallClock::SetFixed(std::nullopt);
}

// The value stored under `key`, read through a connection of its own.
std::string ReadFromFile(const std::string& path, const char* key) {
    // Three outcomes are told apart: the stored text, "(missing)" when no row has the key, and the
    // initial "(unreadable)" when opening or preparing fails.
    sqlite3* db = nullptr;
    std::string out = "(unreadable)";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
        out = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "(missing)";
    }
    // The text is already copied into out, since finalize ends the life of the column's pointer.
    // Finalize also has to precede close, which refuses a connection that still has statements.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Another running copy of the game on the same data folder: its store is busy, not broken. The
// second copy leaves the file as it is and runs without saving.
TEST_F(KeyValueStoreTest, AStoreInUseIsNeverMovedAside) {
    enum class Holder { RunningCopy, ConnectionHoldingTheWriteLock };
    for (Holder holder : {Holder::RunningCopy, Holder::ConnectionHoldingTheWriteLock}) {
        SCOPED_TRACE(static_cast<int>(holder));
        // The optional lets the test close the first copy at a chosen point: before the second
        // opens in the write-lock case, after it in the other.
        std::optional<KeyValueStore> first(std::in_place, storePath());
        ASSERT_TRUE(first->persistent());
        ASSERT_TRUE(first->SetString("GameData", "first copy's progress"));
        sqlite3* writer = nullptr;
        if (holder == Holder::ConnectionHoldingTheWriteLock) {
            // A writer that does not take the game's lock file: the busy database alone tells.
            first.reset();
            ASSERT_EQ(sqlite3_open(storePath().c_str(), &writer), SQLITE_OK);
            // BEGIN IMMEDIATE takes the write lock at once, and the open transaction holds it
            // until the COMMIT below.
            ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('pending', 'x')", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        Log::ClearCaptured();
        {
            KeyValueStore second(storePath());
            EXPECT_FALSE(second.persistent());
            EXPECT_TRUE(second.inUse());
            EXPECT_TRUE(second.keptAside().empty());
            EXPECT_EQ(LogCount("[W] prefs: the data folder " + TempDir() + " is in use by another running copy"), 1);
            EXPECT_EQ(LogCount("could not be used"), 0);
            // It starts from what is stored, and what it writes stays in memory.
            EXPECT_EQ(second.GetString("GameData"), "first copy's progress");
            EXPECT_TRUE(second.SetString("GameData", "second copy's progress"));
            EXPECT_EQ(second.GetString("GameData"), "second copy's progress");
        }
        if (writer) {
            sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(writer);
        }
        first.reset();
        for (const auto& e : fs::directory_iterator(TempDir()))
            EXPECT_EQ(e.path().filename().string().find(".corrupt."), std::string::npos) << e.path();
        EXPECT_EQ(ReadFromFile(storePath(), "GameData"), "first copy's progress");
        // Once the first copy has gone, the next run saves again.
        KeyValueStore later(storePath());
        EXPECT_TRUE(later.persistent());
    }
}

TEST_F(KeyValueStoreTest, UnwritableFolderLeavesTheFileUntouched) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    {
        KeyValueStore store(storePath());
        ASSERT_TRUE(store.SetString("GameData", "progress"));
    }
    // Without write permission on the folder no file can be created in it or moved aside; the next
    // statement keeps the store file from being updated in place.
    fs::permissions(TempDir(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(storePath(), fs::perms::owner_write, fs::perm_options::remove);
    {
        KeyValueStore store(storePath());
        EXPECT_FALSE(store.persistent());
        EXPECT_FALSE(store.inUse());
        EXPECT_EQ(LogCount("[E] prefs: cannot use the store"), 1);
        EXPECT_TRUE(store.SetString("k", "v"));  // the run goes on from memory
    }
    // Permission returns before the last opening, which must find the value saved at the start.
    fs::permissions(TempDir(), fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(storePath(), fs::perms::owner_write, fs::perm_options::add);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(TempDir())) names.push_back(e.path().filename().string());
    for (const auto& n : names) EXPECT_EQ(n.find(".corrupt."), std::string::npos) << n;
    KeyValueStore store(storePath());
    EXPECT_EQ(store.GetString("GameData"), "progress");
}

TEST_F(KeyValueStoreTest, PrefsOpensInTheConfiguredDataFolderAndReopensAfterClose) {
    PlatformSettings s;
    s.dataDir = TempDir() + "/data";
    Platform::Configure(s);
    ASSERT_TRUE(Prefs::SetString("EtcUserInfo", "{}"));
    EXPECT_TRUE(fs::exists(s.dataDir + "/prefs.sqlite3"));
    Prefs::Close();
    // The first read after Close opens the store again by itself, so the value comes from the
    // file.
    EXPECT_EQ(Prefs::GetString("EtcUserInfo"), "{}");
    Prefs::Close();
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
    // Even a key that was never stored reads as Failed: without the table, the store cannot know
    // that it is missing.
    EXPECT_EQ(store.ReadString("missing").status, Status::Failed);
    EXPECT_EQ(LogCount("[E] prefs: cannot read the key GameData"), 1);
    // GetString folds a failed read into the default, so a caller that must not take a failure for
    // an absent key needs ReadString.
    EXPECT_EQ(store.GetString("GameData", "default"), "default");

    RunOnFile(storePath(), "ALTER TABLE prefs_away RENAME TO prefs");
    EXPECT_EQ(store.ReadString("GameData").value, "progress");
}

TEST_F(KeyValueStoreTest, TheWriteAheadLogStaysSmallWhateverIsWritten) {
    // A progress record rewritten many times, as a long session does.
    KeyValueStore store(storePath());
    ASSERT_TRUE(store.persistent());
    // 3000 records of about 1500 bytes come to some 4.5 MB, about 17 times the limit below, so the
    // log's space has to be reused along the way.
    const std::string record(1500, 'g');
    uintmax_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(store.SetString("GameData", record + std::to_string(i)));
        std::error_code ec;
        // Given an error code, file_size returns the largest uintmax_t instead of throwing, so a
        // missing log file would make the limit check fail.
        largest = std::max(largest, fs::file_size(storePath() + "-wal", ec));
    }
    EXPECT_LE(largest, 256u * 1024) << "the log grew to " << largest << " bytes";
    EXPECT_EQ(store.GetString("GameData"), record + "2999");
}

TEST_F(KeyValueStoreTest, WithoutADataFolderNothingIsWrittenWhereTheProgramRuns) {
    // A program (a tool, a showcase) that uses the store before saying where its data goes.
    const fs::path here = fs::current_path();
    // With an empty folder as working folder, a store opened at a relative path would leave a
    // visible file there.
    fs::create_directories(TempDir() + "/cwd");
    fs::current_path(TempDir() + "/cwd");
    Platform::Configure(PlatformSettings{});
    EXPECT_TRUE(Prefs::SetString("EtcUserInfo", "{}"));
    EXPECT_EQ(Prefs::GetString("EtcUserInfo"), "{}");
    EXPECT_FALSE(Prefs::Store().persistent());
    EXPECT_TRUE(Prefs::Store().notSaving().empty()) << "a store for this run only is not a failure to tell";
    Prefs::Close();
    EXPECT_TRUE(fs::is_empty(TempDir() + "/cwd"));
    // current_path acts on the whole process, so the old folder is put back for the tests that
    // follow.
    fs::current_path(here);
}

}  // namespace
}  // namespace sk
