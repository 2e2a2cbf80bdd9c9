#include "ui/shell/data_folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

#include "util/error.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace fs = std::filesystem;

namespace {

std::error_code last_error() {
    return {errno, std::generic_category()};
}

bool remove_entry(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return false;
    return (S_ISDIR(st.st_mode) ? ::rmdir(p.c_str()) : ::unlink(p.c_str())) == 0;
}

}  // namespace

fs::path DataFolderLock::path() {
    return util::app_dir() / ".bunkhold.lock";
}

bool DataFolderLock::take() {
    util::make_private_dirs(util::app_dir());
    const fs::path p = path();
    // Each round either takes the lock or finds the name changed under it (a program that ended removed
    // its file, another start replaced a foreign one) and looks again.
    for (int round = 0; round < 8; ++round) {
        int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        const bool writable = fd >= 0;
        const std::error_code cannot_write = last_error();
        // A folder in its place, or a file this user cannot write: its lock serves as well.
        if (!writable) fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // A file no program of this user could open (another user's), or a link: no lock of theirs.
            if (remove_entry(p)) continue;
            throw Error("Cannot make the lock file " + p.string() + ": " +
                        util::describe_file_error(cannot_write));
        }
        if (!lock_.take(fd, /*wait=*/false)) {
            if (errno == EWOULDBLOCK) return false;
            throw Error("Cannot lock the file " + p.string() + ": " +
                        util::describe_file_error(last_error()));
        }
        if (!lock_.names(p)) {
            lock_.release();
            continue;
        }
        if (!writable) {
            // Held now, so no running program uses it: a lock file of this program's own takes its place
            // where it can; where it cannot (a folder with files in it), this one's lock is held instead.
            if (remove_entry(p)) {
                lock_.release();
                continue;
            }
            return true;
        }
        util::restrict_to_owner(p);
        // The id first, then the length: a reader sees the new id or the old one, never a mix. A disk too
        // full for it leaves the id unread; the lock is held all the same.
        const std::string id = std::to_string(::getpid()) + "\n";
        if (::pwrite(lock_.fd(), id.data(), id.size(), 0) == ssize_t(id.size()))
            (void)::ftruncate(lock_.fd(), off_t(id.size()));
        own_file_ = true;
        return true;
    }
    throw Error("Cannot make the lock file " + p.string() + ": it keeps being replaced");
}

DataFolderLock::~DataFolderLock() {
    if (own_file_ && lock_.names(path())) ::unlink(path().c_str());
}

long long DataFolderLock::holder() const {
    std::ifstream in(path());
    std::string line;
    if (!std::getline(in, line)) return 0;
    const auto pid = util::parse_int(line);
    return pid && *pid > 0 ? *pid : 0;
}

}  // namespace bunkhold::ui
