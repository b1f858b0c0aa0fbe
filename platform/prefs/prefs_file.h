// The store's SQLite file: opening it (moving a damaged one aside and starting a fresh
// one), loading its entries, and writing one save as one transaction. Used by Prefs only.
#pragma once
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/prefs/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace puff {

class PrefsFile {
public:
    // Opens (or creates) the store file and fills `entries` with what it holds. A file that
    // is not a valid store is moved aside as <file>.corrupt-<time> (with its -wal and -shm)
    // and an error names it; the store then starts empty. Throws PrefsError on anything
    // else that stops the file from being used (no access, locked, disk errors).
    //
    // `owner`: this process runs the store (a game, a tool, a test), so it checks the
    // journal against the stamp, folds it back at open and at close and keeps the stamp.
    // Otherwise it only looks (`progress show` beside a running game): it moves nothing and
    // never folds the journal back into the file, which would change it under the owner.
    [[nodiscard]] static std::unique_ptr<PrefsFile> open(const std::filesystem::path& file, Prefs::Table& entries,
                                                         bool owner = true);
    ~PrefsFile();
    PrefsFile(const PrefsFile&) = delete;
    PrefsFile& operator=(const PrefsFile&) = delete;

    // One transaction: every key of `changed` is written from `entries` (or deleted when
    // absent there), after deleting every row first when `clearAll`. False and `error`
    // set when it failed; the file then holds what it held before.
    bool owner() const { return owner_; }
    bool write(const Prefs::Table& entries, const std::set<std::string, std::less<>>& changed, bool clearAll,
               std::string& error);

    // The stamp that binds the journal to the file's present contents (see prefs_file.cpp):
    // removed before anything folds the journal into the file, written again after.
    static void unstamp(const std::filesystem::path& file);
    static void stamp(const std::filesystem::path& file);

private:
    PrefsFile(sqlite3* db, std::filesystem::path file, bool owner);
    bool owner_ = true;
    sqlite3* db_;
    std::filesystem::path file_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
};

}  // namespace puff
