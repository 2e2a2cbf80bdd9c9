// Every action that writes money or statuses, run against a database that refuses to be written: it must
// report the failure, leave every table exactly as it was, and leave the program able to do the same
// action once the fault is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>

#include "allocation/allocation_edit.h"
#include "allocation/placement.h"
#include "backup/backup.h"
#include "backup/restore.h"
#include "bookings/token_fulfilment.h"
#include "charges/charge_payments.h"
#include "checkout/checkout.h"
#include "expenses/expenses.h"
#include "payments/rent_payments.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/faults.h"
#include "support/file_size_limit.h"
#include "support/payment_seed.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/paths.h"
#include "util/random.h"

using namespace bunkhold;
using namespace bunkhold::test;
namespace fs = std::filesystem;

namespace {

// One action as its page makes it: `seed` lays the ground on a connection of the test's, `run` makes the
// action on connections opened inside it (so they meet the fault) and throws when it failed.
struct Action {
    std::string name;
    std::function<void(SQLite::Database&)> seed;
    std::function<void()> run;
    // Tables written after the action's own transaction, in steps that report their failure without
    // undoing the transaction (the extra charges of a new stay). Empty for all-or-nothing actions.
    std::vector<std::string> later_steps{};
};

// What a placement leaves for its later steps to report; thrown so that the test sees the stay kept.
struct LaterStepFailed {
    std::string what;
};

const std::string TODAY = "2026-03-10 10:00:00";
// Invoice numbers are drawn at random; each run of a sweep draws the same ones.
constexpr std::uint64_t RANDOM_SEED = 20260310;

Action placement() {
    auto g = std::make_shared<Ground>();
    auto student = std::make_shared<Id>();
    auto laundry = std::make_shared<Id>();
    return {"allocation",
            [=](SQLite::Database& db) {
                *g = insert_ground(db, {.daily_price = 500, .monthly_price = 12000},
                                   {.meal_type = "Lunch", .price = 500});
                *student = insert_student(db, {.full_name = "Ali Raza"});
                *laundry = insert_charge_type(db, {.name = "Laundry", .default_amount = 300});
            },
            [=] {
                allocation::PlacementRequest in;
                in.student_id = *student;
                in.room_id = g->room_id;
                in.bed_id = g->first_bed_id;
                in.bed_status_seen = "Available";
                in.meal_id = g->meal_id;
                in.allocation_date = "2026-03-10";
                in.expected_checkout = "2027-03-10";
                in.rent = "12000";
                in.deposit = "5000";
                in.stay_days = "1";
                in.charges = {{*laundry, "300", 300, false}};
                in.record_history = false;
                in.username = "admin";
                auto db = store::connect_db();
                auto r = allocation::place_student(db, in);
                for (const std::string& error : {r.charges_error, r.bills_error})
                    if (!error.empty()) throw LaterStepFailed{error};
            },
            // The stay and its first fee row are one commit; only the charges follow it.
            {"student_charges"}};
}

Action rent_payment() {
    auto fees = std::make_shared<std::vector<Id>>();
    auto stay = std::make_shared<Stay>();
    return {"rent payment",
            [=](SQLite::Database& db) {
                *stay = insert_stay(db);
                for (const char* month : {"January", "February", "March"})
                    fees->push_back(insert_rent_fee(db, *stay, 12000, month));
            },
            [=] {
                auto db = store::connect_db();
                payments::PaymentForm form;
                form.allocation_id = stay->allocation_id;
                form.payment_cycle = "Monthly";
                form.bill_month = "March 2026";
                form.total_amount = 36000;
                form.discount_percentage = 10;
                form.invoice_number = "INV-FAULT-1";
                payments::process_payment(db, form, *fees);
            }};
}

Action charge_payment() {
    auto bills = std::make_shared<std::vector<Id>>();
    return {"charge payment",
            [=](SQLite::Database& db) {
                // Two students' bills, paid together (each bill makes its own charge type).
                Stay s = insert_stay(db);
                Stay t = insert_stay(db, {.full_name = "Omar", .roll_number = "R-2", .room_number = "102"});
                for (const Stay& one : {s, t}) {
                    Id fee = insert_monthly_fee(db, {.student_id = one.student_id,
                                                     .month = "March",
                                                     .year = 2026,
                                                     .room_id = one.room_id,
                                                     .amount = 400,
                                                     .type = "WiFi"});
                    bills->push_back(insert_charge_bill(db, one.allocation_id, fee, 400));
                    db.exec("UPDATE charge_types SET name = 'WiFi ' || charge_type_id");
                }
            },
            [=] {
                auto paid = charges::pay_charge_bills(*bills, "Cash", 5);
                if (paid.payment_ids.size() != bills->size()) throw std::runtime_error("bills left unpaid");
            }};
}

Action voucher() {
    auto record = std::make_shared<allocation::AllocationSummary>();
    return {"rent-adjustment voucher",
            [=](SQLite::Database& db) {
                Stay s = insert_stay(db);
                *record = *allocation::load_allocation_summary(db, s.student_id);
                record->student_id = s.student_id;
            },
            [=] { allocation::_insert_rent_diff_payment(*record, 750, "Cash", "rent raised", "admin"); }};
}

Action expense() {
    auto user = std::make_shared<Id>();
    return {
        "expense", [=](SQLite::Database&) { *user = seed_user("boss", "Admin"); },
        [=] {
            expenses::add_expense(*user, {"Monthly", "Electricity", "March bill", "15250.50", "2026-03-10"});
        }};
}

Action check_out() {
    auto stay = std::make_shared<Stay>();
    return {"check-out",
            [=](SQLite::Database& db) {
                *stay = insert_stay(db);
                db.exec("UPDATE student SET status = 'Active'");
                db.exec("UPDATE bed SET status = 'Occupied'");
                Id fee = insert_monthly_fee(db, {.student_id = stay->student_id,
                                                 .month = "March",
                                                 .year = 2026,
                                                 .room_id = stay->room_id,
                                                 .amount = 12000});
                insert_charge_bill(db, stay->allocation_id, fee, 400);
            },
            [=] {
                auto db = store::connect_db();
                checkout::check_out(db,
                                    {.allocation_id = stay->allocation_id,
                                     .checkout_date = "2026-03-10",
                                     .remarks = "keys returned",
                                     .decision = checkout::FeeDecision::CancelFees,
                                     .role = "Admin"},
                                    "Rs");
            }};
}

Action token_fulfilment() {
    auto g = std::make_shared<Ground>();
    return {
        "token fulfilment",
        [=](SQLite::Database& db) {
            *g = insert_ground(db, {.daily_price = 500, .monthly_price = 600},
                               {.meal_type = "Lunch", .price = 150}, 3);
            db.exec("UPDATE bed SET status = 'Booked'");
            const std::string ids = std::to_string(g->first_bed_id) + "," +
                                    std::to_string(g->first_bed_id + 1) + "," +
                                    std::to_string(g->first_bed_id + 2);
            db.exec(
                "INSERT INTO quick_booking (token_number, guest_name, bed_ids, bed_count, advance_amount, "
                "status, created_date, booked_date) VALUES ('482913', 'Guest', '" +
                ids + "', 3, 300, 'Active', '2026-03-01', '2026-03-01')");
        },
        [=] {
            auto db = store::connect_db();
            bookings::FulfilmentRequest rq =
                two_guest_fulfilment(bookings::load_token_for_fulfilment(db, "482913"), g->meal_id, "200");
            rq.decisions = {{rq.token.beds[2].bed_id, bookings::LeftOutFate::ReleaseReturn}};
            bookings::fulfil_token(db, rq);
        }};
}

Action restore() {
    auto made = std::make_shared<fs::path>();
    return {"restore",
            [=](SQLite::Database& db) {
                insert_stay(db);
                *made = backup::write_backup(backup::RetentionTest::Manual).path;
                db.exec("UPDATE allocation SET rent_amount = 99999");
                insert_stay(db, {.full_name = "Later Student", .roll_number = "R-2", .room_number = "102"});
            },
            [=] { backup::restore_backup(*made); }};
}

std::vector<Action> actions() {
    return {placement(), rent_payment(), charge_payment(),   voucher(),
            expense(),   check_out(),    token_fulfilment(), restore()};
}

struct Case {
    std::size_t action;
    Fault fault;
};

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string out = actions()[info.param.action].name + " " + fault_name(info.param.fault);
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out;
}

std::vector<Case> all_cases() {
    std::vector<Case> out;
    for (std::size_t a = 0; a < actions().size(); ++a)
        for (Fault f : ALL_FAULTS) out.push_back({a, f});
    return out;
}

// Faults injected and survived by the cases this process ran, printed once they are done.
struct Tally {
    int injected = 0;
    int survived = 0;
};
Tally& tally() {
    static Tally t;
    return t;
}

class FaultTest : public AppTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>(TODAY);
        action = actions()[GetParam().action];
        {
            auto db = store::connect_db();
            action.seed(db);
        }
        before = dump_main_tables();
    }

    static void TearDownTestSuite() {
        std::cout << "[faults] this run: " << tally().injected << " faults injected, " << tally().survived
                  << " survived\n";
    }

    // A dump without the tables of the later steps and their sqlite_sequence rows.
    TableDump without_later_steps(TableDump dump) const {
        auto later = [&](const std::string& table) {
            return std::find(action.later_steps.begin(), action.later_steps.end(), table) !=
                   action.later_steps.end();
        };
        for (const auto& t : action.later_steps) dump.erase(t);
        auto& seq = dump["sqlite_sequence"];
        std::erase_if(seq, [&](const std::string& row) {
            const auto bar = row.find('|');
            const auto next = row.find('|', bar + 1);
            return bar != std::string::npos && later(row.substr(bar + 1, next - bar - 1));
        });
        return dump;
    }

    void count(int injected) {
        tally().injected += injected;
        if (!HasFailure()) tally().survived += injected;
    }

    // The seeded database, kept aside so that every run of a sweep starts from the same file.
    void keep_seeded_file() {
        kept = util::main_db_path().string() + ".seeded";
        fs::copy_file(util::main_db_path(), kept, fs::copy_options::overwrite_existing);
    }
    void back_to_seeded_file() {
        // No connection is open and the dump has played back any journal the failed run left.
        fs::remove(util::main_db_path().string() + "-journal");
        fs::copy_file(kept, util::main_db_path(), fs::copy_options::overwrite_existing);
    }

    // Runs the action under the fault; true when it failed as it must, with every table as before.
    // A later step that reports its own failure leaves the action's transaction and only its own tables
    // as before.
    enum class Outcome { Failed, LaterStepFailed, Done };
    Outcome run_under(std::unique_ptr<InjectedFault> fault) {
        Outcome outcome = Outcome::Done;
        std::string message;
        try {
            action.run();
        } catch (const LaterStepFailed& e) {
            outcome = Outcome::LaterStepFailed;
            message = e.what;
        } catch (const std::exception& e) {
            outcome = Outcome::Failed;
            message = e.what();
        }
        fault.reset();
        const TableDump after = dump_main_tables();
        if (outcome == Outcome::Failed) {
            EXPECT_FALSE(message.empty());
            EXPECT_EQ(changed_tables(before, after), std::vector<std::string>{}) << message;
        } else if (outcome == Outcome::LaterStepFailed) {
            EXPECT_FALSE(message.empty());
            for (const auto& t : action.later_steps) EXPECT_EQ(before.at(t), after.at(t)) << t;
        }
        return outcome;
    }

    // The same action once the fault is gone: it goes through and changes the database.
    void expect_usable() {
        SCOPED_TRACE("the action again without the fault");
        EXPECT_NO_THROW(action.run());
        EXPECT_NE(changed_tables(before, dump_main_tables()), std::vector<std::string>{});
    }

    std::unique_ptr<util::ScopedFixedClock> clock;
    Action action;
    TableDump before;
    fs::path kept;
};

TEST_P(FaultTest, IsReportedLeavesEveryTableAsItWasAndTheActionWorksAfterwards) {
    const Fault fault = GetParam().fault;
    const bool restoring = action.name == "restore";
    if (fault == Fault::DiskFull && restoring) {
        // A restore copies files itself; a nearly full disk stops each copy at a different point.
        const auto size = fs::file_size(util::main_db_path());
        int injected = 0;
        for (std::uintmax_t limit : {std::uintmax_t(0), std::uintmax_t(4096), size / 2, size - 1}) {
            SCOPED_TRACE("file size limit " + std::to_string(limit));
            auto outcome = run_with_file_size_limit(limit, [&] { action.run(); });
            EXPECT_TRUE(outcome.threw);
            EXPECT_NE(outcome.message.find("Nothing was changed"), std::string::npos) << outcome.message;
            EXPECT_EQ(changed_tables(before, dump_main_tables()), std::vector<std::string>{});
            ++injected;
        }
        std::cout << "[faults] " << action.name << " / " << fault_name(fault) << ": " << injected
                  << " injected, " << (HasFailure() ? 0 : injected) << " survived\n";
        count(injected);
        expect_usable();
        return;
    }
    if (fault == Fault::DiskFull) {
        // What the action leaves with room to spare: a run that finishes under the fault must leave exactly
        // this, or it swallowed a write that failed.
        keep_seeded_file();
        util::seed_random(RANDOM_SEED);
        EXPECT_NO_THROW(action.run());
        const TableDump done = dump_main_tables();
        ASSERT_NE(changed_tables(before, done), std::vector<std::string>{});
        back_to_seeded_file();
        ASSERT_EQ(changed_tables(before, dump_main_tables()), std::vector<std::string>{});

        // The disk fills after 0, 1, 2, ... writes, until the action has room to finish: each failure
        // point, also those of the steps after the action's own transaction, is met once.
        int injected = 0, later = 0;
        Outcome outcome = Outcome::Failed;
        for (int writes = 0; outcome != Outcome::Done && writes < 500; ++writes) {
            SCOPED_TRACE("disk full after " + std::to_string(writes) + " writes");
            util::seed_random(RANDOM_SEED);
            outcome = run_under(std::make_unique<InjectedFault>(Fault::DiskFull, writes));
            const TableDump after = dump_main_tables();
            if (outcome == Outcome::Done) {
                EXPECT_EQ(changed_tables(done, after), std::vector<std::string>{});
                break;
            }
            ++injected;
            if (outcome == Outcome::LaterStepFailed) {
                // The stay stands as it would with room; only the later step's tables lack its rows.
                ++later;
                EXPECT_EQ(without_later_steps(after), without_later_steps(done));
            }
            if (HasFailure()) return;
            back_to_seeded_file();
        }
        EXPECT_EQ(outcome, Outcome::Done);
        EXPECT_GT(injected, 0);
        // Only an action with later steps may fail after its own commit, and such an action must meet it.
        EXPECT_EQ(later > 0, !action.later_steps.empty());
        std::cout << "[faults] " << action.name << " / " << fault_name(fault) << ": " << injected
                  << " injected (" << later << " after the action's commit), "
                  << (HasFailure() ? 0 : injected) << " survived\n";
        count(injected);
        return;
    }
    if (fault == Fault::ReadOnlyFile && restoring && ::geteuid() != 0)
        GTEST_SKIP() << "replacing a read-only file in a writable folder is allowed; only root can mark it "
                        "immutable";
    EXPECT_EQ(run_under(std::make_unique<InjectedFault>(fault)), Outcome::Failed);
    std::cout << "[faults] " << action.name << " / " << fault_name(fault) << ": 1 injected, "
              << (HasFailure() ? 0 : 1) << " survived\n";
    count(1);
    expect_usable();
}

INSTANTIATE_TEST_SUITE_P(Actions, FaultTest, ::testing::ValuesIn(all_cases()), case_name);

}  // namespace
