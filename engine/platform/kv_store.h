// The persistent key-value store of strings: an SQLite file with one table
// prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL) in WAL mode. Every write is committed (and
// synced) before it returns, so a process killed at any moment keeps every finished write.
// Opening tells three kinds of trouble apart:
//   - the file is not a usable store (not a database, damaged, a directory, another table
//     shape): it is kept as <file>.corrupt.<unix seconds> with its -wal/-shm companions and a
//     fresh store is made, said once in the log;
//   - another running copy of the game holds the store (its lock file <file>.lock, or a
//     busy/locked database): the file is never touched, this run says the data folder is in
//     use and works on an in-memory copy of what is stored, saving nothing;
//   - the file cannot be opened for writing (read-only folder or file, a disk full at start, a
//     lock file that cannot be opened, I/O error): left untouched, this run works on an
//     in-memory copy of what is stored, saving nothing.
// The write-ahead log is kept small: a size limit for what stays after a checkpoint, and a
// checkpoint after commits once it has grown.
#pragma once

#include <array>
#include <memory>
#include <optional>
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
    // The file is held by another running copy of the game (this store is memory-only).
    bool inUse() const { return inUse_; }
    // Why this run saves nothing (the store lives in memory); empty for a file store, and for
    // ":memory:" asked for.
    const std::string& notSaving() const { return notSaving_; }
    // Where an unusable file was moved aside at opening; empty when nothing was moved.
    const std::string& keptAside() const { return keptAside_; }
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
    enum class Open { Ok, Bad, InUse, Unavailable };
    Open OpenFile(const std::string& path, std::string& error);
    enum class Lock { Taken, Held, Unopenable };
    Lock TakeLock(const std::string& path, std::string& why);
    // Fills the in-memory store with what the file holds; `leaveFolder`: without making any
    // file beside it (read from a scratch copy where possible).
    void CopyFrom(const std::string& path, bool leaveFolder);
    using Companions = std::array<std::optional<std::string>, 2>;  // -wal, -shm
    static Companions ReadCompanions(const std::string& path);
    bool MoveAside(const std::string& path, const Companions& companions, std::string& error);
    bool OpenMemory();
    void Close();
    bool Prepare(std::string& error);
    // A write was committed (the browser build writes the data folder back to its storage).
    void Committed() const;

    std::string path_;
    bool persistent_ = false;
    bool inUse_ = false;
    std::string keptAside_;
    std::string notSaving_;
    int lockFd_ = -1;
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
