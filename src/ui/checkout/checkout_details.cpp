/*
 * Lists checked-out students with search, and opens a detail window for one of them or sets that
 * student to Inactive. The page fills its tree from the store through fill(), keeps each student's
 * id on column 0, and the actions find their student through focused_id(). A pop-up receives a
 * freshly loaded detail record, which it owns, together with a reference to the page's database
 * connection. Its whole content is built in the constructor, so later changes in the store do not
 * appear in an open window. Opening the page and most of its actions are written to the activity
 * log.
 */
#include "ui/checkout/checkout_details.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "activity/log_store.h"
#include "session/state.h"
#include "store/db.h"
#include "students/student_file.h"
#include "students/student_profile.h"
#include "students/student_store.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/access_restricted.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/photos.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/profile_export.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/spoken_name.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/table_rows.h"
#include "ui/widgets/theme.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace {

// Rows are 80 high for a thumbnail of at most 60, which leaves 20 pixels between neighbouring
// photos.
constexpr int ROW_HEIGHT = 80;
constexpr int PHOTO_COLUMN = 60;
constexpr int THUMB_WIDTH = 50, THUMB_HEIGHT = 60;
constexpr QSize POPUP_SIZE(720, 820);
// Room for the window manager's title bar and borders, so that the whole pop-up stays on the screen.
constexpr QSize FRAME_ALLOWANCE(16, 40);

// Returns the type it was given, so value_label() still gets an ElidedLabel back and not a plain
// QLabel.
template <class Label>
Label* styled(Label* l, int size, bool bold, const char* colour) {
    l->setFont(platform::font("Arial", size, bold));
    // A null colour sets no style sheet, so the label keeps the colour it would otherwise have.
    if (colour) l->setStyleSheet(QString("color: %1;").arg(colour));
    return l;
}

QLabel* label(QWidget* parent, const QString& text, int size = 10, bool bold = false,
              const char* colour = nullptr) {
    return styled(text_label(text, parent), size, bold, colour);
}

// A value of any length on one line: what does not fit the window's width elides, with its tooltip.
ElidedLabel* value_label(QWidget* parent, const QString& text, int size = 10, bool bold = false,
                         const char* colour = nullptr) {
    return styled(new ElidedLabel(text, parent), size, bold, colour);
}

QWidget* section_heading(QWidget* parent, const QString& text, int bar) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 12, 0, 4);
    layout->addWidget(label(box, text, 16, true, theme::BRAND));
    auto* line = new QFrame(box);
    line->setFixedSize(bar, 3);
    line->setStyleSheet(QString("background: %1;").arg(theme::BRAND));
    layout->addWidget(line);
    return box;
}

}  // namespace

CheckoutDetails::CheckoutDetails(QWidget* parent, const QString& username)
    : QFrame(parent), username_(username.isEmpty() ? qs(session::current_user()) : username) {
    setObjectName("checkoutDetails");
    setAttribute(Qt::WA_StyledBackground, true);
    // The #checkoutDetails selector limits the background to this frame; a bare rule would be
    // inherited by the child widgets.
    setStyleSheet(QString("#checkoutDetails { background: %1; }").arg(theme::BACKGROUND));
    auto* layout = new QVBoxLayout(this);
    // Staff get the notice and nothing else. The constructor returns before search_ and tree_ are
    // created, before any button is connected and before the log entry, so the other methods must
    // not be called on such a page.
    if (session::current_role() == session::ROLE_STAFF) {
        layout->addWidget(access_restricted_label(this), 0, Qt::AlignCenter);
        return;
    }
    activity::log_action(ss(username_), "Open Checked-Out Students Page",
                         "Checked-out student details page opened");

    auto* title = label(this, QStringLiteral("🧍 Checked Out Student Details"), 18, true, theme::TITLE_TEXT);
    title->setObjectName("pageTitle");
    layout->addWidget(title);
    auto* row = new QHBoxLayout();
    auto* search_label = new QLabel("Search:", this);
    search_ = new QLineEdit(this);
    search_->setObjectName("searchEntry");
    search_label->setBuddy(search_);
    auto* search = ui::button(this, QStringLiteral("🔍 Search"), "searchButton", ButtonRole::Primary);
    auto* refresh = ui::button(this, QStringLiteral("⟳ Refresh"), "refreshButton", ButtonRole::Secondary);
    search_->setFixedWidth(platform::char_width(search_, 35));
    row->addWidget(search_label);
    row->addWidget(search_);
    row->addWidget(search);
    row->addWidget(refresh);
    row->addStretch(1);
    layout->addLayout(row);
    // Staff never reach this point; the actions are for the roles that manage stays.
    const std::string& role = session::current_role();
    // Other roles that get this far can list, search and refresh, but have no buttons for the
    // detail window or the status change.
    if (role == session::ROLE_ADMIN || role == session::ROLE_MANAGER) {
        auto* actions = new QHBoxLayout();
        auto* view =
            ui::button(this, QStringLiteral("🗑 View Detail"), "viewDetailButton", ButtonRole::Detail);
        auto* again =
            ui::button(this, QStringLiteral("🔄 Allocate Again"), "allocateAgainButton", ButtonRole::Success);
        connect(view, &QPushButton::clicked, this,
                [this] { guarded(this, "Error", [this] { view_student(); }); });
        connect(again, &QPushButton::clicked, this,
                [this] { guarded(this, "Error", [this] { mark_inactive(); }); });
        actions->addWidget(view);
        actions->addWidget(again);
        actions->addStretch(1);
        layout->addLayout(actions);
    }

    tree_ = new QTreeWidget(this);
    tree_->setObjectName("studentsTree");
    name_after(tree_, title->text());
    tree_->setHeaderLabels({"Photo", "Full Name", "Father Name", "Phone", "Email", "Status"});
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setIconSize(QSize(THUMB_WIDTH, THUMB_HEIGHT));
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree_->header()->setDefaultAlignment(Qt::AlignCenter);
    // Column 0 enters the fitting with width 0 and is then fixed at PHOTO_COLUMN, because it holds
    // an icon and no text to measure. Column 1, the full name, is named as the one that fills the
    // table.
    auto* columns = fit_columns(tree_, {0, 120, 120, 120, 120, 120}, 1);
    columns->fix_width(0, PHOTO_COLUMN);
    layout->addWidget(tree_, 1);

    connect(search, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { search_student(); }); });
    connect(refresh, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { load_students(); }); });
    // The first fill runs last, when the tree is complete, and goes through the same guard as the
    // buttons.
    guarded(this, "Error", [this] { load_students(); });
}

// Replaces all rows; both the full list and the search results end up here, so they look and
// behave alike.
void CheckoutDetails::fill(const std::vector<checkout::CheckedOutStudent>& students) {
    tree_->clear();
    for (const auto& s : students) {
        auto* item = new QTreeWidgetItem(
            tree_, {"", qs(s.full_name), qs(s.father_name), qs(s.phone), qs(s.email), qs(s.status)});
        // The id travels with the row, because names need not be unique and no visible column
        // shows it.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(s.student_id));
        // The tree uses uniform row heights, so Qt takes the height from the first row; setting it
        // on every row keeps that right whichever student comes first.
        item->setSizeHint(0, QSize(PHOTO_COLUMN, ROW_HEIGHT));
        const QPixmap thumb = load_stored_photo(s.photo, QSize(THUMB_WIDTH, THUMB_HEIGHT));
        // Without a usable photo the cell simply stays empty and the row keeps its height.
        if (!thumb.isNull()) item->setIcon(0, QIcon(thumb));
        for (int c = 1; c < 6; ++c) item->setTextAlignment(c, Qt::AlignCenter);
    }
    // No row is current after a fill, so an action needs a deliberate choice and cannot hit a
    // student who happens to be first.
    tree_->setCurrentItem(nullptr);
}

// Shows everyone again without looking at the search box, whose text stays as typed. The entry is
// logged after the fill because it reports the number of rows.
void CheckoutDetails::load_students() {
    const auto students = checkout::list_checked_out(db_.get());
    fill(students);
    activity::log_action(ss(username_), "Load Checked-Out Students",
                         "Loaded " + std::to_string(students.size()) + " checked-out students");
}

void CheckoutDetails::search_student() {
    const std::string keyword = ss(search_->text());
    // Logged before the query, so a search that fails still leaves its keyword in the log.
    activity::log_action(session::current_user(), "Search Checked-Out Student",
                         "Search keyword: '" + keyword + "'");
    fill(checkout::search_checked_out(db_.get(), keyword));
}

// Goes by the tree's current item; before the first choice, and after each fill, there is none.
std::optional<std::int64_t> CheckoutDetails::focused_id() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return std::nullopt;
    return item->data(0, Qt::UserRole).toLongLong();
}

void CheckoutDetails::view_student() {
    const auto id = focused_id();
    if (!id) {
        platform::show_warning(this, "Warning", "Select a student to view");
        return;
    }
    // Read again from the store, so a student who can no longer be loaded is reported here and no
    // window opens.
    auto detail = checkout::load_checked_out_detail(db_.get(), *id);
    if (!detail) {
        platform::show_error(this, "Error", "Student data not found");
        return;
    }
    // The record is moved into the pop-up, so `detail` must not be used after this line. The
    // pop-up deletes itself on closing, which is why no pointer is kept.
    auto* popup = new CheckedOutStudentPopup(this, db_.get(), std::move(*detail), username_);
    popup->show();
}

// Asks first, then lets the store make the change and report whether there was one. Success, no
// change and failure each get their own message, but only success reloads the list.
void CheckoutDetails::mark_inactive() {
    const auto id = focused_id();
    if (!id) {
        platform::show_warning(this, "Warning", "Select a student to mark inactive");
        return;
    }
    if (!platform::ask_yes_no(this, "Confirm",
                              "Change this student's status from 'Checked out' to 'Inactive'?"))
        return;
    bool changed = false;
    // Caught here and not left to the surrounding guard, because the log entry needs the student's
    // id together with the error text.
    try {
        changed = checkout::mark_inactive(db_.get(), *id);
    } catch (const std::exception& e) {
        activity::log_action(session::current_user(), "Mark Student Inactive Failed",
                             "Student ID " + std::to_string(*id) + " | Error: " + e.what());
        platform::show_error(this, "Error", QStringLiteral("Failed to update status:\n") + e.what());
        return;
    }
    // The list may be older than the store: a student who has left the 'Checked out' state since
    // the last fill is not changed, and no success is logged.
    if (!changed) {
        platform::show_info(this, "Info", "Student is not in 'Checked out' state");
        return;
    }
    activity::log_action(
        session::current_user(), "Mark Student Inactive",
        "Student ID " + std::to_string(*id) + " status changed from 'Checked out' to 'Inactive'");
    platform::show_info(this, "Success", "Student marked as Inactive");
    load_students();
}

CheckedOutStudentPopup::CheckedOutStudentPopup(QWidget* page, store::Connection& db,
                                               checkout::CheckedOutDetail detail, const QString& username)
    : QWidget(page, Qt::Window), db_(db), d_(std::move(detail)), username_(username) {
    setObjectName("checkedOutPopup");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qs("Student Details - " + d_.full_name));
    // Centred on the screen and never larger than it; the content scrolls in what room there is.
    const QRect screen = page->screen()->availableGeometry();
    // On an available area of 1920 x 1040 the full 720 x 820 fits; on 1366 x 728 the limit is 1350
    // x 688, which gives a window of 720 x 688.
    setFixedSize(POPUP_SIZE.boundedTo(screen.size() - FRAME_ALLOWANCE));
    // The window is centred together with its allowance, since move() places the outer frame. At
    // 720 x 820 the rectangle is 736 x 860, and on a 1920 x 1040 area starting at the origin its
    // corner comes to (592, 90).
    QRect frame({}, size() + FRAME_ALLOWANCE);
    frame.moveCenter(screen.center());
    move(frame.topLeft());
    setStyleSheet(QString("#checkedOutPopup { background: %1; }").arg(theme::PANEL_LIGHT));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // With resizable content and no horizontal bar the content is held to the viewport's width, so
    // long texts have to wrap or elide to stay readable.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 20);

    auto* band = new QFrame(content);
    band->setFixedHeight(70);
    band->setStyleSheet(QString("background: %1;").arg(theme::HEADER_BAND));
    auto* band_layout = new QVBoxLayout(band);
    // The download button sits over the band's right end: the hostel's name and city end before it.
    const QPoint download_at(int(width() * 0.73), int(height() * 0.015));
    const QMargins m = band_layout->contentsMargins();
    // At a width of 720 the button starts at x = 525, so the right margin becomes 195 plus the
    // left margin and the texts stop just short of the button.
    band_layout->setContentsMargins(m.left(), m.top(), width() - download_at.x() + m.left(), m.bottom());
    auto* hostel =
        value_label(band, QString::fromStdString(d_.hostel_name).toUpper(), 20, true, theme::ON_FILL);
    hostel->setObjectName("hostelName");
    band_layout->addWidget(hostel);
    auto* city = value_label(band, qs(d_.city), 10, false, theme::ON_FILL);
    city->setObjectName("hostelCity");
    band_layout->addWidget(city);
    layout->addWidget(band);

    auto* body = new QWidget(content);
    auto* b = new QVBoxLayout(body);
    b->setContentsMargins(20, 10, 20, 0);
    auto* name_row = new QHBoxLayout();
    // A long name wraps beside the photo instead of pushing the photo off the window.
    auto* name = label(body, QString::fromStdString(d_.full_name).toUpper(), 22, true);
    name->setObjectName("nameLabel");
    name->setWordWrap(true);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name_row->addWidget(name, 1, Qt::AlignTop);
    auto* photo = new QLabel(body);
    photo->setFixedSize(140, 180);
    photo->setFrameStyle(QFrame::Box | QFrame::Plain);
    // If no photo can be loaded, the label keeps its fixed size and shows an empty frame, so the
    // name beside it does not shift.
    photo->setPixmap(load_stored_photo(d_.photo, QSize(140, 180)));
    name_row->addWidget(photo);
    b->addLayout(name_row);

    auto* info = new QFrame(body);
    info->setStyleSheet(QString("background: %1;").arg(theme::SURFACE));
    auto* grid = new QGridLayout(info);
    // The two lists are shown side by side and paired by index. The loop below runs to a fixed 5,
    // so an added or removed entry has to change both lists and that bound.
    const std::pair<const char*, std::string> left[] = {{"Father Name", d_.father_name},
                                                        {"DOB", d_.dob},
                                                        {"Age", d_.age},
                                                        {"Gender", d_.gender},
                                                        {"Phone", d_.phone}};
    const std::pair<const char*, std::string> right[] = {{"Email", d_.email},
                                                         {"College", d_.college},
                                                         {"Year", d_.year},
                                                         {"Roll No", d_.roll_number},
                                                         {"Status", d_.status}};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(label(info, QString(left[i].first) + ":", 10, true), i, 0);
        grid->addWidget(value_label(info, qs(left[i].second)), i, 1);
        grid->addWidget(label(info, QString(right[i].first) + ":", 10, true), i, 2);
        grid->addWidget(value_label(info, qs(right[i].second)), i, 3);
    }
    // Only the value columns share the spare width; the captions stay as wide as their text, and
    // the eliding values get the most room.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    b->addWidget(info);

    b->addWidget(section_heading(body, "STUDENT DOCUMENTS", 220));
    if (d_.documents.empty())
        b->addWidget(label(body, "No documents uploaded", 10, false, theme::EMPTY_NOTE));
    for (std::size_t i = 0; i < d_.documents.size(); ++i) {
        auto* row = new QHBoxLayout();
        row->addWidget(label(body, qs(d_.documents[i].first), 10, true), 1);
        auto* open = new QPushButton("Open", body);
        // The index keeps the object names apart even when two documents carry the same title:
        // openDocButton_0, openDocButton_1.
        open->setObjectName(QString("openDocButton_%1").arg(i));
        // Copied for the lambda, which runs long after this loop has ended.
        const std::string path = d_.documents[i].second;
        connect(open, &QPushButton::clicked, this,
                [this, path] { guarded(this, "Error", [&] { open_doc(path); }); });
        row->addWidget(open);
        b->addLayout(row);
    }

    b->addWidget(section_heading(body, "CHECKOUT REMARKS", 220));
    QLabel* remarks = nullptr;
    // Remarks made up of blanks count as none. The checkout date appears only along with remarks
    // and is left out if it is empty.
    if (!util::trim(d_.remarks).empty()) {
        if (!d_.checkout_date.empty()) {
            auto* date = label(body, qs("Checkout Date: " + d_.checkout_date), 8, false);
            set_text_role(date, TextRole::Hint);
            b->addWidget(date);
        }
        // The remarks are shown untrimmed, as stored; the trimming above only decides whether
        // there are any.
        remarks = label(body, qs(d_.remarks));
        remarks->setWordWrap(true);
        remarks->setMaximumWidth(620);
    } else {
        remarks = label(body, "No remarks recorded at checkout", 10, false);
        set_text_role(remarks, TextRole::Hint);
    }
    remarks->setObjectName("remarksText");
    b->addWidget(remarks);

    const auto& h = d_.history;
    auto* heading =
        section_heading(body,
                        QString::fromStdString(h.label).toUpper() + "  (Rent Type: " +
                            (d_.payment_cycle.empty() ? QStringLiteral("N/A") : qs(d_.payment_cycle)) + ")",
                        320);
    // Finds the heading's only QLabel; the line under it is a plain QFrame and does not match.
    heading->findChild<QLabel*>()->setObjectName("historyLabel");
    b->addWidget(heading);
    if (h.records.empty()) {
        auto* none = label(body, "No payment records found");
        set_text_role(none, TextRole::Hint);
        b->addWidget(none);
    } else {
        auto* table = new QTreeWidget(body);
        table->setObjectName("historyTable");
        table->setAccessibleName(qs(h.label));
        table->setRootIsDecorated(false);
        table->setHeaderLabels({h.daily ? "Date" : "Month", "Amount", "Status", "Paid On"});
        // The columns are as wide as their texts (a daily period reads whole), at least as designed.
        fit_columns(table, {140, 100, 110, 160});
        for (const auto& r : h.records) {
            auto* item = new QTreeWidgetItem(table, {qs(r.period), qs(r.amount), qs(r.status), "-"});
            for (int c = 0; c < 4; ++c) {
                // Both colours follow the record's fee class and are set cell by cell, since a
                // tree item has no colour for its whole row.
                item->setBackground(c, QColor(checkout::fee_background(r.cls)));
                item->setForeground(c, QColor(checkout::fee_text_colour(r.cls)));
            }
        }
        // The table is as high as its records up to 8: three records give three rows, forty give
        // eight and the rest scrolls inside the table.
        const int rows = std::min<int>(8, int(h.records.size()));
        set_rows_high(table, rows);
        b->addWidget(table);
        // Formats one sum as rich text in the colour of its fee class, so it matches the rows
        // above; 1500 is shown as 1500.00. The sums come from the history record and are not added
        // up here.
        auto total = [](const char* text, double v, checkout::FeeClass c) {
            return QString("<b><span style='color:%1'>%2 %3</span></b>")
                .arg(checkout::fee_text_colour(c), text, QString::number(v, 'f', 2));
        };
        auto* totals = new QLabel(
            total("Total Paid: ", h.paid, checkout::FeeClass::Paid) + "&nbsp;&nbsp;&nbsp;" +
                total("Total Cancelled: ", h.cancelled, checkout::FeeClass::Cancelled) +
                "&nbsp;&nbsp;&nbsp;" + total("Total Pending: ", h.pending, checkout::FeeClass::Pending),
            body);
        totals->setObjectName("totalsLabel");
        // Set explicitly, because the text relies on the span colours and the &nbsp; gaps being
        // read as markup.
        totals->setTextFormat(Qt::RichText);
        b->addWidget(totals);
    }
    layout->addWidget(body);
    layout->addStretch(1);
    scroll->setWidget(content);

    // A child of the window and not of the scrolled content, so it stays in place while the
    // content moves beneath it.
    auto* download =
        ui::button(this, QStringLiteral("⬇ Download PDF"), "downloadPdfButton", ButtonRole::Primary);
    // No layout manages this button, so it has to take its own size and position; raise() keeps it
    // above the scroll area that fills the window.
    download->adjustSize();
    download->move(download_at);
    download->raise();
    connect(download, &QPushButton::clicked, this,
            [this] { guarded(this, "PDF", [this] { download_pdf(); }); });

    activity::log_action(ss(username_), "View Student",
                         "Viewed student ID: " + std::to_string(d_.student_id) + ", Name: " + d_.full_name);
}

// Resolves the stored path first and opens the resolved file, not the text from the record. A path
// that lies outside the folder stops before the desktop is asked to open anything.
void CheckedOutStudentPopup::open_doc(const std::string& stored_path) {
    const students::StoredFile file = students::locate_stored_file(stored_path);
    if (!file.inside) {
        platform::show_error(this, "Error",
                             "This document lies outside the Bunkhold folder and is not opened.");
        return;
    }
    if (!platform::open_with_default_program(qs(file.real.string())))
        platform::show_error(this, "Error", "The document could not be opened.");
}

// The profile is read again from the store, while the remarks, checkout date, payment cycle and
// history come from the record loaded when the window opened.
void CheckedOutStudentPopup::download_pdf() {
    const auto profile = students::load_student_profile(db_, d_.student_id);
    if (!profile) {
        platform::show_error(this, "Error", qs(students::STUDENT_NOT_FOUND));
        return;
    }
    const QString path = export_student_profile(
        this, *profile,
        documents::CheckedOutSections{d_.remarks, d_.checkout_date, d_.payment_cycle, d_.history});
    // An empty path means there is no saved file to report: nothing is logged and the window stays
    // open.
    if (path.isEmpty()) return;
    activity::log_action(
        ss(username_), "Download Student PDF",
        "Downloaded PDF for student ID: " + std::to_string(d_.student_id) + ", Name: " + d_.full_name);
    platform::show_info(this, "Success", "Professional student profile saved:\n" + path);
    // Comes last, because closing also schedules the window's deletion through WA_DeleteOnClose.
    close();
}

}  // namespace bunkhold::ui
