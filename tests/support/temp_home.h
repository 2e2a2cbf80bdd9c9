#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/scripted_dialogs.h"

namespace bunkhold::test {

namespace fs = std::filesystem;

// A fresh HOME for one test: the program's data goes there and the process-wide state starts clean.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    std::string old_home_;
    bool had_home_ = false;
};

// Resets the login, currency and log-queue state.
void reset_process_state();

// Base fixture: temporary HOME, scripted dialogs and desktop, the schema made.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TempHome> home;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
};

}  // namespace bunkhold::test
