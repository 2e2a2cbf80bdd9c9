#include <gtest/gtest.h>

#include <filesystem>

#include "store/db.h"
#include "support/temp_home.h"
#include "util/files.h"
#include "util/paths.h"

using namespace bunkhold;
namespace fs = std::filesystem;

namespace {

using PrivateModes = test::AppTest;

// Opening the database takes others' access away from its file and folder but gives none back: a file or
// folder its owner made read-only stays read-only.
TEST_F(PrivateModes, OthersLoseAccessAndNoAccessIsAdded) {
    const fs::path file = util::main_db_path();
    const fs::path folder = util::database_dir();
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::others_exec);
    { auto db = store::connect_db(); }
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, fs::perms::owner_read);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_exec);

    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    { auto db = store::connect_db(); }
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, util::PRIVATE_FILE);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::mask, util::PRIVATE_DIR);
}

}  // namespace
