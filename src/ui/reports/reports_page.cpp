/*
 * Runs the report generator: a form that turns a report type, period, format and detail level into
 * a PDF or CSV file, and a list of the reports registered so far. Form values go through source_
 * to become report data, then a file in folder_ and a matching register row. The table's items and
 * rows_ come from the same load and are tied by report id; opening or deleting works out the
 * file's path again from the row. build must run before anything that touches the widgets, and a
 * role other than admin does not reach it.
 */
#include "ui/reports/reports_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <system_error>

#include "activity/log_store.h"
#include "documents/report_file.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/payments/payment_tables.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/access_restricted.h"
#include "ui/widgets/acting_user.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/theme.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/error.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace fs = std::filesystem;

namespace {

// The order is shared with two other places: the nine widths given to fit_columns in build_list
// and the nine texts load_reports puts in each item. A column added or moved here has to be
// changed in both.
const QStringList COLUMNS = {"ID",     "Report Type", "Category",   "Start Date", "End Date",
                             "Format", "Detail",      "Created At", "Size"};

std::string or_unknown(const std::string& user) {
    return user.empty() ? "Unknown" : user;
}

// The style sheet selects the box by its object name, so the border and background stay on this
// card and do not spread to the widgets inside it. The top margin leaves room for the title.
QGroupBox* card(QWidget* parent, const QString& title, const QString& name) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    box->setFont(platform::font("Arial", 12, true));
    box->setStyleSheet(QString("QGroupBox#%1 { background: %2; border: 1px solid %3; margin-top: 14px; }"
                               "QGroupBox#%1::title { subcontrol-origin: margin; left: 10px; color: %4; }")
                           .arg(name, theme::SURFACE, theme::BORDER, theme::TITLE_TEXT));
    return box;
}

QLabel* form_label(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setFont(platform::font("Arial", 10, true));
    return label;
}

}  // namespace

// The user id held by the session wins over the user_id argument, which counts only when the
// session has none. With neither, the page still opens and lists reports, but generate_report
// refuses to register one.
ReportsPage::ReportsPage(QWidget* parent, const QString& username, std::optional<std::int64_t> user_id)
    : QFrame(parent),
      username_(username),
      user_id_(session::login_state().current_user_id
                   ? std::optional<std::int64_t>(*session::login_state().current_user_id)
                   : user_id),
      folder_(util::reports_dir()),
      source_(&reports::generate_report_data) {
    setObjectName("reportsPage");
    fill_background(this, theme::BACKGROUND);
    // For any other role the constructor ends with only the notice in place: build has not run, so
    // there is no form, table or status line for the other methods to work on.
    if (session::current_role() != session::ROLE_ADMIN) {
        log("Access Denied", "Attempted to open Generate Reports with " + session::current_role() + " role");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(access_restricted_label(this), 0, Qt::AlignHCenter | Qt::AlignTop);
        layout->addStretch(1);
        return;
    }
    // Falls back to the name passed to the constructor when the session has none. log does not do
    // that, so this entry goes to log_action directly.
    const std::string opener = !session::current_user().empty() ? session::current_user() : ss(username_);
    activity::log_action(or_unknown(opener), "Open Generate Reports Page", "Generate Reports page loaded");
    guarded(this, "Error", [this] { util::make_private_dirs(folder_); });
    // build comes first because set_quick_date writes to the date fields and load_reports to the
    // table, all created there. A successful load also replaces the "Ready" status text with the
    // number of reports.
    build();
    set_quick_date(QuickRange::ThisMonth);
    load_reports();
}

void ReportsPage::log(const std::string& action, const std::string& details) const {
    activity::log_action(or_unknown(session::current_user()), action, details);
}

std::string ReportsPage::shown_user() const {
    return ss(acting_user(username_, qs(session::current_user())));
}

void ReportsPage::set_status(const QString& text) {
    // status_ is created near the end of build, so a text set before then is dropped.
    if (status_) status_->setText(text);
}

// ---- layout ----

void ReportsPage::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("reportsScroll");
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    body->setObjectName("reportsBody");
    fill_background(body, theme::BACKGROUND);
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 0, 12, 8);
    column->setSpacing(8);

    QWidget* band = page_header(body, QStringLiteral("📊 Report Generator"), "titleLabel", "userLabel",
                                {.title_role = TextRole::OnFill,
                                 .status_text = "User: " + qs(shown_user()),
                                 .status_colour = theme::ON_FILL,
                                 .status_size = 11,
                                 .band = theme::TITLE_TEXT})
                        .widget;
    band->setObjectName("headerBand");
    column->addWidget(band);

    column->addWidget(build_form(body));
    column->addWidget(build_list(body));

    status_ = text_label("Ready to generate reports", body);
    status_->setObjectName("statusLabel");
    status_->setFont(platform::font("Arial", 10));
    status_->setStyleSheet(
        QString("color: %1; background: %2; padding: 4px;").arg(theme::SECONDARY_TEXT, theme::CONTENT_BG));
    column->addWidget(status_);
    column->addStretch(1);
}

QWidget* ReportsPage::build_form(QWidget* parent) {
    auto* box = card(parent, "Report Configuration", "configCard");
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(12, 18, 12, 10);
    grid->setHorizontalSpacing(10);

    category_ = new QComboBox(box);
    category_->setObjectName("categoryChoice");
    for (const auto& c : reports::report_catalogue()) category_->addItem(qs(c.name));
    report_type_ = new QComboBox(box);
    report_type_->setObjectName("reportTypeChoice");
    report_type_->setMinimumWidth(platform::char_width(report_type_, 36));
    auto* category_label = form_label(box, "Category:");
    category_label->setBuddy(category_);
    auto* type_label = form_label(box, "Report Type:");
    type_label->setBuddy(report_type_);
    grid->addWidget(category_label, 0, 0);
    grid->addWidget(category_, 0, 1);
    grid->addWidget(type_label, 0, 2);
    grid->addWidget(report_type_, 0, 3, 1, 2);
    // Connected after the categories are added, so the selection made by the first addItem does
    // not reach this slot; the call at the end of this method fills the types the first time.
    // Later changes of category refill them here.
    connect(category_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, "Error", [this] { update_report_types(); }); });

    from_ = new DateField(box);
    from_->setObjectName("fromDate");
    to_ = new DateField(box);
    to_->setObjectName("toDate");
    auto* from_label = form_label(box, "From:");
    from_label->setBuddy(from_);
    auto* to_label = form_label(box, "To:");
    to_label->setBuddy(to_);
    grid->addWidget(from_label, 1, 0);
    grid->addWidget(from_, 1, 1);
    grid->addWidget(to_label, 1, 2);
    grid->addWidget(to_, 1, 3);

    auto* quick = new QHBoxLayout();
    quick->setSpacing(6);
    quick->addWidget(form_label(box, "Quick Range:"));
    const std::pair<const char*, QuickRange> ranges[] = {
        {"Today", QuickRange::Today},          {"7 Days", QuickRange::Days7},
        {"30 Days", QuickRange::Days30},       {"This Month", QuickRange::ThisMonth},
        {"Last Month", QuickRange::LastMonth}, {"This Year", QuickRange::ThisYear}};
    // Paired with ranges by index, so both arrays need the same order and length: ranges[1], "7
    // Days", takes names[1], "quick7Days".
    const char* names[] = {"quickToday",     "quick7Days",     "quick30Days",
                           "quickThisMonth", "quickLastMonth", "quickThisYear"};
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        auto* b = ui::button(box, ranges[i].first, names[i], ButtonRole::Period);
        const QuickRange range = ranges[i].second;
        connect(b, &QPushButton::clicked, this,
                [this, range] { guarded(this, "Error", [this, range] { set_quick_date(range); }); });
        quick->addWidget(b);
    }
    quick->addStretch(1);
    grid->addLayout(quick, 2, 0, 1, 6);

    auto* formats = new QHBoxLayout();
    // All five radio buttons have the same parent, and Qt would by default let only one of them be
    // checked. The two button groups split them, so choosing a format leaves the detail level
    // alone.
    auto* format_group = new QButtonGroup(box);
    pdf_ = new QRadioButton("PDF", box);
    pdf_->setObjectName("pdfRadio");
    csv_ = new QRadioButton("CSV", box);
    csv_->setObjectName("csvRadio");
    format_group->addButton(pdf_);
    format_group->addButton(csv_);
    auto* format_label = form_label(box, "Output Format:");
    format_label->setBuddy(pdf_);
    formats->addWidget(format_label);
    formats->addWidget(pdf_);
    formats->addWidget(csv_);
    formats->addSpacing(30);
    auto* level_group = new QButtonGroup(box);
    summary_ = new QRadioButton("Summary", box);
    summary_->setObjectName("summaryRadio");
    detailed_ = new QRadioButton("Detailed", box);
    detailed_->setObjectName("detailedRadio");
    executive_ = new QRadioButton("Executive", box);
    executive_->setObjectName("executiveRadio");
    auto* level_label = form_label(box, "Detail Level:");
    level_label->setBuddy(summary_);
    formats->addWidget(level_label);
    for (auto* r : {summary_, detailed_, executive_}) {
        level_group->addButton(r);
        formats->addWidget(r);
    }
    formats->addStretch(1);
    grid->addLayout(formats, 3, 0, 1, 6);
    pdf_->setChecked(true);
    summary_->setChecked(true);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    auto* generate =
        ui::button(box, QStringLiteral("⚡ Generate Report"), "generateButton", ButtonRole::Primary);
    auto* refresh = ui::button(box, QStringLiteral("🔄 Refresh List"), "refreshButton", ButtonRole::Success);
    for (auto* b : {generate, refresh}) b->setFont(platform::font("Arial", 11, true));
    connect(generate, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { generate_report(); }); });
    connect(refresh, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { load_reports(); }); });
    actions->addWidget(generate);
    actions->addWidget(refresh);
    actions->addStretch(1);
    grid->addLayout(actions, 4, 0, 1, 6);
    grid->setColumnStretch(5, 1);

    update_report_types();
    return box;
}

QWidget* ReportsPage::build_list(QWidget* parent) {
    auto* box = card(parent, "Generated Reports", "reportsCard");
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 18, 12, 10);

    auto* search_row = new QHBoxLayout();
    search_row->addStretch(1);
    auto* sign = new QLabel(QStringLiteral("🔍"), box);
    search_ = new QLineEdit(box);
    search_->setObjectName("searchEntry");
    search_->setAccessibleName("Search reports");
    search_->setMinimumWidth(platform::char_width(search_, 28));
    sign->setBuddy(search_);
    search_row->addWidget(sign);
    search_row->addWidget(search_);
    layout->addLayout(search_row);
    // textEdited fires for typing only, not when code changes the text, so clear_all_fields calls
    // filter_reports itself after emptying the field.
    connect(search_, &QLineEdit::textEdited, this,
            [this] { guarded(this, "Error", [this] { filter_reports(); }); });

    table_ = make_list_table(box, "reportsTable");
    // Several rows can be selected, but selected_report returns one, so Open and Delete act only
    // on the first selected row in the list.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setColumnCount(int(COLUMNS.size()));
    table_->setHeaderLabels(COLUMNS);
    fit_columns(table_, {40, 200, 120, 85, 85, 55, 70, 140, 70}, 1);
    set_rows_high(table_, 10);
    layout->addWidget(table_);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    const struct {
        const char* text;
        const char* name;
        ButtonRole role;
        void (ReportsPage::*action)();
    } specs[] = {
        {"📁 Open", "openButton", ButtonRole::Brand, &ReportsPage::download_selected},
        {"🗑️ Delete", "deleteButton", ButtonRole::Danger, &ReportsPage::delete_selected},
        {"🗂️ Open Folder", "openFolderButton", ButtonRole::Secondary, &ReportsPage::open_reports_folder},
        {"🧹 Clear All", "clearAllButton", ButtonRole::Caution, &ReportsPage::clear_all_fields}};
    for (const auto& s : specs) {
        auto* b = ui::button(box, QString::fromUtf8(s.text), s.name, s.role);
        b->setFont(platform::font("Arial", 10, true));
        // Taken by value, as the specs array ends with this method while the click comes later.
        const auto action = s.action;
        connect(b, &QPushButton::clicked, this,
                [this, action] { guarded(this, "Error", [this, action] { (this->*action)(); }); });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return box;
}

// ---- form ----

void ReportsPage::update_report_types() {
    report_type_->clear();
    const auto& catalogue = reports::report_catalogue();
    const int index = category_->currentIndex();
    // The combo box was filled from the catalogue in order, so its index is also the catalogue's.
    // With no category chosen the index is -1 and the type list stays empty, which generate_report
    // answers with "Please select a report type".
    if (index < 0 || index >= int(catalogue.size())) return;
    for (const auto& t : catalogue[std::size_t(index)].types) report_type_->addItem(qs(t));
    report_type_->setCurrentIndex(0);
}

// Both ends start as today and each case moves only what differs. On 15 March 2024, 7 Days gives 8
// March to 15 March, 30 Days gives 14 February to 15 March, and This Year gives 1 January to 15
// March.
void ReportsPage::set_quick_date(QuickRange range) {
    const util::Date today = util::Date::today();
    util::Date from = today, to = today;
    switch (range) {
        case QuickRange::Today:
            break;
        case QuickRange::Days7:
            from = today.add_days(-7);
            break;
        case QuickRange::Days30:
            from = today.add_days(-30);
            break;
        case QuickRange::ThisMonth:
            from = today.first_of_month();
            break;
        case QuickRange::LastMonth:
            // Goes back from the first of the month, a day every month has, and then takes the
            // last day of the month reached. On 31 March 2024 the steps are 1 March, 1 February
            // and 29 February.
            from = today.first_of_month().add_months(-1);
            to = from.last_of_month();
            break;
        case QuickRange::ThisYear:
            from = util::Date(today.year(), 1, 1);
            break;
    }
    from_->set_date(from);
    to_->set_date(to);
}

// Returns one of two spellings, which write_file compares with and which also go into the register
// and the file path. Anything but a checked CSV button gives PDF.
std::string ReportsPage::output_format() const {
    return csv_->isChecked() ? "CSV" : "PDF";
}

std::string ReportsPage::detail_level() const {
    if (detailed_->isChecked()) return "Detailed";
    if (executive_->isChecked()) return "Executive";
    return "Summary";
}

void ReportsPage::clear_all_fields() {
    if (!platform::ask_yes_no(this, "Confirm", "Reset all fields to defaults?")) return;
    category_->setCurrentIndex(0);
    // setCurrentIndex emits nothing when the first category is already chosen, so the types are
    // refilled here to bring the type choice back to its first entry too.
    update_report_types();
    set_quick_date(QuickRange::ThisMonth);
    pdf_->setChecked(true);
    summary_->setChecked(true);
    search_->clear();
    filter_reports();
}

// ---- generating ----

bool ReportsPage::write_file(const fs::path& path, const documents::ReportFileInfo& info,
                             const reports::ReportData& data, const std::string& format) {
    const bool csv = format == "CSV";
    // A failure is shown in a dialog and returned as false, not thrown. generate_report turns the
    // false into an exception, so that its pending register row is not committed.
    try {
        // The folder is made again if it went while the page was open.
        util::make_private_dirs(path.parent_path());
        if (csv)
            documents::write_report_csv(path, info, data);
        else
            documents::write_report_pdf(path, info, data);
        return true;
    } catch (const std::exception& e) {
        platform::show_error(
            this, csv ? "CSV Error" : "PDF Error",
            QString(csv ? "Failed to create CSV:" : "Failed to create PDF:") + "\n" + qs(e.what()));
        return false;
    }
}

// Checks the input, collects the data, opens a pending register row, writes the file under that
// row's id and commits the row last. An exception from the data step on reaches the outer catch,
// and a row not yet committed is rolled back.
void ReportsPage::generate_report() {
    const std::string category = ss(category_->currentText());
    const std::string rtype = ss(report_type_->currentText());
    const std::string start = ss(from_->text());
    const std::string end = ss(to_->text());
    const std::string format = output_format();
    const std::string level = detail_level();
    if (rtype.empty()) {
        platform::show_error(this, "Input Error", "Please select a report type");
        return;
    }
    if (!dates_are_valid(this, {from_, to_})) return;
    // This compares text, not dates. The order is right as long as the fields write the year first
    // and pad month and day: "2024-03-09" sorts before "2024-03-10".
    if (start > end) {
        platform::show_error(this, "Date Error", "Start date cannot be after end date");
        return;
    }
    set_status("Generating " + qs(rtype) + "...");
    status_->repaint();
    // Lets the status text appear before the work below holds up the event loop. User input is
    // left out, so a second click on Generate cannot start this method again from inside this
    // call; Qt delivers it later.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    try {
        store::Connection& db = db_.get();
        const reports::ReportData data = source_(db, rtype, start, end, level);
        // Tested before the register is touched, so a period without data leaves neither a row nor
        // a file.
        if (data.empty()) {
            platform::show_info(this, "No Data",
                                "No data found for '" + qs(rtype) + "' in the selected period.");
            set_status("No data found for report");
            return;
        }
        if (!user_id_) throw Error("No user is logged in to register the report under.");

        const auto path_of = [&](std::int64_t id) {
            return documents::report_file_path(folder_, rtype, id, start, end, format);
        };
        // The id is part of the file name, so the row has to come before the file. The callback
        // tells whether a file for a given id already lies in the folder; an id that gives no
        // path, or whose check fails, counts as having none.
        report_register::PendingReport pending(db, {*user_id_, rtype, category, start, end, level, format},
                                               [&](std::int64_t id) {
                                                   std::error_code ec;
                                                   const auto p = path_of(id);
                                                   return p && fs::exists(*p, ec);
                                               });
        const auto path = path_of(pending.id());
        if (!path) throw Error("The report type does not name a file in the reports folder.");
        const documents::ReportFileInfo info{rtype,        pending.id(),
                                             start,        end,
                                             level,        report_register::report_hostel_name(db, user_id_),
                                             shown_user(), util::format_local(util::now(), "%Y-%m-%d %H:%M")};
        if (!write_file(*path, info, data, format)) throw Error("No report file was written.");
        std::error_code ec;
        // The error-code form does not throw. Its error is examined inside the try below, so that
        // a file whose size cannot be read is removed just as after a failed commit.
        const auto size = fs::file_size(*path, ec);
        try {
            if (ec) throw Error("The written file cannot be read: " + util::describe_file_error(ec));
            pending.commit(std::int64_t(size));
        } catch (...) {
            // The row is rolled back, so its file goes with it.
            fs::remove(*path, ec);
            // Passes on the first error: remove is given an error code, so a failed removal does
            // not replace it.
            throw;
        }

        set_status(QStringLiteral("✅ Successfully generated: ") + qs(rtype));
        platform::show_info(this, "Success",
                            qs(rtype) + " generated successfully!\nFile: " + qs(path->filename().string()));
        log("Generate Report", "Report ID: " + std::to_string(info.report_id) + " | Type: " + rtype +
                                   " | Detail: " + level + " | Format: " + format + " | Period: " + start +
                                   " to " + end);
        load_reports();
    } catch (const std::exception& e) {
        set_status("Error generating report");
        platform::show_error(this, "Error", "Failed to generate report:\n" + qs(e.what()));
    }
}

// ---- the list ----

void ReportsPage::load_reports() {
    // The table and rows_ are emptied together before the read, so a failed read leaves both empty
    // instead of items whose ids match no row.
    table_->clear();
    rows_.clear();
    try {
        rows_ = report_register::list_reports(db_.get());
    } catch (const std::exception& e) {
        platform::show_error(this, "Database Error", "Failed to load reports:\n" + qs(e.what()));
        return;
    }
    QList<QTreeWidgetItem*> items;
    for (const auto& r : rows_) {
        auto* item = new QTreeWidgetItem(
            QStringList{QString::number(r.reports_id), qs(r.reports_type), qs(r.category), qs(r.start_date),
                        qs(r.end_date), qs(r.output_format), qs(r.detail_level), qs(r.created_date),
                        qs(documents::report_size_text(r.file_size))});
        // selected_report finds the row by this id, not by its position, so the match does not
        // depend on the table and rows_ having the same order.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(r.reports_id));
        for (int c = 0; c < int(COLUMNS.size()); ++c) item->setTextAlignment(c, Qt::AlignCenter);
        items << item;
    }
    table_->addTopLevelItems(items);
    set_status(QString("Loaded %1 reports").arg(rows_.size()));
}

// Rows are not hidden: those without a match are drawn in the faint colour and can still be
// selected, opened and deleted. The search ignores case and looks in each column, so "pdf" finds a
// row by its Format cell. An empty search matches every row.
void ReportsPage::filter_reports() {
    const QString needle = search_->text().toLower();
    for (int i = 0; i < table_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = table_->topLevelItem(i);
        bool match = needle.isEmpty();
        for (int c = 0; !match && c < item->columnCount(); ++c)
            match = item->text(c).toLower().contains(needle);
        for (int c = 0; c < item->columnCount(); ++c)
            item->setForeground(c, match ? QBrush() : QBrush(QColor(theme::FAINT_TEXT)));
    }
}

// Returns a copy of the row, not a pointer into rows_, because delete_selected still reads its row
// after load_reports has replaced the list. The result is empty when nothing is selected or no
// selected id is in rows_.
std::optional<report_register::ReportRow> ReportsPage::selected_report() const {
    // The first selected row in the list's order.
    for (int i = 0; i < table_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = table_->topLevelItem(i);
        if (!item->isSelected()) continue;
        const auto id = item->data(0, Qt::UserRole).toLongLong();
        for (const auto& r : rows_)
            if (r.reports_id == id) return r;
    }
    return std::nullopt;
}

// The path comes from the same function generate_report uses, so the stored type, id, dates and
// format must give the name the file was written under. Details that give no path throw, and
// download_selected shows the error.
fs::path ReportsPage::file_of(const report_register::ReportRow& row) const {
    const auto path = documents::report_file_path(folder_, row.reports_type, row.reports_id, row.start_date,
                                                  row.end_date, row.output_format);
    if (!path) throw Error("The report's stored details do not name a file in the reports folder.");
    return *path;
}

void ReportsPage::download_selected() {
    const auto row = selected_report();
    if (!row) {
        platform::show_warning(this, "Select Report", "Please select a report from the list.");
        return;
    }
    try {
        // Logged ahead of the checks, so an attempt on a report whose file is gone is recorded as
        // well.
        log("Open Report", "Report ID: " + std::to_string(row->reports_id));
        const fs::path path = file_of(*row);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            platform::show_error(this, "File Not Found",
                                 "Report file not found:\n" + qs(path.string()) + "\n\nRegenerate it.");
            return;
        }
        open_file(qs(path.string()));
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", "Failed to open report:\n" + qs(e.what()));
    }
}

void ReportsPage::delete_selected() {
    const auto row = selected_report();
    if (!row) {
        platform::show_warning(this, "Select Report", "Please select a report to delete.");
        return;
    }
    if (!platform::ask_yes_no(this, "Confirm Delete",
                              "Delete '" + qs(row->reports_type) + "'?\nThis cannot be undone."))
        return;
    try {
        // A row whose details name no file in the folder has no file to remove.
        const bool had_row = report_register::delete_report(
            db_.get(), row->reports_id,
            documents::report_file_path(folder_, row->reports_type, row->reports_id, row->start_date,
                                        row->end_date, row->output_format));
        // Only a row that was really removed is logged. The list is reloaded in both cases, before
        // the message, so the table behind the dialog already shows the current state.
        if (had_row) log("Delete Report", "Report ID: " + std::to_string(row->reports_id));
        load_reports();
        // Deleted elsewhere while the question was open.
        if (!had_row) {
            platform::show_warning(this, "Report Not Found",
                                   "The report '" + qs(row->reports_type) +
                                       "' was already deleted; the list has been reloaded.");
            return;
        }
        platform::show_info(this, "Deleted", "Report deleted successfully.");
    } catch (const std::exception& e) {
        platform::show_error(this, "Delete Error", "Failed to delete report:\n" + qs(e.what()));
    }
}

void ReportsPage::open_reports_folder() {
    open_file(qs(folder_.string()));
}

// Failure to open is a return value here, not an exception, so this method shows its own dialog
// and both callers can ignore the result.
bool ReportsPage::open_file(const QString& path) {
    if (platform::open_with_default_program(path)) return true;
    platform::show_error(this, "Open Error",
                         "Could not open file: the desktop has no program that opens " + path);
    return false;
}

}  // namespace bunkhold::ui
