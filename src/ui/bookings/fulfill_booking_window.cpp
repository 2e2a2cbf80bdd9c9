/*
 * Turns the beds held by one booking token into student allocations. Loading a token fills the
 * detail box and builds one card per bed; the live summary and the confirmation then work from
 * that token and from what the cards' widgets currently hold. The window holds the cards through
 * shared pointers, while callbacks and the bed dialog keep weak ones, so a later load can replace
 * the cards under them. Confirming copies everything into a request first, then asks its
 * questions, then writes, because the token can be replaced or the window closed while a question
 * is open.
 */
#include "ui/bookings/fulfill_booking_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <set>

#include "activity/log_store.h"
#include "allocation/rent_quote.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/bookings/booking_style.h"
#include "ui/bookings/change_bed_dialog.h"
#include "ui/platform/box_loops.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/acting_user.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/refusal_box.h"
#include "ui/widgets/spoken_name.h"
#include "ui/widgets/stay_terms_editor.h"
#include "ui/widgets/theme.h"
#include "util/cycle.h"
#include "util/date.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::ui {

namespace {

const QString DASH = QStringLiteral("—");

std::string currency() {
    return session::get_currency();
}
QString money2(double v) {
    return qs(util::money(currency(), v));
}
QString or_dash(const std::string& s) {
    return s.empty() ? DASH : qs(s);
}
// Puts the count before the joined tags: tags x and y give "2 bed(s): x, y", and an empty list
// gives "0 (none)".
std::string beds_text(const std::vector<std::string>& tags) {
    if (tags.empty()) return "0 (none)";
    std::string out = std::to_string(tags.size()) + " bed(s): ";
    for (std::size_t i = 0; i < tags.size(); ++i) out += (i ? ", " : "") + tags[i];
    return out;
}
QLineEdit* entry(QWidget* parent, const char* name, const QString& text = {}) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

}  // namespace

// The widgets are built before the connection is opened, and db_ stays empty if connecting throws.
// While it is empty, loading a token, changing a bed and confirming all return at once, so those
// methods must keep their check of db_.
FulfillBookingWindow::FulfillBookingWindow(QWidget* parent, const QString& username,
                                           std::function<void()> on_close, const QString& prefill_token)
    : BookingPopup(parent, "fulfillBookingWindow", std::move(on_close)) {
    username_ = acting_user(username, qs(session::current_user()));
    setWindowTitle(QStringLiteral("🎫 Fulfill Token"));
    setMinimumSize(1100, 680);
    // The size asked for, within the screen's working area.
    QSize size(1280, 780);
    if (const QScreen* screen = this->screen()) size = size.boundedTo(screen->availableGeometry().size());
    // The minimum size wins over the screen limit. On a working area of 1024 by 768, the bound
    // gives 1024 by 768 and the minimum of 1100 by 680 then widens it to 1100 by 768.
    resize(size.expandedTo(minimumSize()));
    setStyleSheet(QString("#fulfillBookingWindow { background: %1; }").arg(theme::CONTENT_BG));
    _build_ui();
    guarded(this, "Error", [this] { db_.emplace(store::connect_direct()); });
    log("Open Fulfill Token", "Opened fulfill-token window");
    show();
    token_entry_->setFocus();
    if (!prefill_token.trimmed().isEmpty()) {
        token_entry_->setText(prefill_token);
        // The load waits until the window is on screen, so a question or refusal it raises has a
        // visible window behind it. Passing this as the timer's context means the load does not
        // run if the window is destroyed within the 300 milliseconds.
        QTimer::singleShot(300, this, [this] { guarded(this, "Error", [this] { _load_token(); }); });
    }
}

FulfillBookingWindow::~FulfillBookingWindow() = default;

void FulfillBookingWindow::log(const std::string& action, const std::string& details) const {
    activity::log_action(ss(username_), action, details);
}

// Creates the widgets that the later steps write to. It must not use the database, which the
// constructor opens only afterwards, and it must run before the constructor touches token_entry_.
void FulfillBookingWindow::_build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QFrame(this);
    header->setFixedHeight(60);
    header->setStyleSheet(QString("background: %1;").arg(theme::BOOKING));
    auto* header_row = new QHBoxLayout(header);
    auto* title = new QLabel(QStringLiteral("🎫 Fulfill Token — Allocate Pre-Booked Beds"), header);
    title->setFont(platform::font("Arial", 16, true));
    set_text_role(title, TextRole::OnFill);
    header_row->addWidget(title);
    header_row->addStretch(1);
    // The doubled ampersand is needed because Qt reads a single one in a button text as a shortcut
    // marker; the button shows "Confirm & Allocate".
    confirm_ =
        ui::button(header, QStringLiteral("✅ Confirm && Allocate"), "confirmButton", ButtonRole::Success);
    // Stays off until _load_token has built the cards of a first token.
    confirm_->setEnabled(false);
    auto* cancel = ui::button(header, QStringLiteral("✖ Cancel"), "cancelButton", ButtonRole::Danger);
    header_row->addWidget(confirm_);
    header_row->addWidget(cancel);
    layout->addWidget(header);
    connect(confirm_, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { _confirm_all(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { _close(); });

    auto* token_box = new QGroupBox("Token", this);
    auto* token_row = new QHBoxLayout(token_box);
    auto* token_label = new QLabel("Token Number:", token_box);
    token_entry_ = entry(token_box, "tokenEntry");
    // A token is decimal digits; the hint lets an on-screen keyboard offer them.
    token_entry_->setInputMethodHints(Qt::ImhDigitsOnly);
    token_entry_->setFont(platform::font("Arial", 11, true));
    token_label->setBuddy(token_entry_);
    auto* load = new QPushButton(QStringLiteral("📥 Load"), token_box);
    load->setObjectName("loadButton");
    info_ = text_label("Enter a token to begin.", token_box);
    info_->setObjectName("tokenInfo");
    token_row->addWidget(token_label);
    token_row->addWidget(token_entry_);
    token_row->addWidget(load);
    token_row->addWidget(info_, 1);
    layout->addWidget(token_box);
    connect(load, &QPushButton::clicked, this, [this] { guarded(this, "Error", [this] { _load_token(); }); });
    connect(token_entry_, &QLineEdit::returnPressed, this,
            [this] { guarded(this, "Error", [this] { _load_token(); }); });

    auto* body = new QHBoxLayout();
    auto* forms = new QGroupBox("Student Forms (one per bed)", this);
    auto* forms_layout = new QVBoxLayout(forms);
    auto* bar = new QHBoxLayout();
    bar->addWidget(new QLabel(QStringLiteral("Apply to ALL forms →"), forms));
    auto* sec_label = text_label(qs("Security Deposit (" + currency() + "):"), forms);
    security_all_ = entry(forms, "securityAllEntry", "0");
    sec_label->setBuddy(security_all_);
    auto* apply = new QPushButton("Apply", forms);
    apply->setObjectName("applySecurityButton");
    bar->addWidget(sec_label);
    bar->addWidget(security_all_);
    bar->addWidget(apply);
    bar->addStretch(1);
    forms_layout->addLayout(bar);
    connect(apply, &QPushButton::clicked, this,
            [this] { guarded(this, "Error", [this] { _apply_security_all(); }); });

    auto* scroll = new QScrollArea(forms);
    scroll->setWidgetResizable(true);
    cards_box_ = new QWidget(scroll);
    cards_layout_ = new QVBoxLayout(cards_box_);
    placeholder_ = new QLabel("No token loaded yet.\nEnter the token above and click Load.", cards_box_);
    placeholder_->setObjectName("placeholder");
    set_text_role(placeholder_, TextRole::Hint);
    cards_layout_->addWidget(placeholder_);
    // This stretch must stay the last item of the layout: _build_one_form inserts each card just
    // before it, which keeps the cards in order and packed at the top.
    cards_layout_->addStretch(1);
    scroll->setWidget(cards_box_);
    forms_layout->addWidget(scroll, 1);
    body->addWidget(forms, 1);
    body->addWidget(_build_detail_box(this));
    layout->addLayout(body, 1);

    status_ = text_label(this);
    status_->setObjectName("statusLine");
    status_->setFixedHeight(36);
    status_->setFont(platform::font("Arial", 10, true));
    layout->addWidget(status_);
}

QWidget* FulfillBookingWindow::_build_detail_box(QWidget* parent) {
    auto* box = new QGroupBox("Token Details", parent);
    box->setFixedWidth(340);
    auto* form = new QFormLayout(box);
    // Adds one captioned row and returns its value label, which shows a dash until a token is
    // loaded. The labels wrap because the box has a fixed width, so a long value takes more lines
    // instead of being cut off.
    auto value = [&](const char* label, const char* name) {
        auto* v = text_label(DASH, box);
        v->setObjectName(name);
        v->setWordWrap(true);
        form->addRow(QString(label) + ":", v);
        return v;
    };
    d_token_ = value("Token #", "detailToken");
    d_name_ = value("Guest Name", "detailGuestName");
    d_cnic_ = value("Guest CNIC", "detailGuestCnic");
    d_phone_ = value("Guest Phone", "detailGuestPhone");
    d_status_ = value("Status", "detailStatus");
    d_booked_ = value("Booked Date", "detailBookedDate");
    d_count_ = value("Bed Count", "detailBedCount");
    d_advance_ = value("Total Advance", "detailTotalAdvance");
    d_share_ = value("Per-Bed Share", "detailShare");
    form->addRow(new QLabel("Beds in Token", box));
    d_beds_ = text_label("(no beds loaded)", box);
    d_beds_->setObjectName("bedsInToken");
    d_beds_->setStyleSheet(QString("background: %1; padding: 4px;").arg(theme::SURFACE));
    form->addRow(d_beds_);
    form->addRow(new QLabel("Live Summary", box));
    s_allocate_ = value("Will Allocate", "summaryAllocate");
    s_excluded_ = value("Excluded Beds", "summaryExcluded");
    s_advance_ = value("Advance Applied", "summaryAdvance");
    return box;
}

// Reads the token into a local first, so a refusal, or a No to the warning, leaves the token and
// cards already on screen as they were. Once the reading is accepted, token_, meals_ and
// charge_types_ are replaced; this has to come before _build_bed_forms, because the cards are
// built from all three.
void FulfillBookingWindow::_load_token() {
    if (!db_) return;
    bookings::TokenForFulfilment t;
    try {
        t = bookings::load_token_for_fulfilment(*db_, ss(token_entry_->text()));
    } catch (const Refusal& r) {
        show_refusal(this, r);
        return;
    }
    if (!t.troubled_beds.empty()) {
        std::string list;
        for (const auto& b : t.troubled_beds) list += (list.empty() ? "" : ", ") + b;
        if (!platform::ask_yes_no(
                this, "Bed status warning",
                qs("The following beds are no longer in 'Booked' state:\n  " + list + "\n\nProceed anyway?")))
            return;
        // Closed while asked: its connection is gone.
        if (!db_) return;
        // The token asked about, as it stands after the answer: cancelled or fulfilled meanwhile, it is
        // refused; another token loaded meanwhile is replaced by it.
        try {
            // Uses the token number from the first reading and not the entry field, whose text may
            // have changed while the question was open.
            t = bookings::load_token_for_fulfilment(*db_, t.token);
        } catch (const Refusal& r) {
            show_refusal(this, r);
            return;
        }
    }
    token_ = std::move(t);
    meals_ = allocation::load_meal_choices(*db_);
    try {
        // Charges are optional to the load: if they cannot be read, the list is emptied, which
        // also drops those of an earlier load, and the cards are built without a charges box. Meal
        // plans have no such fallback, so an exception there ends the load.
        charge_types_ = allocation::load_charge_options(*db_);
    } catch (const std::exception&) {
        charge_types_.clear();
    }
    const std::size_t n = token_->beds.size();
    const double share = bookings::preview_fulfilment(*token_, {}).split.share;
    info_->setText(qs("Token " + token_->token + " loaded · " + std::to_string(n) + " bed(s) · advance " +
                      util::money(currency(), token_->advance) +
                      " (split: " + util::money(currency(), share) +
                      "/bed) · guest: " + (token_->guest_name.empty() ? "-" : token_->guest_name)));
    _build_bed_forms();
    status_->setText(
        qs("Ready to allocate up to " + std::to_string(n) + " student(s) for token " + token_->token + "."));
    confirm_->setEnabled(true);
    // Has to follow the building of the cards: it ends in the live summary, which counts their
    // ticks and rewrites each card's advance line.
    _refresh_detail_box();
    log("Fulfill Token Loaded", "Token " + token_->token + ", " + std::to_string(n) + " bed(s)");
}

void FulfillBookingWindow::_refresh_detail_box() {
    if (!token_) return;
    const double share = bookings::preview_fulfilment(*token_, {}).split.share;
    d_token_->setText(qs(token_->token));
    d_name_->setText(or_dash(token_->guest_name));
    d_cnic_->setText(or_dash(token_->guest_cnic));
    d_phone_->setText(or_dash(token_->guest_phone));
    // Fixed text, not a field of the token: a token already cancelled or fulfilled is refused
    // while loading and does not get this far.
    d_status_->setText("Active (ready to fulfill)");
    d_booked_->setText(or_dash(token_->booked_date));
    d_count_->setText(QString::number(token_->beds.size()));
    d_advance_->setText(money2(token_->advance));
    d_share_->setText(money2(share));
    QStringList beds;
    for (const auto& b : token_->beds)
        beds << qs("• Room " + b.room_number + " / Bed " + std::to_string(b.bed_number) + "   (" +
                   b.room_type + ")");
    d_beds_->setText(beds.isEmpty() ? "(no beds loaded)" : beds.join("\n"));
    _refresh_live_summary();
}

// Goes through the cards twice, because the share shown on each card depends on the whole set of
// ticked beds and is known only after the first pass. With three cards and one unticked, the
// summary lists two beds to allocate and one excluded, and the unticked card shows a dash in place
// of an amount.
void FulfillBookingWindow::_refresh_live_summary() {
    if (!token_) return;
    std::vector<std::string> in, out;
    std::vector<std::int64_t> in_beds;
    for (const auto& c : cards_) {
        // The conditional below picks the list itself and not a copy, so the tag lands in either
        // in or out.
        const bool on = c->include->isChecked();
        (on ? in : out).push_back(bookings::bed_tag(c->bed));
        if (on) in_beds.push_back(c->bed.bed_id);
    }
    s_allocate_->setText(qs(beds_text(in)));
    s_excluded_->setText(qs(beds_text(out)));
    // This share is worked out for the ticked beds passed in, unlike split.share, which the other
    // places ask for with an empty list. With no card ticked, the summary shows a plain zero
    // without "/bed".
    const double share = bookings::preview_fulfilment(*token_, in_beds).included_share;
    s_advance_->setText(in.empty() ? money2(0) : money2(share) + "/bed (of " + money2(token_->advance) + ")");
    for (const auto& c : cards_) {
        const bool on = c->include->isChecked();
        c->advance->setText(on ? "Advance applied: " + money2(share)
                               : QStringLiteral("Advance applied: — (excluded)"));
        c->advance->setStyleSheet(
            QString("font-style: italic; color: %1;").arg(on ? theme::SUCCESS : theme::DANGER));
    }
}

// Replaces the cards of an earlier load. Clearing cards_ releases them, so the weak pointers kept
// by old callbacks and by an open bed dialog no longer lock and those callbacks do nothing. The
// frames are widgets of their own and are discarded first, while the cards still point to them.
void FulfillBookingWindow::_build_bed_forms() {
    for (auto& c : cards_) platform::discard_widget(c->frame);
    cards_.clear();
    platform::discard_widget(placeholder_);
    // The placeholder exists only until the first load; the pointer is cleared so that a later
    // load does not discard the same widget again.
    placeholder_ = nullptr;
    int i = 0;
    // Cards are numbered from 1 in the order of the token's beds, and number 1 is the card that
    // receives the guest's details.
    for (const auto& bed : token_->beds) _build_one_form(++i, bed);
}

QString FulfillBookingWindow::_card_title(const Card& card) const {
    return qs("Room " + card.bed.room_number + " / Bed " + std::to_string(card.bed.bed_number) + "  (" +
              card.bed.room_type + ")");
}

// Call this whenever card.bed changes: the frame title and the names given to the fields both
// contain the room and bed.
void FulfillBookingWindow::_refresh_card_title(Card& card) {
    card.frame->setTitle(QString("  #%1 — %2  ").arg(card.number).arg(_card_title(card)));
    // Every card has a "Full Name": each card's fields say which bed's they are.
    name_within(card.frame, qs(card.bed.room_number + ", Bed " + std::to_string(card.bed.bed_number)));
}

// Makes the tick box follow whether the card's bed can be taken. A bed that cannot be taken
// unticks and locks the box and shows the reason. A free bed only unlocks it; ticking it again is
// left to the caller, so that a card the user unticked is not ticked behind their back.
void FulfillBookingWindow::_refresh_bed_state(Card& card) {
    const bool free = bookings::bed_can_be_taken(card.bed);
    card.include->setEnabled(free);
    card.bed_state->setVisible(!free);
    if (free) {
        card.bed_state->clear();
        return;
    }
    card.include->setChecked(false);
    card.bed_state->setText(qs("Left out: Room " + card.bed.room_number + " / Bed " +
                               std::to_string(card.bed.bed_number) + " is now '" + card.bed.status +
                               "'. Move this card to a free bed with 🔁 Change Room / Bed to allocate it."));
}

// Builds one card: widgets first, then the callbacks, and the entry in cards_ last. Qt owns the
// frame and its children through their parents, and the Card only points to them. A bed that
// cannot be taken still gets a card, so that the card can be moved to a free bed.
void FulfillBookingWindow::_build_one_form(int number, const bookings::FulfilmentBed& bed) {
    auto card = std::make_shared<Card>();
    Card& c = *card;
    c.number = number;
    c.bed = bed;
    c.frame = new QGroupBox(cards_box_);
    c.frame->setObjectName(QString("card_%1").arg(number));
    auto* layout = new QVBoxLayout(c.frame);

    auto* top = new QHBoxLayout();
    c.include = new QCheckBox("Allocate this bed", c.frame);
    c.include->setObjectName("includeCheck");
    c.include->setChecked(true);
    auto* change = new QPushButton(QStringLiteral("🔁 Change Room / Bed"), c.frame);
    change->setObjectName("changeBedButton");
    c.advance = text_label(c.frame);
    c.advance->setObjectName("advanceLine");
    // Only a first figure: _load_token ends by refreshing the live summary, which overwrites this
    // line.
    c.advance->setText("Advance applied: " + money2(bookings::preview_fulfilment(*token_, {}).split.share));
    top->addWidget(c.include);
    top->addWidget(change);
    top->addStretch(1);
    top->addWidget(c.advance);
    layout->addLayout(top);
    c.bed_state = text_label(c.frame);
    c.bed_state->setObjectName("bedStateLine");
    c.bed_state->setWordWrap(true);
    c.bed_state->setStyleSheet(QString("color: %1; font-weight: bold;").arg(theme::DANGER));
    layout->addWidget(c.bed_state);
    // The box was ticked above and may be unticked again here. Its toggled signal is not connected
    // yet, so the live summary does not run over a half-built set of cards.
    _refresh_bed_state(c);

    auto* grid = new QGridLayout();
    int row = 0, col = 0;
    // Lays the fields out two to a row, each taking a label column and a field column. The first
    // field goes to row 0, columns 0 and 1, the second to row 0, columns 2 and 3, and the third,
    // "Gender *", starts row 1. The six fields fill rows 0 to 2.
    auto add = [&](const QString& label, QWidget* field, bool bold = true) {
        auto* l = new QLabel(label, c.frame);
        if (bold) l->setFont(platform::font("Arial", 9, true));
        l->setBuddy(field);
        grid->addWidget(l, row, col * 2);
        grid->addWidget(field, row, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++row;
        }
    };
    // The token names a single guest, so only the first card is prefilled; the same details on
    // every card would register one person several times.
    const bool first = number == 1;
    c.name = entry(c.frame, "fullName", first ? qs(token_->guest_name) : QString());
    c.father = entry(c.frame, "fatherName");
    c.gender = new QComboBox(c.frame);
    c.gender->setObjectName("gender");
    c.gender->addItems({"Male", "Female", "Other"});
    c.phone = entry(c.frame, "phone", first ? qs(token_->guest_phone) : QString());
    c.cnic = entry(c.frame, "cnic", first ? qs(token_->guest_cnic) : QString());
    c.email = entry(c.frame, "email");
    add("Full Name *", c.name);
    add("Father Name *", c.father);
    add("Gender *", c.gender);
    add("Phone *", c.phone);
    add("CNIC", c.cnic, false);
    add("Email", c.email, false);

    layout->addLayout(grid);

    StayTermsEditor::Options o;
    o.frame = StayTermsEditor::Frame::Plain;
    o.rent_label = qs("Monthly Rent (" + currency() + "):");
    o.rent_name = QStringLiteral("rentEntry");
    o.read_days = bookings::whole_days;
    // Daily keeps the days typed before; Monthly starts them again at 1 with a year's stay.
    o.cycle_change.on_daily = StayTermsEditor::CycleChange::OnDaily::KeepDays;
    o.cycle_change.monthly_checkout_days = 365;
    c.terms = new StayTermsEditor(c.frame, std::move(o));
    c.terms->set_meals(meals_);
    // When the token's checkout date cannot be parsed, the checkout falls 365 days from today, the
    // same length as the monthly stay set above.
    const auto checkout = util::Date::parse(token_->checkout_date);
    c.terms->set_checkout((checkout ? *checkout : util::Date::today().add_days(365)).str());
    // The rent is set directly because the prices callback is installed only further down; after a
    // bed change the rent is refreshed through that callback.
    c.terms->set_rent(bed.monthly_price);
    // Shown for information only: it is read-only, and card_input does not pick it up.
    auto* booked = entry(c.terms, "bookedDate", or_dash(token_->booked_date));
    booked->setReadOnly(true);
    c.terms->add_money_row("Booked Date:", booked);
    layout->addWidget(c.terms);

    if (!charge_types_.empty()) {
        auto* charges = new QGroupBox("Additional Charges", c.frame);
        auto* cg = new QGridLayout(charges);
        const QStringList heads{"Apply", "Charge", qs("Amount (" + currency() + ")"), "Type"};
        for (int h = 0; h < heads.size(); ++h) cg->addWidget(text_label(heads[h], charges), 0, h);
        int r = 1;
        for (const auto& option : charge_types_) {
            ChargeRow cr{option};
            cr.tick = new QCheckBox(charges);
            cr.tick->setObjectName(QString("chargeCheck_%1").arg(option.charge_type_id));
            // Only mandatory charges can start ticked, and of those only the ones auto_ticked
            // selects for a monthly stay. Optional charges start unticked whatever auto_ticked
            // says.
            cr.tick->setChecked(allocation::auto_ticked(option, util::cycle_text(util::Cycle::Monthly)) &&
                                option.is_mandatory);
            auto* name = text_label(qs(allocation::charge_label(option)), charges);
            cr.tick->setAccessibleName(name->text());
            // The default amount is a starting value that can be typed over; card_input passes on
            // both the typed text and the default.
            cr.amount = entry(charges, "", qs(util::real_text(option.default_amount)));
            cr.amount->setObjectName(QString("chargeAmount_%1").arg(option.charge_type_id));
            cr.amount->setAccessibleName(name->text() + " amount");
            cg->addWidget(cr.tick, r, 0);
            cg->addWidget(name, r, 1);
            cg->addWidget(cr.amount, r, 2);
            cg->addWidget(text_label(qs(allocation::charge_kind_text(option)), charges), r, 3);
            c.charges.push_back(cr);
            ++r;
        }
        layout->addWidget(charges);
    }

    _refresh_card_title(c);
    // Inserts before the trailing stretch. With only the stretch in the layout, the count is 1 and
    // the card goes to position 0; the next card finds a count of 2 and goes to position 1, so the
    // cards keep the order of the beds.
    cards_layout_->insertWidget(cards_layout_->count() - 1, c.frame);
    // The callbacks below hold the card weakly, so cards_ alone decides how long it lives. A
    // shared pointer in them would keep a replaced card alive as long as its widgets, and a late
    // callback would still change it.
    const std::weak_ptr<Card> held = card;
    connect(c.include, &QCheckBox::toggled, this,
            [this] { guarded(this, "Error", [this] { _refresh_live_summary(); }); });
    connect(change, &QPushButton::clicked, this, [this, held] {
        guarded(this, "Error", [this, held] {
            if (const auto card = held.lock()) _open_change_bed_dialog(card);
        });
    });
    // Reads the bed at the time of the call and not the one the card was built with, so a refresh
    // after a bed change gets the new bed's prices. A card that has been replaced has no prices to
    // give.
    c.terms->prices = [held]() -> std::optional<allocation::RoomPrices> {
        const auto card = held.lock();
        if (!card) return std::nullopt;
        return allocation::RoomPrices{card->bed.daily_price, card->bed.monthly_price};
    };
    c.terms->on_cycle_change = [this, held] {
        if (const auto card = held.lock()) _refresh_charges_for_cycle(*card);
    };
    cards_.push_back(std::move(card));
}

// Ticks the mandatory charges afresh for the new cycle, which also overrides a tick the user
// changed by hand. Optional charges keep the user's choice.
void FulfillBookingWindow::_refresh_charges_for_cycle(Card& c) {
    const std::string cycle = util::cycle_text(c.terms->cycle());
    for (auto& row : c.charges)
        if (row.option.is_mandatory) row.tick->setChecked(allocation::auto_ticked(row.option, cycle));
}

// Gives the dialog the token's beds as loaded, including any that a card has since moved away
// from, and the beds now on the other cards. Unticked cards count among the others, so their beds
// cannot be chosen either. show() returns at once, and the card changes only when the callback
// runs on Apply.
void FulfillBookingWindow::_open_change_bed_dialog(const std::shared_ptr<Card>& card) {
    if (!db_ || !token_) return;
    const Card& c = *card;
    std::vector<std::int64_t> token_beds;
    for (const auto& b : token_->beds) token_beds.push_back(b.bed_id);
    std::set<std::int64_t> others;
    for (const auto& other : cards_)
        if (other != card) others.insert(other->bed.bed_id);
    auto* dialog = new ChangeBedDialog(
        this, *db_, c.number, _card_title(c), c.bed, token_beds, others,
        [this, held = std::weak_ptr<Card>(card)](const bookings::FulfilmentBed& bed) {
            // A card replaced by a load meanwhile is not written to; the new cards stay as loaded.
            const auto target = held.lock();
            if (!target) return;
            // Must be read before the bed is replaced, because _refresh_bed_state changes the
            // enabled state. A card locked out by its old bed is ticked again once it moves to a
            // free one, while a card the user unticked moves and stays unticked.
            const bool was_left_out_for_its_bed = !target->include->isEnabled();
            target->bed = bed;
            _refresh_card_title(*target);
            _refresh_bed_state(*target);
            if (was_left_out_for_its_bed && target->include->isEnabled()) target->include->setChecked(true);
            // Needs the new bed stored in the card already, because the prices callback reads it
            // from there.
            target->terms->refresh_rent();
            // Runs even if no tick changed, since the summary lists the beds by tag and one of
            // them is now a different bed.
            _refresh_live_summary();
            log("Fulfill Token: Change Bed", "Form #" + std::to_string(target->number) + " → Room " +
                                                 bed.room_number + "/Bed " + std::to_string(bed.bed_number));
        });
    dialog->show();
}

// Sets one deposit on every card, ticked or not, replacing what was typed there. A blank field
// counts as 0, "abc" is turned down as not numeric and "-5" as negative. The amount is checked
// before the token, so a bad amount is reported even when nothing is loaded.
void FulfillBookingWindow::_apply_security_all() {
    const std::string text = util::trim(ss(security_all_->text()));
    const auto value = text.empty() ? std::optional<double>(0.0) : util::parse_double(text);
    if (!value) {
        platform::show_warning(this, "Invalid", "Enter a numeric security deposit.");
        return;
    }
    if (*value < 0) {
        platform::show_warning(this, "Invalid", "Security deposit cannot be negative.");
        return;
    }
    if (!token_ || cards_.empty()) {
        platform::show_info(this, "Nothing to apply", "Load a token first.");
        return;
    }
    for (auto& c : cards_) c->terms->set_deposit(*value);
    log("Fulfill Token: Apply Security",
        "Set security=" + util::real_text(*value) + " on " + std::to_string(cards_.size()) + " form(s)");
}

// Copies one card's widgets into plain data, so that the confirmation no longer depends on those
// widgets once its questions start. The text fields are taken as typed; checking them is left to
// validate_cards.
bookings::FulfilmentCard FulfillBookingWindow::card_input(const Card& c) const {
    bookings::FulfilmentCard in;
    in.number = c.number;
    in.bed = c.bed;
    in.full_name = ss(c.name->text());
    in.father_name = ss(c.father->text());
    in.gender = ss(c.gender->currentText());
    in.phone = ss(c.phone->text());
    in.cnic = ss(c.cnic->text());
    in.email = ss(c.email->text());
    // Without a plan chosen the first plan is taken.
    auto meal = c.terms->meal();
    if (!meal && !meals_.empty()) meal = meals_.front();
    if (meal) {
        in.meal_id = meal->meal_id;
        in.meal_price = meal->price;
    }
    in.rent = c.terms->rent_text();
    in.deposit = c.terms->deposit_text();
    in.cycle = c.terms->cycle();
    in.stay_days = c.terms->stay_days_text();
    in.allocation_date = c.terms->start();
    in.expected_checkout = c.terms->checkout();
    for (const auto& row : c.charges)
        if (row.tick->isChecked())
            in.charges.push_back(
                {row.option.charge_type_id, ss(row.amount->text()), row.option.default_amount, false});
    return in;
}

// Asks what becomes of each left-out bed and returns one decision per bed, in the same order.
// Keeping a bed takes one answer; releasing it takes a second one about its advance. Cancel in
// either question gives nullopt, which also drops the answers already collected.
std::optional<std::vector<bookings::LeftOutDecision>> FulfillBookingWindow::_ask_unbook_decisions(
    const std::vector<bookings::FulfilmentBed>& left_out) {
    // Worked out before the first question, because token_ may be replaced while a box is open;
    // the loop uses only these copies and the list passed in.
    const auto preview = bookings::preview_fulfilment(*token_, {});
    const std::string s = util::money(currency(), preview.split.share);
    std::vector<bookings::LeftOutDecision> out;
    for (const auto& bed : left_out) {
        const std::string tag = "Bed " + bookings::bed_tag(bed);
        const auto keep =
            platform::ask_yes_no_cancel(this, "Excluded bed",
                                        qs(tag + " is not being allocated.\n\nIts advance share is " + s +
                                           ".\n\nYES  → Keep this bed BOOKED (token stays active for it)\nNO "
                                           "  → UNBOOK this bed (release it as "
                                           "Available)\nCANCEL → abort allocation"));
        if (keep == platform::Answer::Cancel) return std::nullopt;
        if (keep == platform::Answer::Yes) {
            out.push_back({bed.bed_id, bookings::LeftOutFate::Keep});
            continue;
        }
        // With no share to settle the second question would decide nothing, so the bed is released
        // as a return without asking.
        if (!preview.share_to_settle) {
            out.push_back({bed.bed_id, bookings::LeftOutFate::ReleaseReturn});
            continue;
        }
        const auto ret =
            platform::ask_yes_no_cancel(this, "Advance for unbooked bed",
                                        qs(tag + " unbooked.\n\nAdvance share: " + s +
                                           "\n\nYES  → RETURN this amount to the guest (record refund)\nNO   "
                                           "→ DISTRIBUTE this amount equally to "
                                           "remaining allocated beds\nCANCEL → abort allocation"));
        if (ret == platform::Answer::Cancel) return std::nullopt;
        out.push_back({bed.bed_id, ret == platform::Answer::Yes ? bookings::LeftOutFate::ReleaseReturn
                                                                : bookings::LeftOutFate::ReleaseDistribute});
    }
    return out;
}

// Works in stages, and each can stop it before fulfil_token is called: collecting the ticked
// cards, validating them, settling the left-out beds and the final yes. A new question added here
// needs a still_shown check after it.
void FulfillBookingWindow::_confirm_all() {
    if (!token_ || !db_) return;
    // What is written, named and logged is taken here, before any question: "📥 Load" stays reachable while
    // a question is open and replaces the token and its cards.
    bookings::FulfilmentRequest rq;
    rq.token = *token_;
    rq.username = ss(username_);
    for (const auto& c : cards_)
        if (c->include->isChecked()) {
            // Only ticked cards are checked, so wrong dates on a card that is left out do not hold
            // up the others.
            if (!dates_are_valid(c->terms)) return;
            rq.included.push_back(card_input(*c));
        }
    if (const auto error = bookings::validate_cards(rq.included)) {
        platform::show_error(this, "Missing / Invalid", qs(*error));
        return;
    }
    const std::string number = rq.token.token;
    // After each answer: the window closed or another token loaded meanwhile means nothing is written.
    const auto still_shown = [this, &rq, &number] {
        // Closed while asked: its connection is gone and nothing is written.
        if (!db_) return false;
        // Compares the booking and not the cards: loading the same token again passes, and what
        // gets written is still the request taken at the start.
        if (token_ && token_->quick_booking_id == rq.token.quick_booking_id) return true;
        platform::show_warning(
            this, "Fulfill Token",
            qs("The window now shows token " + (token_ ? token_->token : std::string("-")) +
               " instead of token " + number +
               ".\n\nNothing was allocated and nothing was changed for token " + number + "."));
        return false;
    };
    const auto left = bookings::left_out_beds(rq.token.beds, rq.included);
    if (!left.empty()) {
        auto decisions = _ask_unbook_decisions(left);
        // Cancel is tested before still_shown, so it ends the run quietly, without the warning
        // about another token.
        if (!decisions) return;
        if (!still_shown()) return;
        rq.decisions = std::move(*decisions);
    }
    if (!platform::ask_yes_no(this, "Confirm",
                              qs("Allocate " + std::to_string(rq.included.size()) + " student(s) for token " +
                                 number + "?\n\nThis cannot be undone from here.")))
        return;
    // Checked a second time because the confirmation was one more question during which the window
    // could change.
    if (!still_shown()) return;
    bookings::FulfilmentResult r;
    try {
        r = bookings::fulfil_token(*db_, rq);
    } catch (const std::exception& e) {
        // After a failure the window stays open, so the cards remain there to be corrected and
        // confirmed again.
        platform::show_error(this, "Error", QStringLiteral("Fulfillment failed: ") + e.what());
        log("Fulfill Token Failed", "Token " + number + ": " + e.what());
        return;
    }
    // The log and the message take their counts and amounts from the result of the write and not
    // from the request.
    const std::size_t allocated = r.allocation_ids.size();
    log("Fulfill Token Confirmed",
        "Token " + number + " → " + std::to_string(allocated) + " allocated, " + std::to_string(r.kept) +
            " kept booked, " + std::to_string(r.released) + " unbooked (refund=" +
            util::plain(r.shares.returned) + ", redistributed=" + util::plain(r.shares.distributed) + ")");
    std::string text = "Token " + number + ":\n• " + std::to_string(allocated) + " student(s) allocated\n• " +
                       std::to_string(r.kept) + " bed(s) kept booked\n• " + std::to_string(r.released) +
                       " bed(s) unbooked";
    if (r.shares.any_returned()) text += "\n• Refund recorded: " + util::money(currency(), r.shares.returned);
    if (r.shares.any_distributed())
        text += "\n• Redistributed: " + util::money(currency(), r.shares.distributed);
    // The window can be closed and destroyed while the message is open. The QPointer then turns
    // null, which keeps _close() from being called on a deleted object.
    QPointer<FulfillBookingWindow> self(this);
    platform::show_info(this, "Allocated", qs(text));
    if (self) _close();
}

}  // namespace bunkhold::ui
