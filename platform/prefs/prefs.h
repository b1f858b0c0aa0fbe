// The persisted key-value store of ints, floats and strings. Entries live in memory; save()
// writes what changed since the last save to prefs.sqlite in one transaction (WAL journal,
// synchronous=NORMAL), so a save that returned survives the process being killed at any
// moment. It reaches the disk itself within Durability::flushDelay (a thread syncs the
// journal, see prefs_flusher.h): a power cut loses at most the saves of that last moment,
// and never leaves a damaged or half-written store.
//
// The game reaches one process-wide store through Prefs::instance(); the app binds it at
// start-up with Prefs::open(dataDir) (throws PrefsError when the directory or file cannot be
// used: print the message and exit non-zero). Tests bind Prefs::openInMemory(), and tamper
// with entries by writing them through the plain setters below, as a player editing the
// file would. Main thread only.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace puff {

class PrefsFile;
class PrefsFlusher;
class DataDirLock;

enum class PrefType { Int, Float, String };

class Prefs {
public:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Table = std::map<std::string, Value, std::less<>>;

    // ---- the process-wide store

    // Opens prefs.sqlite in dataDir (see data_dir.h for how the app finds it) and binds it,
    // closing (and saving) any store bound before. A damaged file is moved aside and the
    // store starts empty. Throws PrefsError when the directory or file cannot be used.
    // `exclusive` (a game, a reset) first takes the directory's lock (DataDirLock), held
    // until the store is closed: another process holding it is a PrefsError naming the
    // directory. A look that writes nothing (`progress show`) passes false.
    static Prefs& open(const std::filesystem::path& dataDir, bool exclusive = true);
    // Binds a fresh store that keeps nothing on disk.
    static Prefs& openInMemory();
    // The bound store. Used before anything was bound, it binds an in-memory store and
    // warns, so that nothing crashes; the app must open the real one at start-up.
    static Prefs& instance();
    static bool isOpen();
    // Saves and unbinds the process-wide store. False when the last save failed.
    static bool close();

    // Saves the bound store at normal exit, and turns SIGINT/SIGTERM into a quit request
    // (platform/core/quit.h) that cuts the frame in progress short and that pollSignals()
    // sees; the handler only sets a flag, nothing is written inside it. A main loop that has
    // still not polled 3 s later is ended by a watchdog (what was saved stays saved); a
    // second signal of the same kind ends the process at once. Safe to call twice.
    static void installExitHandlers();
    // Called by the main loop every frame: after SIGINT/SIGTERM it saves the bound store
    // and returns true, meaning the app should quit now.
    static bool pollSignals();

    // ---- stores of their own (tools, tests, benchmarks)

    [[nodiscard]] static std::unique_ptr<Prefs> openFile(const std::filesystem::path& dataDir);
    [[nodiscard]] static std::unique_ptr<Prefs> inMemory();
    // The file name inside the data directory.
    static constexpr const char* kFileName = "prefs.sqlite";

    // How stores opened from now on reach the disk after a save: the journal is synced at
    // most `flushDelay` after the first save not synced yet (zero: only by flush() and the
    // close), and folded back into the file once it is larger than `checkpointBytes`.
    struct Durability {
        std::chrono::milliseconds flushDelay{500};
        std::uintmax_t checkpointBytes = 4u << 20;
    };
    static void setDurability(const Durability& d);
    static Durability durability();

    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // ---- entries. A key holds one type at a time; setting it under another type replaces
    // it. A read of an absent key, or of a key stored under another type, gives 0, 0.0 or "".

    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    std::int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    std::optional<PrefType> typeOf(std::string_view key) const;
    // Every key, in byte order.
    std::vector<std::string> keys() const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes what changed since the last save; does nothing when nothing changed. On
    // failure it logs an error naming the file, keeps the changes and tries them again at
    // the next save, and returns false.
    bool save();
    // Syncs what was saved to the disk now, on this thread, instead of at most a flush
    // delay later. False (and an error logged) when the sync failed; true in memory.
    bool flush();
    bool hasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }
    // Saves that failed since the last one that worked (0: what is on disk is current or
    // only waits for the next save).
    int failedSaves() const { return failedSaves_; }
    // Called with the logged message when a save fails after one that worked (once per run
    // of failures), so the app can tell the player.
    void onSaveFailed(std::function<void(const std::string&)> listener) { saveFailed_ = std::move(listener); }
    // Transactions committed to disk so far (0 for an in-memory store).
    std::uint64_t commitCount() const { return commits_; }
    // Syncs of the journal made by the flushing thread so far.
    std::uint64_t backgroundFlushes() const;
    // prefs.sqlite of this store; empty in memory.
    const std::filesystem::path& filePath() const { return path_; }

private:
    Prefs();
    static std::unique_ptr<Prefs> openStore(const std::filesystem::path& dataDir, bool owner);
    void put(std::string_view key, Value value);

    Table table_;
    std::set<std::string, std::less<>> dirty_;  // set or deleted since the last save
    bool clearAll_ = false;                     // deleteAll since the last save
    std::uint64_t commits_ = 0;
    int failedSaves_ = 0;
    std::function<void(const std::string&)> saveFailed_;
    std::filesystem::path path_;
    std::unique_ptr<DataDirLock> lock_;  // declared first: released after the file is closed
    std::unique_ptr<PrefsFile> file_;
    std::unique_ptr<PrefsFlusher> flusher_;  // declared last: stopped before the file closes
};

}  // namespace puff
