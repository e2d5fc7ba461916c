#include "engine/platform/kv_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/web_page.h"
#include "engine/time/clock.h"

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

// Runs a pragma that answers one text row and returns that row; the SQLite result code.
int pragmaText(sqlite3* db, const char* sql, std::string& out, std::string& error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return rc;
    }
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    } else {
        error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return rc;
}

int execCode(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return rc;
}

// The columns of an existing prefs table as "name:pk" entries; empty when there is no table.
int prefsColumns(sqlite3* db, std::vector<std::string>& out, std::string& error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return rc;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(st, 1);
        out.push_back(std::string(name ? reinterpret_cast<const char*>(name) : "") + ":" +
                      std::to_string(sqlite3_column_int(st, 5)));
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

KeyValueStore::KeyValueStore(const std::string& path) : path_(path) {
    if (path == ":memory:") {
        OpenMemory();
        return;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    std::string error;
    const Lock lock = TakeLock(path, error);
    const bool locked = lock == Lock::Taken;
    // SQLite deletes or rewrites the companions of a file it closes: what they held is read
    // first, so that a store kept aside keeps them as they were.
    const Companions companions = locked ? ReadCompanions(path) : Companions{};
    Open result = locked ? OpenFile(path, error) : lock == Lock::Held ? Open::InUse : Open::Unavailable;
    if (result == Open::Bad) {
        const std::string why = error;
        if (MoveAside(path, companions, error)) {
            Log::Error("prefs: the store " + path + " could not be used (" + why + "); it is kept as " +
                       keptAside_ + " and a fresh store is made");
            result = OpenFile(path, error);
        } else {
            error = why + "; moving it aside failed: " + error;
            result = Open::Unavailable;
        }
    }
    switch (result) {
        case Open::Ok:
            persistent_ = true;
            return;
        case Open::InUse:
            inUse_ = true;
            notSaving_ = "the data folder " + folder + " is in use by another running copy of the game";
            Log::Warning("prefs: " + notSaving_ + "; this run does not save");
            break;
        case Open::Bad:
        case Open::Unavailable:
            // The failed open may have made the companions a WAL store is read through; this
            // run holds the lock, so what it made is nobody's and goes.
            if (locked) {
                std::error_code ec;
                const char* suffix[] = {"-wal", "-shm"};
                for (int i = 0; i < 2; ++i)
                    if (!companions[i]) std::filesystem::remove(path + suffix[i], ec);
            }
            notSaving_ = "the store " + path + " cannot be written (" + error + ")";
            Log::Error("prefs: cannot use the store " + path + " (" + error +
                       "); the file is left untouched and this run reads what it holds and saves nothing");
            break;
    }
    // This run starts from what is stored, read once and kept in memory; the file is never
    // written (a file moved aside as unusable has nothing worth reading).
    if (OpenMemory() && result != Open::Bad) CopyFrom(path, result != Open::InUse);
}

KeyValueStore::~KeyValueStore() {
    Close();
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

void KeyValueStore::Close() {
    for (sqlite3_stmt** s : {&get_, &set_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// One running copy per store: a lock file beside it, held for the life of this object. The
// kernel drops the lock when the process ends, however it ends. A lock file that cannot be
// opened (a read-only folder, a lock file this user may not open) takes no lock, so this run
// cannot know that it is the only one: it must not write, and `why` says what stopped it.
KeyValueStore::Lock KeyValueStore::TakeLock(const std::string& path, std::string& why) {
#ifdef __EMSCRIPTEN__
    // In the browser the page holds the lock for its tab (web/index.html): the Web Locks API,
    // released by the browser however the tab ends.
    (void)path;
    (void)why;
    return WebPage::StoreLockHeld() ? Lock::Taken : Lock::Held;
#endif
    const std::string lockPath = path + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "its lock file " + lockPath + " cannot be opened: " + std::strerror(errno);
        return Lock::Unopenable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Lock::Held;
    }
    lockFd_ = fd;
    return Lock::Taken;
}

KeyValueStore::Companions KeyValueStore::ReadCompanions(const std::string& path) {
    Companions out;
    const char* suffix[] = {"-wal", "-shm"};
    for (int i = 0; i < 2; ++i) {
        std::ifstream in(path + suffix[i], std::ios::binary);
        if (!in) continue;
        std::ostringstream body;
        body << in.rdbuf();
        out[i] = body.str();
    }
    return out;
}

// Keeps an unusable store as <file>.corrupt.<unix seconds> (a counter added when that name is
// taken), with its -wal and -shm companions, as they were before the open, under the same name.
bool KeyValueStore::MoveAside(const std::string& path, const Companions& companions, std::string& error) {
    namespace fs = std::filesystem;
    const std::string base = path + ".corrupt." + std::to_string(static_cast<long long>(WallClock::Now()));
    std::string aside = base;
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "." + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    const char* suffix[] = {"-wal", "-shm"};
    for (int i = 0; i < 2; ++i) {
        if (companions[i]) std::ofstream(aside + suffix[i], std::ios::binary) << *companions[i];
        fs::remove(path + suffix[i], ec);
    }
    keptAside_ = aside;
    return true;
}

KeyValueStore::Open KeyValueStore::OpenFile(const std::string& path, std::string& error) {
    // What a failed step says about the file: busy or locked is another copy at work, never
    // damage; "not a database" and "malformed" are the file itself.
    auto fail = [&](int rc) {
        if (error.empty()) error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        switch (rc & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED: return Open::InUse;
            case SQLITE_NOTADB:
            case SQLITE_CORRUPT: return Open::Bad;
            default: return Open::Unavailable;
        }
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "a folder is in its place";
        return Open::Bad;
    }
    // A file that does not even begin as a database never reaches SQLite. (An empty file is a
    // store whose pages are all still in its write-ahead log, or a new one.)
    if (std::ifstream in{path, std::ios::binary}) {
        char head[100] = {};
        in.read(head, sizeof head);
        const auto n = in.gcount();
        if (n > 0 && (n < static_cast<std::streamsize>(sizeof head) || std::memcmp(head, "SQLite format 3", 16) != 0)) {
            error = "not a database";
            return Open::Bad;
        }
    }
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Short while opening: a copy that holds the store holds it for its whole run.
    sqlite3_busy_timeout(db_, 250);
    std::string check;
    // Checked before anything is written, so a damaged file is never modified.
    if ((rc = pragmaText(db_, "PRAGMA quick_check", check, error)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        error = "damaged database: " + check;
        Close();
        return Open::Bad;
    }
    std::vector<std::string> columns;
    if ((rc = prefsColumns(db_, columns, error)) != SQLITE_OK) return fail(rc);
    std::sort(columns.begin(), columns.end());
    if (!columns.empty() && columns != std::vector<std::string>{"key:1", "value:0"}) {
        error = "its prefs table has other columns than key and value";
        Close();
        return Open::Bad;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "read-only";
        Close();
        return Open::Unavailable;
    }
    std::string mode;
    if ((rc = pragmaText(db_, "PRAGMA journal_mode=WAL", mode, error)) != SQLITE_OK) return fail(rc);
    if (mode != "wal") {
        error = "cannot switch to WAL mode (journal mode " + mode + ")";
        Close();
        return Open::Unavailable;
    }
    // FULL syncs the log at every commit: a finished write survives a kill or a power cut.
    // The empty write transaction finds out now whether another connection holds the store.
    // The log is folded back into the file once it holds 32 pages (after the commit that got
    // it there) and cut back to 64 kB when it is reused, so it cannot fill a small disk.
    for (const char* sql : {"PRAGMA synchronous=FULL", "PRAGMA wal_autocheckpoint=32", "PRAGMA journal_size_limit=65536",
                            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                            "BEGIN IMMEDIATE", "COMMIT"})
        if ((rc = execCode(db_, sql, error)) != SQLITE_OK) return fail(rc);
    if (!Prepare(error)) return fail(sqlite3_errcode(db_));
    sqlite3_busy_timeout(db_, 2000);
    return Open::Ok;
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

namespace {

// Copies the store at `path` into `db` (an open in-memory database); false when it could not.
bool backupInto(sqlite3* db, const std::string& path, int flags) {
    sqlite3* src = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(path.c_str(), &src, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(src, 250);
        if (sqlite3_backup* b = sqlite3_backup_init(db, "main", src, "main")) {
            ok = sqlite3_backup_step(b, -1) == SQLITE_DONE;
            ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
        }
    }
    sqlite3_close_v2(src);
    return ok;
}

// A store in WAL mode cannot be read in place where its -shm companion can be neither found
// nor made (a read-only folder, a full disk): it is read from a copy, with its log, in a
// scratch folder (memory-backed where the system has one), which is removed afterwards.
bool backupFromCopy(sqlite3* db, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    std::string pattern = (base / "slingkeep-store-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    const fs::path dir(pattern);
    bool ok = fs::copy_file(path, dir / "prefs.sqlite3", ec) && !ec;
    if (ok && fs::exists(path + "-wal", ec)) ok = fs::copy_file(path + "-wal", dir / "prefs.sqlite3-wal", ec) && !ec;
    if (ok) ok = backupInto(db, (dir / "prefs.sqlite3").string(), SQLITE_OPEN_READWRITE);
    fs::remove_all(dir, ec);
    return ok;
}

}  // namespace

void KeyValueStore::CopyFrom(const std::string& path, bool leaveFolder) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;  // nothing stored yet
    for (sqlite3_stmt** s : {&get_, &set_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    // Read in place, SQLite makes the companions it lacks: where this run must leave the
    // folder as it is, it reads a copy first.
    const bool read = leaveFolder ? backupFromCopy(db_, path) || backupInto(db_, path, SQLITE_OPEN_READONLY)
                                  : backupInto(db_, path, SQLITE_OPEN_READONLY) || backupFromCopy(db_, path);
    if (!read)
        Log::Error("prefs: what the store " + path + " holds cannot be read; this run starts from nothing stored");
    std::string error;
    // A copy that failed or has another shape leaves an empty store.
    if (!Prepare(error)) {
        exec(db_, "DROP TABLE IF EXISTS prefs", error);
        exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)", error);
        Prepare(error);
    }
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

void KeyValueStore::Committed() const {
#ifdef __EMSCRIPTEN__
    // The browser keeps the data folder in memory: each commit is written to IndexedDB too.
    if (persistent_) WebPage::PersistData();
#endif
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
    Committed();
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
    Committed();
    return true;
}

bool KeyValueStore::DeleteAll() {
    if (!deleteAll_) return false;
    Reset r(deleteAll_);
    if (sqlite3_step(deleteAll_) != SQLITE_DONE) {
        Log::Error("prefs: cannot delete the stored keys: " + std::string(sqlite3_errmsg(db_)));
        return false;
    }
    Committed();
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
    if (!s && Platform::DataDir().empty()) {
        // No data folder configured: a store for this run only, never a file in the working
        // directory.
        s = std::make_unique<KeyValueStore>(":memory:");
    } else if (!s) {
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
