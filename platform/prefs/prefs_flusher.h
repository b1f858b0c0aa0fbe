// Makes the store's saves durable against a power cut shortly after they were committed,
// on a thread of its own so that a save never waits for the disk. Used by Prefs only.
//
// A save commits to the write-ahead journal (prefs.sqlite-wal) without syncing it
// (synchronous=NORMAL): the operating system holds it, so it survives the process being
// killed, but a power cut can take it. The flusher syncs the journal at most `delay` after
// the first save it has not covered yet, so a power cut loses at most the saves of that
// window and of the sync in progress. Syncing the journal takes no SQLite lock, so a save
// never waits for it.
//
// Once the journal outgrows `checkpointBytes` the flusher also folds it back into the file
// (a passive checkpoint, which syncs both and does not hold up a save either); the save
// after that starts the journal over, which syncs its new header once. The store closes
// with a full checkpoint (PrefsFile's destructor).
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace puff {

class PrefsFlusher {
public:
    // With a delay of zero or less no thread runs: only flushNow() syncs.
    PrefsFlusher(std::filesystem::path file, std::chrono::milliseconds delay, std::uintmax_t checkpointBytes);
    // Stops the thread; what it has not flushed yet is left to the store's close.
    ~PrefsFlusher();
    PrefsFlusher(const PrefsFlusher&) = delete;
    PrefsFlusher& operator=(const PrefsFlusher&) = delete;

    // A save was committed: it is flushed within `delay`.
    void committed();
    // One flush on the calling thread: syncs the journal, and folds it back when it has
    // grown past `checkpointBytes`. Empty when it worked, else what failed.
    std::string flushNow();
    // The message of the last flush that failed since the last call, or empty.
    std::string takeError();
    // Flushes the thread has completed.
    std::uint64_t flushes() const;

private:
    void run();

    const std::filesystem::path file_;
    const std::chrono::milliseconds delay_;
    const std::uintmax_t checkpointBytes_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool pending_ = false;
    std::chrono::steady_clock::time_point pendingSince_;
    std::string error_;
    std::uint64_t flushes_ = 0;
    std::thread thread_;
};

}  // namespace puff
