#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Faults of the main database file, held for as long as an InjectedFault lives. Connections opened while
// it lives meet the fault; connections opened before it keep working as they did.
namespace bunkhold::test {

enum class Fault {
    // The file cannot be written: its mode is read-only (and, for a test run as root, whom modes do not
    // stop, the file is marked immutable).
    ReadOnlyFile,
    // Another connection holds the write lock; the program's connections wait 100 ms instead of 5 s.
    WriteLockHeld,
    // The disk is full: after `writes_allowed` writes no file of the main database (the database or its
    // journal) may grow. Overwriting what a file already holds still works, as on a real full disk.
    // Reaches connections opened while it lives or after route_connections_through_faults().
    DiskFull,
};

inline constexpr Fault ALL_FAULTS[] = {Fault::ReadOnlyFile, Fault::WriteLockHeld, Fault::DiskFull};

std::string fault_name(Fault fault);

class InjectedFault {
public:
    explicit InjectedFault(Fault fault, int writes_allowed = 0);
    ~InjectedFault();
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;

    // Writes refused so far by a full disk.
    int refused_writes() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Every connection opened from now on goes through the layer that fills the disk, so that a disk filling
// up later reaches connections already open (a page's). The layer passes every write on until then.
void route_connections_through_faults();

// Sets or clears a file's or folder's immutable flag, which stops root as well; false where the file system
// has none.
bool set_immutable(const std::filesystem::path& file, bool on);

// A folder in which no file can be made, renamed or removed, for as long as it lives: its mode is made
// read-only and, for a test run as root, whom modes do not stop, it is marked immutable. holds() is false
// where nothing stops the test's own process (root on a file system without the flag).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path dir);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool holds() const { return holds_; }

private:
    std::filesystem::path dir_;
    std::filesystem::perms old_perms_{};
    bool immutable_ = false;
    bool holds_ = false;
};

// Every connection opened while it lives fails at its commit (a commit hook turns each commit into a
// rollback), as a write whose very last step fails.
class RefusedCommit {
public:
    RefusedCommit();
    ~RefusedCommit();
    RefusedCommit(const RefusedCommit&) = delete;
    RefusedCommit& operator=(const RefusedCommit&) = delete;
};

// For a forked child only: from now on the process kills itself (SIGKILL) when it is about to make its
// write number `k` (from 0), as a power cut or a killed program would stop it. The writes counted are those
// to a file of the main database, the delete of its journal (which commits a transaction) and every rename
// of a file.
void kill_at_write(int k);

// Runs `work` in a forked child that kills itself (SIGKILL) at its write number `k` (kill_at_write); true
// when the child was killed, false when `work` finished. A child that ends otherwise (`work` threw) is a
// test failure.
bool killed_at_write(int k, const std::function<void()>& work);

// Runs `work` in a forked child after `arm`, which arranges for the child to be killed by `signal`; true
// when the child was killed so, false when `work` finished. A child that ends otherwise is a test failure.
bool killed_in_child(int signal, const std::function<void()>& arm, const std::function<void()>& work);

// Runs `step` once, just before this process's next rename of a file: the moment a complete copy is about
// to take its name. Dropped unrun when it lives no more.
class AtNextRename {
public:
    explicit AtNextRename(std::function<void()> step);
    ~AtNextRename();
    AtNextRename(const AtNextRename&) = delete;
    AtNextRename& operator=(const AtNextRename&) = delete;
};

// Every table of the main database (sqlite_sequence included) with its rows in rowid order, each row as
// one text, read on a fresh connection: two dumps are equal when no table changed.
using TableDump = std::map<std::string, std::vector<std::string>>;
TableDump dump_main_tables();

// The tables in which two dumps differ, for a readable failure message.
std::vector<std::string> changed_tables(const TableDump& before, const TableDump& after);

}  // namespace bunkhold::test
