#include "platform/prefs/prefs_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/core/log.h"
#include "platform/prefs/prefs_error.h"

namespace puff {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
    "('int','float','string')), value NOT NULL)";
// SQLite keeps these beside the database; they belong to it and move with it.
constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};
// Long enough for another instance's save to finish, short enough to fail fast at start-up.
constexpr int kBusyTimeoutMs = 500;

fs::path withSuffix(const fs::path& p, std::string_view suffix) { return fs::path(p.string() + std::string(suffix)); }

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

bool isDamageCode(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &t);
    return buf;
}

void syncDir(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void renameOrThrow(const fs::path& from, const fs::path& to, const char* why) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw PrefsError(std::string("cannot move ") + why + " " + from.string() + " to " + to.string() + ": " +
                         std::strerror(errno));
}

// A name next to `file` that neither exists nor has siblings, so nothing is overwritten.
fs::path freeName(const std::string& base) {
    auto taken = [](const fs::path& p) {
        if (present(p)) return true;
        for (auto s : kSiblings)
            if (present(withSuffix(p, s))) return true;
        return false;
    };
    fs::path target = base;
    for (int n = 1; taken(target); ++n) target = base + "-" + std::to_string(n);
    return target;
}

// Moves a damaged store and its journal files aside. A journal left next to the fresh
// store would be replayed into it, so failing to move one is an error too.
fs::path moveAside(const fs::path& file) {
    const fs::path target = freeName(file.string() + ".corrupt-" + timestamp());
    renameOrThrow(file, target, "damaged store");
    for (auto s : kSiblings)
        if (present(withSuffix(file, s)))
            renameOrThrow(withSuffix(file, s), withSuffix(target, s), "damaged store journal");
    syncDir(file.parent_path());
    return target;
}

// Journal files whose database is gone: they must not be applied to a new store.
void moveOrphans(const fs::path& file) {
    for (auto s : kSiblings) {
        const fs::path orphan = withSuffix(file, s);
        if (!present(orphan)) continue;
        const fs::path target = freeName(orphan.string() + ".orphan-" + timestamp());
        renameOrThrow(orphan, target, "orphaned journal");
        log::warn("preference store journal " + orphan.string() + " had no database; moved it to " + target.string());
    }
}

// The stamp beside the store (prefs.sqlite-run) names the file this run's journal was
// written against, by its size and modification time, which only the store's own
// checkpoints change while it runs (each re-stamps): a journal found at start-up is replayed
// only into that file. A player who put a copy of the store back after the game was killed
// would otherwise get the journal of the later run applied to the copy. No stamp (a clean
// close, a store of an older version, a checkpoint in progress) means the journal belongs
// to the file, as SQLite assumes. A file whose time has lost its fraction of a second
// (FAT keeps two seconds) matches a stamp within 2 s of it.
fs::path stampPath(const fs::path& file) { return withSuffix(file, "-run"); }

struct FileId {
    long long size = -1;
    long long sec = 0, nsec = 0;  // modification time
};

FileId idOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return {static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec)};
}

std::optional<FileId> readStamp(const fs::path& file) {
    std::ifstream in(stampPath(file));
    FileId id;
    if (!(in >> id.size >> id.sec >> id.nsec)) return std::nullopt;
    return id;
}

// A journal that holds frames but was written against another file than this one.
bool journalIsForeign(const fs::path& file) {
    std::error_code ec;
    const auto walSize = fs::file_size(withSuffix(file, "-wal"), ec);
    if (ec || walSize <= 32) return false;  // no frames to replay
    const std::optional<FileId> stamped = readStamp(file);
    if (!stamped) return false;
    const FileId now = idOf(file);
    if (now.size != stamped->size) return true;
    if (now.sec == stamped->sec && now.nsec == stamped->nsec) return false;
    return !(now.nsec == 0 && std::llabs(now.sec - stamped->sec) <= 2);
}

// Owns one connection; closing it without a checkpoint while NO_CKPT_ON_CLOSE is set.
struct Db {
    sqlite3* db = nullptr;
    Db() = default;
    Db(Db&& o) noexcept : db(o.release()) {}
    Db& operator=(Db&& o) noexcept {
        if (this != &o) {
            reset();
            db = o.release();
        }
        return *this;
    }
    ~Db() { reset(); }
    void reset() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    sqlite3* release() {
        sqlite3* d = db;
        db = nullptr;
        return d;
    }
};

[[noreturn]] void fail(const fs::path& file, const std::string& what, sqlite3* db) {
    std::string detail = db ? sqlite3_errmsg(db) : "out of memory";
    throw PrefsError("cannot use preference store " + file.string() + ": " + what + " (" + detail + ")");
}

void exec(sqlite3* db, const fs::path& file, const char* sql, const std::string& what) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(file, what, db);
}

// Builds a new, empty store beside the target and renames it into place, so a kill
// during creation never leaves a half-made file under the real name.
void createFresh(const fs::path& file) {
    const fs::path tmp = withSuffix(file, ".new");
    std::error_code ec;
    fs::remove(tmp, ec);  // left over from a creation that was interrupted
    for (auto s : kSiblings) fs::remove(withSuffix(tmp, s), ec);

    Db db;
    if (sqlite3_open_v2(tmp.c_str(), &db.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail(tmp, "cannot create it", db.db);
    exec(db.db, tmp, "PRAGMA synchronous=FULL", "cannot create it");
    exec(db.db, tmp, kSchema, "cannot create it");
    exec(db.db, tmp, "PRAGMA journal_mode=WAL", "cannot create it");
    if (sqlite3_close(db.release()) != SQLITE_OK) throw PrefsError("cannot create preference store " + tmp.string());
    renameOrThrow(tmp, file, "new store");
    syncDir(file.parent_path());
}

Db openConnection(const fs::path& file) {
    Db db;
    if (sqlite3_open_v2(file.c_str(), &db.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(file, "cannot open it", db.db);
    if (sqlite3_db_readonly(db.db, "main") == 1)
        throw PrefsError("cannot use preference store " + file.string() + ": it is read-only");
    sqlite3_busy_timeout(db.db, kBusyTimeoutMs);
    // Until the file is known to be sound, closing must not checkpoint into it.
    sqlite3_db_config(db.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

struct Stmt {
    sqlite3_stmt* st = nullptr;
    ~Stmt() { sqlite3_finalize(st); }
};

const char* columnText(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

const char* className(int cls) {
    switch (cls) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real";
        case SQLITE_TEXT: return "a text";
        case SQLITE_BLOB: return "a blob";
        default: return "a null";
    }
}

float toFloat(double d) {
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    if (d > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (d < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// The value column holds what the row's type says; anything else was written by another
// hand and is skipped rather than guessed at.
bool decode(sqlite3_stmt* st, std::string_view type, Prefs::Value& out) {
    const int cls = sqlite3_column_type(st, 2);
    if (type == "int" && cls == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(st, 2);
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
            out = static_cast<std::int32_t>(v);
            return true;
        }
    } else if (type == "float" && (cls == SQLITE_FLOAT || cls == SQLITE_INTEGER)) {
        out = toFloat(sqlite3_column_double(st, 2));
        return true;
    } else if (type == "float" && cls == SQLITE_TEXT) {
        // SQLite cannot hold a NaN as a real; the store writes it as this text.
        if (strcasecmp(columnText(st, 2), "nan") == 0) {
            out = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
    } else if (type == "string" && cls == SQLITE_TEXT) {
        out = std::string(columnText(st, 2), static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
        return true;
    }
    return false;
}

// Steps a statement; a damage code ends in `damage`, other failures throw.
bool step(sqlite3* db, const fs::path& file, sqlite3_stmt* st, std::optional<std::string>& damage) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    if (isDamageCode(rc)) {
        damage = sqlite3_errmsg(db);
        return false;
    }
    if ((rc & 0xff) == SQLITE_BUSY) fail(file, "it is in use by another program", db);
    fail(file, "cannot read it", db);
}

bool prepare(sqlite3* db, const fs::path& file, const char* sql, Stmt& out, std::optional<std::string>& damage) {
    const int rc = sqlite3_prepare_v2(db, sql, -1, &out.st, nullptr);
    if (rc == SQLITE_OK) return true;
    if (isDamageCode(rc)) {
        damage = sqlite3_errmsg(db);
        return false;
    }
    if ((rc & 0xff) == SQLITE_BUSY) fail(file, "it is in use by another program", db);
    fail(file, "cannot read it", db);
}

std::optional<std::string> checkIntegrity(sqlite3* db, const fs::path& file) {
    std::optional<std::string> damage;
    Stmt st;
    if (!prepare(db, file, "PRAGMA integrity_check", st, damage)) return damage;
    std::string first;
    int rows = 0;
    while (step(db, file, st.st, damage))
        if (rows++ == 0) first = columnText(st.st, 0);
    if (damage) return damage;
    if (rows != 1 || first != "ok") return "integrity check failed: " + first;
    return std::nullopt;
}

std::optional<std::string> checkSchema(sqlite3* db, const fs::path& file) {
    std::optional<std::string> damage;
    Stmt st;
    if (!prepare(db, file, "PRAGMA table_info(prefs)", st, damage)) return damage;
    struct Column {
        std::string name, type;
        int notNull, pk;
    };
    std::vector<Column> cols;
    while (step(db, file, st.st, damage))
        cols.push_back(
            {columnText(st.st, 1), columnText(st.st, 2), sqlite3_column_int(st.st, 3), sqlite3_column_int(st.st, 5)});
    if (damage) return damage;
    if (cols.empty()) return std::string("it has no prefs table");
    const bool ok = cols.size() == 3 && cols[0].name == "key" && strcasecmp(cols[0].type.c_str(), "TEXT") == 0 &&
                    cols[0].pk == 1 && cols[1].name == "type" && strcasecmp(cols[1].type.c_str(), "TEXT") == 0 &&
                    cols[1].notNull == 1 && cols[1].pk == 0 && cols[2].name == "value" && cols[2].notNull == 1 &&
                    cols[2].pk == 0;
    if (!ok) {
        std::string names;
        for (auto& c : cols) names += (names.empty() ? "" : ", ") + c.name;
        return "its prefs table has columns (" + names +
               ") instead of (key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL)";
    }
    return std::nullopt;
}

std::optional<std::string> load(sqlite3* db, const fs::path& file, Prefs::Table& out) {
    std::optional<std::string> damage;
    Stmt st;
    if (!prepare(db, file, "SELECT key, type, value FROM prefs", st, damage)) return damage;
    while (step(db, file, st.st, damage)) {
        if (sqlite3_column_type(st.st, 0) == SQLITE_NULL) continue;
        std::string key(columnText(st.st, 0), sqlite3_column_bytes(st.st, 0));
        const std::string type = columnText(st.st, 1);
        Prefs::Value value;
        if (decode(st.st, type, value)) {
            out.insert_or_assign(std::move(key), std::move(value));
        } else {
            log::warn("preference store " + file.string() + ": ignored entry \"" + key + "\" (" +
                      className(sqlite3_column_type(st.st, 2)) + " value for type " + type + ")");
        }
    }
    return damage;
}

}  // namespace

std::unique_ptr<PrefsFile> PrefsFile::open(const fs::path& file, Prefs::Table& entries, bool owner) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        entries.clear();
        std::error_code ec;
        const auto status = fs::status(file, ec);
        if (status.type() == fs::file_type::not_found) {
            moveOrphans(file);
            createFresh(file);
        } else if (ec) {
            throw PrefsError("cannot use preference store " + file.string() + ": " + ec.message());
        } else if (status.type() != fs::file_type::regular) {
            throw PrefsError("cannot use preference store " + file.string() + ": it is not a regular file");
        }

        std::optional<std::string> damage;
        Db db;
        // The store is created whole, so an empty file was truncated by something else.
        if (fs::file_size(file, ec) == 0 && !ec) damage = "the file is empty";
        if (!damage) {
            if (owner && journalIsForeign(file)) {
                const fs::path wal = withSuffix(file, "-wal");
                const fs::path target = freeName(wal.string() + ".orphan-" + timestamp());
                renameOrThrow(wal, target, "journal of another copy of the store");
                fs::remove(withSuffix(file, "-shm"), ec);
                syncDir(file.parent_path());
                log::warn("preference store journal " + wal.string() +
                          " was written for another copy of the store (put back since?); moved it to " +
                          target.string());
            }
            db = openConnection(file);
            damage = checkIntegrity(db.db, file);
            if (!damage) damage = checkSchema(db.db, file);
            if (!damage) damage = load(db.db, file, entries);
        }
        if (!damage) {
            exec(db.db, file, "PRAGMA journal_mode=WAL", "cannot set its journal mode");
            // A commit is written to the journal, not synced: it survives the process being
            // killed, and the flusher (prefs_flusher.h) syncs it soon after. Checkpoints
            // sync the journal first and the file after, so a power cut never damages it.
            exec(db.db, file, "PRAGMA synchronous=NORMAL", "cannot set its sync mode");
            // Only the flusher and the close fold the journal back: a save never waits for
            // a checkpoint. The limit trims the journal when it starts over.
            sqlite3_wal_autocheckpoint(db.db, 0);
            exec(db.db, file, "PRAGMA journal_size_limit=65536", "cannot set its journal limit");
            // One that only looks closes without folding the journal back (see the header).
            if (!owner) return std::unique_ptr<PrefsFile>(new PrefsFile(db.release(), file, false));
            sqlite3_db_config(db.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            std::unique_ptr<PrefsFile> pf(new PrefsFile(db.release(), file, true));
            // A journal left by a run that was killed is folded in now, so that this run's
            // journal starts empty against the contents the stamp names.
            unstamp(file);
            if (sqlite3_wal_checkpoint_v2(pf->db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK)
                stamp(file);
            return pf;
        }

        entries.clear();
        db.reset();
        if (attempt > 0)
            throw PrefsError("cannot use preference store " + file.string() +
                             ": a freshly created store reads as damaged (" + *damage + ")");
        const fs::path moved = moveAside(file);
        log::error("preference store " + file.string() + " is damaged (" + *damage + "); moved it to " +
                   moved.string() + " and started with defaults");
    }
    throw PrefsError("cannot use preference store " + file.string());  // not reached
}

PrefsFile::PrefsFile(sqlite3* db, fs::path file, bool owner) : owner_(owner), db_(db), file_(std::move(file)) {
    const char* upsert =
        "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    if (sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase_, nullptr) !=
            SQLITE_OK) {
        std::string msg = sqlite3_errmsg(db_);
        sqlite3_finalize(upsert_);
        sqlite3_finalize(erase_);
        sqlite3_close_v2(db_);
        throw PrefsError("cannot use preference store " + file_.string() + ": " + msg);
    }
}

void PrefsFile::unstamp(const fs::path& file) {
    std::error_code ec;
    if (fs::remove(stampPath(file), ec)) syncDir(file.parent_path());
}

void PrefsFile::stamp(const fs::path& file) {
    // The file's size and time on the disk first (a sync of its data alone may leave them
    // behind), so that a power cut cannot leave the stamp newer than the file.
    const int dbFd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (dbFd < 0) return;
    const bool synced = ::fsync(dbFd) == 0;
    ::close(dbFd);
    if (!synced) return;
    const FileId id = idOf(file);
    const fs::path tmp = withSuffix(stampPath(file), ".new");
    const std::string line =
        std::to_string(id.size) + " " + std::to_string(id.sec) + " " + std::to_string(id.nsec) + "\n";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;  // without a stamp the journal is trusted, as before
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (ok && ::rename(tmp.c_str(), stampPath(file).c_str()) == 0) syncDir(file.parent_path());
}

PrefsFile::~PrefsFile() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    if (owner_) {
        // Folds the journal back into the file (syncing both) and empties it, so a closed
        // store is one file on the disk; the close deletes the empty journal when it is the
        // last connection.
        unstamp(file_);
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    sqlite3_close_v2(db_);
}

bool PrefsFile::write(const Prefs::Table& entries, const std::set<std::string, std::less<>>& changed, bool clearAll,
                      std::string& error) {
    auto run = [&](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE;
    };
    auto bindText = [](sqlite3_stmt* st, int i, std::string_view t) {
        return sqlite3_bind_text64(st, i, t.data(), t.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
    };

    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && clearAll) ok = sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = changed.begin(); ok && it != changed.end(); ++it) {
        auto e = entries.find(*it);
        if (e == entries.end()) {
            ok = bindText(erase_, 1, *it) && run(erase_);
            continue;
        }
        ok = bindText(upsert_, 1, *it);
        if (const auto* i = std::get_if<std::int32_t>(&e->second)) {
            ok = ok && bindText(upsert_, 2, "int") && sqlite3_bind_int(upsert_, 3, *i) == SQLITE_OK;
        } else if (const auto* f = std::get_if<float>(&e->second)) {
            ok = ok && bindText(upsert_, 2, "float") &&
                 (std::isnan(*f) ? bindText(upsert_, 3, "NaN") : sqlite3_bind_double(upsert_, 3, *f) == SQLITE_OK);
        } else {
            ok = ok && bindText(upsert_, 2, "string") && bindText(upsert_, 3, std::get<std::string>(e->second));
        }
        ok = ok && run(upsert_);
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) return true;

    error = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace puff
