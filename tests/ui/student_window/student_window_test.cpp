#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <filesystem>

#include "checkout/checkout.h"
#include "session/state.h"
#include "store/db.h"
#include "support/db_check.h"
#include "support/payment_seed.h"
#include "support/pdf_reader.h"
#include "support/seed.h"
#include "support/student_seed.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_input.h"
#include "ui/platform/dialog_parent.h"
#include "ui/platform/dialogs.h"
#include "ui/student_window/history_tab.h"
#include "ui/student_window/student_detail_window.h"
#include "ui/widgets/date_field.h"
#include "util/paths.h"

using namespace bunkhold;
namespace fs = std::filesystem;
using W = ui::StudentDetailWindow;

namespace {

class StudentWindowTest : public test::AppTest {
protected:
    void SetUp() override {
        test::AppTest::SetUp();
        db = std::make_unique<SQLite::Database>(store::connect_db());
        ground = test::insert_ground(*db);
    }
    void TearDown() override {
        if (win) win->close();
        test::flush_deletes();
        db.reset();
        test::AppTest::TearDown();
    }
    test::Id active_student(const std::string& name = "Sara Khan") {
        test::Id s = test::insert_student(*db, {.full_name = name, .status = "Active"});
        allocation_id = test::insert_allocation(*db, {.student_id = s,
                                                      .room_id = ground.room_id,
                                                      .bed_id = ground.first_bed_id,
                                                      .meal_id = ground.meal_id,
                                                      .allocation_date = "2026-01-05",
                                                      .expected_checkout_date = "2026-06-30"});
        return s;
    }
    void open(test::Id student) {
        win = new W(nullptr, QString::number(student), "staff1");
        test::flush_deletes();
    }
    QStringList labels() {
        QStringList out;
        for (QLabel* l : win->findChildren<QLabel*>()) out << l->text();
        return out;
    }

    std::unique_ptr<SQLite::Database> db;
    test::Ground ground;
    test::Id allocation_id = 0;
    QPointer<W> win;
};

TEST_F(StudentWindowTest, TheAllocationTabsFollowTheStudentsState) {
    test::Id lone = test::insert_student(*db, {.full_name = "No Stay"});
    open(lone);
    ASSERT_FALSE(win.isNull());
    EXPECT_EQ(win->nb()->count(), 8);
    EXPECT_TRUE(win->tab_visible(W::ALLOCATION_TAB));
    EXPECT_FALSE(win->tab_visible(W::EDIT_ALLOCATION_TAB));
    EXPECT_TRUE(labels().contains("No allocation found for this student."));
    EXPECT_TRUE(test::has_log("View Student", "Opened detail view for student " + std::to_string(lone)));
    win->close();
    test::flush_deletes();

    test::Id sara = active_student();
    test::exec_main("UPDATE student SET status = '  ACTIVE ' WHERE student_id = " + std::to_string(sara));
    open(sara);
    EXPECT_FALSE(win->tab_visible(W::ALLOCATION_TAB));
    EXPECT_TRUE(win->tab_visible(W::EDIT_ALLOCATION_TAB));
    EXPECT_EQ(win->current_tab(), W::DETAILS_TAB);
    EXPECT_TRUE(labels().contains("SARA KHAN"));
    EXPECT_TRUE(labels().contains("Expected Checkout"));
    EXPECT_TRUE(labels().contains("2026-06-30"));
    EXPECT_TRUE(win->show_tab(W::EDIT_ALLOCATION_TAB));
    EXPECT_TRUE(labels().contains("Current Allocation  #" + QString::number(allocation_id)));
    EXPECT_FALSE(win->show_tab(W::ALLOCATION_TAB));  // hidden

    // A checked-out stay: "Checkout Date" in the details, the allocation tab back.
    win->close();
    test::flush_deletes();
    test::exec_main("UPDATE allocation SET allocation_status = 'Checked Out', checkout_date = '2026-03-01'");
    test::exec_main("UPDATE student SET status = 'Checked out'");
    open(sara);
    EXPECT_TRUE(win->tab_visible(W::ALLOCATION_TAB));
    EXPECT_FALSE(win->tab_visible(W::EDIT_ALLOCATION_TAB));
    EXPECT_TRUE(labels().contains("Checkout Date"));
    EXPECT_TRUE(labels().contains("2026-03-01"));
}

TEST_F(StudentWindowTest, BoxesWithoutAParentGoOverTheNewestStudentWindow) {
    test::Id a = test::insert_student(*db, {.full_name = "A"});
    test::Id b = test::insert_student(*db, {.full_name = "B"});
    QPointer<W> first = new W(nullptr, QString::number(a), "staff1");
    QPointer<W> second = new W(nullptr, QString::number(b), "staff1");
    EXPECT_EQ(ui::platform::box_parent(nullptr), second.data());
    QWidget other;
    EXPECT_EQ(ui::platform::box_parent(&other), &other);
    first->close();
    test::flush_deletes();
    EXPECT_EQ(ui::platform::box_parent(nullptr), second.data());
    second->close();
    test::flush_deletes();
    EXPECT_EQ(ui::platform::box_parent(nullptr), nullptr);
}

TEST_F(StudentWindowTest, UploadsADocumentAndOpensIt) {
    test::Id sara = active_student();
    open(sara);
    ASSERT_TRUE(win->show_tab(W::DOCUMENTS_TAB));
    QWidget* tab = win->tab(W::DOCUMENTS_TAB);
    EXPECT_NE(tab->findChild<QLabel*>("noDocuments"), nullptr);

    const fs::path scan = test::make_file(home->path() / "scan.JPG", "first");
    const fs::path folder = util::student_documents_dir() / std::to_string(sara);
    struct Case {
        QString path;
        const char* warning;  // nullptr: saved
    };
    const Case cases[] = {
        {"", "Pick a valid file."},
        {QString::fromStdString((home->path() / "gone.pdf").string()), "Pick a valid file."},
        {QString::fromStdString(test::make_file(home->path() / "tool.sh", "x").string()), nullptr},
        {QString::fromStdString(scan.string()), nullptr},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        test::click(tab, "uploadDocumentButton");
        QDialog* dialog = test::open_dialog(tab, "uploadDocumentDialog");
        ASSERT_NE(dialog, nullptr);
        test::choose(dialog, "documentType", "id_card_front");
        test::type_into(dialog, "documentPath", c.path);
        test::click(dialog, "saveButton");
        test::flush_deletes();
        if (c.warning) {
            EXPECT_EQ(dialogs.last().text, c.warning);
            EXPECT_TRUE(dialog->isVisible());
            dialog->reject();
        } else if (c.path.endsWith(".sh")) {
            EXPECT_EQ(dialogs.last().title, "Documents");  // only documents and images are taken
            EXPECT_TRUE(dialogs.last().text.contains("Only document and image files"));
            dialog->reject();
        }
        test::flush_deletes();
    }
    EXPECT_TRUE(fs::exists(folder / "id_card_front.JPG"));
    EXPECT_EQ(test::read_file_bytes(folder / "id_card_front.JPG"), "first");
    EXPECT_EQ(test::scalar(*db, "SELECT file_path FROM student_documents"),
              fs::absolute(folder / "id_card_front.JPG").string());
    EXPECT_TRUE(test::has_log("Upload Document", "Student " + std::to_string(sara) + " type id_card_front"));
    EXPECT_EQ(test::scalar(*db,
                           "SELECT event_description FROM student_history WHERE event_type = "
                           "'document_uploaded'"),
              "Document 'id_card_front' uploaded");

    // The same type again replaces only the row's path; the row count stays.
    const fs::path png = test::make_file(home->path() / "scan2.png", "second");
    test::click(tab, "uploadDocumentButton");
    QDialog* dialog = test::open_dialog(tab, "uploadDocumentDialog");
    test::choose(dialog, "documentType", "id_card_front");
    test::type_into(dialog, "documentPath", QString::fromStdString(png.string()));
    test::click(dialog, "saveButton");
    test::flush_deletes();
    EXPECT_EQ(test::scalar_int(*db, "SELECT COUNT(*) FROM student_documents"), 1);
    EXPECT_TRUE(fs::exists(folder / "id_card_front.JPG"));
    EXPECT_EQ(test::read_file_bytes(folder / "id_card_front.png"), "second");

    auto opens = tab->findChildren<QPushButton*>("openDocumentButton");
    ASSERT_EQ(opens.size(), 1);
    QTest::mouseClick(opens.front(), Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.front().toStdString(), (folder / "id_card_front.png").string());

    // A stored path outside the program's folder, or whose file is gone, is not opened.
    const fs::path outside = test::make_file(home->path() / "elsewhere.pdf", "x");
    win->_open_file(QString::fromStdString(outside.string()));
    EXPECT_TRUE(dialogs.last().text.contains("outside the Bunkhold folder"));
    win->_open_file("Documents/Bunkhold/Students/gone.pdf");
    EXPECT_EQ(dialogs.last().text.toStdString(),
              "File not found:\n" + (home->path() / "Documents/Bunkhold/Students/gone.pdf").string());
    win->_open_file("");
    EXPECT_EQ(dialogs.last().text, "No file.");
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(StudentWindowTest, TheHistoryFiltersAndOrdersEvents) {
    test::Id sara = active_student();
    const std::string id = std::to_string(sara);
    for (const char* row : {"'student_added', 'Added', '2026-01-01 09:00:00'",
                            "'payment_paid', 'Paid one', '2026-01-02 09:00:00'",
                            "'payment_paid', 'Paid two', '2026-01-02 09:00:00'",
                            "'room_swapped', 'Odd one', '2026-01-03 09:00:00'"})
        test::exec_main(
            "INSERT INTO student_history (student_id, event_type, event_description, created_at, "
            "created_by) VALUES (" +
            id + ", " + row + ", 'staff1')");
    open(sara);
    ASSERT_TRUE(win->show_tab(W::HISTORY_TAB));
    QWidget* tab = win->tab(W::HISTORY_TAB);
    auto rows = [&] { return test::table_rows(test::child<QTreeWidget>(tab, "historyList")); };
    auto status = [&] { return test::child<QLabel>(tab, "historyStatus")->text(); };
    ASSERT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[1][4], "Paid one");
    EXPECT_EQ(rows()[3][2], "Other");
    EXPECT_EQ(rows()[3][3], "Room Swapped");
    EXPECT_EQ(status(), "Showing 4 of 4 event(s).");

    test::choose(tab, "historySort", QStringLiteral("Descending (Newest → Oldest)"));
    EXPECT_EQ(rows()[1][4], "Paid two");
    test::choose(tab, "historyFilter", "Payment");
    EXPECT_EQ(rows().size(), 2u);
    test::choose(tab, "historyFilter", "Booking");
    EXPECT_EQ(rows().size(), 0u);
    EXPECT_EQ(status(), "Showing 0 of 4 event(s).");

    // Selecting the tab again reads afresh with the default choices.
    win->show_tab(W::DETAILS_TAB);
    win->show_tab(W::HISTORY_TAB);
    EXPECT_EQ(test::child<QComboBox>(tab, "historyFilter")->currentText(), "All");
    EXPECT_EQ(rows().size(), 4u);
}

}  // namespace

namespace {

TEST_F(StudentWindowTest, ChecksOutUnderTheCheckoutPagesRules) {
    test::Id sara = active_student();
    test::insert_monthly_fee(*db, {.student_id = sara, .room_id = ground.room_id, .amount = 500});
    test::exec_main("UPDATE bed SET status = 'Occupied' WHERE bed_id = " +
                    std::to_string(ground.first_bed_id));
    session::login_state().current_role = "Staff";
    open(sara);
    ASSERT_TRUE(win->show_tab(W::CHECKOUT_TAB));
    QWidget* tab = win->tab(W::CHECKOUT_TAB);
    test::child<QTextEdit>(tab, "checkoutRemarks")->setPlainText("  moving out  ");

    // Staff may not check out a student who still owes fees.
    test::click(tab, "processCheckoutButton");
    QDialog* dialog = test::open_dialog(win, "feeDecisionDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton*>("cancelFeesButton"), nullptr);
    test::click(dialog, "keepUnpaidButton");
    test::flush_deletes();
    EXPECT_EQ(dialogs.last().title, "Checkout");
    EXPECT_EQ(dialogs.last().text.toStdString(), std::string("Failed: ") + checkout::DUES_NEED_ADMIN_TEXT);
    EXPECT_EQ(test::scalar(*db, "SELECT allocation_status FROM allocation"), "Active");

    // "Abort" writes nothing; an Admin keeps the fees unpaid and checks out.
    session::login_state().current_role = "Admin";
    test::click(tab, "processCheckoutButton");
    test::click(test::open_dialog(win, "feeDecisionDialog"), "abortButton");
    test::flush_deletes();
    EXPECT_EQ(test::scalar(*db, "SELECT allocation_status FROM allocation"), "Active");
    const QString date = test::child<ui::DateField>(tab, "checkoutDate")->text();
    test::click(tab, "processCheckoutButton");
    test::click(test::open_dialog(win, "feeDecisionDialog"), "keepUnpaidButton");
    EXPECT_EQ(dialogs.last().text, "Sara Khan has been checked out.\nCheckout date: " + date);
    test::settle();
    EXPECT_EQ(test::scalar(*db, "SELECT allocation_status || '|' || remarks FROM allocation"),
              "Checked Out|moving out");
    EXPECT_EQ(test::scalar(*db, "SELECT status FROM monthly_fees"), "unpaid");
    EXPECT_TRUE(
        test::scalar(*db, "SELECT event_description FROM student_history WHERE event_type = 'checkout'")
            .ends_with(". Remarks: moving out. Settlement: fees retained"));
    EXPECT_TRUE(test::has_log("Student Checked Out", "Student " + std::to_string(sara) + " | Allocation " +
                                                         std::to_string(allocation_id)));
    test::flush_deletes();
    EXPECT_NE(tab->findChild<QLabel*>("nothingToCheckOut"), nullptr);
    EXPECT_TRUE(win->tab_visible(W::ALLOCATION_TAB));
    EXPECT_FALSE(win->tab_visible(W::EDIT_ALLOCATION_TAB));
}

}  // namespace

namespace {

TEST_F(StudentWindowTest, PaysARentRowAndOpensItsReceipt) {
    test::Id sara = active_student();
    const test::Id rent = test::insert_monthly_fee(
        *db, {.student_id = sara, .month = "March", .year = 2026, .room_id = ground.room_id, .amount = 800});
    test::insert_monthly_fee(*db, {.student_id = sara,
                                   .month = "April",
                                   .year = 2026,
                                   .room_id = ground.room_id,
                                   .amount = 50,
                                   .status = "cancelled"});
    const test::Id charge_fee = test::insert_monthly_fee(*db, {.student_id = sara,
                                                               .month = "March",
                                                               .year = 2026,
                                                               .room_id = ground.room_id,
                                                               .amount = 300,
                                                               .type = "Wi-Fi"});
    test::insert_charge_bill(*db, allocation_id, charge_fee, 300);
    open(sara);
    ASSERT_TRUE(win->show_tab(W::PAYMENTS_TAB));
    QWidget* tab = win->tab(W::PAYMENTS_TAB);
    auto* fees = test::child<QTreeWidget>(tab, "feeList");
    ASSERT_EQ(test::table_rows(fees).size(), 1u);  // the charge bill's row is paid in the charges tab
    test::choose(tab, "feeStatusFilter", "All");
    ASSERT_EQ(test::table_rows(fees).size(), 2u);
    EXPECT_EQ(test::table_rows(fees)[0][2], "April 2026");

    fees->setCurrentItem(fees->topLevelItem(0));
    test::click(tab, "processPaymentButton");
    EXPECT_EQ(dialogs.last().text, "This fee is already paid.");  // cancelled

    fees->setCurrentItem(fees->topLevelItem(1));
    EXPECT_EQ(test::child<QLabel>(tab, "selectedTotal")->text(), "Rs 800.00");
    test::type_into(tab, "discountEntry", "10");
    EXPECT_EQ(test::child<QLabel>(tab, "selectedTotal")->text(), "Rs 800.00");
    test::click(tab, "processPaymentButton");
    EXPECT_TRUE(dialogs.last().text.startsWith("Payment processed.\nInvoice: "));
    EXPECT_EQ(test::scalar(*db, "SELECT status FROM monthly_fees WHERE fee_id = " + std::to_string(rent)),
              "paid");
    EXPECT_EQ(test::scalar(*db,
                           "SELECT total_amount || '|' || amount_with_discount || '|' || status FROM payment "
                           "WHERE monthly_fee_id = " +
                               std::to_string(rent)),
              "800.0|720.0|paid");
    EXPECT_TRUE(test::scalar(*db,
                             "SELECT event_description FROM student_history WHERE event_type = "
                             "'payment_paid'")
                    .starts_with("Paid monthly_fees fee Rent & Security Deposit: 720.00 (Invoice "));
    EXPECT_TRUE(test::has_log("Process Rent Payment", "amount 800.00 disc 10%"));

    auto* invoices = test::child<QTreeWidget>(tab, "invoiceList");
    ASSERT_EQ(test::table_rows(invoices).size(), 1u);
    invoices->setCurrentItem(invoices->topLevelItem(0));
    emit invoices->itemDoubleClicked(invoices->topLevelItem(0), 0);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened.front().endsWith(".pdf"));
}

}  // namespace

namespace {

TEST_F(StudentWindowTest, SavesTheProfileAsAnA4PdfAndCloses) {
    test::Id sara = active_student();
    test::exec_main("UPDATE student SET age = 0, email = 'sara@example.org' WHERE student_id = " +
                    std::to_string(sara));
    int closed = 0;
    win = new W(nullptr, QString::number(sara), "staff1", [&] { ++closed; });
    test::flush_deletes();
    dialogs.next_file("");
    test::click(win, "downloadPdfButton");  // cancelled: nothing happens
    EXPECT_FALSE(win.isNull());
    EXPECT_FALSE(test::has_log("Download Student PDF"));

    const fs::path target = home->path() / "profile.pdf";
    test::make_file(target, "earlier");
    dialogs.next_file(QString::fromStdString(target.string()));
    test::click(win, "downloadPdfButton");
    test::flush_deletes();
    EXPECT_TRUE(win.isNull());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(test::has_log("Download Student PDF", "Student " + std::to_string(sara)));
    const auto pdf = test::read_pdf(target.string());
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.width_mm, 210, 1);
    EXPECT_NEAR(pdf.height_mm, 297, 1);
    for (const char* part :
         {"STUDENT INFORMATION", "HOSTEL ALLOCATION", "EMERGENCY CONTACT", "SARA KHAN", "sara@example.org",
          "Expected Checkout", "CONFIDENTIALITY NOTICE", "12000.0", "support@quenmark.example"})
        EXPECT_NE(pdf.text.find(part), std::string::npos) << part;
    EXPECT_NE(
        pdf.text.find("STUD-" + std::string(4 - std::min<std::size_t>(4, std::to_string(sara).size()), '0') +
                      std::to_string(sara)),
        std::string::npos);
}

}  // namespace

namespace {

TEST_F(StudentWindowTest, EditsTheAllocationFromItsTab) {
    test::Id sara = active_student();
    open(sara);
    ASSERT_TRUE(win->show_tab(W::EDIT_ALLOCATION_TAB));
    QWidget* tab = win->tab(W::EDIT_ALLOCATION_TAB);
    test::type_into(tab, "rentAmount", "11000");
    test::click(tab, "saveChangesButton");
    test::settle();
    EXPECT_EQ(test::scalar(*db, "SELECT rent_amount FROM allocation"), "11000.0");
    EXPECT_EQ(
        test::scalar_int(*db, "SELECT COUNT(*) FROM student_history WHERE event_type = 'allocation_edited'"),
        1);
    EXPECT_NE(tab->findChild<QLineEdit*>("rentAmount"), nullptr);  // the tab was rebuilt with a new form
    EXPECT_TRUE(win->tab_visible(W::EDIT_ALLOCATION_TAB));
}

}  // namespace
