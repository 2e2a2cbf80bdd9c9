// Actions that keep a database row and a file together, a student's uploaded document and a report with
// its file, run against faults of the database and of the disk: each failure must be reported and leave
// every table and every file as it was, and the same action must work once the fault is gone. A process
// killed at any write of an upload must never leave a row naming a file that is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <vector>

#include "report_register/report_register.h"
#include "store/db.h"
#include "students/student_file.h"
#include "support/db_check.h"
#include "support/faults.h"
#include "support/file_size_limit.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/leftovers.h"
#include "util/paths.h"

using namespace bunkhold;
using namespace bunkhold::test;
namespace fs = std::filesystem;

namespace {

// Every entry under a folder with its bytes ("<folder>" for a folder), by path relative to it.
std::map<std::string, std::string> dump_folder(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), dir).string();
        out[rel] = it->is_directory() ? "<folder>" : file_bytes(it->path().string());
    }
    return out;
}

// The faults each action meets. The database's own come from faults.h; the disk's are a file-size limit
// (a nearly full disk) and, for a report, a reports folder that cannot be changed.
enum class Kind { ReadOnlyFile, WriteLockHeld, DiskFull, RefusedCommit, FileSizeLimit, ReadOnlyFolder };

std::string kind_name(Kind k) {
    switch (k) {
        case Kind::ReadOnlyFile:
            return fault_name(Fault::ReadOnlyFile);
        case Kind::WriteLockHeld:
            return fault_name(Fault::WriteLockHeld);
        case Kind::DiskFull:
            return fault_name(Fault::DiskFull);
        case Kind::RefusedCommit:
            return "refused commit";
        case Kind::FileSizeLimit:
            return "file size limit";
        case Kind::ReadOnlyFolder:
            return "read-only folder";
    }
    return "?";
}

// One action: `seed` lays the ground, `run` makes the action on a connection opened inside it (so that it
// meets the fault) and throws when it failed; `files` is the folder whose files it changes, `done` checks
// what a successful run left.
struct Action {
    std::string name;
    std::function<void()> seed;
    std::function<void()> run;
    std::function<fs::path()> files;
    std::function<void()> done;
};

const std::string SOURCE_BYTES(20000, 'n');

Action upload(const std::string& name, const std::string& type, const std::string& source_name) {
    auto student = std::make_shared<long long>();
    auto source = std::make_shared<fs::path>();
    return {name,
            [=] {
                *student = seed_student(SeedStudent().name("Sara Khan"));
                // The earlier upload of the student's id card, which the first action replaces.
                auto db = store::connect_db();
                const fs::path old = make_file(util::home_dir() / "old.jpg", "old bytes");
                students::upload_document(db, std::to_string(*student), "id_card_front", old);
                db.exec("UPDATE student_documents SET uploaded_date = '2026-01-05 09:00:00'");
                *source = make_file(util::home_dir() / source_name, SOURCE_BYTES);
            },
            [=] {
                auto db = store::connect_db();
                students::upload_document(db, std::to_string(*student), type, *source);
            },
            [] { return util::student_documents_dir(); },
            [=] {
                const std::string path = main_scalar(
                    "SELECT file_path FROM student_documents WHERE student_id = " + std::to_string(*student) +
                    " AND document_type = '" + type + "'");
                EXPECT_EQ(file_bytes(path), SOURCE_BYTES);
                EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask,
                          fs::perms::owner_read | fs::perms::owner_write);
            }};
}

Action report_delete() {
    auto file = std::make_shared<fs::path>();
    return {
        "report delete",
        [=] {
            exec_main(
                "INSERT INTO user (username, password, role, email, recovery_word, hostel_name, "
                "created_date) VALUES ('sam', 'x', 'Admin', 'e', 'w', 'Maple House', '2026-01-01')");
            exec_main(
                "INSERT INTO reports (user_id, reports_type, category, start_date, end_date, created_date, "
                "output_format, file_size) VALUES (1, 'Revenue Summary Report', 'Financial Reports', "
                "'2026-03-01', '2026-03-31', '2026-03-10 10:00:00', 'PDF', 9)");
            fs::create_directories(util::reports_dir());
            *file = make_file(util::reports_dir() / "Revenue_Summary_Report_1_2026-03-01_to_2026-03-31.pdf",
                              "a report");
        },
        [=] {
            auto db = store::connect_db();
            report_register::delete_report(db, 1, *file);
        },
        [] { return util::reports_dir(); },
        [=] {
            EXPECT_EQ(main_scalar("SELECT COUNT(*) FROM reports"), "0");
            EXPECT_EQ(dump_folder(util::reports_dir()), (std::map<std::string, std::string>{}));
        }};
}

std::vector<Action> actions() {
    return {upload("document upload replacing a file", "id_card_front", "new.jpg"),
            upload("document upload of a new type", "b_form", "new.pdf"), report_delete()};
}

struct Case {
    std::size_t action;
    Kind kind;
};

std::vector<Case> all_cases() {
    std::vector<Case> out;
    for (std::size_t a = 0; a < actions().size(); ++a) {
        const bool report = actions()[a].name == "report delete";
        for (Kind k : {Kind::ReadOnlyFile, Kind::WriteLockHeld, Kind::DiskFull, Kind::RefusedCommit})
            out.push_back({a, k});
        out.push_back({a, report ? Kind::ReadOnlyFolder : Kind::FileSizeLimit});
    }
    return out;
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string out = actions()[info.param.action].name + " " + kind_name(info.param.kind);
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out;
}

class FileFaultTest : public AppTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        action = actions()[GetParam().action];
        action.seed();
        tables = dump_main_tables();
        files = dump_folder(action.files());
    }

    // The action failed as it must: reported, with every table and file as before.
    void expect_failed_and_unchanged(bool threw, const std::string& message) {
        EXPECT_TRUE(threw);
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(changed_tables(tables, dump_main_tables()), std::vector<std::string>{}) << message;
        EXPECT_EQ(dump_folder(action.files()), files) << message;
    }

    // Runs the action; the exception's text, or nothing when it went through.
    std::optional<std::string> attempt() {
        try {
            action.run();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::nullopt;
    }

    void expect_usable() {
        SCOPED_TRACE("the action again without the fault");
        EXPECT_EQ(attempt(), std::nullopt);
        action.done();
    }

    void report(int injected) {
        std::cout << "[faults] " << action.name << " / " << kind_name(GetParam().kind) << ": " << injected
                  << " injected, " << (HasFailure() ? 0 : injected) << " survived\n";
    }

    util::ScopedFixedClock clock{"2026-03-10 10:00:00"};
    Action action;
    TableDump tables;
    std::map<std::string, std::string> files;
};

TEST_P(FileFaultTest, IsReportedLeavesRowsAndFilesAsTheyWereAndTheActionWorksAfterwards) {
    const Kind kind = GetParam().kind;
    int injected = 0;
    switch (kind) {
        case Kind::ReadOnlyFile:
        case Kind::WriteLockHeld: {
            std::optional<std::string> failed;
            {
                InjectedFault fault(kind == Kind::ReadOnlyFile ? Fault::ReadOnlyFile : Fault::WriteLockHeld);
                failed = attempt();
            }
            expect_failed_and_unchanged(failed.has_value(), failed.value_or(""));
            injected = 1;
            break;
        }
        case Kind::RefusedCommit: {
            std::optional<std::string> failed;
            {
                RefusedCommit refused;
                failed = attempt();
            }
            expect_failed_and_unchanged(failed.has_value(), failed.value_or(""));
            injected = 1;
            break;
        }
        case Kind::DiskFull: {
            // The disk fills after 0, 1, 2, ... writes until the action has room to finish.
            for (int writes = 0; writes < 500; ++writes) {
                SCOPED_TRACE("disk full after " + std::to_string(writes) + " writes");
                std::optional<std::string> failed;
                {
                    InjectedFault fault(Fault::DiskFull, writes);
                    failed = attempt();
                }
                if (!failed) {
                    action.done();
                    break;
                }
                ++injected;
                expect_failed_and_unchanged(true, *failed);
                if (HasFailure()) break;
            }
            EXPECT_GT(injected, 0);
            report(injected);
            return;
        }
        case Kind::FileSizeLimit:
            // The copy stops at each point of the file, from its first byte to its last.
            for (std::uintmax_t limit : {std::uintmax_t(0), std::uintmax_t(4096), std::uintmax_t(10000),
                                         std::uintmax_t(SOURCE_BYTES.size() - 1)}) {
                SCOPED_TRACE("file size limit " + std::to_string(limit));
                const auto outcome = run_with_file_size_limit(limit, [&] { action.run(); });
                EXPECT_NE(outcome.message.find("Not enough disk space"), std::string::npos)
                    << outcome.message;
                expect_failed_and_unchanged(outcome.threw, outcome.message);
                ++injected;
            }
            break;
        case Kind::ReadOnlyFolder: {
            std::optional<std::string> failed;
            {
                ReadOnlyFolder locked(action.files());
                if (!locked.holds()) GTEST_SKIP() << "nothing makes a folder read-only for root here";
                failed = attempt();
            }
            expect_failed_and_unchanged(failed.has_value(), failed.value_or(""));
            injected = 1;
            break;
        }
    }
    report(injected);
    expect_usable();
}

INSTANTIATE_TEST_SUITE_P(Actions, FileFaultTest, ::testing::ValuesIn(all_cases()), case_name);

class DocumentUploadTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        student = std::to_string(seed_student(SeedStudent().name("Sara Khan")));
        folder = util::student_documents_dir() / student;
        source = make_file(home->path() / "scan.pdf", SOURCE_BYTES);
    }
    std::string rows() {
        return main_scalar("SELECT COUNT(*) FROM student_documents WHERE student_id = " + student);
    }

    util::ScopedFixedClock clock{"2026-03-10 10:00:00"};
    std::string student;
    fs::path folder;
    fs::path source;
};

TEST_F(DocumentUploadTest, TheFileAndItsFolderAreTheOwnersOnly) {
    auto db = store::connect_db();
    const fs::path stored = students::upload_document(db, student, "b_form", source);
    EXPECT_EQ(stored, folder / "b_form.pdf");
    EXPECT_EQ(fs::status(stored).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::mask, fs::perms::owner_all);
    EXPECT_EQ(fs::status(util::student_documents_dir()).permissions() & fs::perms::mask,
              fs::perms::owner_all);
    EXPECT_EQ(dump_folder(folder), (std::map<std::string, std::string>{{"b_form.pdf", SOURCE_BYTES}}));
}

TEST_F(DocumentUploadTest, ARenameThatFailsLeavesNoRowAndNoCopy) {
    // Something that is not a file holds the name the copy would take.
    fs::create_directories(folder / "b_form.pdf");
    const auto before = dump_folder(folder);
    auto db = store::connect_db();
    EXPECT_THROW(students::upload_document(db, student, "b_form", source), std::exception);
    EXPECT_EQ(rows(), "0");
    EXPECT_EQ(dump_folder(folder), before);
}

TEST_F(DocumentUploadTest, AKilledUploadNeverLeavesARowWithoutItsFile) {
    int kills = 0;
    for (int k = 0; k < 200; ++k) {
        SCOPED_TRACE("killed at write " + std::to_string(k));
        const bool killed = killed_at_write(k, [&] {
            auto db = store::connect_db();
            students::upload_document(db, student, "b_form", source);
        });
        // A fresh connection plays back the journal the killed writer left.
        for (const auto& row : main_rows("SELECT file_path FROM student_documents"))
            EXPECT_EQ(file_bytes(row[0]), SOURCE_BYTES) << row[0];
        // What the killed upload left under temporary names goes at the next start, which also finishes
        // or undoes an upload that waited for its commit.
        std::vector<fs::path> waiting;
        util::remove_interrupted_copies(waiting);
        {
            auto db = store::connect_db();
            students::finish_interrupted_uploads(db, waiting);
        }
        for (const auto& [name, bytes] : dump_folder(folder)) EXPECT_EQ(name, "b_form.pdf");
        if (HasFailure()) return;
        if (!killed) break;
        ++kills;
        fs::remove_all(folder);
    }
    EXPECT_GT(kills, 0);
    EXPECT_EQ(rows(), "1");
    std::cout << "[crash] document upload: " << kills << " kills, none left a row without its file\n";
}

// The next start may reach the data folder through another spelling of it (a HOME through a symbolic
// link): an upload killed after its commit is still finished, never undone, so its row keeps its file. The
// upload replaces an earlier file, so that its copy waits for the name after the commit.
TEST_F(DocumentUploadTest, AKilledUploadFinishedByAStartThroughALinkedHomeKeepsItsDocument) {
    const fs::path real_home = home->path();
    const fs::path linked_home = real_home.parent_path() / (real_home.filename().string() + "-link");
    fs::create_directory_symlink(real_home, linked_home);
    const fs::path earlier = make_file(real_home / "earlier.pdf", "earlier");
    int finished_through_the_link = 0;
    for (int k = 0; k < 200; ++k) {
        SCOPED_TRACE("killed at write " + std::to_string(k));
        {
            auto db = store::connect_db();
            students::upload_document(db, student, "b_form", earlier);
            db.exec("UPDATE student_documents SET uploaded_date = '2026-01-05 09:00:00'");
        }
        const bool killed = killed_at_write(k, [&] {
            auto db = store::connect_db();
            students::upload_document(db, student, "b_form", source);
        });
        setenv("HOME", linked_home.c_str(), 1);
        std::vector<fs::path> waiting;
        util::remove_interrupted_copies(waiting);
        int settled = 0;
        {
            auto db = store::connect_db();
            settled = students::finish_interrupted_uploads(db, waiting);
        }
        setenv("HOME", real_home.c_str(), 1);
        // The earlier row with the earlier file, or the new row with the new file.
        const auto rows = main_rows("SELECT file_path, uploaded_date FROM student_documents");
        EXPECT_EQ(rows.size(), 1u);
        if (rows.size() != 1u) break;
        EXPECT_EQ(rows[0][0], (folder / "b_form.pdf").string());
        const bool kept = rows[0][1] == "2026-01-05 09:00:00";
        EXPECT_EQ(dump_folder(folder), (std::map<std::string, std::string>{
                                           {"b_form.pdf", kept ? std::string("earlier") : SOURCE_BYTES}}));
        if (settled > 0 && !kept) ++finished_through_the_link;
        if (HasFailure() || !killed) break;
        exec_main("DELETE FROM student_documents");
        fs::remove_all(folder);
    }
    fs::remove(linked_home);
    EXPECT_GT(finished_through_the_link, 0);
}

// An upload killed at any of its writes (the copy, the renames, the database's writes and the journal
// delete that commits) leaves, once the next start has finished or undone it, either the new row with its
// new file or the earlier row with its earlier file, and no file that no row names: as a first upload of
// its type and as one that replaces the earlier file of the same name.
TEST_F(DocumentUploadTest, AKilledUploadLeavesTheNewDocumentOrTheEarlierOneAndNoFileWithoutItsRow) {
    const std::string type = "other";
    const fs::path target = folder / "other.pdf";
    const std::string rows_sql =
        "SELECT document_type, file_path, uploaded_date, verified FROM student_documents "
        "WHERE student_id = " + student;
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing the earlier file" : "first upload");
        const auto seed = [&] {
            fs::remove_all(folder);
            exec_main("DELETE FROM student_documents");
            if (!replacing) return;
            auto db = store::connect_db();
            students::upload_document(db, student, type, make_file(home->path() / "earlier.pdf", "earlier"));
            db.exec("UPDATE student_documents SET uploaded_date = '2026-01-05 09:00:00'");
        };
        seed();
        const auto earlier_rows = main_rows(rows_sql);
        const auto earlier_files = dump_folder(folder);
        const auto upload = [&] {
            auto db = store::connect_db();
            students::upload_document(db, student, type, source);
        };
        int kills = 0, kept = 0, finished = 0;
        // What one kill left, judged after the next start's clean-up.
        const auto judge = [&](const std::string& at) {
            SCOPED_TRACE(at);
            std::vector<fs::path> waiting;
            util::remove_interrupted_copies(waiting);
            {
                auto db = store::connect_db();
                students::finish_interrupted_uploads(db, waiting);
            }
            const auto rows = main_rows(rows_sql);
            auto files = dump_folder(folder);
            for (auto& [name, bytes] : files)
                if (bytes == SOURCE_BYTES) bytes = "(the new document)";
            if (rows == earlier_rows) {
                EXPECT_EQ(files, earlier_files);
                ++kept;
            } else {
                ASSERT_EQ(rows.size(), 1u);
                EXPECT_EQ(rows[0][1], target.string());
                EXPECT_NE(rows[0][2], "2026-01-05 09:00:00");
                EXPECT_EQ(files, (std::map<std::string, std::string>{{"other.pdf", "(the new document)"}}));
                ++finished;
            }
            ++kills;
            seed();
        };
        for (int k = 0; k < 200; ++k) {
            if (!killed_at_write(k, upload)) break;
            judge("killed at write " + std::to_string(k));
            if (HasFailure()) return;
        }
        // The copy itself, stopped at its first byte and at its last.
        for (std::uintmax_t limit : {std::uintmax_t(0), std::uintmax_t(SOURCE_BYTES.size() - 1)}) {
            EXPECT_TRUE(killed_at_file_size(limit, upload));
            judge("killed at file size " + std::to_string(limit));
            if (HasFailure()) return;
        }
        EXPECT_GT(kept, 0);
        EXPECT_GT(finished, 0);
        std::cout << "[crash] document upload, " << (replacing ? "replacing a file" : "first of its type")
                  << ": " << kills << " kills, " << kept << " left the earlier document, " << finished
                  << " the new one, 0 a file without its row\n";
    }
}

}  // namespace
