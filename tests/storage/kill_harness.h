// Runs a child process that reports ints through a pipe and kills it with SIGKILL at a
// chosen moment: the crash harness of the tests that check what a killed game leaves on disk.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

namespace puff::test {

// Reads one whole int from the pipe; false at its end.
inline bool readInt(int fd, int& out) {
    char buf[sizeof(int)];
    std::size_t got = 0;
    while (got < sizeof buf) {
        const ssize_t n = read(fd, buf + got, sizeof buf - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    std::memcpy(&out, buf, sizeof out);
    return true;
}

struct KilledChild {
    std::vector<int> reports;  // every int it wrote, those sent just before the kill included
    int status = 0;            // as waitpid gives it
    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
};

// Forks `child` (given the pipe's write end; it must never return), waits for `wanted`
// reports, then `sleepUs` microseconds, kills it and collects the rest. Nothing of the
// parent's store may be open across the fork.
inline KilledChild runAndKill(const std::function<void(int reportFd)>& child, int wanted, int sleepUs) {
    KilledChild out;
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return out;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return out;
    }
    if (pid == 0) {
        close(fds[0]);
        child(fds[1]);
        _exit(99);  // a child that returns is a fault of the test
    }
    close(fds[1]);
    int v = 0;
    for (; wanted > 0 && readInt(fds[0], v); --wanted) out.reports.push_back(v);
    if (sleepUs > 0) usleep(static_cast<useconds_t>(sleepUs));
    kill(pid, SIGKILL);
    waitpid(pid, &out.status, 0);
    while (readInt(fds[0], v)) out.reports.push_back(v);
    close(fds[0]);
    return out;
}

}  // namespace puff::test
