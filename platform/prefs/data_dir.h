// Where saved data lives, and the check that it can be written before anything is saved.
#pragma once
#include <filesystem>
#include <string>

namespace puff {

// The --data-dir value when given, else $XDG_DATA_HOME/puffshot (an absolute path only),
// else ~/.local/share/puffshot. Throws PrefsError when none of them can be found.
std::filesystem::path resolveDataDir(const std::string& dataDirFlag = "");

// The same rule over explicit values (nullptr = variable not set), for tests.
std::filesystem::path resolveDataDir(const std::string& dataDirFlag, const char* xdgDataHome, const char* home);

// Creates the directory (and its parents) when missing and proves that a file can be
// created in it. Throws PrefsError naming the directory and the reason otherwise.
void prepareDataDir(const std::filesystem::path& dir);

// One game per data directory: an exclusive lock on <dir>/puffshot.lock, held while this
// lives. The lock belongs to the process, so a game that crashes or is killed never leaves
// it held. The file stays (it holds the last owner's pid, for the message).
class DataDirLock {
public:
    // Takes the lock; throws PrefsError "data directory <dir> is in use by another puffshot
    // (pid N)" when another process holds it, or naming the reason it cannot be made.
    explicit DataDirLock(const std::filesystem::path& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    static constexpr const char* kFileName = "puffshot.lock";

private:
    int fd_ = -1;
};

}  // namespace puff
