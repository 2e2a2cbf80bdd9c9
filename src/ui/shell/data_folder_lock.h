#pragma once

#include <filesystem>

#include "util/file_lock.h"

namespace bunkhold::ui {

// Keeps a second program off a data folder that one is using: its start-up would sweep away the hidden
// copies the first is still writing (an exit backup, an upload), and both would write the same databases.
// The lock file lies in the data folder and is held under the kernel's lock for as long as the program
// runs; the kernel lets it go however the program ends, so whatever a program that is gone left there
// (an empty file, a dead process id, another user's file, a folder of that name) never keeps a start out.
class DataFolderLock {
public:
    DataFolderLock() = default;
    // Removes the lock file this program made, while still holding it.
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the data folder, making it on a first start. False when another running program holds it;
    // bunkhold::Error in plain words when the lock cannot be taken at all (a read-only folder, a full disk).
    bool take();
    // The process id the holder wrote into the lock file; 0 when it cannot be read.
    long long holder() const;

    // ~/Documents/Bunkhold/.bunkhold.lock
    static std::filesystem::path path();

private:
    util::FileLock lock_;
    bool own_file_ = false;  // the lock file holds this program's process id
};

}  // namespace bunkhold::ui
