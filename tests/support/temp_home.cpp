/*
 * Gives a test its own HOME directory and clean process-wide state, and puts the old HOME back
 * afterwards.
 */
#include "support/temp_home.h"

#include <cstdlib>
#include <random>

#include "activity/log_store.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/schema.h"

namespace bunkhold::test {

TempHome::TempHome() {
    // had_home_ tells an unset HOME from an empty one, so the destructor can restore either.
    if (const char* h = std::getenv("HOME")) {
        had_home_ = true;
        old_home_ = h;
    }
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("bunkhold-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
    setenv("HOME", path_.c_str(), 1);
}

TempHome::~TempHome() {
    if (had_home_) setenv("HOME", old_home_.c_str(), 1);
    else unsetenv("HOME");
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

void reset_process_state() {
    session::reset_login_state();
    session::currency_state() = session::CurrencyState{};
    activity::discard_queue_for_tests();
}

void AppTest::SetUp() {
    // HOME has to change before the databases are made, so that they land in the temporary
    // directory.
    home = std::make_unique<TempHome>();
    reset_process_state();
    store::initialize_database();
    activity::initialize_db();
}

void AppTest::TearDown() {
    reset_process_state();
    home.reset();
}

}  // namespace bunkhold::test
