/*
 * Lays out a help screen with a list of topics beside the text of the chosen one, and a search
 * that marks matches in that text. The topics are loaded once, and the clickable labels are made
 * from them, so a click sends back a title that show_topic() finds in the same list. Each change
 * of topic rebuilds the document and then repeats the search, because marks are tied to positions
 * in the text. current_topic_ records the choice, and hover() reads it to leave the chosen label's
 * highlight alone.
 */
#include "ui/help/help_page.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "session/state.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/line_height.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

using help::Style;

namespace {

// The page's own names for theme colours, so one role can be recoloured here without changing the
// theme. Some roles share a colour: SIDEBAR_HL and ACCENT are both BRAND.
const QString BG = theme::CONTENT_BG;
const QString SIDEBAR_BG = theme::FORM_HEADER;
const QString SIDEBAR_FG = theme::SURFACE;
const QString SIDEBAR_HL = theme::BRAND;
const QString HEADER_BG = theme::SECONDARY_TEXT;
const QString HEADER_FG = theme::SURFACE;
const QString TEXT_BG = theme::SURFACE;
const QString TEXT_FG = theme::TITLE_TEXT;
const QString ACCENT = theme::BRAND;
const QString MUTED = theme::MUTED;
const QString HOVER_BG = theme::SIDEBAR_HOVER;

const char* const FAMILY = "Segoe UI";

QLabel* label(QWidget* parent, const QString& text, int size, bool bold, const QString& colour) {
    auto* l = new QLabel(text, parent);
    l->setFont(platform::font(FAMILY, size, bold));
    // The transparent background lets the coloured panel behind the label show through.
    l->setStyleSheet("color: " + colour + "; background: transparent;");
    return l;
}

// The look of each line style: character format and block format.
void formats_for(Style style, QTextCharFormat& ch, QTextBlockFormat& block) {
    // Both formats are reset to the plain look first, so nothing carries over from an earlier line
    // and each case sets only what differs.
    ch = QTextCharFormat();
    ch.setFont(platform::font(FAMILY, 11));
    ch.setForeground(QColor(TEXT_FG));
    block = QTextBlockFormat();
    block.setTopMargin(2);
    block.setBottomMargin(4);
    // The shared look of Note and Warn. Bold is the opposite of italic here, so a note is italic
    // and a warning is upright and bold. The colour goes on the block as well as the characters,
    // so it fills the line's width between the margins and not just the part behind the words.
    auto boxed = [&](const QString& fg, const QString& bg, bool italic) {
        QFont f = platform::font(FAMILY, 10, !italic);
        f.setItalic(italic);
        ch.setFont(f);
        ch.setForeground(QColor(fg));
        ch.setBackground(QColor(bg));
        block.setBackground(QColor(bg));
        block.setLeftMargin(12);
        block.setRightMargin(12);
        block.setTopMargin(4);
        block.setBottomMargin(4);
    };
    switch (style) {
        case Style::Plain:
            break;
        case Style::H1:
            ch.setFont(platform::font(FAMILY, 14, true));
            ch.setForeground(QColor(theme::FORM_HEADER));
            block.setTopMargin(8);
            block.setBottomMargin(6);
            break;
        case Style::H2:
            ch.setFont(platform::font(FAMILY, 12, true));
            ch.setForeground(QColor(ACCENT));
            block.setTopMargin(6);
            block.setBottomMargin(4);
            break;
        case Style::Bullet:
        case Style::Step:
            // First line at 22 pixels, wrapped lines at 40.
            block.setLeftMargin(40);
            // The indent is added to the left margin on the first line only, which gives 40 - 18 =
            // 22.
            block.setTextIndent(-18);
            block.setTopMargin(style == Style::Bullet ? 1 : 2);
            break;
        case Style::Note:
            boxed(theme::NOTE_TEXT, theme::NOTE_BG, true);
            break;
        case Style::Warn:
            boxed(theme::DANGER_PRESSED, theme::WARNING_NOTE_BG, false);
            break;
        case Style::Muted: {
            QFont f = platform::font(FAMILY, 10);
            f.setItalic(true);
            ch.setFont(f);
            ch.setForeground(QColor(MUTED));
            break;
        }
    }
}

}  // namespace

// The leading spaces are only in the displayed text. title_ keeps the bare title, which clicked()
// sends and show_topic() compares.
TopicLabel::TopicLabel(const QString& title, QWidget* parent) : QLabel("   " + title, parent), title_(title) {
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(10, 8, 10, 8);
    setAutoFillBackground(true);
}

void TopicLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The button must be released over the label, so a press can be taken back by dragging away
    // first.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(title_);
    QLabel::mouseReleaseEvent(event);
}

void TopicLabel::enterEvent(QEnterEvent* event) {
    // The label reports the pointer and leaves the colours to the page, which knows the current
    // topic.
    emit hovered(this, true);
    QLabel::enterEvent(event);
}

void TopicLabel::leaveEvent(QEvent* event) {
    emit hovered(this, false);
    QLabel::leaveEvent(event);
}

HelpPage::HelpPage(QWidget* parent, const QString& /*username*/) : QWidget(parent) {
    setObjectName("helpPage");
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("#helpPage { background: " + BG + "; }");
    activity::log_action(session::current_user(), "Help Page", "Help page loaded");
    // The order matters: build_ui() makes one label for each loaded topic, and show_topic() fills
    // widgets that build_ui() creates. "Welcome" has to equal a topic's title exactly, or the page
    // opens with no text and unstyled labels.
    topics_ = help::build_topics();
    current_topic_ = "Welcome";
    build_ui();
    show_topic("Welcome");
}

void HelpPage::build_ui() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName("helpHeader");
    header->setFixedHeight(70);
    header->setAttribute(Qt::WA_StyledBackground, true);
    header->setStyleSheet("#helpHeader { background: " + HEADER_BG + "; }");
    auto* header_row = new QHBoxLayout(header);
    header_row->setContentsMargins(20, 0, 20, 0);
    header_row->addWidget(label(header, "📘  Help & User Guide", 18, true, HEADER_FG));
    header_row->addStretch();
    header_row->addWidget(
        label(header, help::PRODUCT + "   |   " + help::COMPANYA, 10, false, theme::DISABLED));
    root->addWidget(header);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    root->addLayout(body, 1);

    // Sidebar
    auto* sidebar = new QWidget(this);
    sidebar->setObjectName("helpSidebar");
    sidebar->setFixedWidth(240);
    sidebar->setAttribute(Qt::WA_StyledBackground, true);
    sidebar->setStyleSheet("#helpSidebar { background: " + SIDEBAR_BG + "; }");
    auto* side = new QVBoxLayout(sidebar);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    auto* topics_title = label(sidebar, "TOPICS", 10, true, theme::MUTED);
    topics_title->setContentsMargins(20, 15, 0, 5);
    side->addWidget(topics_title);

    auto* list = new QScrollArea(sidebar);
    list->setObjectName("topicList");
    list->setFrameShape(QFrame::NoFrame);
    // Makes the inner widget follow the width of the list, so the labels fill the sidebar.
    list->setWidgetResizable(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar shows only while the labels are taller than the list.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setStyleSheet("QScrollArea { background: " + SIDEBAR_BG + "; }");
    auto* inner = new QWidget(list);
    inner->setObjectName("topicListInner");
    inner->setAttribute(Qt::WA_StyledBackground, true);
    inner->setStyleSheet("#topicListInner { background: " + SIDEBAR_BG + "; }");
    auto* items = new QVBoxLayout(inner);
    items->setContentsMargins(8, 0, 8, 0);
    items->setSpacing(2);
    int index = 0;
    for (const auto& [title, lines] : topics_) {
        auto* l = new TopicLabel(title, inner);
        // The names run topicLabel0, topicLabel1 and so on in topic order, the same order as
        // labels_.
        l->setObjectName(QString("topicLabel%1").arg(index++));
        connect(l, &TopicLabel::clicked, this, &HelpPage::show_topic);
        connect(l, &TopicLabel::hovered, this, &HelpPage::hover);
        items->addWidget(l);
        labels_.push_back(l);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    items->addStretch();
    list->setWidget(inner);
    side->addWidget(list, 1);

    auto* contact = new QWidget(sidebar);
    auto* contact_col = new QVBoxLayout(contact);
    contact_col->setContentsMargins(15, 15, 15, 15);
    contact_col->addWidget(label(contact, "Need more help?", 9, true, theme::DISABLED));
    for (const QString& line : {help::EMAIL, help::WEBSITE, help::PHONE})
        contact_col->addWidget(label(contact, line, 9, false, SIDEBAR_HL));
    side->addWidget(contact);
    body->addWidget(sidebar);

    // Content
    auto* content = new QWidget(this);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(15, 15, 15, 15);
    auto* search_row = new QHBoxLayout();
    search_row->addWidget(label(content, "🔍 Search in topic:", 10, false, TEXT_FG));
    search_ = new QLineEdit(content);
    search_->setObjectName("helpSearchEdit");
    search_->setAccessibleName("Search in topic");
    search_->setFont(platform::font(FAMILY, 10));
    search_->setStyleSheet(
        QString("QLineEdit { border: 1px solid %1; background: %2; }").arg(theme::DISABLED, theme::SURFACE));
    // Set after the font, because a width counted in characters depends on it.
    search_->setFixedWidth(platform::char_width(search_, 40));
    // What a user types may be in any script: the bordered field gets room for the marks that reach
    // furthest above and below a line (Vietnamese stacked accents, Thai tone marks).
    hold_line_height(search_, QStringLiteral("ẤỖỹgj ปั้ญูฤๅ"));
    search_row->addWidget(search_);
    auto* clear = new QPushButton("Clear", content);
    clear->setObjectName("helpClearButton");
    clear->setFont(platform::font(FAMILY, 9));
    clear->setCursor(Qt::PointingHandCursor);
    clear->setStyleSheet(
        QString("QPushButton { color: %1; background: %2; border: none; padding: 4px 10px; }")
            .arg(theme::ON_FILL, theme::DISABLED));
    search_row->addWidget(clear);
    search_row->addStretch();
    col->addLayout(search_row);

    title_ = label(content, "", 16, true, TEXT_FG);
    title_->setObjectName("topicTitle");
    col->addWidget(title_);

    text_ = new QTextEdit(content);
    text_->setObjectName("topicText");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setFont(platform::font(FAMILY, 11));
    text_->setStyleSheet("QTextEdit { background: " + TEXT_BG + "; color: " + TEXT_FG +
                         (QString("; border: 1px solid ") + theme::DISABLED + "; }"));
    text_->document()->setDocumentMargin(16);
    // A bar that is always there keeps the text width the same for short and long topics, so lines
    // wrap at the same place.
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    col->addWidget(text_, 1);
    body->addWidget(content, 1);

    // The signal comes with each edit, so the marks follow the typing without a search button.
    connect(search_, &QLineEdit::textChanged, this, &HelpPage::highlight_search);
    connect(clear, &QPushButton::clicked, this, &HelpPage::clear_search);
}

void HelpPage::style_label(TopicLabel* l, bool current) {
    l->setFont(platform::font(FAMILY, 7, current));
    const QString bg = current ? SIDEBAR_HL : SIDEBAR_BG;
    const QString fg = current ? QString(theme::SURFACE) : SIDEBAR_FG;
    // This replaces the whole style sheet, so it also removes a hover colour that hover() left on
    // the label.
    l->setStyleSheet("QLabel { color: " + fg + "; background: " + bg + "; }");
}

void HelpPage::show_topic(const QString& title) {
    const std::vector<help::HelpLine>* lines = nullptr;
    // The loop does not stop at a match, so of two topics with the same title the later one is
    // shown. The pointer refers into topics_, which must not change while it is in use.
    for (const auto& [t, ls] : topics_)
        if (t == title) lines = &ls;
    // An unknown title leaves the page as it was, including the current topic and its highlight.
    if (!lines) return;
    current_topic_ = title;
    for (auto* l : labels_) style_label(l, l->title() == title);
    title_->setText(title);
    text_->setAccessibleName(title);

    text_->clear();
    QTextCursor cursor(text_->document());
    bool first = true;
    for (const auto& line : *lines) {
        QTextCharFormat ch;
        QTextBlockFormat block;
        formats_for(line.style, ch, block);
        // A cleared document still holds one empty block. The first line takes that block over,
        // since inserting another would leave a blank line at the top; three help lines therefore
        // make exactly three blocks.
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(ch);
            first = false;
        } else {
            cursor.insertBlock(block, ch);
        }
        cursor.insertText(line.text, ch);
    }
    text_->moveCursor(QTextCursor::Start);
    // Applies the word still in the search field to the new text.
    highlight_search();
}

void HelpPage::highlight_search() {
    QList<QTextEdit::ExtraSelection> marks;
    // Spaces at the ends are dropped, so a field with only spaces counts as no search; spaces
    // between words still have to match.
    const QString needle = search_->text().trimmed();
    if (!needle.isEmpty()) {
        QTextCharFormat hit;
        hit.setBackground(QColor(theme::SEARCH_HIT));
        hit.setForeground(QColor(theme::ON_LIGHT_FILL));
        QTextDocument* doc = text_->document();
        // Without FindCaseSensitively letters match in any case; each search resumes after the last
        // match, so matches never overlap.
        QTextCursor found = doc->find(needle, 0);
        while (!found.isNull()) {
            marks.append({found, hit});
            // Searching for "aa" in "aaaa" marks characters 0 to 2 and 2 to 4, but not 1 to 3. The
            // needle is not empty, so each match moves the start forward and the loop ends.
            found = doc->find(needle, found.selectionEnd());
        }
    }
    // The new list replaces the old one, so an empty list removes all marks. Extra selections lie
    // over the text without changing it, so the formats set by show_topic() stay intact.
    text_->setExtraSelections(marks);
}

void HelpPage::clear_search() {
    // If the field held text, this already sets off highlight_search() through textChanged; the
    // next line removes the marks without relying on that signal.
    search_->clear();
    text_->setExtraSelections({});
}

void HelpPage::hover(TopicLabel* l, bool entering) {
    // The current topic keeps its highlight while the pointer passes over it. Other labels change
    // only their colours here, and leaving puts back the ones style_label() gave them.
    if (l->title() == current_topic_) return;
    l->setStyleSheet("QLabel { color: " + SIDEBAR_FG + "; background: " + (entering ? HOVER_BG : SIDEBAR_BG) +
                     "; }");
}

// Reads the hits back from the marks on display as pairs of start and length, not start and end: a
// match from position 10 up to 14 gives (10, 4). Without a search the result is empty.
std::vector<std::pair<int, int>> HelpPage::search_hits() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& s : text_->extraSelections())
        out.emplace_back(s.cursor.selectionStart(), s.cursor.selectionEnd() - s.cursor.selectionStart());
    return out;
}

}  // namespace bunkhold::ui
