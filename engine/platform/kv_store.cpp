#include "engine/platform/kv_store.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/platform/platform.h"

namespace sk {
namespace {

struct Reset {
    sqlite3_stmt* s;
    explicit Reset(sqlite3_stmt* stmt) : s(stmt) {}
    ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// Runs a pragma that answers one text row and returns that row.
bool pragmaText(sqlite3* db, const char* sql, std::string& out, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
    } else if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_finalize(st);
    return true;
}

}  // namespace

KeyValueStore::KeyValueStore(const std::string& path) : path_(path) {
    std::string error;
    if (path != ":memory:" && OpenFile(path, error)) {
        persistent_ = true;
        return;
    }
    if (path != ":memory:")
        Log::Error("prefs: cannot use the store " + path + " (" + error +
                   "); the file is left untouched and this run keeps its settings in memory only");
    OpenMemory();
}

KeyValueStore::~KeyValueStore() { Close(); }

void KeyValueStore::Close() {
    for (sqlite3_stmt** s : {&get_, &set_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool KeyValueStore::OpenFile(const std::string& path, std::string& error) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    std::string check;
    // Checked before anything is written, so a damaged file is never modified.
    bool ok = pragmaText(db_, "PRAGMA quick_check", check, error);
    if (ok && check != "ok") {
        error = "damaged database: " + check;
        ok = false;
    }
    if (ok && sqlite3_db_readonly(db_, "main") == 1) {
        error = "read-only";
        ok = false;
    }
    std::string mode;
    ok = ok && pragmaText(db_, "PRAGMA journal_mode=WAL", mode, error);
    if (ok && mode != "wal") {
        error = "cannot switch to WAL mode (journal mode " + mode + ")";
        ok = false;
    }
    // FULL syncs the log at every commit: a finished write survives a kill or a power cut.
    ok = ok && exec(db_, "PRAGMA synchronous=FULL", error) &&
         exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)", error) &&
         Prepare(error);
    if (!ok) Close();
    return ok;
}

bool KeyValueStore::OpenMemory() {
    std::string error;
    persistent_ = false;
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)", error) ||
        !Prepare(error)) {
        Log::Error("prefs: cannot create an in-memory store: " + error);
        Close();
        return false;
    }
    return true;
}

bool KeyValueStore::Prepare(std::string& error) {
    const struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&get_, "SELECT value FROM prefs WHERE key = ?1"},
        {&set_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

KeyValueStore::Read KeyValueStore::ReadString(std::string_view key) const {
    Read out;
    if (!get_) {
        Log::Error("prefs: cannot read the key " + std::string(key) + ": the store is not open");
        out.status = Read::Status::Failed;
        return out;
    }
    Reset r(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        const void* blob = sqlite3_column_blob(get_, 0);
        int n = sqlite3_column_bytes(get_, 0);
        if (blob) out.value.assign(static_cast<const char*>(blob), static_cast<size_t>(n));
        out.status = Read::Status::Found;
    } else if (rc == SQLITE_DONE) {
        out.status = Read::Status::Missing;
    } else {
        Log::Error("prefs: cannot read the key " + std::string(key) + ": " + sqlite3_errmsg(db_));
        out.status = Read::Status::Failed;
    }
    return out;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    Read r = ReadString(key);
    return r.found() ? std::move(r.value) : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    if (!get_) return false;
    Reset r(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(get_) == SQLITE_ROW;
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    if (!set_) return false;
    Reset r(set_);
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(set_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(set_) != SQLITE_DONE) {
        Log::Error("prefs: cannot write the key " + std::string(key) + ": " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    if (!delete_) return false;
    Reset r(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(delete_) != SQLITE_DONE) {
        Log::Error("prefs: cannot delete the key " + std::string(key) + ": " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool KeyValueStore::DeleteAll() {
    if (!deleteAll_) return false;
    Reset r(deleteAll_);
    if (sqlite3_step(deleteAll_) != SQLITE_DONE) {
        Log::Error("prefs: cannot delete the stored keys: " + std::string(sqlite3_errmsg(db_)));
        return false;
    }
    return true;
}

namespace Prefs {
namespace {
std::unique_ptr<KeyValueStore>& current() {
    static std::unique_ptr<KeyValueStore> s;
    return s;
}
}  // namespace

KeyValueStore& Store() {
    auto& s = current();
    if (!s) {
        std::error_code ec;
        std::filesystem::create_directories(Platform::DataDir(), ec);
        s = std::make_unique<KeyValueStore>((std::filesystem::path(Platform::DataDir()) / "prefs.sqlite3").string());
    }
    return *s;
}
std::string GetString(std::string_view key, std::string_view defaultValue) { return Store().GetString(key, defaultValue); }
KeyValueStore::Read ReadString(std::string_view key) { return Store().ReadString(key); }
bool HasKey(std::string_view key) { return Store().HasKey(key); }
bool SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }
bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
bool DeleteAll() { return Store().DeleteAll(); }
void Close() { current().reset(); }
void UseStore(std::unique_ptr<KeyValueStore> store) { current() = std::move(store); }
}  // namespace Prefs

}  // namespace sk
