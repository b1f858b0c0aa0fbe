/*
 * Keeps typed settings in a map in memory and writes the changed ones to a file on save. Setters
 * and deletions update table_ and note the key in dirty_, or set clearAll_; save() hands these to
 * PrefsFile, forgets them only once the write has succeeded, and tells PrefsFlusher of the commit.
 * Stores without a file take the same path but skip the disk. One store can be bound for the whole
 * process, and open() and close() swap it.
 */
#include "platform/prefs/prefs.h"

#include <cstring>
#include <limits>

#include "platform/core/log.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/prefs_file.h"
#include "platform/prefs/prefs_flusher.h"

namespace puff {

namespace {
std::unique_ptr<Prefs>& bound() {
    static std::unique_ptr<Prefs> store;
    return store;
}

Prefs::Durability& durabilitySetting() {
    static Prefs::Durability d;
    return d;
}

// Decides whether put() has anything to record. Int 1 and float 1.0 differ by index, so a change
// of type alone counts.
bool sameValue(const Prefs::Value& a, const Prefs::Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a)) {
        // Bitwise, so that NaN equals itself and -0 is a change from 0.
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}
}  // namespace

Prefs::Prefs() = default;

void Prefs::setDurability(const Durability& d) { durabilitySetting() = d; }
Prefs::Durability Prefs::durability() { return durabilitySetting(); }

Prefs::~Prefs() {
    if (file_ && hasUnsavedChanges()) save();
}

std::unique_ptr<Prefs> Prefs::openFile(const std::filesystem::path& dataDir) { return openStore(dataDir, true); }

// PrefsFile::open fills table_ directly, not through put(), so a store just loaded has no unsaved
// changes.
std::unique_ptr<Prefs> Prefs::openStore(const std::filesystem::path& dataDir, bool owner) {
    prepareDataDir(dataDir);
    std::unique_ptr<Prefs> p(new Prefs());
    p->path_ = dataDir / kFileName;
    p->file_ = PrefsFile::open(p->path_, p->table_, owner);
    const Durability d = durabilitySetting();
    // One that only looks never folds the journal back (see PrefsFile::open).
    p->flusher_ = std::make_unique<PrefsFlusher>(
        p->path_, d.flushDelay, owner ? d.checkpointBytes : std::numeric_limits<std::uintmax_t>::max());
    return p;
}

std::unique_ptr<Prefs> Prefs::inMemory() { return std::unique_ptr<Prefs>(new Prefs()); }

// For a different directory the new store is opened before the old one is closed, so a throw
// leaves the old one bound. The same directory must be closed first, because flock refuses a
// second open of the file even within one process.
Prefs& Prefs::open(const std::filesystem::path& dataDir, bool exclusive) {
    // Reopening the bound directory: let go of it (and its lock) first.
    if (bound() && !bound()->path_.empty() && bound()->path_.parent_path() == dataDir) close();
    std::unique_ptr<DataDirLock> lock;
    if (exclusive) {
        prepareDataDir(dataDir);
        lock = std::make_unique<DataDirLock>(dataDir);  // before the file: no creation race
    }
    auto p = openStore(dataDir, exclusive);
    p->lock_ = std::move(lock);
    close();
    bound() = std::move(p);
    return *bound();
}

Prefs& Prefs::openInMemory() {
    close();
    bound() = inMemory();
    return *bound();
}

Prefs& Prefs::instance() {
    if (!bound()) {
        log::warn("preference store used before it was opened: keeping it in memory, nothing will be saved");
        bound() = inMemory();
    }
    return *bound();
}

bool Prefs::isOpen() { return bound() != nullptr; }

bool Prefs::close() {
    if (!bound()) return true;
    // Should this save fail, the destructor run by reset() makes one more attempt before the
    // changes are lost.
    const bool ok = bound()->save();
    bound().reset();
    return ok;
}

// An equal value returns before dirty_ is touched and costs no write. Going from 5 to 6 and back
// to 5 between saves still leaves the key dirty, since only the current entry is compared.
void Prefs::put(std::string_view key, Value value) {
    auto it = table_.find(key);
    if (it != table_.end()) {
        if (sameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        table_.emplace(std::string(key), std::move(value));
    }
    if (!dirty_.contains(key)) dirty_.emplace(key);
}

void Prefs::setInt(std::string_view key, std::int32_t value) { put(key, value); }
void Prefs::setFloat(std::string_view key, float value) { put(key, value); }
void Prefs::setString(std::string_view key, std::string_view value) { put(key, std::string(value)); }

std::int32_t Prefs::getInt(std::string_view key) const {
    auto it = table_.find(key);
    if (it == table_.end()) return 0;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : 0;
}

float Prefs::getFloat(std::string_view key) const {
    auto it = table_.find(key);
    if (it == table_.end()) return 0.0f;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string Prefs::getString(std::string_view key) const {
    auto it = table_.find(key);
    if (it == table_.end()) return {};
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

bool Prefs::hasKey(std::string_view key) const { return table_.find(key) != table_.end(); }

std::optional<PrefType> Prefs::typeOf(std::string_view key) const {
    auto it = table_.find(key);
    if (it == table_.end()) return std::nullopt;
    // Relies on PrefType following the order of the variant's alternatives: index 0 is Int, 1
    // Float, 2 String.
    return static_cast<PrefType>(it->second.index());
}

std::vector<std::string> Prefs::keys() const {
    std::vector<std::string> out;
    out.reserve(table_.size());
    for (auto& [k, v] : table_) out.push_back(k);
    return out;
}

void Prefs::deleteKey(std::string_view key) {
    auto it = table_.find(key);
    if (it == table_.end()) return;
    table_.erase(it);
    // A key in dirty_ with no entry in table_ is what PrefsFile::write takes as a row to delete.
    if (!dirty_.contains(key)) dirty_.emplace(key);
}

// Earlier dirty keys can go because clearAll_ makes the write empty the table first; keys set
// afterwards are marked again and inserted in the same transaction.
void Prefs::deleteAll() {
    table_.clear();
    dirty_.clear();
    clearAll_ = true;
}

// Three failing saves in a row log one error and call the listener once; the next that works
// reports 3 failed attempts and resets the count.
bool Prefs::save() {
    if (!hasUnsavedChanges()) return true;
    if (file_) {
        std::string error;
        if (!file_->write(table_, dirty_, clearAll_, error)) {
            // Once per run of failures: a full disk fails every save until space comes back.
            if (failedSaves_++ == 0) {
                const std::string msg = "cannot save preference store " + path_.string() + ": " + error +
                                        " (progress is kept in memory and saved again later)";
                log::error(msg);
                if (saveFailed_) saveFailed_(msg);
            }
            return false;
        }
        if (failedSaves_ > 0)
            log::info("preference store " + path_.string() + " saved again after " + std::to_string(failedSaves_) +
                      " failed attempts");
        failedSaves_ = 0;
        ++commits_;
        if (std::string failed = flusher_->takeError(); !failed.empty())
            log::warn("preference store " + path_.string() + ": " + failed + " (tried again later)");
        flusher_->committed();
    }
    dirty_.clear();
    clearAll_ = false;
    return true;
}

// Does not call save(), so changes still waiting in dirty_ are not covered; save first when they
// must reach the disk.
bool Prefs::flush() {
    if (!flusher_) return true;
    if (std::string failed = flusher_->flushNow(); !failed.empty()) {
        log::error("preference store " + path_.string() + ": " + failed);
        return false;
    }
    return true;
}

std::uint64_t Prefs::backgroundFlushes() const { return flusher_ ? flusher_->flushes() : 0; }

}  // namespace puff
