// The persistent key-value store of strings: an SQLite file with one table
// prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL) in WAL mode. Every write is committed (and
// synced) before it returns, so a process killed at any moment keeps every finished write.
// A file that cannot be opened (read-only folder, not a database, damaged) is left untouched:
// the store logs an error and serves this run from memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sk {

class KeyValueStore {
public:
    // Opens (creating) the store file at `path`; ":memory:" gives a store that lasts this run.
    explicit KeyValueStore(const std::string& path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // False when the file could not be used and the store lives in memory instead.
    bool persistent() const { return persistent_; }
    const std::string& path() const { return path_; }

    // A read that tells a missing key from a failed read (busy file, I/O error, no store).
    struct Read {
        enum class Status { Found, Missing, Failed };
        Status status = Status::Missing;
        std::string value;  // the stored value when Found
        bool found() const { return status == Status::Found; }
        bool failed() const { return status == Status::Failed; }
    };
    // Logs an error line when the read fails.
    Read ReadString(std::string_view key) const;
    // The value, or `defaultValue` when the key is missing or the read fails.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    // Each returns false (after an error line) when the write could not be committed.
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

private:
    bool OpenFile(const std::string& path, std::string& error);
    bool OpenMemory();
    void Close();
    bool Prepare(std::string& error);

    std::string path_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

// The game's store: <data-dir>/prefs.sqlite3, opened at first use.
namespace Prefs {
KeyValueStore& Store();
std::string GetString(std::string_view key, std::string_view defaultValue = {});
KeyValueStore::Read ReadString(std::string_view key);
bool HasKey(std::string_view key);
bool SetString(std::string_view key, std::string_view value);
bool DeleteKey(std::string_view key);
bool DeleteAll();
// Closes the store; the next use opens it again (a restart, as far as the store can tell).
void Close();
// Puts `store` in place of the file store until Close (fuzzing uses an in-memory one).
void UseStore(std::unique_ptr<KeyValueStore> store);
}  // namespace Prefs

}  // namespace sk
