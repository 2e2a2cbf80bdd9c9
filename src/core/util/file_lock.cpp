/*
 * Takes, checks and drops flock locks through an owned descriptor, and uses them to delete files.
 * remove_unless_held keeps a fixed order: lock, confirm that the path still names the locked
 * regular file, then unlink.
 */
#include "util/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bunkhold::util {

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool FileLock::take(int fd, bool wait) {
    if (fd < 0) return false;
    int rc;
    do {
        rc = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // close may change errno, which the caller reads to tell a held lock from a file system
        // that cannot lock.
        const int why = errno;
        ::close(fd);
        errno = why;
        return false;
    }
    release();
    fd_ = fd;
    return true;
}

bool FileLock::names(const std::filesystem::path& path) const {
    struct stat held {
    }, named{};
    if (fd_ < 0 || ::fstat(fd_, &held) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void FileLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool remove_unless_held(const std::filesystem::path& path) {
    FileLock lock;
    // O_NONBLOCK keeps the open from hanging on a FIFO, which the S_ISREG test then refuses.
    if (!lock.take(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), /*wait=*/false))
        return false;
    struct stat st {};
    if (::fstat(lock.fd(), &st) != 0 || !S_ISREG(st.st_mode) || !lock.names(path)) return false;
    return ::unlink(path.c_str()) == 0;
}

}  // namespace bunkhold::util
