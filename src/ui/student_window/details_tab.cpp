/*
 * Builds a read-only page about one student: a scrolling column of titled sections filled from the
 * window's student record, its allocation and the stored document list. The DetailsTab constructor
 * reads everything once and copies it into labels, so a later change to the data does not reach
 * widgets that already exist. Each section is a student_section title followed by a field_grid, a
 * note that there is nothing to show, or the document rows. Amounts pass through window_money, and
 * a document's button hands its stored path back to the window to open.
 */
#include "ui/student_window/details_tab.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "students/student_file.h"
#include "students/student_store.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/photos.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/fee_status.h"
#include "util/money.h"
#include "util/student_status.h"
#include "util/text.h"

namespace bunkhold::ui {


// Returns one widget holding both title and rule, so a caller adds a single item to its layout.
// `parent` owns the result; the top margin of 12 against 4 below keeps the title closer to its own
// section than to the previous one.
QWidget* student_section(QWidget* parent, const QString& title) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 12, 0, 4);
    auto* label = new QLabel(title, box);
    label->setFont(platform::font("Arial", 13, true));
    label->setStyleSheet(QString("color: %1;").arg(theme::BRAND));
    auto* rule = new QFrame(box);
    rule->setFixedHeight(2);
    rule->setStyleSheet(QString("background: %1;").arg(theme::BRAND));
    layout->addWidget(label);
    layout->addWidget(rule);
    return box;
}

// Each pair takes two grid columns: pair p puts its name in column 2p and its value in 2p + 1, so
// the third pair of a row lands in columns 4 and 5. Rows may differ in length; a shorter one
// leaves its last cells without labels, and the box's own background shows there.
QWidget* field_grid(QWidget* parent, const std::vector<std::vector<FieldPair>>& rows) {
    auto* grid_box = new QFrame(parent);
    grid_box->setObjectName("fieldGrid");
    // Colours through palettes: a style sheet on the grid would restyle each of its labels.
    fill_background(grid_box, QColor(theme::SURFACE));
    auto* grid = new QGridLayout(grid_box);
    grid->setSpacing(1);
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int p = 0; p < int(rows[std::size_t(r)].size()); ++p) {
            // A value of nothing but spaces counts as empty and shows a dash, but only under a
            // named field. {"Email", "  "} shows "—", while {"", ""} stays blank, which lets a
            // caller use that pair to fill out a row.
            const auto& [field, value] = rows[std::size_t(r)][std::size_t(p)];
            auto* name = text_label(field, grid_box);
            name->setMargin(4);
            fill_background(name, QColor(theme::PANEL_LIGHT));
            name->setFont(platform::font("Arial", 10, true));
            // A stored value of any length: it elides with its tooltip instead of widening the window.
            auto* shown = new ElidedLabel(
                value.trimmed().isEmpty() && !field.isEmpty() ? QStringLiteral("—") : value, grid_box);
            shown->setMargin(4);
            fill_background(shown, QColor(theme::SURFACE));
            shown->setFont(platform::font("Arial", 10));
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Read as its own whole text, even where it shows elided; the caption says what it is.
            shown->setAccessibleName(shown->full_text());
            shown->setAccessibleDescription(field);
            grid->addWidget(name, r, p * 2);
            grid->addWidget(shown, r, p * 2 + 1);
            // Spare width goes to the value columns in equal shares, while the name columns keep
            // about the width of their captions. Setting it again for each row is harmless, as the
            // factor is the same.
            grid->setColumnStretch(p * 2 + 1, 1);
        }
    }
    return grid_box;
}

// The currency comes from a static member of the window class, so callers need no window object to
// format an amount.
QString window_money(double amount) {
    return qs(util::money_plain(StudentDetailWindow::currency(), amount));
}

// "All" is appended after the statuses and is not one of them, so code reading the choice has to
// handle it before turning a label back into a status.
QStringList fee_status_filter_items() {
    QStringList items;
    for (util::FeeStatus s : util::filtered_fee_statuses()) items << util::fee_status_label(s);
    return items << "All";
}

DetailsTab::DetailsTab(QWidget* parent, StudentDetailWindow* w) : StudentTab(parent, w) {
    fill_background(this, QColor(theme::PANEL_LIGHT));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // With no horizontal bar, content wider than the viewport could not be reached. The layout
    // therefore depends on labels that elide long stored text.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 16, 20, 16);

    // Captures by reference, so it may be used only while this constructor runs; the button
    // handlers below must not capture it.
    auto v = [&](const char* column) { return qs(win->student_value(column)); };

    // Name row: name, verified badge, photo.
    auto* name_row = new QHBoxLayout;
    auto* name = new ElidedLabel(v("full_name").toUpper(), content);
    name->setObjectName("studentName");
    name->setFont(platform::font("Arial", 20, true));
    set_text_role(name, TextRole::Title);
    // As wide as the whole name where the row has the room, with the badge right beside it.
    name->setMaximumWidth(name->fontMetrics().horizontalAdvance(name->full_text()) + 2 * name->margin() + 1);
    // For a name 200 pixels wide with margin 0 the cap set above is 201. Width beyond that goes to
    // the stretch added after the badge, which pushes the photo to the right edge.
    name_row->addWidget(name, 1);
    // The column is stored as text, so it is trimmed and parsed before the comparison: " 1 " earns
    // the badge, "0" does not.
    if (util::parse_int(util::trim(win->student_value("verified"))) == 1) {
        auto* badge = new QLabel(QStringLiteral("✓ VERIFIED"), content);
        badge->setObjectName("verifiedBadge");
        badge->setFont(platform::font("Arial", 10, true));
        badge->setStyleSheet(
            QString("color: %1; background: %2; padding: 2px 6px;").arg(theme::ON_FILL, theme::SUCCESS));
        // As tall as its text: the row is as tall as the photo beside it.
        name_row->addWidget(badge, 0, Qt::AlignVCenter);
    }
    name_row->addStretch(1);
    // A photo that cannot be loaded comes back as a null pixmap and adds no label, so the row has
    // no empty frame in its place.
    if (const QPixmap photo = load_stored_photo(util::trim(win->student_value("photo")), QSize(120, 150));
        !photo.isNull()) {
        auto* label = new QLabel(content);
        label->setObjectName("studentPhoto");
        label->setPixmap(photo);
        label->setStyleSheet(QString("border: 2px solid %1;").arg(theme::PHOTO_FRAME));
        name_row->addWidget(label);
    }
    layout->addLayout(name_row);

    layout->addWidget(student_section(content, "PERSONAL INFORMATION"));
    layout->addWidget(field_grid(content, {
                                              {{"Father Name", v("father_name")}, {"Email", v("email")}},
                                              {{"DOB", v("dob")}, {"College", v("college")}},
                                              {{"Age", v("age")}, {"Year", v("year")}},
                                              {{"Gender", v("gender")}, {"Roll No", v("roll_number")}},
                                              {{"Phone", v("phone")}, {"Status", v("status")}},
                                              {{"CNIC", v("national_id")}, {"Student ID", v("student_id")}},
                                          }));

    layout->addWidget(student_section(content, "EMERGENCY CONTACT"));
    // One row of three pairs, so this grid is six columns wide where the others have four.
    layout->addWidget(field_grid(content, {{{"Name", v("emergency_contact_name")},
                                            {"Relation", v("emergency_contact_relation")},
                                            {"Phone", v("emergency_contact_number")}}}));

    layout->addWidget(student_section(content, "HOSTEL ALLOCATION"));
    if (const auto& a = win->allocation()) {
        const bool checked_out =
            util::read_student_status(win->student_value("status")) == util::StudentStatus::CheckedOut;
        // Both conditions are needed before the actual date is shown. A checked-out student whose
        // allocation has a blank check-out date, or a student with a date but another status, gets
        // the "Expected Checkout" row instead.
        const bool use_checkout = checked_out && !util::trim(a->checkout_date).empty();
        layout->addWidget(field_grid(
            content,
            {
                {{"Room", qs(a->room_number)}, {"Rent", window_money(a->rent_amount)}},
                {{"Bed", qs(a->bed_number)}, {"Security Deposit", window_money(a->security_deposit)}},
                {{"Meal Plan", qs(a->meal_type)}, {"Advance Paid", window_money(a->advance_paid)}},
                {{"Meal Price", window_money(a->meal_price)}, {"Payment Cycle", qs(a->payment_cycle)}},
                {{"Status", qs(a->allocation_status_text)}, {"Allocated On", qs(a->allocation_date)}},
                {use_checkout ? FieldPair{"Checkout Date", qs(a->checkout_date)}
                              : FieldPair{"Expected Checkout", qs(a->expected_checkout_date)},
                 FieldPair{"", ""}},
            }));
    } else {
        auto* none = new QLabel("No allocation found for this student.", content);
        none->setObjectName("noAllocation");
        set_text_role(none, TextRole::EmptyNote);
        layout->addWidget(none);
    }

    layout->addWidget(student_section(content, "DOCUMENTS"));
    // Read from the database here, unlike the fields above, which come from records the window
    // already holds.
    const auto documents = students::load_documents(win->db(), ss(win->student_id()));
    if (documents.empty()) {
        auto* none = new QLabel("No documents uploaded", content);
        set_text_role(none, TextRole::EmptyNote);
        layout->addWidget(none);
    }
    for (const auto& [type, path] : documents) {
        auto* row = new QHBoxLayout;
        auto* label = new ElidedLabel(qs(type), content);
        label->setFont(platform::font("Arial", 10, true));
        auto* open = ui::button(content, "Open", "openDocumentButton", ButtonRole::Brand);
        // The handler runs long after this loop has ended, so it keeps its own copy of the path
        // instead of a reference to the loop's element.
        const QString stored = qs(path);
        connect(open, &QPushButton::clicked, this, [this, stored] { win->_open_file(stored); });
        row->addWidget(label, 1);
        row->addWidget(open);
        layout->addLayout(row);
    }
    // Takes up the height left over when the content is shorter than the viewport, so the sections
    // stay together at the top.
    layout->addStretch(1);
}

}  // namespace bunkhold::ui
