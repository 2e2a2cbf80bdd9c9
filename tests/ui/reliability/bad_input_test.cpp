// Every form field read as a number, a date or a file name, given text no one should type: the form warns,
// nothing is written to the database, and the program goes on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

#include "session/state.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/faults.h"
#include "support/payment_seed.h"
#include "support/seed.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "ui/activity/logs_page.h"
#include "ui/allocation/allocate_now_window.h"
#include "ui/allocation/allocation_page.h"
#include "ui/bookings/booking_window.h"
#include "ui/bookings/quick_booking_window.h"
#include "ui/catalogue/meal_page.h"
#include "ui/catalogue/room_page.h"
#include "ui/catalogue/room_type_management_page.h"
#include "ui/charges/assign_charge_dialog.h"
#include "ui/charges/charges_page.h"
#include "ui/checkout/checkout_page.h"
#include "ui/expenses/expenses_management_page.h"
#include "ui/payments/invoices_page.h"
#include "ui/payments/payment_page.h"
#include "ui/reports/report_page.h"
#include "ui/reports/reports_page.h"
#include "ui/student_window/student_detail_window.h"
#include "ui/widgets/date_field.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/paths.h"

using namespace bunkhold;
using test::BoxKind;

namespace {

// The kind does more than label a failure: Field::accepted names kinds by the same spelling, so
// renaming one here without changing it there makes the test type an input the field is allowed to
// take.
struct BadInput {
    const char* kind;
    QString text;
};

// The table is built on the first call and then shared by reference. It holds 19 inputs, and both
// the number and file-name test and the expense date test walk all of them, so a new row widens
// both.
const std::vector<BadInput>& bad_inputs() {
    static const std::vector<BadInput> inputs = {
        {"empty", ""},
        {"blanks", "   "},
        {"letters", "abc"},
        {"negative", "-5"},
        {"huge", "99999999999999999999"},
        {"overflowing exponent", "1e309"},
        {"exponent", "1e3"},
        {"NaN", "NaN"},
        {"infinity", "inf"},
        {"hexadecimal", "0x1F"},
        {"comma decimal", "1,5"},
        {"quotes and semicolons", "5'; DROP TABLE payment; --\""},
        {"path separators and ..", "../../etc/passwd"},
        {"very long", QString(5000, '9')},
        {"very long letters", QString(20000, 'x')},
        {"right-to-left digits", QString::fromUtf8("\u0661\u0662\u0663")},
        {"right-to-left text", QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u202e123")},
        {"emoji", QString::fromUtf8("\U0001F4B0 5")},
        {"number with a unit", "12 rupees"},
    };
    return inputs;
}

// Tells enter() and the date test whether QTest can type the text. An empty text counts as ASCII.
// An emoji does not: QString stores it as two UTF-16 surrogates, and the first is already above
// 0x7e.
bool is_ascii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7e) return false;
    return true;
}

// A form opened fresh for one input, every other field filled in validly. Deleting `owner` closes it; a
// form that closes itself on saving is gone already.
struct OpenForm {
    // The owner is what gets deleted, the root is where fields and buttons are looked up. They are
    // the same widget for a page and differ for a dialog or a tab. The root is null when the
    // dialog was not found, which the tests assert on before using it.
    OpenForm(QWidget* owner_widget, QWidget* root_widget) : owner(owner_widget), root(root_widget) {}
    // The source must give up its owner, or its destructor would delete the widget that the new
    // object has just taken over.
    OpenForm(OpenForm&& other) noexcept : owner(other.owner), root(other.root) { other.owner = nullptr; }
    OpenForm(const OpenForm&) = delete;
    OpenForm& operator=(const OpenForm&) = delete;
    // A failed ASSERT returns from the middle of a test loop, and the destructor then still closes
    // the form that was open.
    ~OpenForm() { close(); }
    // May be called more than once: the tests call it at the end of each try and the destructor
    // calls it again, when the owner is null and delete does nothing.
    void close() {
        delete owner.data();
        owner = nullptr;
    }
    // A QPointer turns null when its widget is destroyed, so a form that deleted itself on saving
    // is not deleted a second time.
    QPointer<QWidget> owner;
    // A plain pointer that does not notice deletion. The tests stop using it after the click on
    // the save button, since that click may destroy the widget.
    QWidget* root = nullptr;
};

// One row of the number and file-name test. The form name only appears in failure traces, while
// entry and save are object names looked up beneath the root of the opened form.
struct Field {
    const char* form;
    const char* entry;
    const char* save;
    QString valid;  // what the field takes: the form then saves, which shows the form was filled in
    // Builds a new form at each call, so no text or selection carries over from one bad input to
    // the next. It runs after fields() has returned, so whatever it captures must be held by value
    // or belong to the fixture.
    std::function<OpenForm()> open;
    // Kinds listed here are skipped rather than expected to be saved, so they are not counted as
    // tried either.
    std::set<std::string> accepted = {};  // kinds this field may take (an empty discount is no discount)
};

class BadInputTest : public test::AppTest {
protected:
    // The base SetUp comes first because the seeding below needs its database. The connection is a
    // local, closed when SetUp ends and before any form opens.
    void SetUp() override {
        AppTest::SetUp();
        session::set_logged_in("admin", "Admin", test::seed_user("admin"));
        auto db = store::connect_db();
        stay = test::insert_stay(db);
        // The payment form opened in fields() expects exactly one pending fee and clicks it, so
        // seeding a second unpaid fee here would break that row.
        fee = test::insert_rent_fee(db, stay, 3000);
        room_type = test::insert_room_type(db, {.name = "Dorm"});
        // Kept apart from the occupied stay so that the allocation and walk-in forms have a bed to
        // pick. The name matters: the allocation form is driven by choosing the room type whose
        // text starts with "Free".
        free_room = test::insert_ground(db, {.name = "Free"}, {.meal_type = "None"}, 2, "301");
        test::insert_student(db, {.full_name = "Ali Raza"});
    }

    // Opens a page, clicks its button and hands the dialog to `fill` for the fields that are not
    // under test. A missing dialog is reported with EXPECT, because gtest's ASSERT macros cannot
    // return from a function that has a result. The null root then stops the caller, while the
    // page is still owned and gets deleted.
    template <class Page>
    static OpenForm dialog_of(const char* open_button, const char* dialog_name,
                              const std::function<void(QDialog*)>& fill) {
        auto page = std::make_unique<Page>(nullptr, "admin");
        page->show();
        test::click(page.get(), open_button);
        auto* d = page->template findChild<QDialog*>(dialog_name);
        EXPECT_NE(d, nullptr) << dialog_name;
        if (d) fill(d);
        return OpenForm{page.release(), d};
    }

    // Builds the whole table at each call, including the file for the upload row, so it must run
    // after SetUp has made the home directory. Each opener fills in everything but the field under
    // test, because a warning about another missing field would look like the one the test waits
    // for.
    std::vector<Field> fields() {
        auto meal = [] {
            return dialog_of<ui::MealPage>("addButton", "addMealDialog",
                                           [](QDialog* d) { test::type_into(d, "mealTypeEntry", "Lunch"); });
        };
        auto room_type_form = [](const char* other, const char* value) {
            // Copies both pointers, as this inner function is called long after room_type_form has
            // returned. A capture by reference would dangle.
            return [=] {
                return dialog_of<ui::RoomTypeManagementPage>("addButton", "addRoomTypeDialog",
                                                             [=](QDialog* d) {
                                                                 test::type_into(d, "nameEntry", "Suite");
                                                                 test::type_into(d, other, value);
                                                             });
            };
        };
        auto room = [] {
            return dialog_of<ui::RoomPage>("addButton", "addRoomDialog", [](QDialog* d) {
                test::type_into(d, "roomNumberEntry", "A-1");
                auto* types = d->findChild<QComboBox*>("roomTypeChoice");
                if (types && types->count() > 0) types->setCurrentIndex(0);
            });
        };
        auto expense = [](const char* price) {
            return [=] {
                return dialog_of<ui::ExpensesManagementPage>(
                    "addButton", "addExpenseDialog", [=](QDialog* d) {
                        test::choose(d, "typeChoice", "Monthly");
                        test::choose(d, "categoryChoice", "Electricity");
                        // An empty price leaves the entry untouched, which is how the table uses
                        // this form: there the price is the field under test.
                        if (*price) test::type_into(d, "priceEntry", price);
                    });
            };
        };
        auto charge_type = [] {
            auto page = std::make_unique<ui::ChargesPage>(nullptr, "admin");
            page->show();
            test::click(page.get(), "addTypeButton");
            auto* d = page->findChild<QDialog*>("chargeTypeDialog");
            EXPECT_NE(d, nullptr);
            if (d) test::type_into(d, "nameEntry", "WiFi");
            return OpenForm{page.release(), d};
        };
        auto payment = [] {
            auto page = std::make_unique<ui::PaymentPage>(nullptr, "admin");
            page->resize(1300, 800);
            page->show();
            auto* pending = page->findChild<QTreeWidget*>("pendingFeesTable");
            EXPECT_TRUE(pending && pending->topLevelItemCount() == 1);
            // The row's rectangle is in viewport coordinates and exists only once the page is laid
            // out, hence the resize and show above and the click on the viewport instead of the
            // tree.
            if (pending && pending->topLevelItem(0))
                QTest::mouseClick(pending->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  pending->visualItemRect(pending->topLevelItem(0)).center());
            // Has to be read before release(), after which the smart pointer holds null. The
            // braces below evaluate left to right, so calling get() there would give a null root.
            QWidget* root = page.get();
            return OpenForm{page.release(), root};
        };
        auto walk_in = [this] {
            auto w = std::make_unique<ui::QuickBookingWindow>(nullptr, "admin", [] {});
            auto* bed = w->findChild<QAbstractButton*>(QString("bedCheck_%1").arg(free_room.first_bed_id));
            EXPECT_NE(bed, nullptr);
            // Clicks near the left edge at half height instead of the centre. A QCheckBox wider
            // than its indicator and label ignores clicks beyond them, so a centre click could
            // leave the bed unpicked.
            if (bed) QTest::mouseClick(bed, Qt::LeftButton, {}, QPoint(6, bed->height() / 2));
            test::type_into(w.get(), "guestName", "Hamza");
            QWidget* root = w.get();
            return OpenForm{w.release(), root};
        };
        auto document = [this] {
            auto w =
                std::make_unique<ui::StudentDetailWindow>(nullptr, QString::number(stay.student_id), "admin");
            test::flush_deletes();
            EXPECT_TRUE(w->show_tab(ui::StudentDetailWindow::DOCUMENTS_TAB));
            QWidget* tab = w->tab(ui::StudentDetailWindow::DOCUMENTS_TAB);
            // Stays null if either the tab or the dialog is missing. Both cases end in the one
            // EXPECT below and in a null root that stops the test.
            QDialog* d = nullptr;
            if (tab) {
                test::click(tab, "uploadDocumentButton");
                d = tab->findChild<QDialog*>("uploadDocumentDialog");
                if (d) test::choose(d, "documentType", "id_card_front");
            }
            EXPECT_NE(d, nullptr);
            return OpenForm{w.release(), d};
        };
        // The allocation form on a free bed of room 301, the student and rent filled in.
        auto allocation = [this](const char* other, const char* value) {
            // Captures the two texts by value and the fixture for the bed number. `other` is the
            // amount not under test: the rentAmount row passes securityDeposit with 5000, and the
            // securityDeposit row passes rentAmount with 12000.
            return [=, this] {
                auto page = std::make_unique<ui::AllocationPage>(nullptr, "admin", QString{}, std::nullopt,
                                                                 [](std::int64_t) {});
                page->resize(1200, 800);
                page->show();
                auto* types = page->findChild<QComboBox*>("roomType");
                // Matches the start of the text only, so anything the list shows after the type's
                // name does not matter. A missing combo box ends the loop at once, and the room
                // count check below then decides whether the form is usable.
                for (int i = 0; types && i < types->count(); ++i)
                    if (types->itemText(i).startsWith("Free")) types->setCurrentIndex(i);
                auto* rooms = page->findChild<QListWidget*>("roomList");
                EXPECT_TRUE(rooms && rooms->count() == 1);
                if (rooms && rooms->count() > 0)
                    QTest::mouseClick(rooms->viewport(), Qt::LeftButton, {},
                                      rooms->visualItemRect(rooms->item(0)).center());
                test::flush_deletes();
                test::click(page.get(), QString("bedTile_%1").arg(free_room.first_bed_id));
                test::type_into(page.get(), other, value);
                QWidget* root = page.get();
                return OpenForm{page.release(), root};
            };
        };
        // Each row gives form, entry, save button, valid value, opener and accepted kinds, in the
        // order of Field. The amounts for charge type, payment and walk-in token may be left
        // blank, and the charge type's may also be negative, so those kinds are listed as
        // accepted.
        return {
            {"allocation", "rentAmount", "allocateButton", "12000", allocation("securityDeposit", "5000")},
            {"allocation", "securityDeposit", "allocateButton", "5000", allocation("rentAmount", "12000")},
            {"student document upload (file name)", "documentPath", "saveButton", document_file(), document},
            {"meal plan", "priceEntry", "saveButton", "150", meal},
            {"room type", "dailyPriceEntry", "saveButton", "300",
             room_type_form("monthlyPriceEntry", "9000")},
            {"room type", "monthlyPriceEntry", "saveButton", "9000",
             room_type_form("dailyPriceEntry", "300")},
            {"room", "bedsEntry", "saveButton", "4", room},
            {"expense", "priceEntry", "saveButton", "100", expense("")},
            {"charge type",
             "amountEntry",
             "saveTypeButton",
             "500",
             charge_type,
             {"negative", "empty", "blanks"}},
            {"payment", "discountEntry", "processPaymentButton", "10", payment, {"empty", "blanks"}},
            {"walk-in token", "advanceEntry", "bookNowButton", "1000", walk_in, {"empty", "blanks"}},
        };
    }

    // A real file in the test's home directory, so that the upload row's valid value names
    // something that exists and the form can save.
    QString document_file() const {
        return QString::fromStdString(test::make_file(home->path() / "scan.pdf", "%PDF-1.4").string());
    }

    // Types `text` into the field as a user would; long and non-ASCII texts are pasted (QTest types ASCII
    // keys only).
    static void enter(QLineEdit* entry, const QString& text) {
        entry->setFocus();
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Delete);
        if (text.size() > 100 || !is_ascii(text))
            entry->insert(text);
        else
            QTest::keyClicks(entry, text);
    }

    // A fixture member, so time already stands still when SetUp seeds the rows and stays so until
    // the test is over.
    util::ScopedFixedClock clock{"2026-03-10 10:00:00"};
    test::Stay stay;
    test::Id fee = 0, room_type = 0;
    test::Ground free_room;
};

TEST_F(BadInputTest, EveryNumberAndFileNameFieldWarnsAndWritesNothing) {
    // Each form opened once first: opening may make the settings a window reads.
    for (const Field& field : fields()) field.open();
    test::flush_deletes();
    // One baseline serves the whole test. That holds because a bad input must leave it unchanged,
    // and the tables are put back after each valid save. It has to follow the warm-up, or rows
    // written by a first opening would count as changes made by a bad input.
    const test::TableDump before = test::dump_main_tables();
    int tried = 0;
    for (const Field& field : fields()) {
        for (const BadInput& input : bad_inputs()) {
            if (field.accepted.count(input.kind)) continue;
            SCOPED_TRACE(std::string(field.form) + " / " + field.entry + " / " + input.kind);
            OpenForm form = field.open();
            ASSERT_NE(form.root, nullptr);
            // Forgets boxes shown while the form was opening, so that a warning found below can
            // only come from entering the text or saving.
            dialogs.clear();
            auto* entry = form.root->findChild<QLineEdit*>(field.entry);
            ASSERT_NE(entry, nullptr);
            enter(entry, input.text);
            test::click(form.root, field.save);
            test::flush_deletes();
            // One warning or error among the boxes is enough, whatever its wording. The typed-date
            // test further down is stricter and demands one exact message.
            bool warned = false;
            for (const auto& box : dialogs.shown())
                warned = warned || box.kind == BoxKind::Warning || box.kind == BoxKind::Error;
            EXPECT_TRUE(warned) << "no warning for '" << input.text.left(40).toStdString() << "'";
            EXPECT_EQ(test::changed_tables(before, test::dump_main_tables()), std::vector<std::string>{});
            ++tried;
            form.close();
            test::flush_deletes();
            // Stops at the first failure: once something has been written, each later comparison
            // with the baseline would fail too and hide the input that caused it.
            if (HasFailure()) return;
        }
        SCOPED_TRACE(std::string(field.form) + " / " + field.entry + " / a valid value");
        // The copy is taken after the last bad input's form is closed and flushed and before the
        // valid save, so it matches the baseline. The same name serves every field, and without
        // overwrite_existing copy_file would fail on the second one.
        const std::string kept = util::main_db_path().string() + ".kept";
        std::filesystem::copy_file(util::main_db_path(), kept,
                                   std::filesystem::copy_options::overwrite_existing);
        OpenForm form = field.open();
        ASSERT_NE(form.root, nullptr);
        enter(form.root->findChild<QLineEdit*>(field.entry), field.valid);
        test::click(form.root, field.save);
        test::flush_deletes();
        // Asks only that some table changed. Without this control, a form that refuses everything
        // because it was filled in wrongly would pass all the bad inputs above.
        EXPECT_NE(test::changed_tables(before, test::dump_main_tables()), std::vector<std::string>{});
        form.close();
        test::flush_deletes();
        // The next field starts again from the same tables (every connection is closed by now).
        std::filesystem::copy_file(kept, util::main_db_path(),
                                   std::filesystem::copy_options::overwrite_existing);
        // Confirms that the restored file equals the baseline again, since the next field's bad
        // inputs are compared with that same dump.
        EXPECT_EQ(test::changed_tables(before, test::dump_main_tables()), std::vector<std::string>{});
    }
    // With 19 inputs and 11 fields there are 209 pairs, less 3 accepted for the charge type and 2
    // each for payment and walk-in token, so 202 are tried. The "0 written" is fixed text, reached
    // only when no bad input failed.
    std::cout << "[bad input] " << tried << " bad inputs tried on " << fields().size()
              << " number and file-name fields, 0 written\n";
}

// A date field takes no text that is not a date: typed letters, signs and overlong text never reach the
// database, and the expense saved after them carries the date the field still shows.
TEST_F(BadInputTest, ADateFieldKeepsAValidDate) {
    int tried = 0, saved = 0;
    for (const BadInput& input : bad_inputs()) {
        SCOPED_TRACE(input.kind);
        auto page = std::make_unique<ui::ExpensesManagementPage>(nullptr, "admin");
        page->show();
        test::click(page.get(), "addButton");
        auto* d = page->findChild<QDialog*>("addExpenseDialog");
        ASSERT_NE(d, nullptr);
        test::choose(d, "typeChoice", "Monthly");
        test::choose(d, "categoryChoice", "Electricity");
        test::type_into(d, "priceEntry", "100");
        auto* date = d->findChild<ui::DateField*>("dateField");
        ASSERT_NE(date, nullptr);
        date->setFocus();
        // Selects the date in the field so that the keys below replace it. For the empty input no
        // key follows and the field simply keeps its date.
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        // Typing is capped at 100 keys, so the text of 5000 nines sends only its first 100. Texts
        // QTest cannot type go into the line edit inside the date field.
        if (is_ascii(input.text))
            QTest::keyClicks(date, input.text.left(100));
        else if (auto* line = date->findChild<QLineEdit*>())
            line->insert(input.text);
        // Read before the save, because the dialog may be gone afterwards. What the field shows,
        // not what was typed, decides which outcome is expected.
        const QString shown = date->text();
        // Counted anew for each input: expenses saved by earlier inputs stay in the table, so only
        // the difference made by this save says anything.
        const std::string before = test::main_scalar("SELECT COUNT(*) FROM expenses");
        test::click(d, "saveButton");
        test::flush_deletes();
        const std::string after = test::main_scalar("SELECT COUNT(*) FROM expenses");
        if (util::Date::parse(shown.toStdString())) {
            // Every other field is valid, so a try whose field shows a date saves one expense, so dated.
            EXPECT_EQ(std::stoi(after), std::stoi(before) + 1) << input.text.toStdString();
            // Newest id first, so the date compared is that of the expense just saved and not of
            // one left by an earlier input.
            EXPECT_EQ(test::main_scalar("SELECT created_date FROM expenses ORDER BY expense_id DESC"),
                      shown.toStdString());
            ++saved;
        } else {
            // A text that is no date is refused and saves nothing.
            EXPECT_EQ(after, before) << shown.toStdString();
        }
        ++tried;
        page.reset();
        test::flush_deletes();
        if (HasFailure()) return;
    }
    // Each try ends in exactly one of the two branches, so the tries that did not save are the
    // refused ones.
    std::cout << "[bad input] " << tried << " bad inputs typed into a date field, " << saved
              << " expenses saved with the date the field showed, " << tried - saved << " refused\n";
}

// A typed date that is no day of the calendar is refused with the one date rule on every screen that takes
// a date, before anything is worked out or written: no table changes and nothing is logged.
TEST_F(BadInputTest, EveryTypedDateThatIsNoDayIsRefusedByTheDateRule) {
    // Filled in the block below and copied into the allocate-now and pre-booking openers when
    // those lambdas are made, so the block has to stay above them.
    test::Id booked = 0, ali = 0;
    {
        auto db = store::connect_db();
        ali = test::scalar_int(db, "SELECT student_id FROM student WHERE full_name = 'Ali Raza'");
        booked = test::insert_student(db, {.full_name = "Hina Baig", .status = "Booked"});
        // Takes the bed after the first one, because the walk-in rows still need the first bed
        // free to tick.
        const test::Id bed = free_room.first_bed_id + 1;
        db.exec("UPDATE bed SET status = 'Booked' WHERE bed_id = " + std::to_string(bed));
        test::insert_booking(db, {.student_id = booked,
                                  .room_id = free_room.room_id,
                                  .bed_id = bed,
                                  .meal_id = free_room.meal_id});
    }
    // Wraps a constructor into an opener for screens that need no preparation. `make` runs at each
    // opening, so every text meets a new widget, which is owner and root at once.
    const auto page = [](auto make) {
        return [make] {
            QWidget* w = make();
            w->resize(1366, 768);
            w->show();
            test::flush_deletes();
            return OpenForm{w, w};
        };
    };
    // The root is the tab alone, so the date field and button are looked up within it, while
    // closing deletes the whole window.
    const auto checkout_tab = [this] {
        auto* w = new ui::StudentDetailWindow(nullptr, QString::number(stay.student_id), "admin");
        test::flush_deletes();
        EXPECT_TRUE(w->show_tab(ui::StudentDetailWindow::CHECKOUT_TAB));
        return OpenForm{w, w->tab(ui::StudentDetailWindow::CHECKOUT_TAB)};
    };
    const auto logs = [] {
        auto* w = new ui::LogsPage(nullptr, "admin");
        w->show();
        test::choose(w, "timeRangeCombo", "Custom Range");
        return OpenForm{w, w};
    };
    const auto tick = [](QWidget* root, const char* name) {
        auto* box = test::child<QAbstractButton>(root, name);
        EXPECT_NE(box, nullptr) << name;
        if (box) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    };
    // The outer notebook is turned to its page first, then the inner one to the invoices. Only the
    // named box is ticked, so the From row and the To row each put a single limit to the test.
    const auto charge_invoices = [tick](const char* check) {
        return [tick, check] {
            auto* w = new ui::ChargesPage(nullptr, "admin");
            w->show();
            test::child<QTabWidget>(w, "chargesNotebook")->setCurrentIndex(3);
            test::child<QTabWidget>(w, "paymentsNotebook")->setCurrentIndex(2);
            tick(w, check);
            return OpenForm{w, w};
        };
    };
    {
        // The charge type must exist before an assign dialog opens, since the opener below chooses
        // "WiFi (fixed)" from its list.
        auto db = store::connect_db();
        test::insert_charge_type(db, {.name = "WiFi", .default_amount = 800});
    }
    const auto assign_charge = [this, tick](bool with_end) {
        return [this, tick, with_end] {
            // The dialog gets a parent that serves as owner. Deleting the parent deletes the
            // dialog with it, and if the dialog has already closed and destroyed itself, the
            // parent is still there to be freed.
            auto* opener = new QWidget;
            auto* d = new ui::AssignChargeDialog(opener, "admin", stay.allocation_id, [] {});
            test::choose(d, "typeChoice", "WiFi (fixed)");
            if (with_end) tick(d, "noEndCheck");
            return OpenForm{opener, d};
        };
    };
    const auto checkout_page = [this] {
        auto* w = new ui::CheckoutPage(nullptr, "admin");
        w->resize(1366, 768);
        w->show();
        test::select_row(test::child<QTreeWidget>(w, "allocationsTree"), QString::number(stay.allocation_id));
        return OpenForm{w, w};
    };
    const auto allocate_now = [booked] {
        auto* w = new ui::AllocateNowWindow(nullptr, "admin", QString::number(booked));
        return OpenForm{w, w->form()};
    };
    const auto pre_booking = [ali] {
        auto* w = new ui::BookingWindow(nullptr, "admin", ali);
        EXPECT_TRUE(w->opened());
        return OpenForm{w, w};
    };
    // Unlike the walk-in form in fields(), no guest name is typed. The test demands a single box,
    // the one about the date, so the date has to be refused before a missing name is complained
    // of.
    const auto walk_in = [this] {
        auto* w = new ui::QuickBookingWindow(nullptr, "admin", [] {});
        auto* bed = w->findChild<QAbstractButton*>(QString("bedCheck_%1").arg(free_room.first_bed_id));
        EXPECT_NE(bed, nullptr);
        if (bed) QTest::mouseClick(bed, Qt::LeftButton, {}, QPoint(6, bed->height() / 2));
        return OpenForm{w, w};
    };
    const auto invoices = [this] {
        auto* w = new ui::InvoicesPage(nullptr, "admin");
        w->show();
        test::select_row(test::child<QTreeWidget>(w, "studentsTable"), QString::number(stay.student_id));
        return OpenForm{w, w};
    };
    // How the text reaches the box: typed into a date field or a plain text box, or set through the
    // accessibility interface, which also reaches a box that is read-only on screen.
    enum class Box { DateField, TextBox, ReadOnlyBox };
    // The first member only labels failures; field and action are object names searched beneath
    // the root. Rows that leave out the last member are typed into as date fields, which holds for
    // all but the booked date and the two student invoice boxes.
    const struct {
        const char* screen;
        const char* field;
        const char* action;
        std::function<OpenForm()> open;
        Box box = Box::DateField;
    } screens[] = {
        {"student window, check-out tab", "checkoutDate", "processCheckoutButton", checkout_tab},
        {"report generator, From", "fromDate", "generateButton",
         page([] { return new ui::ReportsPage(nullptr, "admin"); })},
        {"report generator, To", "toDate", "generateButton",
         page([] { return new ui::ReportsPage(nullptr, "admin"); })},
        {"analytics, From", "fromDate", "applyButton",
         page([] { return new ui::ReportPage(nullptr, "admin"); })},
        {"analytics, To", "toDate", "applyButton", page([] { return new ui::ReportPage(nullptr, "admin"); })},
        {"activity log, custom range", "toDateField", "applyButton", logs},
        {"charge invoices, From", "invFromDate", "invFilterButton", charge_invoices("invFromCheck")},
        {"charge invoices, To", "invToDate", "invFilterButton", charge_invoices("invToCheck")},
        {"assigned charge, start", "startDate", "saveChargeButton", assign_charge(false)},
        {"assigned charge, end", "endDate", "saveChargeButton", assign_charge(true)},
        {"check-out page", "checkoutDate", "checkoutButton", checkout_page},
        {"allocate now, expected check-out", "expectedCheckout", "saveAllocationButton", allocate_now},
        {"pre-booking, expected check-out", "expectedCheckout", "saveBookingButton", pre_booking},
        {"walk-in token, allocation date", "allocationDate", "bookNowButton", walk_in},
        {"walk-in token, expected check-out", "expectedCheckout", "bookNowButton", walk_in},
        {"walk-in token, booked date", "bookedDate", "bookNowButton", walk_in, Box::ReadOnlyBox},
        {"student invoices, From", "fromDateEntry", "filterButton", invoices, Box::TextBox},
        {"student invoices, To", "toDateEntry", "filterButton", invoices, Box::TextBox},
    };
    int tried = 0;
    for (const auto& s : screens) {
        // Covers a day past the end of its month twice, the year 0, a thirteenth month and the
        // parts in day-first order.
        for (const char* typed : {"2026-02-30", "2026-04-31", "0000-01-01", "2026-13-01", "15-05-2026"}) {
            SCOPED_TRACE(std::string(s.screen) + " / " + typed);
            OpenForm form = s.open();
            ASSERT_NE(form.root, nullptr);
            // Taken after the form is open, and again for each try, so that rows or log entries
            // made by merely opening a screen are not blamed on the refused date.
            const test::TableDump before = test::dump_main_tables();
            const auto logged = test::log_entries();
            dialogs.clear();
            // A date field keeps what typing can make of the text (a year typed after the day is cut to two
            // digits); the box refuses what it shows.
            QString shown = typed;
            if (s.box == Box::DateField) {
                auto* date = test::child<ui::DateField>(form.root, s.field);
                ASSERT_NE(date, nullptr);
                date->setFocus();
                QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(date, typed);
                shown = date->text();
                // Checks that the field really holds something invalid before the button is
                // pressed. Had it turned the keys into a proper date, the screen would be right to
                // accept it and the refusal expected below would make no sense.
                EXPECT_FALSE(date->is_valid()) << shown.toStdString();
            } else if (s.box == Box::TextBox) {
                test::type_into(form.root, s.field, typed);
            } else {
                auto* box = test::child<QLineEdit>(form.root, s.field);
                ASSERT_NE(box, nullptr);
                // Key presses cannot change a read-only box, so this row takes the accessibility
                // route. If the box becomes editable, this stops the test and the row should move
                // to another kind.
                ASSERT_TRUE(box->isReadOnly());
                QAccessibleInterface* access = QAccessible::queryAccessibleInterface(box);
                ASSERT_NE(access, nullptr);
                access->setText(QAccessible::Value, typed);
                // Reads the text back, as otherwise a box that ignored the call would keep its old
                // date and the click would test that instead.
                ASSERT_EQ(box->text(), typed);
            }
            test::click(form.root, s.action);
            test::flush_deletes();
            // Exactly one box, so a second complaint or a success message fails too. It is an
            // ASSERT because last() below needs a box to look at.
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.last().kind, BoxKind::Warning);
            EXPECT_EQ(dialogs.last().title, "Invalid Date");
            // The message quotes what the box shows, which for a date field can differ from the
            // typed text, so the expected wording is built from `shown`.
            EXPECT_EQ(dialogs.last().text, QString("\"%1\" is not a date. Type the date as yyyy-MM-dd, for "
                                                   "example 2004-05-10.")
                                               .arg(shown));
            EXPECT_EQ(test::changed_tables(before, test::dump_main_tables()), std::vector<std::string>{});
            EXPECT_EQ(test::log_entries(), logged);
            form.close();
            test::flush_deletes();
            if (HasFailure()) return;
            // Counted only after the failure check, so the total stands for refused texts as well
            // and the summary prints it twice: 18 boxes with 5 texts each make 90.
            ++tried;
        }
    }
    std::cout << "[bad input] " << tried << " texts that are no date typed into " << std::size(screens)
              << " date boxes, " << tried << " refused by the date rule, 0 written\n";
}

}  // namespace
