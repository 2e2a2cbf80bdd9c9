#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

// Extra charges beside the rent: month tables, invoice numbers, and the making of one month's bill of an
// assigned charge together with the fee row through which it is owed.
//
// Every operation that touches the database comes in two forms: one that opens its own connection and
// commits, and one that works on the caller's connection. The second is atomic on its own (a transaction
// when the caller has none, else a savepoint inside the caller's transaction), so pages that already hold a
// transaction can call it as part of their own work.
namespace bunkhold::charges {

inline const std::array<std::string, 12> MONTHS = {"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};
// Month name to its number, 1 to 12.
extern const std::map<std::string, int> MONTH_INDEX;

inline constexpr const char* BILLING_FIXED = "fixed";
inline constexpr const char* BILLING_PER_UNIT = "per_unit";
inline constexpr const char* MANDATORY_NOTE = "Auto-assigned (mandatory)";

// The 28th of the month as YYYY-MM-DD. Throws std::invalid_argument for a text that is not a month name.
std::string _due_date(const std::string& month, int year);
// Days of the month, 28 to 31. Throws std::invalid_argument for a text that is not a month name.
int _last_day(const std::string& month, int year);
// The local timestamp YYYY-MM-DD HH:MM:SS.
std::string _now_ts();

struct MonthYear {
    std::string month;
    int year = 0;
    bool operator==(const MonthYear&) const = default;
};
// Today's month name and year (local date).
MonthYear _current_month_year();

// A new invoice number: "INV-" + local date and time as 14 digits + "-" + 4 random digits.
// Never one already stored in `payment`. The standalone form opens its own connection.
std::string _invoice_number();
std::string _invoice_number(SQLite::Database& db);
// As above, and never one in `taken`; the number drawn is added to `taken`. For an action that draws several
// numbers before it stores them.
std::string _invoice_number(SQLite::Database& db, std::set<std::string>& taken);

inline constexpr const char* UNITS_NEGATIVE = "Units cannot be negative.";

// Units as a caller hands them over: a number, a text that should read as one, or nothing.
class Units {
public:
    Units() = default;
    Units(std::nullopt_t) {}
    Units(double v) : value_(v) {}
    Units(int v) : value_(double(v)) {}
    Units(std::string text) : value_(std::move(text)) {}
    Units(const char* text) : value_(std::string(text)) {}

    // The units as a real number; nothing or an empty text is 0. Throws bunkhold::Error for a text that is
    // not a number, and UNITS_NEGATIVE for a number below 0 (no bill or stored units count backwards).
    double read() const;

private:
    std::variant<std::monostate, double, std::string> value_;
};

inline constexpr const char* BILL_NOT_FOUND = "not found";
inline constexpr const char* BILL_EXISTS = "exists";

struct BillResult {
    bool success = false;
    std::int64_t charge_bill_id = 0;
    // The fee row made with the bill, in monthly_fees or daily_fees.
    std::int64_t fee_id = 0;
    bool monthly_fee = false;
    // Empty on success; else "not found", "exists" or the error's text.
    std::string message;

    explicit operator bool() const { return success; }
};

// Makes the bill of one assignment for one month with its fee row, and drops that month's pending units.
// Failures come back in the result with nothing written (a stay that is no longer "Active" with the
// store::stay_refusal text); only a failure to open the database throws.
BillResult _generate_single_bill(std::int64_t student_charge_id, const std::string& month, int year,
                                 const Units& units = {});
BillResult _generate_single_bill(SQLite::Database& db, std::int64_t student_charge_id,
                                 const std::string& month, int year, const Units& units = {});

// The same, with its statements prepared once for many bills on one connection.
class SingleBillWriter {
public:
    explicit SingleBillWriter(SQLite::Database& db);
    ~SingleBillWriter();
    SingleBillWriter(const SingleBillWriter&) = delete;
    SingleBillWriter& operator=(const SingleBillWriter&) = delete;

    BillResult generate(std::int64_t student_charge_id, const std::string& month, int year,
                        const Units& units = {});

private:
    struct Statements;
    SQLite::Database& db_;
    std::unique_ptr<Statements> st_;
};

// The allocation an assignment belongs to; nothing when the assignment is gone.
std::optional<std::int64_t> _assignment_stay(SQLite::Database& db, std::int64_t student_charge_id);

// Stores the units typed for an assignment and month, replacing earlier ones. Throws on failure (units that
// do not read as a number, an assignment whose stay is no longer "Active", a database error).
void _save_pending_units(std::int64_t student_charge_id, const std::string& month, int year,
                         const Units& units);
void _save_pending_units(SQLite::Database& db, std::int64_t student_charge_id, const std::string& month,
                         int year, const Units& units);

// Gives a mandatory charge type to every active allocation of its cycle that has no active assignment of it.
// Returns the number of assignments made (0 for a missing or optional type). Throws database errors.
int _sync_mandatory(std::int64_t charge_type_id);
int _sync_mandatory(SQLite::Database& db, std::int64_t charge_type_id);

// Re-prices the assignment's unpaid bill of the current month (for a per-unit type `new_amount` is the new
// price of one unit) and its fee row while that row is unpaid. False when there is no such bill or it is
// paid. Throws database errors.
bool _update_current_month_bill(std::int64_t student_charge_id, double new_amount);
bool _update_current_month_bill(SQLite::Database& db, std::int64_t student_charge_id, double new_amount);

}  // namespace bunkhold::charges
