#include "ui/widgets/tooltips.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <optional>

#include "ui/widgets/plain_text.h"

namespace bunkhold::ui {

namespace {

constexpr int MOST_EMS = 60;

// The widest line of a tooltip shown at `at`: three quarters of the free width of the screen there, at most
// MOST_EMS.
int line_width(const QPoint& at, const QFont& font) {
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() * 3 / 4 : INT_MAX;
    return std::max(1, std::min(room, MOST_EMS * QFontInfo(font).pixelSize()));
}

// The text a tooltip shows as typed: the text itself, or the one tooltip_text escaped into markup. Other
// markup has none (Qt wraps rich text itself).
std::optional<QString> typed_text(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    const QString text = document.toPlainText();
    if (tooltip_text(text) == tip) return text;
    return std::nullopt;
}

// The text with a LINE SEPARATOR wherever a line of it wider than `width` breaks.
QString broken_lines(const QString& text, const QFont& font, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const QStringList paragraphs = text.split(QChar('\n'));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs[p];
        if (p > 0) out += QChar('\n');
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const int start = line.textStart();
            if (start > 0 && paragraph[start - 1] != QChar::LineSeparator) out += QChar::LineSeparator;
            out += paragraph.mid(start, line.textLength());
        }
        layout.endLayout();
    }
    return out;
}

// The tooltip as shown at `at`: the same text when every line of it fits.
QString wrapped(const QString& tip, const QPoint& at) {
    const std::optional<QString> text = typed_text(tip);
    if (!text) return tip;
    const QFont font = QToolTip::font();
    const QString lines = broken_lines(*text, font, line_width(at, font));
    return lines == *text ? tip : tooltip_text(lines);
}

struct Tip {
    QString text;
    QWidget* widget = nullptr;
    QRect rect;
};

// The tooltip Qt would show for a pointer resting at `pos` on `widget`, if the rule knows it.
Tip tip_at(QWidget* widget, const QPoint& pos) {
    QWidget* parent = widget->parentWidget();
    if (auto* header = qobject_cast<QHeaderView*>(parent); header && header->viewport() == widget) {
        const int section = header->logicalIndexAt(pos);
        if (section < 0 || !header->model()) return {};
        return {header->model()->headerData(section, header->orientation(), Qt::ToolTipRole).toString(),
                header,
                {}};
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(parent); view && view->viewport() == widget) {
        const QModelIndex index = view->indexAt(pos);
        return {index.data(Qt::ToolTipRole).toString(), widget, view->visualRect(index)};
    }
    // A menu shows its entries' tooltips, not its own.
    if (qobject_cast<QMenu*>(widget)) return {};
    if (auto* bar = qobject_cast<QTabBar*>(widget)) {
        const int tab = bar->tabAt(pos);
        if (tab >= 0 && !bar->tabToolTip(tab).isEmpty())
            return {bar->tabToolTip(tab), bar, bar->tabRect(tab)};
    }
    return {widget->toolTip(), widget, {}};
}

class WrappedTooltips : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const Tip tip = tip_at(static_cast<QWidget*>(watched), help->pos());
        if (tip.text.isEmpty()) return false;
        const QString shown = wrapped(tip.text, help->globalPos());
        if (shown == tip.text) return false;
        QToolTip::showText(help->globalPos(), shown, tip.widget, tip.rect, tip.widget->toolTipDuration());
        event->accept();
        return true;
    }
};

}  // namespace

void wrap_tooltips() {
    static QPointer<WrappedTooltips> filter;
    if (filter || !QCoreApplication::instance()) return;
    filter = new WrappedTooltips(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

void show_tooltip(const QPoint& global_pos, const QString& text, QWidget* widget, const QRect& rect) {
    QToolTip::showText(global_pos, wrapped(text, global_pos), widget, rect);
}

}  // namespace bunkhold::ui
