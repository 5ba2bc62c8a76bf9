// A lock file held by another process, for tests of cross-process exclusion.
//
// ForeignLockHolder forks a child that takes an exclusive flock on a host
// file with raw POSIX calls and holds it until Kill() (or the test process
// ends: the child then reads end-of-file on its pipe and exits). Only
// async-signal-safe calls run in the child, so it is safe to fork from a
// process with threads.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class ForeignLockHolder {
public:
    // Returns once the child holds the lock (Holding()), or it failed to.
    explicit ForeignLockHolder(const std::string& hostPath) {
        int ready[2], release[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        if (pipe2(release, O_CLOEXEC) != 0) {
            close(ready[0]);
            close(ready[1]);
            return;
        }
        const char* path = hostPath.c_str();
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(release[1]);
            int fd = open(path, O_RDWR | O_CREAT, 0644);
            if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
            char c = 1;
            if (write(ready[1], &c, 1) != 1) _exit(1);
            while (read(release[0], &c, 1) < 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        _release = release[1];
        if (pid < 0) {
            close(ready[0]);
            return;
        }
        _pid = pid;
        char c = 0;
        ssize_t n;
        do {
            n = read(ready[0], &c, 1);
        } while (n < 0 && errno == EINTR);
        _holding = n == 1;
        close(ready[0]);
    }
    ~ForeignLockHolder() { Kill(); }
    ForeignLockHolder(const ForeignLockHolder&) = delete;
    ForeignLockHolder& operator=(const ForeignLockHolder&) = delete;

    bool Holding() const { return _holding; }

    // Ends the child the hard way, as a crash would; its lock goes with it.
    void Kill() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            int status;
            while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
            }
            _pid = -1;
        }
        if (_release >= 0) close(_release);
        _release = -1;
        _holding = false;
    }

private:
    pid_t _pid = -1;
    int _release = -1;
    bool _holding = false;
};

}  // namespace testsupport
