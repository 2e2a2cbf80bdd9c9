/*
 * Gathers what a payment receipt prints and formats two of its texts. The loader opens its own
 * connection and reads the hostel, then the payment with its stay, then the charge bills tied to
 * that payment. The text helpers work on the loaded values and touch no database.
 */
#include "payments/receipt_data.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <charconv>
#include <cmath>

#include "store/columns.h"
#include "util/money.h"
#include "util/paths.h"
#include "util/real_text.h"

namespace bunkhold::payments {

using store::text_or_empty;

namespace {
double number(const SQLite::Column& c) { return c.isNull() ? 0.0 : c.getDouble(); }
}  // namespace

// The hostel is read first, but a missing payment still discards everything and returns nothing.
std::optional<ReceiptData> load_receipt_data(long long payment_id) {
    // A read-only open does not create a missing database file but throws. The 5000 is the busy
    // timeout in milliseconds, the wait for a lock held by another connection.
    SQLite::Database db(util::main_db_path().string(), SQLite::OPEN_READONLY, 5000);
    ReceiptData r;
    {
        SQLite::Statement h(db,
                            "SELECT hostel_name, phone_number, email, city, address, postal_code, area FROM hostel "
                            "ORDER BY rowid LIMIT 1");
        // Without a hostel row the default name stays. A stored row replaces all seven fields, in
        // the column order of the SELECT.
        if (h.executeStep()) {
            r.hostel = {text_or_empty(h.getColumn(0)), text_or_empty(h.getColumn(1)),
                        text_or_empty(h.getColumn(2)), text_or_empty(h.getColumn(3)),
                        text_or_empty(h.getColumn(4)), text_or_empty(h.getColumn(5)),
                        text_or_empty(h.getColumn(6))};
        }
    }
    SQLite::Statement p(db,
                        "SELECT p.invoice_number, p.created_date, p.total_amount, p.discount_percentage, "
                        "p.amount_with_discount, p.payment_method, p.bill_month, p.status, p.payment_type, "
                        "s.full_name, r.room_number, b.bed_number "
                        "FROM payment p JOIN allocation a ON a.allocation_id = p.allocation_id "
                        "JOIN student s ON s.student_id = a.student_id JOIN room r ON r.room_id = a.room_id "
                        "JOIN bed b ON b.bed_id = a.bed_id WHERE p.payment_id = ?");
    p.bind(1, static_cast<int64_t>(payment_id));
    if (!p.executeStep()) return std::nullopt;
    r.payment_id = payment_id;
    r.invoice_number = text_or_empty(p.getColumn(0));
    r.created_date = text_or_empty(p.getColumn(1));
    r.total_amount = number(p.getColumn(2));
    // NULL leaves the discount unset, which discount_text shows as "None"; a stored 0 shows as
    // "0.0".
    if (!p.getColumn(3).isNull()) r.discount_percentage = p.getColumn(3).getDouble();
    r.amount_with_discount = number(p.getColumn(4));
    r.payment_method = text_or_empty(p.getColumn(5));
    r.bill_month = text_or_empty(p.getColumn(6));
    r.status = text_or_empty(p.getColumn(7));
    r.payment_type = text_or_empty(p.getColumn(8));
    r.student_name = text_or_empty(p.getColumn(9));
    r.room_number = text_or_empty(p.getColumn(10));
    r.bed_number = text_or_empty(p.getColumn(11));

    // Bills carry this payment_id once a payment has settled them. A payment without any leaves
    // the item list empty.
    SQLite::Statement c(db,
                        "SELECT ct.name, ct.billing_type, sc.amount_per_unit, cb.units_used, cb.amount "
                        "FROM charge_bills cb JOIN student_charges sc ON sc.student_charge_id = cb.student_charge_id "
                        "JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id "
                        "WHERE cb.payment_id = ? ORDER BY ct.name");
    c.bind(1, static_cast<int64_t>(payment_id));
    while (c.executeStep())
        r.items.push_back({text_or_empty(c.getColumn(0)), text_or_empty(c.getColumn(1)),
                           number(c.getColumn(2)), number(c.getColumn(3)), number(c.getColumn(4))});
    return r;
}

// Only the exact text "per_unit" adds units and price.
std::string charge_item_description(const ReceiptChargeItem& item, const std::string& symbol) {
    if (item.billing_type != "per_unit") return item.name;
    return item.name + ": " + util::general_text(item.units_used) + " x " +
           util::money(symbol, item.amount_per_unit);
}

// Whole values below 1e15 take the fixed form, so 10 becomes "10.0". Others, such as 12.5, get the
// shortest text that reads back as the same number, which fits in 32 characters. to_chars writes
// no terminating zero, so the string ends at res.ptr.
std::string discount_text(std::optional<double> percentage) {
    if (!percentage) return "None";
    double v = *percentage;
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return util::fixed_text(v, 1);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace bunkhold::payments
