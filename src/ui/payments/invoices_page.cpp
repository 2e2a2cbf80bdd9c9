/*
 * Shows a searchable list of students beside the invoices of the chosen one, and creates or opens
 * receipts. Choosing a student stores the ID and name, then loads the invoices; the invoice
 * filters reload them for the same ID. Table rows are added in the order of students_ and
 * invoices_, so a row's index is also its index in the vector, and the two must change together.
 * Selection signals are blocked while the code empties or fills a table, so the selection handlers
 * answer to the user's choices and not to a reload.
 */
#include "ui/payments/invoices_page.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "documents/receipt.h"
#include "payments/receipt_files.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/payments/payment_tables.h"
#include "ui/platform/desktop.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/spoken_name.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/theme.h"
#include "util/error.h"
#include "util/fee_status.h"
#include "util/money.h"
#include "util/payment_status.h"

namespace bunkhold::ui {

namespace {

// Mark of an unselected invoice in the table's first column. _on_invoice_select replaces it with
// TICK, which is also that column's heading.
const char* const BOX = "□";
// These three are positions in the list returned by invoice_columns. Adding, removing or moving a
// column there means changing them too, or the fitting rules apply to the wrong column.
constexpr int INVOICE_COLUMN = 1;
constexpr int TYPE_COLUMN = 3;
constexpr int METHOD_COLUMN = 5;
constexpr int TYPE_CHARS = 28;
const char* const TICK = "✓";

// One table column. set_columns uses the alignment for the heading and make_row for the cells, so
// both line up as long as they get the same list.
struct Column {
    QString heading;
    int width;
    Qt::Alignment align;
};

// An empty status counts as paid.
QColor status_colour(const std::string& status) {
    using util::PaymentStatus;
    // The empty case is settled before read_payment_status is called, so that function never sees
    // an empty text from here.
    const auto st = status.empty() ? PaymentStatus::Paid : util::read_payment_status(status);
    if (st == PaymentStatus::Paid) return QColor(theme::SUCCESS);
    if (st == PaymentStatus::Unpaid) return QColor(theme::DANGER);
    if (st == PaymentStatus::Partial) return QColor(theme::CAUTION);
    // Any other status gives an invalid colour, which _load_invoices takes to mean that the row
    // keeps its normal text colour.
    return {};
}

// `stretch` takes the spare width; `shrinking` are the columns that give way on a narrow page.
TableColumns* set_columns(QTreeWidget* tree, const std::vector<Column>& columns, int stretch,
                          std::initializer_list<int> shrinking) {
    QStringList headings;
    for (const auto& c : columns) headings << c.heading;
    tree->setColumnCount(int(columns.size()));
    tree->setHeaderLabels(headings);
    std::vector<int> widths;
    for (int i = 0; i < int(columns.size()); ++i) {
        // No column is passed on narrower than 30: the tick column asks for 28 and gets 30, while
        // a column of 145 keeps its width.
        widths.push_back(std::max(30, columns[std::size_t(i)].width));
        tree->headerItem()->setTextAlignment(i, columns[std::size_t(i)].align | Qt::AlignVCenter);
    }
    TableColumns* fit = fit_columns(tree, widths, stretch);
    for (int c : shrinking) fit->may_shrink(c);
    return fit;
}

QTreeWidgetItem* make_row(const QStringList& cells, const std::vector<Column>& columns) {
    // The item has no owner until addTopLevelItems hands it to a table, which then deletes it. The
    // cells must come in the order of `columns`.
    auto* item = new QTreeWidgetItem(cells);
    for (int i = 0; i < int(columns.size()); ++i)
        item->setTextAlignment(i, columns[std::size_t(i)].align | Qt::AlignVCenter);
    return item;
}

std::vector<Column> student_columns() {
    // The order must match the cells that _load_students puts into each row. The name is column 1,
    // the index that build_students_panel passes as both the stretching and the shrinking column.
    return {{"ID", 40, Qt::AlignHCenter},
            {"Full Name", 140, Qt::AlignLeft},
            {"Roll No", 80, Qt::AlignHCenter},
            {"Room", 55, Qt::AlignHCenter},
            {"Fee Status", 80, Qt::AlignHCenter}};
}

std::vector<Column> invoice_columns(const std::string& symbol) {
    // The order must match the cells built in _load_invoices. The first column holds the tick
    // mark, and _on_invoice_select and _clear_selection write to it by its index 0.
    return {{TICK, 28, Qt::AlignHCenter},
            {"Invoice No", 145, Qt::AlignLeft},
            {"Date", 85, Qt::AlignHCenter},
            {"Type", 90, Qt::AlignLeft},
            {"Cycle", 60, Qt::AlignHCenter},
            {"Method", 85, Qt::AlignHCenter},
            {qs("Total (" + symbol + ")"), 75, Qt::AlignRight},
            {"Disc %", 50, Qt::AlignHCenter},
            {qs("Final (" + symbol + ")"), 75, Qt::AlignRight},
            {"Status", 60, Qt::AlignHCenter},
            {"Receipt", 70, Qt::AlignHCenter}};
}

QString one_decimal(double v) {
    // The value is already a percentage, not a fraction: 12.5 gives "12.5%" and 10 gives "10.0%".
    return QString::number(v, 'f', 1) + "%";
}

}  // namespace

InvoicesPage::InvoicesPage(QWidget* parent, const QString& username)
    : QFrame(parent), user_(username.isEmpty() ? session::current_user() : ss(username)) {
    setObjectName("invoicesPage");
    fill_background(this, QColor(theme::BACKGROUND));
    // If db_ is still empty after this step, the page can be built all the same: db() then throws,
    // and _load_students shows the reason in an error box.
    guarded(this, "Error", [this] { db_ = std::make_unique<SQLite::Database>(store::connect_direct()); });
    // Has to come before _load_students, which reads the search field and the filter, fills the
    // table and writes to the labels created here.
    build();
    _load_students();
    log("Open Invoices Page", "Invoice management page opened");
}

// SQLite::Database is a complete type here, as unique_ptr needs in order to delete the connection.
InvoicesPage::~InvoicesPage() = default;

SQLite::Database& InvoicesPage::db() {
    // Turns a missing connection into an exception instead of a null dereference. The loaders and
    // generate_receipt call db() inside their try blocks, so the user sees this message in an
    // error box.
    if (!db_) throw Error("The database is not open.");
    return *db_;
}

void InvoicesPage::log(const std::string& action, const std::string& details) const {
    activity::log_action(user_, action, details);
}

// ---- layout ----

void InvoicesPage::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    PageHeader header =
        page_header(this, "Invoice Management", "titleLabel", "statusLabel", {.status_size = 0});
    status_label_ = header.status;
    outer->addWidget(header.widget);

    auto* panels = new QHBoxLayout();
    // Equal stretch factors share the width evenly, as far as the minimum widths of the two panels
    // allow.
    panels->addWidget(build_students_panel(), 1);
    panels->addWidget(build_invoices_panel(), 1);
    outer->addLayout(panels, 1);
}

QWidget* InvoicesPage::build_students_panel() {
    auto* panel = new QGroupBox("Students", this);
    panel->setObjectName("studentsPanel");
    auto* layout = new QVBoxLayout(panel);

    auto* bar = new QHBoxLayout();
    bar->addWidget(new QLabel("Search:", panel));
    student_search_ = new QLineEdit(panel);
    student_search_->setObjectName("studentSearchEntry");
    // The invoices panel has a "Search:" too: each field says what it searches.
    student_search_->setAccessibleName("Search Students");
    bar->addWidget(student_search_, 1);
    bar->addWidget(new QLabel("Filter:", panel));
    student_filter_ = new QComboBox(panel);
    student_filter_->setObjectName("studentFilterChoice");
    for (const auto& f : payments::STUDENT_FILTERS) student_filter_->addItem(qs(f));
    bar->addWidget(student_filter_);
    tie_labels(bar);
    layout->addLayout(bar);
    connect(student_search_, &QLineEdit::textEdited, this,
            [this] { guarded(this, "Error", [this] { _load_students(); }); });
    // Connected after the choices are added. The first addItem moves the current index from -1 to
    // 0, and with the connection in place that would run _load_students before the table below
    // exists. The status filter of the invoices panel keeps the same order.
    connect(student_filter_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, "Error", [this] { _load_students(); }); });

    students_table_ = make_list_table(panel, "studentsTable");
    // One student at a time, as the invoices panel shows the invoices of a single student.
    students_table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The name gives way before the roll number, room and fee status, which are short and tell rows apart.
    set_columns(students_table_, student_columns(), 1, {1});
    set_rows_high(students_table_, 20);
    layout->addWidget(students_table_);
    connect(students_table_, &QTreeWidget::itemSelectionChanged, this,
            [this] { guarded(this, "Error", [this] { _on_student_select(); }); });

    student_count_ = new QLabel("0 students", panel);
    student_count_->setObjectName("studentCountLabel");
    layout->addWidget(student_count_);
    layout->addStretch();
    return panel;
}

QWidget* InvoicesPage::build_invoices_panel() {
    auto* panel = new QGroupBox("Invoices", this);
    panel->setObjectName("invoicesPanel");
    auto* layout = new QVBoxLayout(panel);

    auto* bar = new QHBoxLayout();
    bar->addWidget(new QLabel("Search:", panel));
    invoice_search_ = new QLineEdit(panel);
    invoice_search_->setObjectName("invoiceSearchEntry");
    invoice_search_->setAccessibleName("Search Invoices");
    // The bar's fields and buttons may narrow on a laptop screen, so that the two panels stay equal.
    invoice_search_->setMinimumWidth(platform::char_width(invoice_search_, 6));
    bar->addWidget(invoice_search_, 1);
    bar->addWidget(new QLabel("Status:", panel));
    status_filter_ = new QComboBox(panel);
    status_filter_->setObjectName("invoiceStatusChoice");
    for (const auto& st : payments::INVOICE_STATUSES) status_filter_->addItem(qs(st));
    bar->addWidget(status_filter_);
    bar->addWidget(new QLabel("From:", panel));
    from_date_ = new QLineEdit(panel);
    from_date_->setObjectName("fromDateEntry");
    from_date_->setFixedWidth(platform::char_width(from_date_, 11));
    bar->addWidget(from_date_);
    bar->addWidget(new QLabel("To:", panel));
    to_date_ = new QLineEdit(panel);
    to_date_->setObjectName("toDateEntry");
    to_date_->setFixedWidth(platform::char_width(to_date_, 11));
    bar->addWidget(to_date_);
    auto* filter = new QPushButton("Filter", panel);
    filter->setObjectName("filterButton");
    bar->addWidget(filter);
    auto* clear = new QPushButton("Clear", panel);
    clear->setObjectName("clearFiltersButton");
    bar->addWidget(clear);
    tie_labels(bar);
    // The minimum is the caption plus the width of two characters, so a button can become narrower
    // than its usual size without cutting its text.
    for (QPushButton* b : {filter, clear})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + platform::char_width(b, 2));
    layout->addLayout(bar);
    // textEdited is emitted when the user edits the field, not when code calls clear() or
    // setText(), so _clear_invoice_filters can empty it without starting a load.
    connect(invoice_search_, &QLineEdit::textEdited, this,
            [this] { guarded(this, "Error", [this] { _load_invoices(); }); });
    connect(status_filter_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, "Error", [this] { _load_invoices(); }); });
    // The two date fields have no connection of their own. A typed date takes effect with this
    // button, or with whatever else reloads the list next.
    connect(filter, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { _load_invoices(); }); });
    connect(clear, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { _clear_invoice_filters(); }); });

    invoices_table_ = make_list_table(panel, "invoicesTable");
    // Several rows can be selected at once, but the tick and the receipt actions apply to the
    // topmost one, as first_selected finds it.
    invoices_table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    invoices_table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const std::string symbol = session::get_currency();
    // Every column reads whole; only the payment type, a free text, is cut at a readable length (its
    // whole text the tooltip). Where the panel is narrower than that, the type, the method and then the
    // invoice number (cut in its middle, so that its distinguishing end shows) give way if that brings every
    // column into view; on a laptop screen, where they cannot, the list scrolls sideways instead.
    TableColumns* fit = set_columns(invoices_table_, invoice_columns(symbol), TYPE_COLUMN, {});
    fit->limit_width(TYPE_COLUMN, TYPE_CHARS);
    fit->give_way_to_fit(TYPE_COLUMN);
    fit->give_way_to_fit(METHOD_COLUMN);
    fit->give_way_to_fit(INVOICE_COLUMN, Qt::ElideMiddle);
    set_rows_high(invoices_table_, 16);
    layout->addWidget(invoices_table_);
    connect(invoices_table_, &QTreeWidget::itemSelectionChanged, this,
            [this] { guarded(this, "Error", [this] { _on_invoice_select(); }); });
    // The clicked row is not passed on: a plain double click has already selected it, and
    // _view_receipt looks it up through first_selected.
    connect(invoices_table_, &QTreeWidget::itemDoubleClicked, this,
            [this] { guarded(this, "Error", [this] { _view_receipt(); }); });

    auto* totals = new QHBoxLayout();
    invoice_count_ = new QLabel("0 invoices", panel);
    invoice_count_->setObjectName("invoiceCountLabel");
    totals->addWidget(invoice_count_);
    totals->addStretch();
    totals->addWidget(new QLabel("Total Paid:", panel));
    total_paid_ = text_label(qs(util::money(symbol, 0)), panel);
    total_paid_->setObjectName("totalPaidLabel");
    total_paid_->setStyleSheet((QString("color: ") + theme::SUCCESS + "; font-weight: bold;"));
    totals->addWidget(total_paid_);
    totals->addSpacing(15);
    totals->addWidget(new QLabel("Total Unpaid:", panel));
    total_unpaid_ = text_label(qs(util::money(symbol, 0)), panel);
    total_unpaid_->setObjectName("totalUnpaidLabel");
    total_unpaid_->setStyleSheet((QString("color: ") + theme::DANGER + "; font-weight: bold;"));
    totals->addWidget(total_unpaid_);
    layout->addLayout(totals);

    auto* buttons = new QHBoxLayout();
    // The connections below address the buttons by position, made[0] to made[3], so a change of
    // order here must be repeated there. The array size and the loop limit have to follow a change
    // in number.
    const std::pair<QString, QString> labels[] = {
        {QStringLiteral("⬇  Generate Invoice"), "generateInvoiceButton"},
        {QStringLiteral("👁  View Receipt"), "viewReceiptButton"},
        {QStringLiteral("🔄  Refresh"), "refreshButton"},
        {QStringLiteral("✖  Clear Selection"), "clearSelectionButton"},
    };
    QPushButton* made[4];
    for (int i = 0; i < 4; ++i) {
        made[i] = new QPushButton(labels[i].first, panel);
        made[i]->setObjectName(labels[i].second);
        buttons->addWidget(made[i]);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(made[0], &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { _generate_invoice(); }); });
    connect(made[1], &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { _view_receipt(); }); });
    connect(made[2], &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { _load_invoices(); }); });
    connect(made[3], &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { _clear_selection(); }); });
    layout->addStretch();
    return panel;
}

// ---- students ----

void InvoicesPage::_load_students() {
    {
        // Clearing a table that has a selected row changes the selection, which would run
        // _on_student_select in the middle of the reload.
        QSignalBlocker block(students_table_);
        students_table_->clear();
    }
    // Emptied along with the table and before the query, so that a failed query leaves no old
    // entries behind an empty table. student_id_ is not touched: the invoices panel stays with the
    // student chosen last.
    students_.clear();
    const std::string filter = ss(student_filter_->currentText());
    try {
        students_ = payments::list_invoice_students(db(), ss(student_search_->text()), filter);
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", qs(std::string("Failed to load students:\n") + e.what()));
        return;
    }
    const auto columns = student_columns();
    QList<QTreeWidgetItem*> items;
    for (const auto& st : students_) {
        auto* item = make_row({QString::number(st.student_id), qs(st.full_name), qs(st.roll_number),
                               qs(st.room_number), qs(st.fee_status)},
                              columns);
        // The stored status is compared as text with the label for unpaid, so only an exact match
        // turns the row red, cell by cell.
        if (st.fee_status == util::fee_status_label(util::FeeStatus::Unpaid))
            for (int c = 0; c < int(columns.size()); ++c) item->setForeground(c, QColor(theme::DANGER_STRONG));
        items << item;
    }
    {
        // The items go in together and in the order of students_, on which the index lookup in
        // _on_student_select relies.
        QSignalBlocker block(students_table_);
        students_table_->addTopLevelItems(items);
    }
    student_count_->setText(QString::number(students_.size()) + " student(s)");
    status_label_->setText("Students loaded");
    log("Load Students (Invoices)",
        "Loaded " + std::to_string(students_.size()) + " students | Filter: " + filter);
}

void InvoicesPage::_on_student_select() {
    const auto selected = students_table_->selectedItems();
    // Losing the selection does not count as a choice: the last student and the invoices on show
    // stay.
    if (selected.isEmpty()) return;
    const int index = students_table_->indexOfTopLevelItem(selected.first());
    // indexOfTopLevelItem gives -1 for an item it does not find. Checking both ends keeps the
    // vector access below within range.
    if (index < 0 || index >= int(students_.size())) return;
    const auto& st = students_[std::size_t(index)];
    // Both are set before _load_invoices is called, because it queries by the ID and puts the name
    // in the status line.
    student_id_ = st.student_id;
    student_name_ = st.full_name;
    _load_invoices();
    log("Select Student (Invoices)",
        "Student '" + st.full_name + "' (ID " + std::to_string(st.student_id) + ")");
}

// ---- invoices ----

void InvoicesPage::_load_invoices() {
    {
        // Blocked so that removing a selected invoice does not run _on_invoice_select during the
        // reload.
        QSignalBlocker block(invoices_table_);
        invoices_table_->clear();
    }
    invoices_.clear();
    // Reset before the early returns below, so that the count agrees with the emptied table when
    // no student is chosen, a date is refused or the query fails.
    invoice_count_->setText("0 invoices");
    if (!student_id_) return;
    // The first date is checked before the second, and a refused one ends the load there, so one
    // attempt does not check both when the first fails.
    if (!typed_date_is_valid(this, from_date_, true) || !typed_date_is_valid(this, to_date_, true)) return;
    payments::InvoiceFilter filter{ss(invoice_search_->text()), ss(status_filter_->currentText()),
                                   ss(from_date_->text()), ss(to_date_->text())};
    payments::InvoiceList list;
    std::string symbol;
    try {
        // Read anew at each load for the two totals, and inside the try so that a failure here is
        // reported like a failed query.
        symbol = session::get_currency();
        list = payments::list_student_invoices(db(), *student_id_, filter);
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", qs(std::string("Failed to load invoices:\n") + e.what()));
        return;
    }
    // Only the rows are moved out of `list`; its two totals stay valid and are read further down.
    invoices_ = std::move(list.rows);
    const auto columns = invoice_columns(symbol);
    QList<QTreeWidgetItem*> items;
    for (const auto& r : invoices_) {
        // The date cell keeps the first ten characters of the created date. A shorter or empty
        // text is kept whole, as substr from position 0 does not throw. Each row starts unticked,
        // since a reload drops the selection.
        auto* item =
            make_row({BOX, qs(r.invoice_number), qs(r.created_date.substr(0, 10)), qs(r.payment_type),
                      qs(r.payment_cycle), qs(r.payment_method), qs(util::grouped(r.total_amount)),
                      one_decimal(r.discount_percentage), qs(util::grouped(r.amount_with_discount)),
                      qs(r.status), r.has_receipt ? "Available" : "Generate"},
                     columns);
        const QColor colour = status_colour(r.status);
        if (colour.isValid())
            for (int c = 0; c < int(columns.size()); ++c) item->setForeground(c, colour);
        items << item;
    }
    {
        QSignalBlocker block(invoices_table_);
        invoices_table_->addTopLevelItems(items);
    }
    // The totals come with the query result and are not added up from the rows here.
    total_paid_->setText(qs(util::money(symbol, list.total_paid)));
    total_unpaid_->setText(qs(util::money(symbol, list.total_unpaid)));
    invoice_count_->setText(QString::number(invoices_.size()) + " invoice(s)");
    status_label_->setText(qs("Invoices loaded for " + student_name_));
    // The page offers no choice of payment method, so that part of the entry is fixed text.
    log("Load Invoices", "Student ID " + std::to_string(*student_id_) + " | " +
                             std::to_string(invoices_.size()) + " invoices | Status: " + filter.status +
                             " | Method: All");
}

QTreeWidgetItem* InvoicesPage::first_selected(int* index) const {
    // Goes from the top down, so the order of the clicks does not matter: with rows 4 and 2
    // selected in that order, the result is row 2. The second limit keeps the index valid for
    // invoices_ as well. With nothing selected the result is null and *index is left as it was.
    for (int i = 0; i < invoices_table_->topLevelItemCount() && i < int(invoices_.size()); ++i) {
        auto* item = invoices_table_->topLevelItem(i);
        if (!item->isSelected()) continue;
        if (index) *index = i;
        return item;
    }
    return nullptr;
}

void InvoicesPage::_on_invoice_select() {
    // All rows are reset first, because the row ticked before may be any of them. Changing a
    // cell's text does not change the selection, so this does not call the handler again.
    for (int i = 0; i < invoices_table_->topLevelItemCount(); ++i)
        invoices_table_->topLevelItem(i)->setText(0, BOX);
    int index = 0;
    QTreeWidgetItem* item = first_selected(&index);
    if (!item) return;
    item->setText(0, TICK);
    const auto& r = invoices_[std::size_t(index)];
    status_label_->setText(qs("Invoice selected: " + r.invoice_number));
    log("Select Invoice", "Invoice " + r.invoice_number + " | Payment ID " + std::to_string(r.payment_id));
}

void InvoicesPage::_generate_invoice() {
    int index = 0;
    if (!first_selected(&index)) {
        platform::show_info(this, "No Selection", "Please select an invoice first.");
        return;
    }
    generate_receipt(invoices_[std::size_t(index)].payment_id);
}

void InvoicesPage::generate_receipt(std::int64_t payment_id) {
    try {
        // Looked up first, so that an unknown payment ends here, before a receipt is generated.
        // The result also supplies the invoice number for the log entry.
        const auto payment = payments::find_receipt_payment(db(), payment_id);
        if (!payment) {
            platform::show_warning(this, "Error", "Payment record not found.");
            return;
        }
        const auto path = documents::generate_unified_receipt(payment_id);
        // Without a path there is nothing to record: the method ends with no message, reload or
        // log entry of its own.
        if (!path) return;
        // The path is recorded before the list is reloaded, so that the reload reads the new
        // state. payment_id was passed by value and stays valid when _load_invoices replaces the
        // rows it came from.
        payments::record_receipt(db(), payment_id, ss(*path));
        platform::show_info(this, "Success", "Invoice generated successfully!\nSaved to:\n" + *path);
        status_label_->setText("Invoice generated");
        _load_invoices();
        log("Generate Invoice", "Invoice " + payment->invoice_number + " | File: " + ss(*path));
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", qs(std::string("Failed to generate invoice:\n") + e.what()));
        log("Generate Invoice Failed", e.what());
    }
}

void InvoicesPage::_view_receipt() {
    int index = 0;
    if (!first_selected(&index)) {
        platform::show_info(this, "No Selection", "Please select an invoice first.");
        return;
    }
    // Taken before the question: another invoice may be chosen, or the list reloaded, while it is open.
    const std::int64_t payment_id = invoices_[std::size_t(index)].payment_id;
    const std::string invoice = invoices_[std::size_t(index)].invoice_number;
    QString path;
    try {
        // The path is worked out from the invoice number, not from the row's has_receipt. What
        // decides below is whether the file exists, so a row marked "Generate" can still open one.
        path = qs(payments::receipt_file(invoice).string());
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", qs(std::string("Could not open receipt:\n") + e.what()));
        return;
    }
    if (QFileInfo::exists(path)) {
        // A file that exists but does not open ends in an error message. The offer to generate a
        // receipt is kept for a missing file.
        if (!platform::open_with_default_program(path)) {
            platform::show_error(this, "Error",
                                 "Could not open receipt:\nThe desktop could not open " + path);
            return;
        }
        log("View Receipt (Invoices)", "Invoice " + invoice);
        return;
    }
    if (platform::ask_yes_no(this, "Receipt Not Found",
                             "No receipt file found for this invoice.\nGenerate one now?"))
        generate_receipt(payment_id);
}

void InvoicesPage::_clear_invoice_filters() {
    invoice_search_->clear();
    from_date_->clear();
    to_date_->clear();
    {
        // A change of index would start a load through currentIndexChanged. With the signal
        // blocked, the single load below runs once all four filters are reset.
        QSignalBlocker block(status_filter_);
        status_filter_->setCurrentIndex(0);
    }
    _load_invoices();
}

void InvoicesPage::_clear_selection() {
    {
        // Keeps _on_invoice_select from running, so the marks it would have reset are reset by the
        // loop below. The chosen student and the loaded rows stay.
        QSignalBlocker block(invoices_table_);
        invoices_table_->clearSelection();
    }
    for (int i = 0; i < invoices_table_->topLevelItemCount(); ++i)
        invoices_table_->topLevelItem(i)->setText(0, BOX);
    status_label_->setText("Selection cleared");
}

}  // namespace bunkhold::ui
