/*
 * Picks the directory for saved data, proves it writable and keeps a second process out. The path
 * comes from the flag, the environment or the user database, and the disk stays untouched until
 * prepareDataDir creates the directory and writes a probe file. DataDirLock does not create the
 * directory, so prepareDataDir has to run first.
 */
#include "platform/prefs/data_dir.h"
#include <sys/file.h>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/prefs/prefs_error.h"

namespace puff {
namespace fs = std::filesystem;

// Empty strings count as unset. With XDG_DATA_HOME "data" and HOME "/home/x", the relative value
// is passed over and the result is /home/x/.local/share/puffshot.
fs::path resolveDataDir(const std::string& dataDirFlag, const char* xdgDataHome, const char* home) {
    if (!dataDirFlag.empty()) return fs::path(dataDirFlag);
    // XDG says relative values are to be ignored.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "puffshot";
    if (home && *home) return fs::path(home) / ".local" / "share" / "puffshot";
    throw PrefsError("cannot find a data directory: give --data-dir, or set XDG_DATA_HOME or HOME");
}

fs::path resolveDataDir(const std::string& dataDirFlag) {
    const char* home = std::getenv("HOME");
    std::string pwHome;
    if (!home || !*home) {
        // No HOME in the environment (a service, a bare container): ask the user database.
        std::vector<char> buf(16384);
        passwd pw{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) {
            // pw_dir points into buf, which dies with this block, so the text is copied to pwHome,
            // which outlives it.
            pwHome = found->pw_dir;
            home = pwHome.c_str();
        }
    }
    return resolveDataDir(dataDirFlag, std::getenv("XDG_DATA_HOME"), home);
}

DataDirLock::DataDirLock(const fs::path& dir) {
    const fs::path file = dir / kFileName;
    // No O_TRUNC: the file may hold the pid of a running owner, which is read below for the
    // message. O_CLOEXEC keeps a program started by exec from inheriting the lock.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) throw PrefsError("cannot lock data directory " + dir.string() + ": " + std::strerror(errno));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char pid[32] = {};
        [[maybe_unused]] const ssize_t n = ::pread(fd_, pid, sizeof pid - 1, 0);
        ::close(fd_);
        fd_ = -1;
        if (err == EWOULDBLOCK) {
            std::string owner = pid;
            while (!owner.empty() && (owner.back() == '\n' || owner.back() == ' ')) owner.pop_back();
            throw PrefsError("data directory " + dir.string() + " is in use by another puffshot" +
                             (owner.empty() ? std::string() : " (pid " + owner + ")"));
        }
        throw PrefsError("cannot lock data directory " + dir.string() + ": " + std::strerror(err));
    }
    const std::string me = std::to_string(::getpid()) + "\n";
    // Without the truncation, writing 99 over 12345 would leave a stray 45 on a second line.
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd_, me.data(), me.size(), 0);
    }
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

void prepareDataDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw PrefsError("cannot create data directory " + dir.string() + ": " + ec.message());
    if (!fs::is_directory(dir, ec)) throw PrefsError("data directory " + dir.string() + " is not a directory");

    // Permissions alone do not tell (read-only mounts, root, ACLs): create a file to be sure.
    const fs::path probe = dir / (".write-test-" + std::to_string(getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A byte is written too, because a full disk can allow the creation yet refuse data.
    if (fd < 0 || ::write(fd, "x", 1) != 1) {
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        }
        throw PrefsError("data directory " + dir.string() + " is not writable: " + std::strerror(err));
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

}  // namespace puff
