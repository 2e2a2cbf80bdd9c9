/*
 * Shows the hostel's rooms and beds as one page: a top bar of figures and buttons, a row of filter
 * chips with a search field, the card grid, and a side panel for the chosen bed. refresh is the
 * centre of it: it reads the map afresh into map_, then redraws figures, grid and panel from that
 * copy. A click on a tile goes through _on_bed_click to _render_detail, whose buttons open other
 * windows or change the bed's status. Those windows are handed refresher, so a finished action
 * comes back as a new refresh. Pointers from locate point into map_ and die when refresh replaces
 * it, so later steps carry ids or copied text instead.
 */
#include "ui/room_map/room_visualization_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "activity/log_store.h"
#include "session/currency.h"
#include "store/db.h"
#include "ui/allocation/allocate_now_window.h"
#include "ui/allocation/allocation_page.h"
#include "ui/bookings/fulfill_booking_window.h"
#include "ui/bookings/quick_booking_window.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/room_map/fulfill_token_dialog.h"
#include "ui/room_map/room_grid.h"
#include "ui/room_map/room_map_palette.h"
#include "ui/student_window/student_detail_window.h"
#include "ui/students/student_form.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/line_height.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace pal = room_map_palette;
using room_map::Filter;
using room_map::MapBed;
using room_map::MapRoom;

namespace {

const char* chip_name(Filter f) {
    switch (f) {
        case Filter::All:
            return "filterAll";
        case Filter::Available:
            return "filterAvailable";
        case Filter::Occupied:
            return "filterOccupied";
        case Filter::OutOfOrder:
            return "filterOutOfOrder";
    }
    // Reached for a value outside the four cases, so the function has a result on each path; the
    // name then matches the All chip.
    return "filterAll";
}

// What the search is typed to find on the map, as it holds them: its room numbers, and the names of the
// students and guests on its beds.
QString searched_texts(const room_map::RoomMap& map) {
    // The result serves to measure how tall the search field must be and to notice that the map's
    // texts changed. It takes no part in matching, so a name that comes up twice on one bed does
    // no harm.
    QStringList texts;
    for (const MapRoom& room : map.rooms) {
        texts << qs(room.room_number);
        for (const MapBed& bed : room.beds) {
            if (bed.occupant) texts << qs(bed.occupant->full_name);
            if (bed.walk_in) texts << qs(bed.walk_in->guest_name);
            if (bed.token_booking) texts << qs(bed.token_booking->student_name);
            if (bed.latest_booking) texts << qs(bed.latest_booking->student_name);
        }
    }
    return texts.join(' ');
}

// The attribute names the activity log gives the student window's tabs.
std::string tab_attribute(const QString& key) {
    // An empty key means no tab was asked for, and is logged as the word None rather than as a
    // bare "tab_" prefix.
    if (key.isEmpty()) return "None";
    if (key == StudentDetailWindow::PAYMENTS_TAB) return "tab_payments";
    if (key == StudentDetailWindow::EDIT_ALLOCATION_TAB) return "tab_edit_alloc";
    if (key == StudentDetailWindow::CHECKOUT_TAB) return "tab_checkout";
    // A key without a name of its own above is logged as it stands after the prefix, so a new tab
    // needs no change here unless its log name should differ from its key.
    return "tab_" + ss(key);
}

// A pop-up of the given size, cut down to the screen it opens on.
void size_to_screen(QWidget* popup, int width, int height) {
    QSize size(width, height);
    // Width and height are cut separately: 1100 by 780 on a screen with 1366 by 728 available
    // opens at 1100 by 728. With no screen known the asked size is kept.
    if (const QScreen* screen = popup->screen()) size = size.boundedTo(screen->availableGeometry().size());
    popup->resize(size);
}

QString or_dash(const std::string& value) {
    return value.empty() ? QStringLiteral("—") : qs(value);
}

// One stylesheet for the bars and the panel; the grid paints its cards itself.
QString bar_and_panel_style() {
    // The numbered places are shared between rules: %4 and %5 colour both the panel's bands and
    // the unticked chips, and %6 is both a row value's text and a ticked chip's fill. Changing one
    // argument therefore changes each rule that uses its number.
    return QString(
               "QFrame#topBar { background: %1; border: 1px solid %2; }"
               "QLabel[mapRole=\"note\"] { color: %3; font-style: italic; }"
               "QLabel[mapRole=\"band\"] { background: %4; color: %5; padding: 3px 8px; }"
               "QLabel[mapRole=\"rowLabel\"] { color: %3; }"
               "QLabel[mapRole=\"rowValue\"] { color: %6; }"
               "QPushButton[mapRole=\"chip\"] { background: %4; color: %5; border: none; padding: 4px 12px;"
               " border-radius: 10px; }"
               "QPushButton[mapRole=\"chip\"]:checked { background: %6; color: %7; }")
        .arg(theme::SURFACE, theme::BORDER, theme::MUTED, theme::CONTENT_BG, theme::NEUTRAL_TEXT,
             theme::TITLE_TEXT, theme::ON_FILL);
}

// A figure pill's number, named with its caption for assistive technologies ("Occupied: 3"), as the
// caption alone would be read twice and the number never.
void show_figure(QLabel* number, const QString& value) {
    number->setText(value);
    // The caption is read from the number label's own "caption" property, so that property has to
    // be set before the first call; without it the spoken name would start with a bare colon.
    number->setAccessibleName(number->property("caption").toString() + ": " + value);
}

// Makes a label that the mapRole rules of bar_and_panel_style can match. The property is set at
// creation because Qt matches property selectors when it first styles a widget and does not look
// again by itself when the property changes later.
QLabel* role_label(QWidget* parent, const QString& text, const char* role) {
    auto* label = text_label(text, parent);
    label->setProperty("mapRole", role);
    return label;
}

}  // namespace

// The widgets are built before the first load, since refresh writes straight to the figure labels,
// the search field, the grid and the panel without testing that they exist.
RoomVisualizationPage::RoomVisualizationPage(QWidget* parent, const QString& username, Navigator* navigator)
    : QFrame(parent), username_(username), navigator_(navigator) {
    setObjectName("roomVisualizationPage");
    fill_background(this, QColor(theme::BACKGROUND));
    _build_ui();
    refresh();
}

void RoomVisualizationPage::_build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);
    layout->addWidget(_build_topbar());
    layout->addWidget(_build_filter_row());
    layout->addWidget(_build_body(), 1);
    // Ticks the All chip without loading, because the constructor calls refresh right after this;
    // a reload here would read the database twice for one opening.
    _set_filter(Filter::All, false);
}

QWidget* RoomVisualizationPage::_build_topbar() {
    auto* bar = new QFrame(this);
    bar->setObjectName("topBar");
    bar->setStyleSheet(bar_and_panel_style());
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(12, 6, 12, 8);
    column->setSpacing(6);

    auto* first = new QHBoxLayout;
    first->setSpacing(14);
    auto* title = new QLabel(QStringLiteral("🏨  Rooms & Beds Overview"), bar);
    title->setObjectName("pageTitle");
    title->setFont(platform::font("Arial", 16, true));
    set_text_role(title, TextRole::Title);
    first->addWidget(title);
    auto* separator = new QFrame(bar);
    separator->setFrameShape(QFrame::VLine);
    separator->setStyleSheet(QString("color: %1;").arg(theme::BORDER));
    first->addWidget(separator);
    // Builds one figure with its caption below and returns the number label, which refresh later
    // fills by way of show_figure. It starts as a dash, the same sign a failed load leaves.
    auto pill = [&](const char* name, const QString& label, const char* colour) {
        auto* box = new QWidget(bar);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(6, 0, 6, 0);
        v->setSpacing(0);
        auto* number = new QLabel(QStringLiteral("—"), box);
        number->setObjectName(name);
        number->setFont(platform::font("Arial", 16, true));
        number->setStyleSheet(QString("color: %1;").arg(colour));
        number->setAlignment(Qt::AlignCenter);
        auto* caption = new QLabel(label, box);
        caption->setFont(platform::font("Arial", 8));
        set_text_role(caption, TextRole::Muted);
        caption->setAlignment(Qt::AlignCenter);
        // Must come before show_figure, which reads this property to build the accessible name.
        number->setProperty("caption", label);
        show_figure(number, QStringLiteral("—"));
        v->addWidget(number);
        v->addWidget(caption);
        first->addWidget(box);
        return number;
    };
    total_rooms_ = pill("figureTotalRooms", "Total rooms", theme::STRONG_TEXT);
    occupied_ = pill("figureOccupied", "Occupied", theme::DANGER_STRONG);
    available_ = pill("figureAvailable", "Available", theme::SUCCESS_STRONG);
    out_of_order_ = pill("figureOutOfOrder", "Out of order", theme::NEUTRAL_TEXT);
    first->addStretch(1);
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    // Makes a top bar button whose action runs inside guarded, so a failure in the action is dealt
    // with there instead of escaping into Qt's event loop. The action is moved into the connection
    // and lives as long as that does.
    auto button = [&](const QString& text, const char* name, ButtonRole role, std::function<void()> run) {
        // The namespace is spelled out because plain "button" inside this lambda would mean the
        // lambda's own variable.
        auto* b = ui::button(bar, text, name, role);
        b->setFont(platform::font("Arial", 10, true));
        connect(b, &QPushButton::clicked, this,
                [this, run = std::move(run)] { guarded(this, "Error", run); });
        second->addWidget(b);
    };
    button(QStringLiteral("⟳  Refresh"), "refreshButton", ButtonRole::Dark, [this] { refresh(); });
    button(QStringLiteral("➕  Add New student"), "addStudentButton", ButtonRole::Create,
           [this] { add_student(); });
    button(QStringLiteral("📋  Bulk booking"), "bulkBookingButton", ButtonRole::Caution,
           [this] { _open_bulk_booking(); });
    button(QStringLiteral("🎫  Fulfill token"), "fulfillTokenButton", ButtonRole::Booking,
           [this] { _open_fulfill_dialog(); });
    second->addStretch(1);
    column->addLayout(second);
    return bar;
}

QWidget* RoomVisualizationPage::_build_filter_row() {
    auto* row = new QWidget(this);
    row->setStyleSheet(bar_and_panel_style());
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    for (Filter f : room_map::FILTERS) {
        auto* chip = new QPushButton(filter_label(f), row);
        chip->setObjectName(chip_name(f));
        chip->setProperty("mapRole", "chip");
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFont(platform::font("Arial", 9, true));
        // The chip's state is the filter, however it is turned (a click, Space, an assistive tool's
        // toggle): ticking one makes it the filter, and unticking the active one keeps it and reloads,
        // as a click on it does. The changes the page makes itself agree with the filter and pass.
        connect(chip, &QPushButton::toggled, this, [this, f](bool on) {
            if (on != (f == filter_)) _set_filter(f);
        });
        chips_[f] = chip;
        h->addWidget(chip);
    }
    h->addStretch(1);
    auto* glass = new QLabel(QStringLiteral("🔍"), row);
    h->addWidget(glass);
    search_ = new QLineEdit(row);
    search_->setObjectName("searchEntry");
    search_->setAccessibleName("Search rooms, students or tokens");
    search_->setPlaceholderText("Room, student or token");
    search_->setClearButtonEnabled(true);
    search_->setFixedWidth(platform::char_width(search_, 24));
    // Names and rooms are searched in their own scripts, some drawn taller than the field's font: the field
    // is as tall as those the map holds draw (refresh), and as its font's own line until then.
    hold_line_height(search_, {});
    glass->setBuddy(search_);
    // Connected after the field is set up, as refresh uses the grid and the panel, which
    // _build_body makes only after this row. Each change of the text runs the whole refresh,
    // reading the database again, and not just a new pass over the map in memory.
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    h->addWidget(search_);
    return row;
}

QWidget* RoomVisualizationPage::_build_body() {
    auto* body = new QWidget(this);
    auto* h = new QHBoxLayout(body);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    grid_ = new RoomGrid(body);
    grid_->setAccessibleName("Rooms & Beds Overview");
    // The grid only reports the bed's id; marking the tile and filling the panel are both done by
    // _on_bed_click, which looks the id up in the current map.
    connect(grid_, &RoomGrid::bed_clicked, this,
            [this](std::int64_t id) { guarded(this, "Error", [&] { _on_bed_click(id); }); });
    h->addWidget(grid_, 1);

    panel_ = new QScrollArea(body);
    panel_->setObjectName("bedPanel");
    panel_->setFixedWidth(pal::PANEL_WIDTH);
    panel_->setWidgetResizable(true);
    panel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The shared rules are added to the panel's own sheet because a style sheet reaches a widget's
    // descendants: the bands and rows put in later by each render take their look from here. The
    // #bedPanel selector keeps the border off any other scroll area inside.
    panel_->setStyleSheet(QString("QScrollArea#bedPanel { background: %1; border: 1px solid %2; }")
                              .arg(theme::SURFACE, theme::BORDER) +
                          bar_and_panel_style());
    h->addWidget(panel_);
    _render_empty_detail();
    return body;
}

// Qt hands a wheel event to the parent when the widget under the pointer ignores it, which is how
// one arrives here.
void RoomVisualizationPage::wheelEvent(QWheelEvent* event) {
    // A wheel turned anywhere on the page (its bars, its panel when that cannot scroll) scrolls the grid.
    if (grid_) QCoreApplication::sendEvent(grid_->verticalScrollBar(), event);
}

// Gives other windows a way to redraw the map that does nothing once the page is gone. They are
// opened on window(), not on the page, so they can outlive it, for instance when the navigator
// puts another page in its place.
std::function<void()> RoomVisualizationPage::refresher() {
    QPointer<RoomVisualizationPage> self(this);
    return [self] {
        if (self) self->refresh();
    };
}

// ---- loading and drawing ----

void RoomVisualizationPage::refresh() {
    // Loaded into a local first: when the load throws, the assignment never happens and fresh
    // stays empty, so map_ becomes an empty map rather than keeping rooms that may be out of date.
    room_map::RoomMap fresh;
    const bool loaded = guarded_quiet([&] { fresh = room_map::load_room_map(db_.get()); });
    // From here on, pointers taken earlier from locate or visible_rooms are dangling. Code that
    // calls refresh must have copied what it still needs.
    map_ = std::move(fresh);
    // The field is measured again only when the texts differ, so a refresh that brings the same
    // names leaves its height alone. After a failed load the map is empty and the field falls back
    // to its own font's line.
    if (QString texts = searched_texts(map_); texts != searched_) {
        searched_ = std::move(texts);
        hold_line_height(search_, searched_);
    }
    if (!loaded) {
        // The grid stays empty; the map says nothing it could not read.
        for (QLabel* l : {total_rooms_, occupied_, available_, out_of_order_})
            show_figure(l, QStringLiteral("—"));
        // A failed load draws no card and no note.
        grid_->show_rooms({}, {});
        // The selection is dropped with the map, so the next load that succeeds starts with the
        // hint in the panel instead of reopening the earlier bed.
        selected_.reset();
        _render_empty_detail();
        return;
    }
    show_figure(total_rooms_, QString::number(map_.figures.total_rooms));
    show_figure(occupied_, QString::number(map_.figures.occupied));
    show_figure(available_, QString::number(map_.figures.available));
    show_figure(out_of_order_, QString::number(map_.figures.out_of_order));
    // The grid comes before the panel, so that _on_bed_click below sets the highlight on the cards
    // just drawn. The selected bed is looked for in the whole map, not among the visible rooms:
    // its details stay in the panel even when the filter or the search hides its card.
    draw_grid();

    // The panel is drawn again from what was just read, or emptied when its bed has gone.
    if (selected_ && locate(*selected_).bed)
        _on_bed_click(*selected_);
    else {
        // Also taken when no bed was selected, where it leaves the hint in place. The selection,
        // the highlight and the panel are cleared together so that they keep naming the same bed
        // or none.
        selected_.reset();
        grid_->set_highlighted(std::nullopt);
        _render_empty_detail();
    }
}

// Draws from map_ as it is, without loading. The search text and filter choose the rooms, and the
// same two choose the sentence shown when no room is left, so that it can say why. Each drawing is
// also written to the activity log.
void RoomVisualizationPage::draw_grid() {
    const std::string search = ss(search_->text());
    const auto rooms = room_map::visible_rooms(map_, search, filter_);
    grid_->show_rooms(rooms, rooms.empty() ? qs(room_map::empty_grid_text(search, filter_)) : QString());
    activity::log_action(
        ss(username_), "View Room Visualization",
        "Rendered " + std::to_string(rooms.size()) + " rooms | filter=" + filter_label(filter_));
}

// Searches the rooms in order and returns the bed together with its room, or two null pointers
// when the id is not on the map; testing the bed alone is therefore enough. The pointers hold
// until the next refresh.
RoomVisualizationPage::Located RoomVisualizationPage::locate(std::int64_t bed_id) const {
    for (const MapRoom& room : map_.rooms)
        for (const MapBed& bed : room.beds)
            if (bed.bed_id == bed_id) return {&room, &bed};
    return {};
}

void RoomVisualizationPage::_set_filter(Filter filter, bool reload) {
    // Set before the chips are touched, because their toggled handlers compare against it. If the
    // chips came first, unticking the old one would still look like the user unticking the active
    // filter and would start _set_filter again for the old filter.
    filter_ = filter;
    for (auto& [f, chip] : chips_) chip->setChecked(f == filter);
    if (reload) refresh();
}

void RoomVisualizationPage::_on_bed_click(std::int64_t bed_id) {
    const Located at = locate(bed_id);
    // An id that is no longer on the map changes nothing: the highlight, the selection and the
    // panel stay as they were.
    if (!at.bed) return;
    grid_->set_highlighted(bed_id);
    // Remembered so that refresh can draw the same bed again from new data; refresh calls this
    // method itself for that.
    selected_ = bed_id;
    _render_detail(*at.bed, *at.room);
}

// ---- the bed panel ----

QWidget* RoomVisualizationPage::_clear_detail() {
    // Null on the first call, when the panel has no body yet. Otherwise takeWidget hands the old
    // body over to this method, which then has to delete it.
    if (QWidget* old = panel_->takeWidget()) {
        old->hide();
        // Deleted later, not at once: a button in the old body may be the one whose click is still
        // running, as when "Mark as available" changes the status, refreshes and so comes here. It
        // is hidden meanwhile, as it no longer has a parent.
        old->deleteLater();
    }
    // The new body has no parent and is not yet in the panel. Each caller fills it and then passes
    // it to setWidget, which takes ownership; a path that left this out would show an empty panel
    // and leak the body.
    panel_body_ = new QWidget;
    panel_body_->setObjectName("panelBody");
    fill_background(panel_body_, QColor(theme::SURFACE));
    auto* v = new QVBoxLayout(panel_body_);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(0);
    return panel_body_;
}

namespace {

// Returns the header with its title in a vertical layout, to which _render_detail adds the status
// badge. The selector by name keeps the band's background from being applied to the labels inside.
QWidget* panel_header(QWidget* parent, const QString& title, const char* colour) {
    auto* header = new QFrame(parent);
    header->setObjectName("panelHeader");
    header->setStyleSheet(QString("QFrame#panelHeader { background: %1; }").arg(colour));
    auto* v = new QVBoxLayout(header);
    v->setContentsMargins(10, 8, 10, 8);
    v->setSpacing(4);
    auto* label = text_label(title, header);
    label->setObjectName("panelTitle");
    label->setFont(platform::font("Arial", 11, true));
    label->setStyleSheet(QString("color: %1;").arg(theme::ON_FILL));
    label->setWordWrap(true);
    v->addWidget(label);
    return header;
}

void add_band(QWidget* body, const QString& title) {
    auto* band = role_label(body, title.toUpper(), "band");
    // The name keeps the title as it was given, while the text is in capitals: "Token Reserved" is
    // shown as TOKEN RESERVED and named "section_Token Reserved".
    band->setObjectName("section_" + title);
    band->setFont(platform::font("Arial", 8, true));
    // The cast relies on the body having the QVBoxLayout that _clear_detail gives it; addSpacing
    // is not part of the plain QLayout.
    static_cast<QVBoxLayout*>(body->layout())->addSpacing(6);
    body->layout()->addWidget(band);
}

void add_row(QWidget* body, const QString& label, const QString& value) {
    auto* row = new QWidget(body);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(10, 3, 8, 3);
    h->setSpacing(6);
    auto* name = role_label(row, label, "rowLabel");
    name->setFont(platform::font("Arial", 9));
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    name->setWordWrap(true);  // a long label takes two lines, so the value keeps its width
    h->addWidget(name, 1);
    // An empty value becomes a dash, so a missing detail still has a visible row.
    auto* shown = role_label(row, value.isEmpty() ? QStringLiteral("—") : value, "rowValue");
    shown->setObjectName("value_" + label);
    shown->setFont(platform::font("Arial", 9, true));
    shown->setWordWrap(true);
    // Of the panel's 240 pixels, margins of 10 and 8, a gap of 6 and this 130 leave 86 for the
    // label, less the panel's border and a vertical scroll bar if there is one. The horizontal bar
    // is off, so a wider value column would be paid for by the label.
    shown->setFixedWidth(130);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setBuddy(shown);
    h->addWidget(shown);
    body->layout()->addWidget(row);
}

}  // namespace

void RoomVisualizationPage::_render_empty_detail() {
    QWidget* body = _clear_detail();
    body->layout()->addWidget(panel_header(body, "Bed Details", theme::TITLE_TEXT));
    auto* hint = role_label(body, QStringLiteral("\n\n👆\n\nClick any bed\nto see details here."), "note");
    hint->setObjectName("emptyPanelHint");
    hint->setFont(platform::font("Arial", 10));
    hint->setAlignment(Qt::AlignCenter);
    body->layout()->addWidget(hint);
    static_cast<QVBoxLayout*>(body->layout())->addStretch(1);
    // Handed over only when complete, which ends the body's time without an owner.
    panel_->setWidget(body);
}

// Adds a button to the parent's layout, so the order of the calls is the order on the panel, and
// the parent must already have a layout. The command is kept in the connection and may run long
// after the render, so it must hold copies, not references to the bed or room.
QPushButton* RoomVisualizationPage::_action_btn(QWidget* parent, const QString& name, const QString& text,
                                                const QString& icon, ButtonRole role,
                                                std::function<void()> command) {
    auto* row = icon_button(parent, icon, text, name, role);
    connect(row, &QPushButton::clicked, this,
            [this, command = std::move(command)] { guarded(this, "Error", command); });
    parent->layout()->addWidget(row);
    return row;
}

// Fills the panel for one bed, with rows and buttons chosen by its status. Both arguments point
// into map_, which a button's own action may replace through refresh; the button commands
// therefore capture ids and token text by value.
void RoomVisualizationPage::_render_detail(const MapBed& bed, const MapRoom& room) {
    const QString status = qs(bed.status_text);
    const auto& colours = pal::_color(status);
    const std::string symbol = session::get_currency();
    QWidget* body = _clear_detail();
    auto* layout = static_cast<QVBoxLayout*>(body->layout());

    auto* header =
        panel_header(body, QStringLiteral("Room %1  ·  Bed %2").arg(qs(room.room_number)).arg(bed.bed_number),
                     colours.panel_header);
    auto* badge = text_label("  " + status + "  ", header);
    badge->setObjectName("panelBadge");
    badge->setFont(platform::font("Arial", 8, true));
    badge->setStyleSheet(QString("background: %1; color: %2; border-radius: 3px; padding: 1px 2px;")
                             .arg(colours.badge_bg, colours.badge_fg));
    header->layout()->addWidget(badge);
    // Left alignment lets the badge keep its own width; without it the layout would stretch its
    // coloured background across the header. It has to follow addWidget, since the layout looks
    // the badge up among its items.
    header->layout()->setAlignment(badge, Qt::AlignLeft);
    layout->addWidget(header);

    const std::int64_t bed_id = bed.bed_id;
    auto actions = [&] { add_band(body, "Actions"); };

    // Needs the occupant as well as the status, since the rows and the student id all come from
    // that record. An occupied bed without one falls through to the last branch, which offers just
    // the change of status.
    if (bed.status == util::BedStatus::Occupied && bed.occupant) {
        const auto& o = *bed.occupant;
        add_band(body, "Student");
        add_row(body, "Name", or_dash(o.full_name));
        add_row(body, "Phone", or_dash(o.phone));
        add_row(body, "Allocated", or_dash(o.allocation_date));
        add_row(body, "Checkout", or_dash(o.expected_checkout));
        add_row(body, "Rent", qs(room_map::money_shown(symbol, o.rent)));
        if (bed.pending) add_row(body, "Payment", QStringLiteral("⚠ Pending"));
        actions();
        const std::int64_t sid = o.student_id;
        _action_btn(body, "actionViewStudent", "View student details", QStringLiteral("👤"), ButtonRole::Brand,
                    [this, sid] { _open_student_at_tab(sid); });
        _action_btn(body, "actionRecordPayment", "Record payment", QStringLiteral("💳"), ButtonRole::Success,
                    [this, sid] { _open_student_at_tab(sid, StudentDetailWindow::PAYMENTS_TAB); });
        // Opens the same payments tab as "Record payment" above; the two differ in name, caption
        // and colour role.
        _action_btn(body, "actionGenerateInvoice", "Generate invoice", QStringLiteral("🧾"),
                    ButtonRole::Primary,
                    [this, sid] { _open_student_at_tab(sid, StudentDetailWindow::PAYMENTS_TAB); });
        _action_btn(body, "actionEditAllocation", "Edit allocation", QStringLiteral("✏"), ButtonRole::Warning,
                    [this, sid] { _open_student_at_tab(sid, StudentDetailWindow::EDIT_ALLOCATION_TAB); });
        _action_btn(body, "actionCheckout", "Process checkout", QStringLiteral("🚪"), ButtonRole::Danger,
                    [this, sid] { _open_student_at_tab(sid, StudentDetailWindow::CHECKOUT_TAB); });
    } else if (bed.status == util::BedStatus::Available) {
        actions();
        // Opens the same window as the top bar's "Bulk booking"; the bed is not passed on, unlike
        // with "Allocate now" below.
        _action_btn(body, "actionQuickBooking", "Quick booking / token", QStringLiteral("📌"),
                    ButtonRole::Caution, [this] { _open_bulk_booking(); });
        _action_btn(body, "actionAllocateNow", "Allocate now", QStringLiteral("🛏"), ButtonRole::Success,
                    [this, bed_id] { _open_allocation_popup(bed_id); });
        _action_btn(body, "actionMarkOutOfOrder", "Mark out of order", QStringLiteral("🛠"),
                    ButtonRole::Secondary, [this, bed_id] { _mark_out_of_order(bed_id); });
    } else if (bed.status == util::BedStatus::Booked) {
        add_band(body, "Token Reserved");
        // Shared by the two booking branches below. The token is copied into the command as a
        // QString, because the string it comes from belongs to map_.
        const auto fulfil_token = [&](const std::string& token) {
            _action_btn(body, "actionFulfillToken", "Fulfill this token", QStringLiteral("✅"),
                        ButtonRole::Booking, [this, t = qs(token)] { _open_fulfill_dialog(t); });
        };
        const auto edit_booking = [&] {
            _action_btn(body, "actionEditBooking", "Edit booking", QStringLiteral("✏"), ButtonRole::Warning,
                        [this] { _nav_bookings(); });
        };
        if (bed.token) {
            // The token's source decides which record is read. If that record is missing, the
            // panel still shows the token and its type, and still offers both actions, without the
            // person's rows.
            const bool walk_in = bed.token->source == room_map::TokenSource::WalkIn;
            add_row(body, "Token #", qs(bed.token->token));
            add_row(body, "Type", walk_in ? "Walk-in" : "Student booking");
            if (walk_in && bed.walk_in) {
                const auto& w = *bed.walk_in;
                add_row(body, "Guest", or_dash(w.guest_name));
                add_row(body, "Phone", or_dash(w.guest_phone));
                add_row(body, "Beds", QString::number(w.bed_count));
                add_row(body, "Advance", qs(room_map::money_shown(symbol, w.advance)));
                add_row(body, "Booked Date", or_dash(w.booked_date));
                add_row(body, "Expected Checkout", or_dash(w.checkout_date));
                add_row(body, "Source", "Quick Booking");
            } else if (!walk_in && bed.token_booking) {
                const auto& b = *bed.token_booking;
                add_row(body, "Student", or_dash(b.student_name));
                add_row(body, "Phone", or_dash(b.phone));
                add_row(body, "Booked Date", or_dash(b.allocation_date));
                add_row(body, "Expected Checkout", or_dash(b.expected_checkout));
                add_row(body, "Source", "Regular Booking");
            }
            actions();
            fulfil_token(bed.token->token);
            edit_booking();
        } else if (bed.latest_booking) {
            // Used when the bed has no token of its own on the map but does have a booking. That
            // booking may itself carry a token or not, and this decides below how it is fulfilled.
            const auto& b = *bed.latest_booking;
            add_row(body, "Type", "Student booking");
            add_row(body, "Student", or_dash(b.student_name));
            add_row(body, "Phone", or_dash(b.phone));
            add_row(body, "Alloc. date", or_dash(b.allocation_date));
            add_row(body, "Checkout", or_dash(b.expected_checkout));
            add_row(body, "Advance", qs(room_map::money_shown(symbol, b.advance)));
            add_row(body, "Token #", b.token.empty() ? QStringLiteral("— (no token assigned)") : qs(b.token));
            actions();
            // With a token the fulfil dialog opens with that token filled in; without one there is
            // nothing to look up, so the booking is fulfilled directly by its student id.
            if (!b.token.empty())
                fulfil_token(b.token);
            else
                _action_btn(body, "actionFulfillBooking", "Fulfill booking", QStringLiteral("✅"),
                            ButtonRole::Booking,
                            [this, sid = b.student_id] { _fulfill_student_booking(sid); });
            edit_booking();
        } else {
            auto* none = role_label(body, "No booking record found for this bed.", "note");
            none->setObjectName("noBookingLabel");
            none->setFont(platform::font("Arial", 9));
            none->setWordWrap(true);
            none->setContentsMargins(10, 6, 10, 0);
            layout->addWidget(none);
        }
    } else {
        // Takes what the branches above did not: beds out of order, a status other than the three
        // tested, and an occupied bed with no occupant record.
        actions();
        _action_btn(body, "actionMarkAvailable", "Mark as available", QStringLiteral("✅"),
                    ButtonRole::Success, [this, bed_id] { _mark_available(bed_id); });
    }
    layout->addStretch(1);
    panel_->setWidget(body);
}

// ---- what the buttons open ----

void RoomVisualizationPage::open_form_popup(
    const char* name, const QString& title, int width, int height,
    const std::function<QWidget*(QDialog*, std::function<void()>)>& form) {
    // Belongs to the main window rather than to this page, so the pop-up does not vanish if the
    // page is replaced. WA_DeleteOnClose below frees it when it closes.
    auto* popup = new QDialog(window());
    popup->setObjectName(name);
    popup->setWindowTitle(title);
    popup->setModal(true);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    size_to_screen(popup, width, height);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    // After a save the pop-up closes (deleted later, as the form's own handler is still running) and the
    // map is drawn again.
    QPointer<QDialog> pp(popup);
    // Holds the dialog and the page weakly, so a late call does no more than what is still there
    // allows. It is copied into the form, and the refresh part works even if the dialog has
    // already gone.
    auto done = [pp, refresh = refresher()] {
        if (pp) pp->close();
        refresh();
    };
    // Building the form may fail. The dialog has not been shown then and will never get the close
    // that would delete it, so it is deleted here. The form builder runs within this call, which
    // is why the callers' lambdas may capture the page itself.
    if (!guarded(this, "Error", [&] { layout->addWidget(form(popup, done)); })) {
        popup->deleteLater();
        return;
    }
    // show returns at once, unlike exec, so the click that opened the pop-up finishes while it is
    // still open; the result comes back through done.
    popup->show();
}

void RoomVisualizationPage::add_student() {
    open_form_popup("addStudentPopup", "Add Student", 1100, 780,
                    [this](QDialog* popup, std::function<void()> done) {
                        return new AddStudentPage(popup, username_, std::move(done));
                    });
}

void RoomVisualizationPage::_open_bulk_booking() {
    new QuickBookingWindow(window(), username_, refresher());
}

void RoomVisualizationPage::_open_fulfill_dialog(const QString& preset) {
    QPointer<RoomVisualizationPage> self(this);
    // The dialog's callback can come after the page has gone, so the page is held weakly. It is
    // also guarded here, as by then the guard around the button that opened the dialog has long
    // returned.
    new FulfillTokenDialog(window(), preset, [self](const room_map::TokenLookup& found) {
        if (self) guarded(self, "Error", [&] { self->open_token_window(found); });
    });
}

void RoomVisualizationPage::open_token_window(const room_map::TokenLookup& found) {
    // A walk-in is fulfilled by its token, a student booking by the student's id. Any other
    // outcome opens nothing.
    if (found.outcome == room_map::TokenOutcome::WalkIn)
        new FulfillBookingWindow(window(), username_, refresher(), qs(found.token));
    else if (found.outcome == room_map::TokenOutcome::StudentBooking)
        _fulfill_student_booking(found.student_id);
}

void RoomVisualizationPage::_open_allocation_popup(std::int64_t bed_id) {
    open_form_popup("allocateBedPopup", "Allocate Bed", 1000, 700,
                    [this, bed_id](QDialog* popup, std::function<void()> done) {
                        // The page reports a number on finishing, which is dropped: the refresh
                        // that done starts reads the new state from the database instead.
                        return new AllocationPage(popup, username_, {}, bed_id,
                                                  [done = std::move(done)](std::int64_t) { done(); });
                    });
}

void RoomVisualizationPage::_open_student_at_tab(std::int64_t student_id, const QString& tab) {
    guarded_quiet(
        [&] {
            auto* w = new StudentDetailWindow(window(), QString::number(student_id), username_, refresher());
            // A window whose student was not found has already said so and is going.
            if (!tab.isEmpty() && w->nb()) w->show_tab(tab);
        },
        [this](const QString& e) {
            platform::show_error(this, "Error", "Cannot open student details:\n" + e);
        });
    // Stands after the guard, so an attempt that ended in the error message is logged as well as
    // one that opened the window.
    activity::log_action(ss(username_), "Open Student From Visualization",
                         "student_id=" + std::to_string(student_id) + " tab=" + tab_attribute(tab));
}

void RoomVisualizationPage::_fulfill_student_booking(std::int64_t student_id) {
    new AllocateNowWindow(window(), username_, QString::number(student_id), refresher());
}

void RoomVisualizationPage::change_status(std::int64_t bed_id, util::BedStatus new_status,
                                          const QString& title) {
    const Located at = locate(bed_id);
    if (!at.bed) return;
    // Copied because the question below runs its own event loop, in which a refresh may replace
    // map_, and because refresh is called before the warning uses both values. The located bed
    // must not be read after this point.
    const std::string shown = at.bed->status_text;
    const std::int64_t number = at.bed->bed_number;
    const std::string new_text = util::bed_status_text(new_status);
    if (!platform::ask_yes_no(this, title,
                              QStringLiteral("Mark Bed %1 as %2?").arg(number).arg(qs(new_text))))
        return;
    // The status the user saw is passed along with the new one. A result of false is taken to mean
    // that the bed no longer had that status, and leads to the warning below rather than to a log
    // entry.
    const bool changed = room_map::change_bed_status(db_.get(), bed_id, shown, new_status);
    if (changed)
        activity::log_action(ss(username_), "Bed Status Change",
                             "Bed " + std::to_string(bed_id) + " → " + new_text);
    // The map is drawn again before the warning that says so, so the user reads it over the bed as it is.
    refresh();
    // A bed whose stored status was empty is worded as "no longer without a status", so the
    // sentence has no gap in it.
    if (!changed)
        platform::show_warning(this, title,
                               QStringLiteral("Bed %1 is no longer %2; the map has been refreshed.")
                                   .arg(number)
                                   .arg(shown.empty() ? QStringLiteral("without a status") : qs(shown)));
}

void RoomVisualizationPage::_mark_out_of_order(std::int64_t bed_id) {
    change_status(bed_id, util::BedStatus::OutOfOrder, "Mark out of order");
}

void RoomVisualizationPage::_mark_available(std::int64_t bed_id) {
    change_status(bed_id, util::BedStatus::Available, "Mark available");
}

void RoomVisualizationPage::_nav_bookings() {
    // The page can be made without a navigator; the user is then told where to go instead.
    if (navigator_) {
        // The main window replaces this page and deletes it later, once this handler has returned.
        navigator_->open_entry("Bookings");
        return;
    }
    platform::show_info(this, "Navigate", "Go to Bookings in the sidebar.");
}

}  // namespace bunkhold::ui
