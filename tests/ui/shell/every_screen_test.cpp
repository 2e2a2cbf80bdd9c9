// One sweep over every screen: every sidebar page with each of its tabs, and the windows and dialogs the
// pages open, on a hostel that strains layouts, on a laptop and a wide screen, with a right-to-left and a
// Latin currency symbol. Each screen is judged by one table of properties; a failure names the screen, the
// widget, the property and the numbers.
//
// The screen is the platform's own: CTest runs each screen size's cases with an offscreen screen of that
// size (tests/support/screens), so that windows that size themselves to the screen do so as on a desktop.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "allocation/allocation_edit.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "support/hostile_hostel.h"
#include "support/temp_home.h"
#include "support/ui_actions.h"
#include "support/ui_helpers.h"
#include "ui/allocation/allocate_now_window.h"
#include "ui/allocation/rent_voucher_dialog.h"
#include "ui/bookings/booking_detail_windows.h"
#include "ui/bookings/booking_window.h"
#include "ui/bookings/fulfill_booking_window.h"
#include "ui/bookings/quick_booking_window.h"
#include "ui/charges/propagate_dialog.h"
#include "ui/checkout/checkout_details.h"
#include "ui/checkout/fee_decision_dialog.h"
#include "ui/forms/policy_dialog.h"
#include "ui/room_map/fulfill_token_dialog.h"
#include "ui/shell/dashboard_window.h"
#include "ui/student_window/student_detail_window.h"
#include "ui/widgets/table_columns.h"
#include "ui/widgets/table_rows.h"
#include "util/clock.h"

using namespace bunkhold;

namespace {

// ---------------------------------------------------------------------------------------------------------
// What is judged.

QString described(const QWidget* w) {
    // An unnamed widget borrows the name of its nearest named ancestor, so a plain label under
    // "tabBar" reads QLabel "in tabBar". Unnamed siblings of one class share a description, and
    // with no named ancestor the quotes stay empty; sweep_new_row therefore compares headings as
    // well when it pairs lists by this text.
    QString name = w->objectName();
    if (name.isEmpty())
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (!p->objectName().isEmpty()) {
                name = "in " + p->objectName();
                break;
            }
    return QString("%1 \"%2\"").arg(w->metaObject()->className(), name);
}

// Position first, then size: a rectangle at x 10, y 20, 300 px wide and 40 px high reads "10,20
// 300x40".
QString rect_text(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Climbs from the widget towards the window and stops at the first ancestor that is the viewport
// of a scroll area. Being a child of the area is not enough: its scroll bars and a list's header
// sit beside the viewport, not in it, so they do not count as scrolled content.
bool inside_scrolled_content(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            area && area->viewport() == p)
            return true;
    return false;
}

// Fixed-format values: dates, months, amounts, counts, ids, statuses, rooms and beds. A column holds them by
// its heading, or when every cell it shows looks like one.
bool fixed_heading(const QString& heading) {
    // These words overrule the fixed ones below: "Room Type" holds both "room" and "type" and so
    // counts as free text, while "Amount Due" holds only fixed words.
    static const QRegularExpression free_words(
        "\\b(name|type|description|notes?|remarks?|details?|method|reason|email|address|action|label|title|"
        "category|plan|meal|guest|student|father|college|user|file|purpose|by)\\b",
        QRegularExpression::CaseInsensitiveOption);
    // Matched as whole words in either case, so "Paid" counts but "Unpaid" does not match through
    // its ending.
    static const QRegularExpression fixed_words(
        "\\b(id|no\\.?|number|#|room|bed|beds|date|month|amount|status|due|cycle|units?|rent|deposit|total|"
        "paid|price|balance|fee|discount|token|invoice|checkout|check-?in|created|time|year|days?|qty|rate|"
        "advance|phone|cnic|roll|contact|occupied|available|capacity|count)\\b",
        QRegularExpression::CaseInsensitiveOption);
    return fixed_words.match(heading).hasMatch() && !free_words.match(heading).hasMatch();
}

// Judges one cell's text by its shape alone. judge_list calls it for each non-blank sampled cell,
// and a single miss keeps the values from making the column a fixed one.
bool fixed_value(const QString& text) {
    static const QRegularExpression date("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$");
    static const QRegularExpression month(
        "^(January|February|March|April|May|June|July|August|September|October|November|December)( "
        "\\d{4})?$");
    // Up to four characters that are neither digits nor spaces may stand on either side of the
    // digits, which admits currency symbols and short codes: "Rs 1,250.00", "12%" and "S-104" all
    // match, while "Room 104" passes too but "Building 7" does not, its word being longer than
    // four.
    static const QRegularExpression number("^[^\\d\\s]{0,4}\\s?-?[\\d,]+(\\.\\d+)?\\s?(%|[^\\d\\s]{0,4})$");
    const QString t = text.trimmed();
    return date.match(t).hasMatch() || month.match(t).hasMatch() || number.match(t).hasMatch();
}

// Null for a view that is neither tree nor table, which is also how callers drop the other views
// findChildren returns: a QHeaderView is itself an item view, and so is the list in a combo box's
// popup.
QHeaderView* header_of(QAbstractItemView* view) {
    if (auto* tree = qobject_cast<QTreeView*>(view)) return tree->header();
    if (auto* table = qobject_cast<QTableView*>(view)) return table->horizontalHeader();
    return nullptr;
}

// The width a cell needs to show its text whole, as the view's delegate draws it.
int cell_need(QAbstractItemView* view, const QModelIndex& index) {
    // The delegate's hint covers the cell's content only. In a tree with root decoration the first
    // column also gives up one indentation to the branch marker; one is enough, since the callers
    // measure top-level rows only.
    int need = view->sizeHintForIndex(index).width();
    if (auto* tree = qobject_cast<QTreeView*>(view); tree && index.column() == 0 && tree->rootIsDecorated())
        need += tree->indentation();
    return need;
}

// Upper limit on the rows measured per list and the items measured per combo box, to bound the
// cost of a sweep. A text past the 120th row is not measured.
constexpr int SAMPLED_ROWS = 120;
// The air the column helper leaves beside each column's text and heading.
constexpr int COLUMN_AIR = 12;

// Measures the columns first and the rows after. Each column is classed as fixed or free while its
// cells are measured, and two running totals of needed width are kept; the verdicts on cut
// headings and on sideways scrolling wait for the finished totals, because they depend on the room
// the other columns leave.
void judge_list(QAbstractItemView* view, const QString& where, QStringList& out) {
    QHeaderView* header = header_of(view);
    const QAbstractItemModel* model = view->model();
    if (!header || !model) return;
    const QString list = where + ": list " + described(view);
    const int rows = std::min(model->rowCount(), SAMPLED_ROWS);
    const int viewport = view->viewport()->width();
    // Only a list run by the column helper has the extra space, so for other lists the totals hold
    // the bare widths.
    const int air = ui::TableColumns::of(view) ? COLUMN_AIR : 0;
    // Both totals take the fixed columns whole, but fixed_need adds the headings of the free
    // columns. With fixed columns needing 500 px and two free headings of 100 px plus 12 px of air
    // each, fixed_need is 724 and fixed_only_need 500.
    int fixed_need = 0, fixed_only_need = 0;
    struct CutHeading {
        QString heading;
        int size, need;
        bool fixed;
    };
    // Held back until the loop ends, since whether a free column's cut heading is excusable
    // depends on the width of columns not yet visited.
    std::vector<CutHeading> cut_headings;
    for (int c = 0; c < model->columnCount(); ++c) {
        // A section of width zero shows nothing to cut, so it is treated like a hidden one and
        // adds nothing to the totals.
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
        const QString heading = model->headerData(c, Qt::Horizontal).toString();
        const int size = header->sectionSize(c);
        const int heading_need = header->sectionSizeHint(c);
        // The heading can settle the class at once; otherwise the values decide after the row
        // loop. all_fixed starts true and is lowered by the first value of another shape.
        bool fixed = fixed_heading(heading), any = false, all_fixed = true;
        int widest = 0, cut = 0;
        QString widest_text, free_cut_untipped;
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data().toString();
            // Blank cells neither need width nor speak against a fixed column, so a date column
            // with gaps stays a date column.
            if (text.trimmed().isEmpty()) continue;
            any = true;
            all_fixed = all_fixed && fixed_value(text);
            const int need = cell_need(view, index);
            if (need > size) ++cut;
            // Keeps the widest text with its width, so that a failure can quote the value that
            // needs the most room.
            if (need > widest) {
                widest = need;
                widest_text = text;
            }
            // The first such text is enough for one report per column. Lists run by the column
            // helper are left out of the tooltip check.
            if (need > size && free_cut_untipped.isEmpty() && !ui::TableColumns::of(view) &&
                index.data(Qt::ToolTipRole).toString().isEmpty())
                free_cut_untipped = text;
        }
        // Without `any`, a column with no values would become fixed, because all_fixed is still
        // true when nothing was looked at.
        fixed = fixed || (any && all_fixed);
        if (!heading.isEmpty() && size < heading_need)
            cut_headings.push_back({heading, size, heading_need, fixed});
        // A fixed column must hold both its widest value and its heading: values up to 90 px under
        // a 70 px heading, with 12 px of air, add 102 to each total. The air counts in the totals
        // only; a 90 px column does not count as cutting those values.
        if (fixed) {
            fixed_need += std::max(widest, heading_need) + air;
            fixed_only_need += std::max(widest, heading_need) + air;
            if (cut > 0)
                out << QString(
                           "%1, column \"%2\": %3 of its values cut, \"%4\" needs %5 px, the column is %6 px")
                           .arg(list, heading)
                           .arg(cut)
                           .arg(widest_text.left(40))
                           .arg(widest)
                           .arg(size);
        } else {
            // A free column is charged for its heading alone, since its values may be shortened as
            // long as a tooltip gives the whole text.
            fixed_need += heading_need + air;
            if (!free_cut_untipped.isEmpty())
                out << QString("%1, column \"%2\": \"%3\" is cut without a tooltip")
                           .arg(list, heading, free_cut_untipped.left(40));
        }
    }
    // A free text gives way first, its heading too where the fixed-format columns leave it no room.
    for (const CutHeading& h : cut_headings)
        if (h.fixed || fixed_only_need + h.need + air <= viewport)
            out << QString("%1, heading \"%2\": cut, %3 px of the %4 px it needs")
                       .arg(list, h.heading)
                       .arg(h.size)
                       .arg(h.need);
    // Scrolling is accepted only when it can't be avoided. Columns taking 900 px of an 800 px
    // viewport are reported if 724 px would have done, but not if the need is 850 px, where giving
    // up free text would not remove the scrolling.
    if (header->length() > viewport && fixed_need <= viewport)
        out << QString(
                   "%1: scrolls sideways (its columns take %2 px of %3 px) though its fixed-format columns "
                   "and its other headings need only %4 px")
                   .arg(list)
                   .arg(header->length())
                   .arg(viewport)
                   .arg(fixed_need);

    // Rows: one height, as high as their texts as drawn; a list set to a number of rows shows them whole.
    if (model->rowCount() == 0) return;
    // The first row sets the height the others are compared with. An empty list has returned
    // already, so index 0,0 exists here if the model has a column.
    const int height = view->visualRect(model->index(0, 0)).height();
    int tallest = 0;
    QString tallest_text;
    for (int r = 0; r < rows; ++r) {
        // A hidden row has an empty rectangle, and h > 0 keeps it from being reported as a
        // different height. The loop ends at the first row that differs, so an uneven list gives
        // one such message, not one per row.
        if (const int h = view->visualRect(model->index(r, 0)).height(); h != height && h > 0) {
            out << QString("%1: row %2 is %3 px high, row 0 %4 px").arg(list).arg(r).arg(h).arg(height);
            break;
        }
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            // A cell may carry its own font, bold for instance, and must be measured in it; the
            // view's font serves the cells that set none.
            const QVariant font = index.data(Qt::FontRole);
            const int h = test::drawn_height(index.data().toString(),
                                             font.isValid() ? font.value<QFont>() : view->font());
            if (h > tallest) {
                tallest = h;
                tallest_text = index.data().toString();
            }
        }
    }
    if (height > 0 && height < tallest)
        out << QString("%1: rows are %2 px high, \"%3\" is drawn %4 px high")
                   .arg(list)
                   .arg(height)
                   .arg(tallest_text.left(40))
                   .arg(tallest);
    // Applies only to a list with the row helper and a height that can't change, since a list that
    // stretches with its window may well end in the middle of a row. The height is compared with
    // the viewport's, which excludes the header and the frame.
    if (height > 0 && view->findChild<ui::TableRows*>() && view->minimumHeight() == view->maximumHeight()) {
        const int shown = view->viewport()->height();
        // With 24 px rows a 250 px viewport shows 10 whole rows and 10 px of an eleventh, and is
        // reported; 240 px passes.
        if (shown % height != 0)
            out << QString(
                       "%1: shows %2 whole rows and %3 px of another (its rows are %4 px, its viewport %5 "
                       "px)")
                       .arg(list)
                       .arg(shown / height)
                       .arg(shown % height)
                       .arg(height)
                       .arg(shown);
    }
}

// Texts a user may type into a free field: names in every script the hostel has.
const QStringList& typed_texts() {
    // Built on the first call and kept, as the same list is tried in each free field of the sweep.
    static const QStringList texts = [] {
        QStringList out;
        for (const std::string& name : test::hostile_names()) out << QString::fromStdString(name);
        return out;
    }();
    return texts;
}

// Compares the height of texts as drawn with the room the style leaves inside line edits, combo
// boxes and single-line labels. Fields and combo boxes stop at their first failing text, so one
// low field does not fill the report with a line for each name tried.
void judge_field_heights(QWidget* scope, const QString& where, QStringList& out) {
    for (QLineEdit* edit : scope->findChildren<QLineEdit*>()) {
        // The line edit inside an editable combo box is skipped here because the combo box loop
        // below judges that text against the style's own edit field.
        if (!edit->isVisible() || qobject_cast<QComboBox*>(edit->parentWidget())) continue;
        // QLineEdit's own filling of this option is protected, so the parts the style reads are
        // set by hand. A frameless field must pass a line width of 0, or the style would take a
        // frame off its contents that isn't drawn.
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        // What the style leaves inside the frame, less the field's own text margins, is the area
        // the text is clipped to.
        const QRect room = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
        // The placeholder is judged along with the text, as it is drawn in the same area whenever
        // the field is empty.
        QStringList texts = {edit->text(), edit->placeholderText()};
        // Names are tried only where they could be typed and seen: a read-only field, one with a
        // validator or an input mask, a hidden password or a digits-only hint rules them out, and
        // such a field is judged by its own text and placeholder.
        const bool free = !edit->isReadOnly() && !edit->validator() && edit->inputMask().isEmpty() &&
                          edit->echoMode() == QLineEdit::Normal &&
                          !(edit->inputMethodHints() & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly));
        if (free) texts << typed_texts();
        // The field centres its line by its own font's metrics and puts the baseline that font's ascent
        // below the line's top; what reaches past its contents is clipped. A pixel is left out: by this
        // measure every field of the default height loses one of Thai's stacked marks.
        const QFontMetrics metrics = edit->fontMetrics();
        // The baseline worked out below holds for a vertically centred line only; a field aligned
        // to its top or bottom gets the plain height check and no more.
        const bool centred = !(edit->alignment() & (Qt::AlignTop | Qt::AlignBottom));
        for (const QString& text : texts) {
            if (text.isEmpty()) continue;
            // First the simple case: ink taller than the room can't fit wherever the line is
            // placed.
            if (const int h = test::drawn_height(text, edit->font()); h > room.height()) {
                out << QString("%1: field %2 shows %3 px of text, \"%4\" is drawn %5 px high")
                           .arg(where, described(edit))
                           .arg(room.height())
                           .arg(text.left(30))
                           .arg(h);
                break;
            }
            const int line = std::max(metrics.boundingRect(text).height(), metrics.height());
            // With the room at y 4 and 20 px high, a line of 17 px and an ascent of 13, the line
            // starts (20 - 17 + 1) / 2 = 2 px down and the baseline is at 4 + 2 + 13 = 19.
            const int baseline = room.y() + (room.height() - line + 1) / 2 + metrics.ascent();
            const test::InkExtent ink = test::ink_extent(text, edit->font());
            // Ink reaching 17 px above that baseline and 3 px below starts at y 2, so `over` is 4
            // - 2 = 2 and is reported, although 20 px of ink would fit a 20 px room. That is why
            // position is checked as well as height. The extra 1 in `under` is there because
            // QRect::bottom() is y + height - 1, here 23.
            const int over = room.top() - (baseline - ink.above),
                      under = baseline + ink.below - room.bottom() - 1;
            if (centred && (over > 1 || under > 1)) {
                out << QString("%1: field %2 cuts %3 px off the %4 of \"%5\"")
                           .arg(where, described(edit))
                           .arg(std::max(over, under))
                           .arg(over > 1 ? "top" : "bottom", text.left(30));
                break;
            }
        }
    }
    for (QComboBox* combo : scope->findChildren<QComboBox*>()) {
        if (!combo->isVisible()) continue;
        QStyleOptionComboBox option;
        // initFrom fills in only what widgets have in common. Whether the combo box is editable
        // and framed is set by hand, since a style may place the edit field differently for each.
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const int room =
            combo->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                .height();
        // Looks at the items on offer and not just the current one, because any of them may be
        // chosen and then has to fit.
        for (int i = 0; i < std::min(combo->count(), SAMPLED_ROWS); ++i) {
            const QString text = combo->itemText(i);
            if (const int h = test::drawn_height(text, combo->font()); h > room) {
                out << QString("%1: combo box %2 shows %3 px of text, \"%4\" is drawn %5 px high")
                           .arg(where, described(combo))
                           .arg(room)
                           .arg(text.left(30))
                           .arg(h);
                break;
            }
        }
    }
    for (QLabel* label : scope->findChildren<QLabel*>()) {
        // Only labels of one line are measured. Line breaks and word wrap make a text taller than
        // a single line, and a label whose shown text differs from its text() is left out, as the
        // raw string is not what appears.
        const QString text = test::shown_text(label);
        if (!label->isVisible() || text.isEmpty() || text.contains('\n') || label->wordWrap() ||
            text != label->text())
            continue;
        // The contents rectangle leaves out the frame and margins, where no text is drawn.
        const int room = label->contentsRect().height();
        if (const int h = test::drawn_height(text, label->font()); h > room)
            out << QString("%1: label %2 is %3 px high, \"%4\" is drawn %5 px high")
                       .arg(where, described(label))
                       .arg(room)
                       .arg(text.left(30))
                       .arg(h);
    }
}

// The window and nothing of it outside the screen; no widget outside its window but in a scrolled area.
void judge_bounds(QWidget* window, const QString& where, QStringList& out) {
    // The available geometry excludes what the desktop reserves, such as a task bar, so a window
    // of the full screen size may still be too large.
    const QSize screen = window->screen()->availableGeometry().size();
    // The window's own area: a desktop draws its frame, and maximises a window to the screen inside it.
    const QSize size = window->size();
    if (size.width() > screen.width() || size.height() > screen.height())
        out << QString("%1: the window is %2x%3 on a %4x%5 screen")
                   .arg(where)
                   .arg(size.width())
                   .arg(size.height())
                   .arg(screen.width())
                   .arg(screen.height());
    const QRect bounds = window->rect();
    // Positions are mapped to the window first, because a widget's own geometry is relative to its
    // parent. Partly outside counts as outside: contains() wants the whole rectangle.
    const auto outside = [&](const QWidget* w) {
        return !bounds.contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Dialogs parented to the window turn up among its children, yet they are windows with a
        // position of their own on the screen, so they are left out with the hidden and the empty
        // widgets.
        if (w->isWindow() || !w->isVisible() || w->size().isEmpty() || inside_scrolled_content(w, window))
            continue;
        // The outermost widget that leaves the window is the one to fix.
        const QWidget* parent = w->parentWidget();
        // A panel at x 1300 and 100 px wide in a 1366 px window ends at 1400 and is reported; a
        // child that sticks out along with it is not, because its parent is already outside.
        if (!outside(w) || (parent != window && outside(parent))) continue;
        out << QString("%1: %2 at %3 leaves its %4x%5 window")
                   .arg(where, described(w), rect_text(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
                   .arg(bounds.width())
                   .arg(bounds.height());
    }
}

// Takes the window and not a scope, since a name shared by two controls can be found only by
// looking at both, and one may sit outside the page being judged.
void judge_names(QWidget* window, const QString& where, QStringList& out) {
    for (const QString& f : test::unnamed_fields(window)) out << where + ": no name for screen readers: " + f;
    for (const QString& s : test::shared_names(window))
        out << where + ": one name for several controls: " + s;
}

// Lets queued layout, paint and deletion work finish before anything is measured. Outside a
// running event loop processEvents alone may leave deleteLater() objects alive, so their events
// are sent explicitly. The round is repeated because handlers may post more work. Widgets may be
// gone afterwards, which is why callers hold them in a QPointer across this call.
void settle() {
    for (int i = 0; i < 2; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QApplication::processEvents();
}

// The lists and panels of a scope, by where they sit in the window.
using Layout = std::vector<std::pair<QPointer<QWidget>, QRect>>;
// Records positions in window coordinates, so that a move of any parent shows too. judge_moves
// later compares this snapshot with the live widgets.
Layout layout_of(QWidget* window, QWidget* scope) {
    Layout out;
    for (QWidget* w : scope->findChildren<QWidget*>()) {
        // A frame counts only if its class is exactly QFrame: many widgets, labels among them,
        // derive from QFrame without being panels.
        const bool panel = qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QGroupBox*>(w) ||
                           qobject_cast<QTabWidget*>(w) || qobject_cast<QSplitter*>(w) ||
                           (qobject_cast<QFrame*>(w) && !qobject_cast<QLabel*>(w) &&
                            w->metaObject() == &QFrame::staticMetaObject);
        // Headers are scroll areas by class but parts of a list, and content inside a scroll area
        // moves whenever it is scrolled; neither says that the layout has shifted.
        if (panel && w->isVisible() && !qobject_cast<QHeaderView*>(w) && !inside_scrolled_content(w, window))
            out.emplace_back(w, QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    }
    return out;
}

// The headings and widths of the columns of every list of a scope, by list.
struct ListColumns {
    // Holds described() text and not a pointer, so that a list can be matched again after the page
    // has rebuilt it.
    QString list;
    QStringList headings;
    // Runs parallel to headings: the width at an index belongs to the heading at the same index.
    std::vector<int> widths;
};
std::vector<ListColumns> columns_of(QWidget* scope) {
    std::vector<ListColumns> out;
    for (QAbstractItemView* v : scope->findChildren<QAbstractItemView*>()) {
        QHeaderView* header = header_of(v);
        if (!v->isVisible() || !header || !v->model()) continue;
        ListColumns list{described(v), {}, {}};
        for (int c = 0; c < header->count(); ++c) {
            list.headings << v->model()->headerData(c, Qt::Horizontal).toString();
            // A hidden column is kept with width 0 instead of being dropped, so that the indexes
            // of both vectors stay those of the model's columns.
            list.widths.push_back(header->isSectionHidden(c) ? 0 : header->sectionSize(c));
        }
        out.push_back(list);
    }
    return out;
}

// Adds up the top-level rows of the visible lists. sweep_new_row takes the sum before and after
// saving, and a sum that has not grown means the new row did not arrive.
int rows_listed(QWidget* scope) {
    int rows = 0;
    for (QAbstractItemView* v : scope->findChildren<QAbstractItemView*>())
        if (v->isVisible() && header_of(v) && v->model()) rows += v->model()->rowCount();
    return rows;
}

void judge_moves(QWidget* window, const Layout& before, const QString& what, QStringList& out) {
    for (const auto& [w, rect] : before) {
        // A panel that was deleted or hidden since the snapshot is passed over, and one that has
        // appeared since isn't in it; only those still showing are compared, by position and size
        // alike.
        if (!w || !w->isVisible()) continue;
        const QRect now(w->mapTo(window, QPoint(0, 0)), w->size());
        if (now != rect)
            out << QString("%1 moves %2 from %3 to %4")
                       .arg(what, described(w), rect_text(rect), rect_text(now));
    }
}

// Choosing another row in each list (the second, the last and the one with the longest text) keeps every
// list and panel where it was.
void judge_choosing_rows(QWidget* window, QWidget* scope, const QString& where, QStringList& out) {
    // Collected before any row is chosen, in guarded pointers, because choosing a row may make the
    // page delete or replace its lists. A list with fewer than two rows has no other row to
    // choose.
    std::vector<QPointer<QAbstractItemView>> lists;
    for (QAbstractItemView* v : scope->findChildren<QAbstractItemView*>())
        if (v->isVisible() && header_of(v) && v->model() && v->model()->rowCount() >= 2)
            lists.emplace_back(v);
    for (const auto& list : lists) {
        if (!list || !list->isVisible()) continue;
        const QAbstractItemModel* model = list->model();
        const QString name = described(list);
        // The snapshot is taken with row 0 already chosen, so that what a page opens or fills on
        // the first choice counts as the starting state, not as a move.
        list->setCurrentIndex(model->index(0, 0));
        settle();
        if (!list) continue;
        const Layout before = layout_of(window, scope);
        int longest = 0, longest_row = 0;
        for (int r = 0; r < std::min(model->rowCount(), SAMPLED_ROWS); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (const int n = int(model->index(r, c).data().toString().size()); n > longest) {
                    longest = n;
                    longest_row = r;
                }
        // In a list of two rows the second and the last are the same row; choosing it twice does
        // no harm, as the test drops repeated failures. Each choice is compared with the one
        // snapshot taken at row 0, so small shifts that add up are seen too.
        for (const int row : {1, model->rowCount() - 1, longest_row}) {
            if (!list) break;
            // The model is asked for again, since the previous choice may have given the list
            // another one.
            list->setCurrentIndex(list->model()->index(row, 0));
            settle();
            judge_moves(window, before,
                        QString("%1: choosing row %2 of list %3").arg(where).arg(row).arg(name), out);
        }
    }
}

// Every property, on the window as it shows now; the lists, fields and rows of `scope` only.
void judge(QWidget* window, QWidget* scope, const QString& where, QStringList& out) {
    // A list filled on request (pending bills, a token's beds) is judged filled.
    for (QPushButton* load : scope->findChildren<QPushButton*>(QRegularExpression("^load.*Button$")))
        if (load->isVisible() && load->isEnabled()) load->click();
    // The clicks above may have filled lists and changed the layout, so the queue is emptied
    // before the first measurement.
    settle();
    judge_bounds(window, where, out);
    judge_names(window, where, out);
    for (QAbstractItemView* view : scope->findChildren<QAbstractItemView*>())
        if (view->isVisible()) judge_list(view, where, out);
    judge_field_heights(scope, where, out);
    // Comes last because it changes the current rows, and with them perhaps the panels, which the
    // checks above should see as the page opened.
    judge_choosing_rows(window, scope, where, out);
}

// The window, then each tab of its tab widgets in turn (a tab widget inside a tab from that tab).
void walk(QWidget* window, QWidget* scope, const QString& where, QStringList& out) {
    judge(window, scope, where, out);
    for (QTabWidget* tabs : test::outer_tab_widgets(scope)) {
        // The tab on show was covered by the judge() call above, so the loop leaves it out.
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown) continue;
            // Switching tabs may make the page rebuild and delete this very widget; the loop then
            // ends instead of touching it.
            QPointer<QTabWidget> alive = tabs;
            tabs->setCurrentIndex(i);
            settle();
            if (!alive) break;
            // The recursion covers tab widgets nested in this tab, and the path grows with each
            // level. A doubled ampersand is how Qt writes a literal one in a tab's text, so it is
            // folded back for the report.
            walk(window, tabs->widget(i), where + " › " + tabs->tabText(i).replace("&&", "&"), out);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The screens.

struct Shard {
    // Must be one of the names sweep_group() branches on; it also decides the role the test logs
    // in with.
    const char* group;
    // Has to equal the size of the platform's screen, which the test checks before it sweeps.
    QSize screen;
    const char* symbol;
    // Plain letters for the test's name, because GoogleTest accepts only ASCII letters, digits and
    // underscores there.
    const char* symbol_name;
};

// GoogleTest finds this overload through the argument's type and uses it to print the parameter,
// which would otherwise come out as raw bytes.
void PrintTo(const Shard& s, std::ostream* out) {
    *out << s.group << " at " << s.screen.width() << "x" << s.screen.height() << " with " << s.symbol;
}

// Runs one shard: a group of screens on one screen size with one currency symbol. SetUp seeds the
// hostel and logs a user in, sweep_group() drives the screens through the sweep functions, and
// these add their findings to `failures` instead of asserting, so that one broken screen does not
// hide the next.
class EveryScreen : public test::AppTest, public testing::WithParamInterface<Shard> {
protected:
    void SetUp() override {
        // The base fixture is set up before the database is opened, and TearDown closes the
        // database before it takes the base fixture down.
        AppTest::SetUp();
        db = std::make_unique<SQLite::Database>(store::connect_db());
        hostel = test::seed_hostile_hostel(*db);
        // The role groups sweep as the hostel's manager or staff member, the others as its admin.
        const std::string group = GetParam().group;
        // The two role groups are named after their roles, so the group's name is passed on as the
        // role.
        const std::string role = group == "Staff" || group == "Manager" ? group : "Admin";
        user = role == "Staff" ? "clerk" : role == "Manager" ? "keeper" : "warden";
        // The id follows the role: 1 for warden, 2 for clerk, 3 for keeper. Session and currency
        // symbol are both set before main_window() builds the first window, so that no screen is
        // drawn without them.
        session::set_logged_in(user.toStdString(), role, role == "Staff" ? 2 : role == "Manager" ? 3 : 1);
        session::currency_state().currency_symbol = GetParam().symbol;
    }
    void TearDown() override {
        // deleteLater() keeps the widgets alive while the loop runs; deleting one at once would
        // take its child windows with it, and they may be in this same list. The host is left out
        // because its unique_ptr owns it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != host.get()) w->deleteLater();
        settle();
        // Windows go before the database, as some of them were handed a reference to it.
        host.reset();
        db.reset();
        AppTest::TearDown();
    }

    // Ends each screen's name with the shard's size and symbol, as in: Rooms at 1366x768 with
    // "Rs".
    QString where(const QString& screen) const {
        return QString("%1 at %2x%3 with \"%4\"")
            .arg(screen)
            .arg(GetParam().screen.width())
            .arg(GetParam().screen.height())
            .arg(QString::fromUtf8(GetParam().symbol));
    }

    // The main window on the whole screen, as the program shows it.
    ui::DashboardWindow* main_window() {
        // Built on the first call and returned from then on, so the sweeps of a group share one
        // main window and the page it was left on.
        if (window) return window;
        host = std::make_unique<test::ScreenHost>();
        window = new ui::DashboardWindow(host.get(), user);
        // The host gets its full size before the window is put into it, so the window's first
        // settled layout is already that of the whole screen.
        host->setGeometry(host->screen()->availableGeometry());
        host->put(window);
        settle();
        return window;
    }

    // Null when the role's menu has no such label. sweep_page tests for that; sweep_button and
    // sweep_new_row click the result directly, so they need a label the current role has.
    QPushButton* entry(const QString& label) {
        for (const auto& b : main_window()->menu_buttons())
            if (b.label == label) return b.button;
        return nullptr;
    }

    // A sidebar page, and each tab of its section's bar in turn; a page the role has no entry for opened as
    // another page's link opens it.
    void sweep_page(const QString& label, bool by_link = false) {
        // With by_link the expectation turns round: an entry in the sidebar is then the failure,
        // and the page is opened through open_entry(). Without it a missing entry ends the sweep
        // of this page, as there is nothing to click.
        QPushButton* button = entry(label);
        if (by_link) {
            if (button) failures << where(label) + ": a sidebar entry the role should not have";
            main_window()->open_entry(label);
        } else if (!button) {
            failures << where(label) + ": no sidebar entry";
            return;
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        settle();
        QWidget* page = window->current_page();
        if (!page) {
            failures << where(label) + ": the page did not open";
            return;
        }
        // A page without a section bar is walked once. With a bar, its buttons are clicked in
        // turn, and the page is fetched anew after each click because a tab may bring up another
        // one.
        QWidget* bar = page->findChild<QWidget*>("tabBar");
        if (!bar) return walk(host.get(), page, where(label), failures);
        for (QPushButton* tab : bar->findChildren<QPushButton*>()) {
            QTest::mouseClick(tab, Qt::LeftButton);
            settle();
            walk(host.get(), window->current_page(), where(label + " › " + tab->text().replace("&&", "&")),
                 failures);
        }
    }

    // A window or dialog: opened, judged on each of its tabs, closed.
    void sweep_window(const QString& name, const std::function<void()>& open) {
        // The new window is recognised by comparison with this list, so one that was already open
        // and is merely raised counts as not opened. The main window has to exist before this
        // point, or it could be taken for the new one.
        const QWidgetList before = QApplication::topLevelWidgets();
        // Must return with the window still showing, since the judging follows it. A dialog that
        // runs its own event loop would hold the sweep here, hence show() in the callers below.
        open();
        settle();
        QWidget* opened = nullptr;
        // Toasts are top-level widgets as well and may appear beside the window; the name check
        // keeps one from being judged in its place. If several windows are new, the last one in
        // the list is taken.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && w->objectName() != "toast") opened = w;
        if (!opened) {
            failures << where(name) + ": did not open";
            return;
        }
        walk(opened, opened, where(name), failures);
        opened->close();
        // The window is deleted and the deletion carried out by settle() before the next sweep, so
        // that it neither lingers in the next list of windows nor covers the page.
        opened->deleteLater();
        settle();
        dialogs.clear();
    }

    // A page's button that opens a window, on the page of a sidebar entry (and a tab of its section).
    void sweep_button(const QString& label, const QString& tab, const QString& button) {
        QTest::mouseClick(entry(label), Qt::LeftButton);
        settle();
        // The tab is given by the name of its button, such as "roomsTab"; an empty one means the
        // page has no tabs to choose from.
        if (!tab.isEmpty()) test::click(window->current_page(), tab);
        settle();
        sweep_window(label + " › " + button, [&] { test::click(window->current_page(), button); });
    }

    // A row added through the page's add dialog, its texts no longer than those listed, keeps the width of
    // every column of the page's lists and every panel where it was.
    void sweep_new_row(const QString& label, const QString& tab, const QString& dialog_name,
                       const std::vector<std::pair<QString, QString>>& typed) {
        QTest::mouseClick(entry(label), Qt::LeftButton);
        settle();
        if (!tab.isEmpty()) test::click(window->current_page(), tab);
        settle();
        // Guarded, because saving the dialog may make the program replace the page.
        QPointer<QWidget> page = window->current_page();
        const QString at = where(label + (tab.isEmpty() ? "" : " › " + tab)) + ", a row added";
        // Panels, column widths and row count are all taken before the add button is clicked, so
        // that the comparison spans the dialog's opening as well as the new row.
        const Layout panels = layout_of(host.get(), page);
        const std::vector<ListColumns> before = columns_of(page);
        const int rows = rows_listed(page);
        test::click(page, "addButton");
        settle();
        QDialog* dialog = test::open_dialog(page, dialog_name);
        if (!dialog) {
            failures << at + ": no dialog " + dialog_name;
            return;
        }
        for (const auto& [field, text] : typed) {
            // The kind of field is found out from the dialog: a combo box of that name has its
            // item chosen, anything else is typed into. A text for a combo box must therefore be
            // one of its items.
            if (dialog->findChild<QComboBox*>(field))
                test::choose(dialog, field, text);
            else
                test::type_into(dialog, field, text);
        }
        test::click(dialog, "saveButton");
        settle();
        // The page is tested first, since the other two tests look inside it. An open dialog
        // points to a refused save, and a row count that has not grown to a save that did not
        // reach the list. The reason below is chosen in the same order.
        if (!page || test::open_dialog(page, dialog_name) || rows_listed(page) <= rows) {
            QString why = !page                                  ? "the page closed"
                          : test::open_dialog(page, dialog_name) ? "the dialog stayed open"
                                                                 : "no new row is listed";
            // A message shown during the save usually tells why it was refused, so the last one is
            // quoted.
            if (!dialogs.shown().empty()) why += ", a message said \"" + dialogs.last().text + "\"";
            failures << at + ": " + why;
            dialogs.clear();
            return;
        }
        judge_moves(host.get(), panels, at + ":", failures);
        const std::vector<ListColumns> after = columns_of(page);
        // Lists are paired by description and headings. Equal headings also mean equally many
        // widths, which keeps the index into now.widths in range. Any difference counts: a column
        // going from 120 to 121 px is reported.
        for (const ListColumns& list : before)
            for (const ListColumns& now : after)
                if (now.list == list.list && now.headings == list.headings)
                    for (int c = 0; c < int(list.widths.size()); ++c)
                        if (now.widths[std::size_t(c)] != list.widths[std::size_t(c)])
                            failures << QString("%1: list %2, column \"%3\" goes from %4 to %5 px")
                                            .arg(at, list.list, list.headings[c])
                                            .arg(list.widths[std::size_t(c)])
                                            .arg(now.widths[std::size_t(c)]);
        dialogs.clear();
    }

    // The pages and windows whose content differs by role, as a manager or a staff member sees them.
    void sweep_role() {
        // Staff have no sidebar entry for Charges and Expenses and reach them by link, while a
        // manager has both entries. Reports is expected to be missing from the sidebar of either
        // role.
        const bool staff = session::current_role() == "Staff";
        for (const char* label : {"Dashboard", "Bookings", "Checkout"}) sweep_page(label);
        sweep_page("Charges", staff);
        sweep_page("Expenses", staff);
        sweep_page("Reports", true);
        const test::Id id = hostel.students.front();
        sweep_window("Student window of student " + QString::number(id),
                     [&] { new ui::StudentDetailWindow(host.get(), QString::number(id), user); });
    }

    void sweep_group(const std::string& group) {
        // Called for its effect: the sweeps below use host and window directly, and both are null
        // until the main window has been built.
        main_window();
        const QString student = QString::number(hostel.students.front());
        if (group == "Home") {
            for (const char* label :
                 {"Dashboard", "Meal Plans", "Settings", "Help", "About", "Policies", "Logs"})
                sweep_page(label);
            sweep_button("Meal Plans", "", "addButton");
            sweep_button("Settings", "", "addUserButton");
            sweep_new_row("Meal Plans", "", "addMealDialog",
                          {{"mealTypeEntry", "Half Board"}, {"priceEntry", "300"}});
            sweep_window("Policy dialog", [&] { new ui::PolicyDialog(host.get(), "warden", [] {}); });
        } else if (group == "Students") {
            sweep_page("Students");
            // Index 11 needs a hostel seeded with at least twelve students. The checked-out
            // student is included because that window has another state to show.
            for (const test::Id id : {hostel.students.front(), hostel.students[11], hostel.checked_out})
                sweep_window("Student window of student " + QString::number(id),
                             [&] { new ui::StudentDetailWindow(host.get(), QString::number(id), "warden"); });
            sweep_window("Booking window",
                         [&] { new ui::BookingWindow(host.get(), "warden", hostel.booked); });
            sweep_window("Booking window of an existing booking", [&] {
                new ui::BookingWindow(host.get(), "warden", hostel.booked, {}, hostel.booking);
            });
        } else if (group == "Rooms") {
            sweep_page("Rooms");
            sweep_button("Rooms", "roomsTab", "addButton");
            sweep_button("Rooms", "roomTypesTab", "addButton");
            // The room type is an item of a combo box and has to match its text exactly, number
            // included.
            sweep_new_row(
                "Rooms", "roomsTab", "addRoomDialog",
                {{"roomNumberEntry", "S-104"}, {"roomTypeChoice", "1 - Single Room"}, {"bedsEntry", "2"}});
            sweep_window("Fulfil token dialog", [&] {
                new ui::FulfillTokenDialog(host.get(), QString::fromStdString(hostel.token),
                                           [](const room_map::TokenLookup&) {});
            });
        } else if (group == "Allocations") {
            sweep_page("Allocations");
            sweep_window("Allocate now", [&] {
                new ui::AllocateNowWindow(host.get(), "warden", QString::number(hostel.booked));
            });
            const auto summary = allocation::load_allocation_summary(*db, hostel.students[11]);
            // ASSERT returns from sweep_group() only. The test body goes on and still reports the
            // failures gathered up to here.
            ASSERT_TRUE(summary);
            sweep_window("Rent adjustment voucher", [&] {
                (new ui::RentAdjustmentVoucherDialog(host.get(), *summary, summary->rent_amount,
                                                     summary->rent_amount + 2750, 2750, "warden"))
                    ->show();
            });
        } else if (group == "Bookings") {
            sweep_page("Bookings");
            sweep_window("Token fulfilment", [&] {
                auto* w = new ui::FulfillBookingWindow(host.get(), "warden", {},
                                                       QString::fromStdString(hostel.token));
                // Called directly, so that the window is judged with its token's data in place of
                // an empty form.
                w->_load_token();
            });
            sweep_window("Walk-in token", [&] { new ui::QuickBookingWindow(host.get(), "warden"); });
            sweep_window("Booking details",
                         [&] { new ui::BookingDetailWindow(host.get(), *db, "warden", hostel.booking); });
            sweep_window("Walk-in token details", [&] {
                new ui::QuickBookingDetailWindow(host.get(), *db, "warden", hostel.quick_booking);
            });
        } else if (group == "Money") {
            for (const char* label : {"Payments", "Charges", "Invoices", "Expenses"}) sweep_page(label);
            sweep_button("Charges", "", "addTypeButton");
            sweep_button("Expenses", "", "addButton");
            sweep_new_row("Expenses", "", "addExpenseDialog",
                          {{"typeChoice", "Monthly"},
                           {"categoryChoice", "Electricity"},
                           {"descriptionEntry", "Replaced the water heater"},
                           {"priceEntry", "1250"}});
            sweep_window("Propagate dialog", [&] {
                (new ui::PropagateDialog(host.get(), "Apply Amount Change",
                                         "Apply the new amount to the students who have this charge?", true))
                    ->show();
            });
        } else if (group == "Checkout") {
            for (const char* label : {"Checkout", "Reports"}) sweep_page(label);
            // Opening this window takes several steps, and the lambda holds them all: the page,
            // its checked-out tab, a current row, then the button. The row must be current before
            // the button is clicked, as the button shows the details of the chosen student.
            sweep_window("Checked-out pop-up", [&] {
                QTest::mouseClick(entry("Checkout"), Qt::LeftButton);
                settle();
                test::click(window->current_page(), "checkedOutTab");
                settle();
                auto* tree = window->current_page()->findChild<QTreeWidget*>("studentsTree");
                // These assertions leave the lambda only; sweep_window then finds no new window
                // and adds its own "did not open" for this screen.
                ASSERT_NE(tree, nullptr);
                ASSERT_GT(tree->topLevelItemCount(), 0);
                tree->setCurrentItem(tree->topLevelItem(0));
                test::click(window->current_page(), "viewDetailButton");
            });
            sweep_window("Fee decision", [&] {
                checkout::UnpaidSums dues;
                dues.monthly = 26500;
                dues.daily = 1750;
                (new ui::FeeDecisionDialog(host.get(), dues, true, [](checkout::FeeDecision) {}))->show();
            });
        } else if (group == "Manager" || group == "Staff") {
            sweep_role();
        } else {
            // A misspelt group fails here; without this branch it would sweep nothing and pass.
            FAIL() << "no screen group " << group;
        }
    }

    // The first of these members, so the date is already fixed when SetUp seeds the hostel, and it
    // stays fixed until after the others are destroyed.
    util::ScopedFixedClock clock{test::HOSTILE_TODAY};
    std::unique_ptr<SQLite::Database> db;
    test::HostileHostel hostel;
    std::unique_ptr<test::ScreenHost> host;
    // Not owned here: it is created as a child of the host and goes when the host is reset.
    ui::DashboardWindow* window = nullptr;
    QString user;
    QStringList failures;
};

TEST_P(EveryScreen, EveryScreenKeepsItsTextsWholeItsSizesAndItsNames) {
    // Windows size themselves to the platform's screen, so a sweep on another size would judge
    // layouts its name does not state. The assertion stops the test before any window is built.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(screen, GetParam().screen)
        << "the sweep runs on a screen of its size: run it through CTest, or with QT_QPA_PLATFORM="
           "offscreen:configfile=tests/support/screens/<width>x<height>.json";
    sweep_group(GetParam().group);
    // The same finding can come up more than once under one screen name, for instance when the
    // last row is also the longest; the count printed below is of different failures.
    failures.removeDuplicates();
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " found:\n" << failures.join("\n").toStdString();
}

// Nine groups on two screen sizes with two symbols make 36 cases, each a test of its own that can
// be run alone or in parallel.
std::vector<Shard> shards() {
    std::vector<Shard> out;
    for (const char* group :
         {"Home", "Students", "Rooms", "Allocations", "Bookings", "Money", "Checkout", "Manager", "Staff"})
        for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)})
            for (const auto& [symbol, name] : {std::pair{"د.إ", "Dirham"}, std::pair{"Rs", "Rupee"}})
                out.push_back({group, screen, symbol, name});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Sweep, EveryScreen, testing::ValuesIn(shards()),
                         [](const testing::TestParamInfo<Shard>& info) {
                             // Gives names such as Rooms_1366x768_Rupee, unique because group,
                             // size and symbol together tell the shards apart.
                             return QString("%1_%2x%3_%4")
                                 .arg(info.param.group)
                                 .arg(info.param.screen.width())
                                 .arg(info.param.screen.height())
                                 .arg(info.param.symbol_name)
                                 .toStdString();
                         });

}  // namespace
