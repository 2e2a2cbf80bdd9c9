/*
 * Turns shared colours and text roles into styled widgets. set_text_role finds a role in one table
 * and writes its rule as the label's own sheet; page_header and section_title build labels and
 * pass them through it. Backgrounds go through the palette instead, which leaves style sheets
 * alone.
 */
#include "ui/widgets/theme.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

#include "ui/platform/fonts.h"
#include "ui/widgets/plain_text.h"

namespace bunkhold::ui {

namespace {

struct TextLook {
    TextRole role;
    const char* name;
    const char* colour;
    const char* more;  // further declarations of the rule
};

// `more` lands inside the braces after the colour, hence its leading space and closing semicolon:
// Hint gives [textRole="hint"] { color: #808080; font-style: italic; }.
constexpr TextLook TEXT_LOOKS[] = {
    {TextRole::Title, "title", theme::TITLE_TEXT, ""},
    {TextRole::Secondary, "secondary", theme::SECONDARY_TEXT, ""},
    {TextRole::Muted, "muted", theme::MUTED, ""},
    {TextRole::OnFill, "onFill", theme::ON_FILL, ""},
    {TextRole::EmptyNote, "emptyNote", theme::EMPTY_NOTE, ""},
    {TextRole::Hint, "hint", theme::HINT_NOTE, " font-style: italic;"},
    {TextRole::FieldNote, "fieldNote", theme::FIELD_NOTE, " font-size: 8pt;"},
};

}  // namespace

void set_text_role(QWidget* label, TextRole role) {
    for (const TextLook& t : TEXT_LOOKS) {
        if (t.role != role) continue;
        // Set before the sheet, so the rule's selector already matches when the sheet is applied.
        // The sheet replaces any the label had.
        label->setProperty("textRole", t.name);
        label->setStyleSheet(QString("[textRole=\"%1\"] { color: %2;%3 }").arg(t.name, t.colour, t.more));
    }
}

PageHeader page_header(QWidget* parent, const QString& title, const QString& title_name,
                       const QString& status_name, const HeaderLook& look) {
    PageHeader h;
    h.widget = new QWidget(parent);
    auto* row = new QHBoxLayout(h.widget);
    row->setContentsMargins(0, 0, 0, 0);
    if (!look.band.isEmpty()) {
        fill_background(h.widget, QColor(look.band));
        row->setContentsMargins(16, 10, 16, 10);
    }
    h.title = text_label(title, h.widget);
    h.title->setObjectName(title_name);
    h.title->setFont(platform::font("Arial", 18, true));
    if (look.title_role) set_text_role(h.title, *look.title_role);
    row->addWidget(h.title);
    if (look.centred) {
        h.title->setAlignment(Qt::AlignCenter);
        h.title->setContentsMargins(0, 20, 0, 20);
    } else {
        // The stretch takes the spare width and pushes the status line to the right edge.
        row->addStretch(1);
    }
    // `status` stays null here, so a caller that passes an empty name must not use it.
    if (status_name.isEmpty()) return h;
    h.status = text_label(look.status_text, h.widget);
    h.status->setObjectName(status_name);
    if (look.status_size > 0) h.status->setFont(platform::font("Arial", look.status_size));
    h.status->setStyleSheet(QString("color: %1;").arg(look.status_colour));
    row->addWidget(h.status);
    return h;
}

void fill_background(QWidget* w, const QColor& colour) {
    // A child widget does not paint its Window colour unless this is on.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

QLabel* section_title(QWidget* parent, const QString& text) {
    auto* label = text_label(text, parent);
    label->setFont(platform::font("Arial", 11, true));
    // The Secondary rule sets only a colour, so the font given above stays in force.
    set_text_role(label, TextRole::Secondary);
    return label;
}

}  // namespace bunkhold::ui
