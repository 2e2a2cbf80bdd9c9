#pragma once

#include <QLockFile>

#include <filesystem>

namespace bunkhold::ui {

// Keeps a second program off a data folder that one is using: its start-up would sweep away the hidden
// copies the first is still writing (an exit backup, an upload), and both would write the same databases.
// The lock file lies in the data folder and goes when the program ends; one whose owner is no longer
// running (a program killed or crashed) is taken over.
class DataFolderLock {
public:
    DataFolderLock();

    // Takes the data folder, making it on a first start. False when another running program holds it;
    // bunkhold::Error in plain words when the lock file cannot be made at all.
    bool take();
    // The process id the holder wrote into the lock file; 0 when it cannot be read.
    long long holder() const;

    // ~/Documents/Bunkhold/.bunkhold.lock
    static std::filesystem::path path();

private:
    QLockFile file_;
};

}  // namespace bunkhold::ui
