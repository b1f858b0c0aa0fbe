#include "platform/prefs/prefs_flusher.h"

#include "platform/prefs/prefs_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace puff {
namespace fs = std::filesystem;

PrefsFlusher::PrefsFlusher(fs::path file, std::chrono::milliseconds delay, std::uintmax_t checkpointBytes)
    : file_(std::move(file)), delay_(delay), checkpointBytes_(checkpointBytes) {
    if (delay_.count() > 0) thread_ = std::thread([this] { run(); });
}

PrefsFlusher::~PrefsFlusher() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void PrefsFlusher::committed() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        if (pending_) return;
        pending_ = true;
        pendingSince_ = std::chrono::steady_clock::now();
    }
    wake_.notify_all();
}

std::string PrefsFlusher::takeError() {
    std::lock_guard lock(mutex_);
    return std::exchange(error_, {});
}

std::uint64_t PrefsFlusher::flushes() const {
    std::lock_guard lock(mutex_);
    return flushes_;
}

void PrefsFlusher::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || pending_; });
        if (stop_) return;  // the store's close syncs everything itself
        if (wake_.wait_until(lock, pendingSince_ + delay_, [&] { return stop_; })) return;
        // Saves committed from here on are covered by the next round; the sync below covers
        // every save that returned before this point.
        pending_ = false;
        lock.unlock();
        std::string failed = flushNow();
        lock.lock();
        if (failed.empty()) {
            ++flushes_;
        } else {
            error_ = std::move(failed);
            if (!pending_) {
                // Try again after another delay, as if a save had just been committed.
                pending_ = true;
                pendingSince_ = std::chrono::steady_clock::now();
            }
        }
    }
}

std::string PrefsFlusher::flushNow() {
    const fs::path wal = file_.string() + "-wal";
    const int fd = ::open(wal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No journal: nothing was committed since the store last folded it back and closed.
        return errno == ENOENT ? std::string() : "cannot open " + wal.string() + ": " + std::strerror(errno);
    }
    std::string failed;
    if (::fdatasync(fd) != 0) failed = "cannot sync " + wal.string() + ": " + std::strerror(errno);
    ::close(fd);
    if (!failed.empty()) return failed;

    std::error_code ec;
    if (fs::file_size(wal, ec) <= checkpointBytes_ || ec) return {};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 100);
        // Not the last connection, but a close must never checkpoint behind the store's back.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // A read first: a fresh connection only opens the journal when it reads the file.
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        PrefsFile::unstamp(file_);
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK &&
            sqlite3_errcode(db) != SQLITE_BUSY)
            failed = "cannot fold the journal back into " + file_.string() + ": " + sqlite3_errmsg(db);
        else PrefsFile::stamp(file_);
    } else {
        failed = "cannot open " + file_.string() + " to fold its journal back";
    }
    sqlite3_close_v2(db);
    return failed;
}

}  // namespace puff
