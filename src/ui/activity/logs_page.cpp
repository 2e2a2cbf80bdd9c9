/*
 * Builds the activity-log page and runs its filter, load and export cycle. The constructor checks
 * the session's role first and gives anyone but an "Admin" a refusal text and nothing else. For an
 * administrator, load_logs turns the filter boxes into a LogFilter, queries the log and hands the
 * rows to the model, from which the table, the total and the CSV export all draw. Choosing a user
 * or action changes nothing until Apply, Clear or Refresh triggers a load.
 */
#include "ui/activity/logs_page.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>

#include "activity/log_store.h"
#include "activity/log_viewer.h"
#include "documents/log_export.h"
#include "session/state.h"
#include "ui/activity/log_table_model.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/access_restricted.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/spoken_name.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/theme.h"
#include "util/clock.h"
#include "util/paths.h"

namespace bunkhold::ui {

using activity::log_action;

namespace {

// The user that this page's own log entries are written under; an empty session user becomes
// "Unknown", so no entry carries a blank name.
std::string log_user() {
    const std::string& u = session::current_user();
    return u.empty() ? std::string("Unknown") : u;
}

// Not editable, so the current text is one of the added items, or empty when nothing is selected.
// load_logs relies on this, since it passes the text of the user and action boxes straight into
// the filter.
QComboBox* pick_list(QWidget* parent, const char* name, int chars) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(platform::char_width(c, chars));
    return c;
}

// Rebuilds a box as `first` followed by `values`. The chosen text is saved before clear() drops it
// and looked up again afterwards, because its index may have moved: with "ben" chosen, a new list
// of "amy", "ben" puts it at index 2. Signals are blocked so that listeners don't see the passing
// states in between.
void refill(QComboBox* box, const QString& first, const std::vector<std::string>& values) {
    const QString shown = box->currentText();
    box->blockSignals(true);
    box->clear();
    box->addItem(first);
    for (const auto& v : values) box->addItem(QString::fromStdString(v));
    // The choice shown stays as it was.
    const int i = box->findText(shown);
    // findText gives -1 when the earlier choice is no longer listed; the box then falls back to
    // `first`.
    box->setCurrentIndex(i >= 0 ? i : 0);
    box->blockSignals(false);
}

}  // namespace

LogsPage::LogsPage(QWidget* parent, const QString& username) : QWidget(parent), username_(username) {
    setObjectName("logsPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);

    // Returning from here leaves the filter, table and model pointers null, so the loading,
    // filtering and export methods may be called only on a page built for an administrator. The
    // refused attempt is itself logged.
    if (session::current_role() != "Admin") {
        auto* denied = access_restricted_label(this, 18);
        auto* why = new QLabel("You need administrator privileges to view system logs.", this);
        why->setObjectName("accessRestrictedReason");
        why->setAlignment(Qt::AlignHCenter);
        layout->addWidget(denied);
        layout->addWidget(why);
        layout->addStretch();
        log_action(log_user(), "Attempted Access to Logs",
                   "Tried to access logs page without sufficient permissions");
        return;
    }

    auto* header = new QLabel("📊 System Logs", this);
    header->setObjectName("logsHeader");
    header->setFont(platform::font("Arial", 20, true));
    layout->addWidget(header);

    auto* filters = new QGroupBox(" Filter Logs ", this);
    auto* grid = new QGridLayout(filters);
    user_filter_ = pick_list(filters, "userFilterCombo", 20);
    action_filter_ = pick_list(filters, "actionFilterCombo", 20);
    time_range_ = pick_list(filters, "timeRangeCombo", 15);
    // The index in this box is cast to and from activity::TimeRange, so the labels must stay in
    // the order of the enum's values.
    for (const char* label : activity::TIME_RANGE_LABELS) time_range_->addItem(label);
    user_filter_->addItem(activity::ALL_USERS);
    action_filter_->addItem(activity::ALL_ACTIONS);
    grid->addWidget(new QLabel("User:", filters), 0, 0);
    grid->addWidget(user_filter_, 0, 1);
    grid->addWidget(new QLabel("Action:", filters), 0, 2);
    grid->addWidget(action_filter_, 0, 3);
    grid->addWidget(new QLabel("Time Range:", filters), 0, 4);
    grid->addWidget(time_range_, 0, 5);
    tie_labels(grid);
    // The empty column 6 takes the spare width and pushes the two buttons to the right edge.
    grid->setColumnStretch(6, 1);
    auto* apply = ui::button(filters, "🔍 Apply", "applyButton", ButtonRole::Plain);
    auto* clear = ui::button(filters, "🔄 Clear", "clearButton", ButtonRole::Plain);
    grid->addWidget(apply, 0, 7);
    grid->addWidget(clear, 0, 8);

    custom_row_ = new QWidget(filters);
    custom_row_->setObjectName("customRangeRow");
    auto* custom = new QHBoxLayout(custom_row_);
    custom->setContentsMargins(0, 0, 0, 0);
    from_ = new DateField(custom_row_);
    from_->setObjectName("fromDateField");
    to_ = new DateField(custom_row_);
    to_->setObjectName("toDateField");
    custom->addWidget(new QLabel("From:", custom_row_));
    custom->addWidget(from_);
    custom->addWidget(new QLabel("To:", custom_row_));
    custom->addWidget(to_);
    tie_labels(custom);
    custom->addStretch();
    // Second grid row, spanning columns 4 to 8: the date fields sit below the time range they
    // belong to.
    grid->addWidget(custom_row_, 1, 4, 1, 5);
    // Hidden until on_time_selection finds the custom range chosen.
    custom_row_->hide();
    layout->addWidget(filters);

    auto* bar = new QWidget(this);
    bar->setObjectName("totalBar");
    bar->setFixedHeight(40);
    bar->setStyleSheet((QString("#totalBar { background: ") + theme::NEUTRAL_WASH + "; }"));
    auto* bar_layout = new QHBoxLayout(bar);
    total_ = new QLabel("Total Logs: 0", bar);
    total_->setObjectName("totalLogsLabel");
    total_->setFont(platform::font("Arial", 11, true));
    bar_layout->addWidget(total_);
    bar_layout->addStretch();
    layout->addWidget(bar);

    model_ = new LogTableModel(this);
    table_ = new QTableView(this);
    table_->setObjectName("logsTable");
    name_after(table_, header->text());
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Fixed row heights: the view never measures rows, which keeps very long logs fast.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(25);
    // One width for each of the model's five columns, in their order; the details column also
    // takes what is left over.
    fit_columns(table_, {80, 120, 150, 300, 180}, LogTableModel::DETAILS);
    layout->addWidget(table_, 1);

    auto* bottom = new QHBoxLayout();
    auto* export_button = ui::button(this, "📥 Export to CSV", "exportButton", ButtonRole::Plain);
    auto* refresh = ui::button(this, "🔄 Refresh", "refreshButton", ButtonRole::Plain);
    bottom->addWidget(export_button);
    bottom->addWidget(refresh);
    bottom->addStretch();
    layout->addLayout(bottom);

    // Connected after the boxes have their first items, so filling the time range above doesn't
    // call on_time_selection.
    connect(apply, &QPushButton::clicked, this, &LogsPage::load_logs);
    connect(clear, &QPushButton::clicked, this, &LogsPage::clear_filters);
    connect(refresh, &QPushButton::clicked, this, &LogsPage::refresh_logs);
    connect(export_button, &QPushButton::clicked, this, &LogsPage::export_csv);
    connect(time_range_, &QComboBox::currentIndexChanged, this, &LogsPage::on_time_selection);

    // The first load runs with each box on its first item. The visit is logged only after it, so
    // its entry isn't among the rows first shown.
    load_logs();
    populate_filter_options();
    log_action(log_user(), "Accessed Logs Page", "Opened system logs page to view activity history");
}

// Only shows or hides the date fields; the rows stay as they are until the next load.
void LogsPage::on_time_selection() {
    custom_row_->setVisible(time_range_->currentIndex() == int(activity::TimeRange::CustomRange));
}

// Both lists come from one read made before either box is touched, so a failed read leaves the
// boxes and their choices unchanged. The error goes to the console only, and the page stays usable
// with the old options.
void LogsPage::populate_filter_options() {
    try {
        const auto options = activity::log_filter_options();
        refill(user_filter_, activity::ALL_USERS, options.users);
        refill(action_filter_, activity::ALL_ACTIONS, options.actions);
    } catch (const std::exception& e) {
        std::cout << "Error populating filter options: " << e.what() << std::endl;
    }
}

void LogsPage::load_logs() {
    // The range's dates count only while the custom range is chosen.
    if (time_range_->currentIndex() == int(activity::TimeRange::CustomRange) &&
        !dates_are_valid(this, {from_, to_}))
        return;
    // Emptied before the query, so that a failure leaves an empty table and a total of 0 instead
    // of rows that don't match the filters. Invalid custom dates return above this point and keep
    // the earlier rows.
    model_->set_rows({});
    total_->setText("Total Logs: 0");
    activity::LogFilter filter;
    filter.user = user_filter_->currentText().toStdString();
    filter.action = action_filter_->currentText().toStdString();
    // A box with nothing selected reports -1, which becomes 0, the first range.
    filter.range = activity::TimeRange(std::max(0, time_range_->currentIndex()));
    filter.from = from_->text().toStdString();
    filter.to = to_->text().toStdString();
    try {
        model_->set_rows(activity::query_logs(filter));
    } catch (const std::exception& e) {
        platform::show_error(this, "Database Error", QString("Error loading logs: ") + e.what());
        return;
    }
    total_->setText(QString("Total Logs: %1").arg(model_->rowCount()));
}

// The time range must be reset before load_logs runs: with the custom range still chosen, leftover
// invalid dates would stop the load.
void LogsPage::clear_filters() {
    user_filter_->setCurrentIndex(0);
    action_filter_->setCurrentIndex(0);
    time_range_->setCurrentIndex(0);
    custom_row_->hide();
    load_logs();
}

// Options first, since refill may drop a choice that has vanished back to the first item; the load
// then filters by what the boxes actually show.
void LogsPage::refresh_logs() {
    populate_filter_options();
    load_logs();
}

// Exports the rows held by the model, not a fresh query, so filters changed but not yet applied
// have no effect on the file.
void LogsPage::export_csv() {
    if (model_->rowCount() == 0) {
        platform::show_warning(this, "No Data", "No logs to export.");
        return;
    }
    // The rows shown when the user asked: the list may be filtered or reloaded while the dialog is open.
    const std::vector<activity::LogRow> shown = model_->rows();
    // The suggested name carries the local time down to the second, so exports made at different
    // times don't propose the same file.
    const QString suggested = QString::fromStdString(
        (util::home_dir() / ("logs_export_" + util::format_local(util::now(), "%Y%m%d_%H%M%S") + ".csv"))
            .string());
    QString path =
        platform::get_save_file_name(this, "Export Logs", suggested, "CSV files (*.csv);;All files (*.*)");
    // An empty path means the dialog was cancelled; nothing is written or reported.
    if (path.isEmpty()) return;
    // Only a name without any suffix is extended: "logs" becomes "logs.csv", while "logs.txt"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += ".csv";
    try {
        documents::export_logs_csv(path.toStdString(), shown);
    } catch (const std::exception& e) {
        platform::show_error(this, "Export Error", QString("Error exporting to CSV: ") + e.what());
        return;
    }
    platform::show_info(this, "Export Successful", "Logs exported to:\n" + path);
}

}  // namespace bunkhold::ui
