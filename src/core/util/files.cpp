/*
 * Restricts folders and files to their owner, copies files so that the final name shows only a
 * finished copy, and puts errno values into plain words. copy_file_atomically has copy_to_temp
 * fill and flush a hidden file in the target's own folder, then rename_into_place gives it its
 * name and flushes the folder. The two must share a folder or at least a file system, since
 * neither rename nor link crosses from one to another.
 */
#include "util/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "util/error.h"
#include "util/file_lock.h"
#include "util/paths.h"

namespace bunkhold::util {

namespace {

// Must run right after the failing call, before clean-up or another system call can overwrite
// errno.
std::error_code last_error() {
    return {errno, std::generic_category()};
}

// Whether `p` is the data folder or lies inside it.
bool in_data_folder(const fs::path& p) {
    const fs::path root = app_dir().lexically_normal();
    const fs::path norm = p.lexically_normal();
    // The comparison goes name by name, not by characters: with the root /a/b, the path /a/b/c is
    // inside and /a/bc is not.
    auto [r, n] = std::mismatch(root.begin(), root.end(), norm.begin(), norm.end());
    return r == root.end();
}

void set_private_dir(const fs::path& dir) {
    std::error_code ec;
    // symlink_status does not follow a link, so a link in the folder's place is left alone and its
    // target keeps its mode.
    auto st = fs::symlink_status(dir, ec);
    if (ec || st.type() != fs::file_type::directory) return;
    // Others lose their access; no access is added, so a folder the owner made read-only stays read-only.
    const fs::perms now = st.permissions() & fs::perms::mask;
    if ((now & ~PRIVATE_DIR) != fs::perms::none) fs::permissions(dir, now & PRIVATE_DIR, ec);
}

// Closes a descriptor on every path out of a scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// write may take only part of the data, so the loop moves on by the count written until nothing is
// left; a call that a signal interrupted is repeated.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

void sync_folder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void make_private_dirs(const fs::path& dir) {
    std::vector<fs::path> missing;
    std::error_code ec;
    // Collects the missing folders from the deepest up, so the next loop runs backwards to make
    // each parent before its child. The root is its own parent, which ends the walk.
    for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            throw Error("Cannot create the folder " + it->string() + ": " +
                        describe_file_error(last_error()));
        set_private_dir(*it);
    }
    if (in_data_folder(dir)) {
        // Walks up from dir and stops after the data folder itself, so the folders above it keep
        // their modes.
        for (fs::path p = dir; in_data_folder(p); p = p.parent_path()) {
            set_private_dir(p);
            if (p == p.parent_path()) break;
        }
    }
}

void ensure_private_file(const fs::path& file) {
    // O_EXCL tells a new file from an existing one in a single step, and the mode given here keeps
    // others out from the moment the file exists.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // It exists, or the writer that opens it next reports why it cannot.
        if (errno == EEXIST) restrict_to_owner(file);
        return;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
}

void restrict_to_owner(const fs::path& file) {
    std::error_code ec;
    auto st = fs::symlink_status(file, ec);
    if (ec || st.type() != fs::file_type::regular) return;
    // Others lose their access; no access is added, so a file the owner made read-only stays read-only.
    const fs::perms now = st.permissions() & fs::perms::mask;
    if ((now & ~PRIVATE_FILE) != fs::perms::none) fs::permissions(file, now & PRIVATE_FILE, ec);
}

std::string describe_file_error(const std::error_code& ec) {
    // Both categories carry errno values on this platform, so one switch serves errors from
    // last_error and from std::filesystem.
    if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
        switch (ec.value()) {
            case ENOSPC:
            case EDQUOT:
            case EFBIG:
                return "Not enough disk space";
            case EACCES:
            case EPERM:
                return "Permission denied";
            case EROFS:
                return "The disk is read-only";
            case ENAMETOOLONG:
                return "The name is too long for the file system";
            case EIO:
                return "The disk could not be read or written (input/output error)";
            case ENOENT:
                return "No such file or folder";
            default:
                break;
        }
    }
    return ec.message();
}

namespace {

// The temporary copies' names: the prefix, the random part of mkstemps (XXXXXX, made of ASCII letters and
// digits) and the suffix.
constexpr std::string_view TEMP_PREFIX = ".bunkhold-", TEMP_SUFFIX = ".tmp";
constexpr std::size_t TEMP_RANDOM_CHARS = 6;

bool is_ascii_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool is_temp_copy_name(const std::string& name) {
    const std::string_view n = name;
    // 10 + 6 + 4 = 20 characters; with the length fixed, the pieces cut out below stay in range
    // and do not overlap.
    if (n.size() != TEMP_PREFIX.size() + TEMP_RANDOM_CHARS + TEMP_SUFFIX.size()) return false;
    if (n.substr(0, TEMP_PREFIX.size()) != TEMP_PREFIX ||
        n.substr(n.size() - TEMP_SUFFIX.size()) != TEMP_SUFFIX)
        return false;
    const std::string_view random = n.substr(TEMP_PREFIX.size(), TEMP_RANDOM_CHARS);
    return std::all_of(random.begin(), random.end(), is_ascii_letter_or_digit);
}

fs::path copy_to_temp(const fs::path& from, const fs::path& dir, bool keep_times, FileLock* held) {
    Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) throw Error("Cannot read " + from.string() + ": " + describe_file_error(last_error()));

    const std::string name =
        (dir / (std::string(TEMP_PREFIX) + std::string(TEMP_RANDOM_CHARS, 'X') + std::string(TEMP_SUFFIX)))
            .string();
    // Held under its lock while it is written, so that the start-up sweep of another program using the same
    // folder (a backup folder two data folders share) leaves it.
    FileLock writing;
    Fd out;
    fs::path temp;
    // Makes up to four tries, each under a new random name. The lock is taken through a duplicate
    // of out.fd: flock belongs to the open file that both descriptors share, so it outlasts the
    // closing of out.fd below.
    for (int attempt = 0;; ++attempt) {
        std::vector<char> templ(name.begin(), name.end());
        templ.push_back('\0');
        out.fd = ::mkstemps(templ.data(), int(TEMP_SUFFIX.size()));  // made with mode 0600
        if (out.fd < 0) throw Error(describe_file_error(last_error()) + " in " + dir.string());
        temp = fs::path(templ.data());
        // A file system that cannot lock gets the copy unlocked, as before locks were taken.
        if (!writing.take(::fcntl(out.fd, F_DUPFD_CLOEXEC, 0), /*wait=*/true) || writing.names(temp)) break;
        // A sweep removed it in the moment before it was locked.
        ::close(out.release());
        if (attempt == 3) throw Error("Cannot make a temporary copy in " + dir.string());
    }

    // Removes the unfinished copy and always throws, so nothing after a call to it runs. The error
    // is passed in because close and unlink may change errno.
    auto fail = [&](const std::error_code& ec, bool reading) {
        if (out.fd >= 0) ::close(out.release());
        ::unlink(temp.c_str());
        if (reading) throw Error("Cannot read " + from.string() + ": " + describe_file_error(ec));
        throw Error(describe_file_error(ec) + " in " + dir.string());
    };

    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(last_error(), true);
        }
        if (n == 0) break;
        if (!write_all(out.fd, buffer.data(), std::size_t(n))) fail(last_error(), false);
    }
    // Done after the last write, which would itself move the modification time; the access time is
    // left out.
    if (keep_times) {
        struct stat st {};
        if (::fstat(in.fd, &st) == 0) {
            const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
            ::futimens(out.fd, times);
        }
    }
    if (::fsync(out.fd) != 0) fail(last_error(), false);
    // release clears out.fd first, so neither fail nor the destructor closes the descriptor again
    // when this close fails.
    if (::close(out.release()) != 0) fail(last_error(), false);
    if (held) *held = std::move(writing);
    return temp;
}

void rename_into_place(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw Error("Cannot put " + to.string() + " in place: " + describe_file_error(last_error()));
    sync_folder(to.parent_path());
}

bool link_into_place(const fs::path& from, const fs::path& to) {
    // Unlike rename, link fails when the name is taken, so an existing file is not replaced; from
    // keeps its own name as well.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    sync_folder(to.parent_path());
    return true;
}

void copy_file_atomically(const fs::path& from, const fs::path& to, bool keep_times) {
    const fs::path temp = copy_to_temp(from, to.parent_path(), keep_times);
    try {
        rename_into_place(temp, to);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
}

bool same_content(const fs::path& a, const fs::path& b) {
    std::error_code ec1, ec2;
    const auto size_a = fs::file_size(a, ec1), size_b = fs::file_size(b, ec2);
    if (ec1 || ec2 || size_a != size_b) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return false;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    // The read that comes up short ends the loop with both streams at eof; when the size is a
    // multiple of the 65536-byte buffer, that is one more read of 0 bytes. A stream stopped by a
    // read error is not at eof, so the answer is then false.
    while (fa && fb) {
        fa.read(ba.data(), std::streamsize(ba.size()));
        fb.read(bb.data(), std::streamsize(bb.size()));
        if (fa.gcount() != fb.gcount() || !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin()))
            return false;
    }
    return fa.eof() && fb.eof();
}

bool path_fits(const fs::path& path) {
    // The limits count bytes, so a name with multi-byte letters reaches them in fewer characters.
    if (path.native().size() > MAX_PATH_BYTES) return false;
    return std::all_of(path.begin(), path.end(),
                       [](const fs::path& part) { return part.native().size() <= MAX_NAME_BYTES; });
}

}  // namespace bunkhold::util
