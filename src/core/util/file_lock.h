#pragma once

#include <filesystem>

namespace bunkhold::util {

// The kernel's advisory lock (flock) on an open file, through a descriptor of its own. The kernel lets the
// lock go when the descriptor closes, however the program ends, so a lock that is held always belongs to a
// running program and none is ever stale.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks the open file `fd`, which this then owns (it is closed when the lock is refused). Without `wait`
    // it is false at once when another descriptor holds the lock (errno EWOULDBLOCK); false with another
    // errno when the file system cannot lock.
    bool take(int fd, bool wait);
    bool held() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Whether `path` still names the locked file: a program may have removed or replaced it before the
    // lock was taken.
    bool names(const std::filesystem::path& path) const;
    void release();

private:
    int fd_ = -1;
};

// Removes the regular file `path` unless a running program holds it under a FileLock: its lock is taken
// first, without waiting, and the file removed while it is held, so a copy that is still being written
// stays. False when the file stays.
bool remove_unless_held(const std::filesystem::path& path);

}  // namespace bunkhold::util
