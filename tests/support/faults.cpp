/*
 * Makes storage fail on purpose, so tests can see what the program leaves behind: a read-only file
 * or folder, a held write lock, a full disk, a refused commit, or a process killed partway. Disk
 * faults and kills go through a SQLite VFS laid over the default one, steered by one process-wide
 * DiskState; other faults use file flags or the store's connection hook. Set a fault up before the
 * program opens its connection, and let its object go to end it. The table dumps then compare the
 * database before and after.
 */
#include "support/faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <utility>

#include "store/db.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::test {

namespace fs = std::filesystem;

// ---- a full disk: a VFS over the default one that refuses to grow the main database's files ----

namespace {

// One copy serves the whole process. writes_allowed matters only while full is set, and
// writes_seen moves only while kill_at is 0 or more.
struct DiskState {
    bool full = false;
    int writes_allowed = 0;
    int refused = 0;
    std::string watched_prefix;  // the main database's path; its journal shares it
    int kill_at = -1;            // the write at which the process kills itself; -1: never
    int writes_seen = 0;
};

DiskState& disk() {
    static DiskState state;
    return state;
}

// Set when full_vfs first runs; the wrappers below use it unchecked, so they depend on that having
// happened.
sqlite3_vfs* real_vfs = nullptr;

// base must stay the first member: SQLite hands back a sqlite3_file pointer, and the wrappers cast
// it to FullFile. The real file's own structure lies directly behind this one in the same block.
struct FullFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool watched;
};

sqlite3_file* real_of(sqlite3_file* f) {
    return reinterpret_cast<FullFile*>(f)->real;
}

int full_close(sqlite3_file* f) {
    sqlite3_file* r = real_of(f);
    int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    return rc;
}
int full_read(sqlite3_file* f, void* buf, int amt, sqlite3_int64 ofst) {
    return real_of(f)->pMethods->xRead(real_of(f), buf, amt, ofst);
}
// One more step that changes a file; the process dies here when this is the step it is to be killed at.
void reach_write_point() {
    DiskState& d = disk();
    // Counted from 0: with kill_at at 2, two steps go through and the process dies before the
    // third. SIGKILL cannot be caught, so no destructor or buffer flush runs, much as in a sudden
    // stop.
    if (d.kill_at >= 0 && d.writes_seen++ == d.kill_at) ::kill(::getpid(), SIGKILL);
}

// Comparing only the prefix takes in the journal, whose name is the database path plus a suffix.
// SQLite passes a null name for temporary files, which are left unwatched.
bool watched_name(const char* name) {
    const std::string& prefix = disk().watched_prefix;
    return name && !prefix.empty() && std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
}

// The kill point comes first, so a write that would be refused still counts as a step. On a full
// disk each watched write first uses up the allowance; after that only growth is refused. In a
// file of 8192 bytes, 4096 bytes at offset 4096 still go through, while the same at 8192 gives
// SQLITE_FULL.
int full_write(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 ofst) {
    auto* ff = reinterpret_cast<FullFile*>(f);
    DiskState& d = disk();
    if (ff->watched) reach_write_point();
    if (ff->watched && d.full) {
        if (d.writes_allowed > 0) {
            --d.writes_allowed;
        } else {
            sqlite3_int64 size = 0;
            if (ff->real->pMethods->xFileSize(ff->real, &size) != SQLITE_OK) return SQLITE_IOERR_WRITE;
            if (ofst + amt > size) {
                ++d.refused;
                return SQLITE_FULL;
            }
        }
    }
    return ff->real->pMethods->xWrite(ff->real, buf, amt, ofst);
}
// Truncating is neither refused nor counted as a step, as it needs no new space here.
int full_truncate(sqlite3_file* f, sqlite3_int64 size) {
    return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
int full_sync(sqlite3_file* f, int flags) {
    return real_of(f)->pMethods->xSync(real_of(f), flags);
}
int full_file_size(sqlite3_file* f, sqlite3_int64* size) {
    return real_of(f)->pMethods->xFileSize(real_of(f), size);
}
int full_lock(sqlite3_file* f, int level) {
    return real_of(f)->pMethods->xLock(real_of(f), level);
}
int full_unlock(sqlite3_file* f, int level) {
    return real_of(f)->pMethods->xUnlock(real_of(f), level);
}
int full_check_reserved(sqlite3_file* f, int* out) {
    return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int full_file_control(sqlite3_file* f, int op, void* arg) {
    return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
int full_sector_size(sqlite3_file* f) {
    return real_of(f)->pMethods->xSectorSize(real_of(f));
}
int full_device_characteristics(sqlite3_file* f) {
    return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
}

// Version 1 only: no shared memory and no memory mapping, which the program's rollback journal never
// needs, so every byte goes through full_write.
const sqlite3_io_methods FULL_METHODS = {1,
                                         full_close,
                                         full_read,
                                         full_write,
                                         full_truncate,
                                         full_sync,
                                         full_file_size,
                                         full_lock,
                                         full_unlock,
                                         full_check_reserved,
                                         full_file_control,
                                         full_sector_size,
                                         full_device_characteristics,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};

// SQLite supplies the raw block, sized by szOsFile, so the fields are filled in by hand. pMethods
// stays null until the real open succeeds, as SQLite calls xClose only on files that have it set.
int full_open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    auto* ff = reinterpret_cast<FullFile*>(f);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    ff->base.pMethods = nullptr;
    ff->watched = watched_name(name);
    // The real VFS is passed its own pointer, not the layer's, because it finds its private data
    // through it.
    int rc = real_vfs->xOpen(real_vfs, name, ff->real, flags, out_flags);
    if (rc == SQLITE_OK && ff->real->pMethods) ff->base.pMethods = &FULL_METHODS;
    return rc;
}

int full_delete(sqlite3_vfs*, const char* name, int sync_dir) {
    // Deleting the journal is what commits a transaction.
    if (watched_name(name)) reach_write_point();
    // A process killed just before this leaves the journal in place, so the next connection to
    // open the database rolls the transaction back.
    return real_vfs->xDelete(real_vfs, name, sync_dir);
}
int full_access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real_vfs->xAccess(real_vfs, name, flags, out);
}
int full_full_pathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real_vfs->xFullPathname(real_vfs, name, n, out);
}
void* full_dl_open(sqlite3_vfs*, const char* name) {
    return real_vfs->xDlOpen(real_vfs, name);
}
void full_dl_error(sqlite3_vfs*, int n, char* out) {
    real_vfs->xDlError(real_vfs, n, out);
}
void (*full_dl_sym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return real_vfs->xDlSym(real_vfs, h, sym);
}
void full_dl_close(sqlite3_vfs*, void* h) {
    real_vfs->xDlClose(real_vfs, h);
}
int full_randomness(sqlite3_vfs*, int n, char* out) {
    return real_vfs->xRandomness(real_vfs, n, out);
}
int full_sleep(sqlite3_vfs*, int micro) {
    return real_vfs->xSleep(real_vfs, micro);
}
int full_current_time(sqlite3_vfs*, double* out) {
    return real_vfs->xCurrentTime(real_vfs, out);
}
int full_last_error(sqlite3_vfs*, int n, char* out) {
    return real_vfs->xGetLastError ? real_vfs->xGetLastError(real_vfs, n, out) : 0;
}
int full_current_time_int64(sqlite3_vfs*, sqlite3_int64* out) {
    return real_vfs->xCurrentTimeInt64(real_vfs, out);
}

// Built once, on first use. The default VFS must be looked up before this one is registered as
// default; otherwise the layer would find itself and call itself without end.
sqlite3_vfs& full_vfs() {
    static sqlite3_vfs vfs = [] {
        real_vfs = sqlite3_vfs_find(nullptr);
        if (!real_vfs) throw std::runtime_error("no default SQLite VFS");
        sqlite3_vfs v{};
        v.iVersion = 2;
        // Room for both structures, the layer's and then the real one's, as full_open lays them
        // out.
        v.szOsFile = int(sizeof(FullFile)) + real_vfs->szOsFile;
        v.mxPathname = real_vfs->mxPathname;
        v.zName = "bunkhold-full-disk";
        v.xOpen = full_open;
        v.xDelete = full_delete;
        v.xAccess = full_access;
        v.xFullPathname = full_full_pathname;
        v.xDlOpen = full_dl_open;
        v.xDlError = full_dl_error;
        v.xDlSym = full_dl_sym;
        v.xDlClose = full_dl_close;
        v.xRandomness = full_randomness;
        v.xSleep = full_sleep;
        v.xCurrentTime = full_current_time;
        v.xGetLastError = full_last_error;
        v.xCurrentTimeInt64 = full_current_time_int64;
        return v;
    }();
    return vfs;
}

}  // namespace

// ---- a read-only file ----

bool set_immutable(const fs::path& file, bool on) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // Reads the present flags first, so that only the immutable bit changes. The call fails where
    // the file system has no such flags or the process lacks the privilege, and the caller must
    // then manage without.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// What the destructor needs to put things back: the old permissions, whether the immutable flag
// was really set, and the connection that holds the lock.
struct InjectedFault::State {
    Fault fault;
    fs::path file;
    fs::perms old_perms{};
    bool immutable = false;
    std::optional<SQLite::Database> holder;
};

std::string fault_name(Fault fault) {
    switch (fault) {
        case Fault::ReadOnlyFile:
            return "read-only file";
        case Fault::WriteLockHeld:
            return "write lock held";
        case Fault::DiskFull:
            return "disk full";
    }
    return "?";
}

InjectedFault::InjectedFault(Fault fault, int writes_allowed) : state_(std::make_unique<State>()) {
    state_->fault = fault;
    state_->file = util::main_db_path();
    switch (fault) {
        case Fault::ReadOnlyFile:
            // Noted before the change, as the destructor restores exactly these.
            state_->old_perms = fs::status(state_->file).permissions();
            fs::permissions(state_->file,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            // Root may write whatever the permission bits say, so the bits alone would not refuse
            // anything.
            if (::geteuid() == 0) {
                state_->immutable = set_immutable(state_->file, true);
                // Without the flag, the connection itself is made read-only: SQLite's refusal is the same.
                if (!state_->immutable)
                    store::set_connection_hook(
                        [](SQLite::Database& db) { db.exec("PRAGMA query_only = ON"); });
            }
            break;
        case Fault::WriteLockHeld:
            state_->holder.emplace(state_->file.string(), SQLite::OPEN_READWRITE);
            // Takes SQLite's write lock at once, without waiting for a first write. Others can
            // still read but cannot begin writing until the rollback.
            state_->holder->exec("BEGIN IMMEDIATE");
            // Waits 100 ms for the lock on each new connection, so a blocked write fails soon.
            store::set_connection_hook([](SQLite::Database& db) { db.setBusyTimeout(100); });
            break;
        case Fault::DiskFull:
            // Must come before the program connects: a connection keeps the VFS it was opened
            // with.
            route_connections_through_faults();
            disk().full = true;
            disk().writes_allowed = writes_allowed;
            disk().refused = 0;
            break;
    }
}

// Clears the connection hook whichever fault was set. There is one hook and one DiskState, so keep
// a single fault alive at a time.
InjectedFault::~InjectedFault() {
    store::set_connection_hook({});
    switch (state_->fault) {
        case Fault::ReadOnlyFile: {
            // The flag has to go first, since an immutable file refuses a change of permissions
            // too. The error-code form below keeps a failure from throwing out of the destructor.
            if (state_->immutable) set_immutable(state_->file, false);
            std::error_code ec;
            fs::permissions(state_->file, state_->old_perms, ec);
            break;
        }
        case Fault::WriteLockHeld:
            state_->holder->exec("ROLLBACK");
            state_->holder.reset();
            break;
        case Fault::DiskFull:
            // The layer stays the default: it passes every write on while no disk is full.
            disk().full = false;
            break;
    }
}

// The execute bit stays, so files inside can still be reached while none can be added or removed.
// For root this works only through the immutable flag; if that cannot be set, holds_ stays false
// and the folder still accepts changes.
ReadOnlyFolder::ReadOnlyFolder(fs::path dir) : dir_(std::move(dir)) {
    old_perms_ = fs::status(dir_).permissions();
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() == 0) {
        immutable_ = set_immutable(dir_, true);
        holds_ = immutable_;
    } else {
        holds_ = true;
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (immutable_) set_immutable(dir_, false);
    std::error_code ec;
    fs::permissions(dir_, old_perms_, ec);
}

RefusedCommit::RefusedCommit() {
    store::set_connection_hook([](SQLite::Database& db) {
        // A commit hook that returns non-zero makes SQLite turn the COMMIT into a rollback. It is
        // installed per connection, so connections already open are unaffected.
        sqlite3_commit_hook(
            db.getHandle(), [](void*) { return 1; }, nullptr);
    });
}

RefusedCommit::~RefusedCommit() {
    store::set_connection_hook({});
}

// Can be called again: the watched path is taken afresh each time, which follows a test that moves
// to another database, and registering the same VFS twice does no harm. The 1 makes it the default
// for connections opened from now on.
void route_connections_through_faults() {
    disk().watched_prefix = util::main_db_path().string();
    sqlite3_vfs_register(&full_vfs(), 1);
}

// writes_seen is not reset, so the count starts from 0 only in a process not armed before.
// killed_at_write meets this by arming in the child alone.
void kill_at_write(int k) {
    route_connections_through_faults();
    disk().kill_at = k;
}

// False means the work finished in k steps or fewer, so a test can raise k from 0 until it gets
// false and so stop at every step once.
bool killed_at_write(int k, const std::function<void()>& work) {
    return killed_in_child(
        SIGKILL, [k] { kill_at_write(k); }, work);
}

bool killed_in_child(int signal, const std::function<void()>& arm, const std::function<void()>& work) {
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::cout.flush();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Runs in the child only, so the parent's disk state and counters stay as they were.
        arm();
        int code = 0;
        try {
            work();
        } catch (...) {
            // An exception must end here; if it got out, the child would carry on as a second copy
            // of the test run. _exit then leaves without the exit handlers and static destructors
            // inherited from the parent.
            code = 1;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        // Death by another signal still returns true, but marks the test as failed.
        EXPECT_EQ(WTERMSIG(status), signal);
        return true;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the work failed without a kill";
    return false;
}

namespace {
// Kept inside a function so that it exists at its first use, even if something renames a file
// during start-up.
std::function<void()>& next_rename_step() {
    static std::function<void()> step;
    return step;
}
}  // namespace

AtNextRename::AtNextRename(std::function<void()> step) {
    next_rename_step() = std::move(step);
}

// Drops a step that no rename has used, so it cannot fire in a later test.
AtNextRename::~AtNextRename() {
    next_rename_step() = nullptr;
}

// A process-wide count: it stays readable after the disk is free again, until the next DiskFull
// fault sets it to 0.
int InjectedFault::refused_writes() const {
    return disk().refused;
}

TableDump dump_main_tables() {
    // Opened for writing, so that a journal left by a killed writer is played back before reading.
    SQLite::Database db(util::main_db_path().string(), SQLite::OPEN_READWRITE);
    std::vector<std::string> tables;
    {
        SQLite::Statement q(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (q.executeStep()) tables.push_back(q.getColumn(0).getString());
    }
    TableDump out;
    for (const auto& t : tables) {
        // Makes the entry even when the table is empty, so an emptied table differs from a dropped
        // one.
        auto& rows = out[t];
        // Every table here is a rowid table; the rowid is part of each row, so a renumbering shows too.
        SQLite::Statement q(db, "SELECT rowid, * FROM " + util::quote_identifier(t) + " ORDER BY rowid");
        while (q.executeStep()) {
            // Columns are joined behind the rowid, as in "1|Ali|<null>"; where the table has an
            // integer primary key, that id appears twice.
            std::string row;
            for (int i = 0; i < q.getColumnCount(); ++i) {
                if (i) row += '|';
                row += q.getColumn(i).isNull() ? "<null>" : q.getColumn(i).getString();
            }
            rows.push_back(row);
        }
    }
    return out;
}

// Lists new and altered tables first, then those found only in `before`. Rows compare in rowid
// order, so a changed value, a lost row or a new id each marks the table.
std::vector<std::string> changed_tables(const TableDump& before, const TableDump& after) {
    std::vector<std::string> out;
    for (const auto& [name, rows] : after) {
        auto it = before.find(name);
        if (it == before.end() || it->second != rows) out.push_back(name);
    }
    for (const auto& [name, rows] : before)
        if (!after.count(name)) out.push_back(name);
    return out;
}

}  // namespace bunkhold::test

// Renaming a file is one of the steps kill_at_write counts, as the program puts its files in place by
// renaming them: a process killed between a rename and a commit must leave what one that ran on would.
extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    // RTLD_NEXT finds the C library's rename behind this one; calling rename by name would come
    // back here.
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    // Counts a rename of any file, watched or not, and a kill here leaves the file under its old
    // name.
    bunkhold::test::reach_write_point();
    // The step is taken out before it runs, so it fires once and a rename inside it goes straight
    // through. This function is noexcept, so a step that throws ends the process.
    if (auto& step = bunkhold::test::next_rename_step()) std::exchange(step, nullptr)();
    return real(from, to);
}
