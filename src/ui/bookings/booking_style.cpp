/*
 * Builds the widgets and texts that the bookings windows share, so that they look and fail alike.
 * The builders return widgets owned by the parent they are given, and the caller only places them.
 * Button clicks pass through the error guard, while run_cancellation has its own handlers because
 * a refusal and an error are shown differently. Amounts take the session's currency at the moment
 * they are formatted, so a text already on screen does not follow a later change.
 */
#include "ui/bookings/booking_style.h"

#include <QBrush>
#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "session/currency.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/refusal_box.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/table_rows.h"
#include "ui/widgets/theme.h"
#include "util/money.h"
#include "util/refusal.h"
#include "util/text.h"

namespace bunkhold::ui::booking_style {

QString money(double amount) {
    return qs(util::money(session::get_currency(), amount));
}
QString money_whole(double amount) {
    return qs(util::money_whole(session::get_currency(), amount));
}
// Only the test trims: a text of blanks gives "-", while a text with blanks around it is returned
// unchanged.
QString or_dash(const std::string& s) {
    return util::trim(s).empty() ? QStringLiteral("-") : qs(s);
}

QPushButton* button(QWidget* parent, const QString& text, const QString& object_name, ButtonRole role) {
    // Qt takes a single "&" as a shortcut marker and a double one as the character, so "A & B" is
    // passed on as "A && B". The replacement works on a copy, as it changes the string in place.
    auto* b = ui::button(parent, QString(text).replace('&', "&&"), object_name, role);
    b->setFont(platform::font("Arial", 10, true));
    return b;
}

QPushButton* add_action(QBoxLayout* row, QWidget* parent, const QString& text, const QString& object_name,
                        ButtonRole role, std::function<void()> on_click) {
    auto* b = booking_style::button(parent, text, object_name, role);
    row->addWidget(b);
    // The parent is the connection's context, so the handler is dropped when the parent is
    // destroyed and cannot run with a dangling pointer.
    QObject::connect(b, &QPushButton::clicked, parent,
                     [parent, on_click = std::move(on_click)] { guarded(parent, "Error", on_click); });
    return b;
}

QTreeWidget* table(QWidget* parent, const QString& object_name,
                   const std::vector<std::pair<QString, int>>& columns, int rows_high) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(object_name);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setAlternatingRowColors(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // A scroll bar that is always there keeps the width left for the columns the same whether the
    // list is short or long.
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList headings;
    for (const auto& c : columns) headings << c.first;
    tree->setHeaderLabels(headings);
    std::vector<int> widths;
    for (const auto& c : columns) widths.push_back(c.second);
    fit_columns(tree, std::move(widths));
    // Rows as high as the tallest text they show, a name's fallback font included.
    set_rows_high(tree, rows_high, TableRows::Fit::AtLeast);
    return tree;
}

void colour_row(QTreeWidgetItem* item, std::optional<util::BookingStatus> status) {
    if (!status) return;
    QColor colour;
    switch (*status) {
        case util::BookingStatus::Active:
            colour = QColor(theme::ROW_ACTIVE);
            break;
        case util::BookingStatus::Allocated:
            colour = QColor(theme::ROW_ALLOCATED);
            break;
        case util::BookingStatus::Cancelled:
            colour = QColor(theme::ROW_CANCELLED);
            break;
        case util::BookingStatus::Refunded:
            colour = QColor(theme::ROW_REFUNDED);
            break;
    }
    // The count is that of the item's own data, so the row's texts must be set before it is
    // coloured. A column filled later stays plain.
    for (int c = 0; c < item->columnCount(); ++c) item->setBackground(c, QBrush(colour));
}

QFrame* header_band(QWidget* parent, const QString& text, const QString& background, int height) {
    auto* band = new QFrame(parent);
    band->setObjectName("headerBand");
    band->setFixedHeight(height);
    // The rule names the band, so its background does not spread to the label inside.
    band->setStyleSheet(QString("#headerBand { background: %1; }").arg(background));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(14, 0, 14, 0);
    auto* label = new QLabel(text, band);
    label->setObjectName("headerLabel");
    label->setTextFormat(Qt::PlainText);
    label->setFont(platform::font("Arial", 14, true));
    set_text_role(label, TextRole::OnFill);
    row->addWidget(label);
    row->addStretch(1);
    return band;
}

QGroupBox* section(QWidget* parent, const QString& title,
                   const std::vector<std::pair<QString, QString>>& pairs, int rows, const QString& prefix) {
    auto* box = new QGroupBox(title, parent);
    box->setFont(platform::font("Arial", 10, true));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(18);
    for (int i = 0; i < int(pairs.size()); ++i) {
        // Fills downwards first, with two grid columns for each label and value. With 3 rows,
        // index 4 gives row 1 and column 2, and its value goes into column 3. As a divisor, rows
        // must be at least 1.
        const int row = i % rows, col = (i / rows) * 2;
        auto* label = new QLabel(pairs[std::size_t(i)].first + ":", box);
        label->setFont(platform::font("Arial", 10, true));
        auto* value = new QLabel(pairs[std::size_t(i)].second, box);
        value->setObjectName(prefix + QString::number(i));
        // Stored text is shown as it is, so a value that looks like markup is not rendered as
        // such.
        value->setTextFormat(Qt::PlainText);
        value->setFont(platform::font("Arial", 10));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setBuddy(value);
        grid->addWidget(label, row, col);
        grid->addWidget(value, row, col + 1);
    }
    // The column count is one past the last column in use, so the stretch goes to an empty column
    // and the pairs stay on the left.
    grid->setColumnStretch(grid->columnCount(), 1);
    return box;
}

bool run_cancellation(QWidget* parent, const std::function<bool()>& body, const QString& prefix) {
    try {
        // Handlers are tried in order, so the one for a refusal must stay above the general one to
        // keep its own message box.
        return body();
    } catch (const Refusal& r) {
        show_refusal(parent, r);
    } catch (const std::exception& e) {
        platform::show_error(parent, "Error", prefix + QString::fromUtf8(e.what()));
    }
    // Reached only after an error has been shown. The caller gets the same false as for a "No" and
    // need not tell them apart.
    return false;
}

}  // namespace bunkhold::ui::booking_style
