// Financial reports: what was billed, taken, owed and spent.
#include <algorithm>
#include <array>
#include <optional>

#include "reports/report_kit.h"
#include "util/date.h"
#include "util/money.h"

namespace bunkhold::reports::kit {

namespace {

using std::string;

// One totals query runs first and feeds the summary at each detail level; the level then decides
// the table: metrics for executive, single payments for detailed, one row per payment method
// otherwise.
void revenue_summary(const Request& rq, ReportData& d) {
    // TOTAL gives 0.0 where SUM would give NULL, so an empty period reads as zeros. The first CASE
    // has no ELSE: payments that are not paid yield NULL, which TOTAL skips.
    auto t = single_row(rq, "SELECT TOTAL(p.total_amount), COUNT(*), TOTAL(CASE WHEN " + PAID + " THEN " +
                                TAKEN + " END), TOTAL(CASE WHEN " + PAID +
                                " THEN 0 ELSE p.total_amount END) FROM payment p WHERE " +
                                in_period("p.created_date"));
    // Billed and pending use the amount before discount, while collected uses the amount after it.
    // A paid 1000 with 10% off gives billed 1000, collected 900 and pending 0, so collected and
    // pending need not add up to billed.
    const double billed = t.getColumn(0).getDouble();
    const std::int64_t transactions = t.getColumn(1).getInt64();
    const double collected = t.getColumn(2).getDouble();
    const double pending = t.getColumn(3).getDouble();

    if (rq.executive()) {
        // The same figures fill both the table and the summary, so the two cannot drift apart.
        Entries figures = {{"Total Billed", rq.money(billed)},
                           {"Total Transactions", transactions},
                           {"Collected (Paid)", rq.money(collected)},
                           {"Pending", rq.money(pending)},
                           {"Collection Rate", percent(ratio(collected, billed))}};
        metric_table(d, figures);
        add_summary(d, figures);
        return;
    }
    if (rq.detailed()) {
        table(rq, d,
              "SELECT p.payment_id, s.full_name, p.total_amount, p.payment_method, p.bill_month, "
              "p.created_date, p.status, p.invoice_number" +
                  PAYMENTS_WITH_STUDENT + "WHERE " + in_period("p.created_date") + NEWEST_FIRST,
              {{"Pay ID", Form::Stored},
               {"Student", Form::Stored},
               {"Amount", Form::Plain},
               {"Method", Form::Stored},
               {"Bill Month", Form::Stored},
               {"Date", Form::Stored},
               {"Status", Form::Stored},
               {"Invoice", Form::Stored}});
        add_summary(d, {{"Total Billed", rq.money(billed)},
                        {"Transactions", transactions},
                        {"Collected", rq.money(collected)},
                        {"Pending", rq.money(pending)}});
        return;
    }
    // Ordering by method after the total gives equal totals a fixed order, so repeated runs list
    // them alike.
    table(rq, d,
          "SELECT p.payment_method, COUNT(*), TOTAL(p.total_amount) AS total FROM payment p WHERE " +
              in_period("p.created_date") +
              " GROUP BY p.payment_method ORDER BY total DESC, p.payment_method",
          {{"Payment Method", Form::Stored}, {"Transactions", Form::Count}, {"Total Amount", Form::Plain}});
    add_summary(d, {{"Total Billed", rq.money(billed)},
                    {"Total Transactions", transactions},
                    {"Collected", rq.money(collected)},
                    {"Pending", rq.money(pending)}});
}

// The level changes only the grouping: by category, by category and type, or no grouping at all.
// The closing totals are the same in the three cases.
void expense_detailed(const Request& rq, ReportData& d) {
    // The shared FROM and WHERE text keeps table and totals on the same expenses. Each query that
    // appends it has to refer to the table as e.
    const string period = " FROM expenses e WHERE " + in_period("e.created_date");
    if (rq.executive()) {
        table(rq, d,
              "SELECT e.expense_category, COUNT(*), TOTAL(e.price) AS total" + period +
                  " GROUP BY e.expense_category ORDER BY total DESC, e.expense_category",
              {{"Category", Form::Stored}, {"Count", Form::Count}, {"Total Amount", Form::Plain}});
    } else if (rq.detailed()) {
        table(rq, d,
              "SELECT e.expense_id, e.expense_category, e.expense_type, e.expense_description, e.price, "
              "e.created_date" +
                  period + " ORDER BY e.created_date DESC, e.expense_id DESC",
              {{"ID", Form::Stored},
               {"Category", Form::Stored},
               {"Type", Form::Stored},
               {"Description", Form::Stored},
               {"Amount", Form::Plain},
               {"Date", Form::Stored}});
    } else {
        table(rq, d,
              "SELECT e.expense_category, e.expense_type, COUNT(*), TOTAL(e.price) AS total" + period +
                  " GROUP BY e.expense_category, e.expense_type ORDER BY e.expense_category, total DESC, "
                  "e.expense_type",
              {{"Category", Form::Stored},
               {"Type", Form::Stored},
               {"Count", Form::Count},
               {"Total Amount", Form::Plain}});
    }
    // Totals come from their own query because the table's rows differ by level; in the grouped
    // forms the row count is not the number of expenses.
    auto t = single_row(rq, "SELECT TOTAL(e.price), COUNT(*)" + period);
    add_summary(d, {{"Total Expenses", rq.money(t.getColumn(0).getDouble())},
                    {"Records", t.getColumn(1).getInt64()}});
}

// Takes two sums for the period, derives profit and margin from them, and adds a breakdown of the
// expenses at the detailed level.
void profit_and_loss(const Request& rq, ReportData& d) {
    // Two separate subqueries keep payments and expenses apart. Joining the tables would pair each
    // payment with each expense and multiply both sums.
    auto t = single_row(
        rq, "SELECT (SELECT TOTAL(" + TAKEN + ") FROM payment p WHERE " + in_period("p.created_date") +
                "), (SELECT TOTAL(e.price) FROM expenses e WHERE " + in_period("e.created_date") + ")");
    const double revenue = t.getColumn(0).getDouble();
    const double expenses = t.getColumn(1).getDouble();
    // A loss comes out negative. Revenue 1000 and expenses 700 give a profit of 300 and a margin
    // of 300 over 1000; expenses of 1200 give -200.
    const double profit = revenue - expenses;
    const double margin = ratio(profit, revenue);

    d.headers = {"Category", "Amount"};
    d.rows.push_back({string("Total Revenue"), rq.money(revenue)});
    d.rows.push_back({string("Total Expenses"), rq.money(expenses)});
    d.rows.push_back({string("Net Profit / Loss"), rq.money(profit)});
    d.rows.push_back({string("Profit Margin"), percent(margin)});
    if (rq.detailed()) {
        // The breakdown uses the same period and table as the expense total, so these indented
        // rows split up the Total Expenses line above them. They are appended last and leave the
        // four main rows in place.
        each_row(
            rq,
            "SELECT e.expense_category, TOTAL(e.price) AS total FROM expenses e WHERE " +
                in_period("e.created_date") +
                " GROUP BY e.expense_category ORDER BY total DESC, e.expense_category",
            [&](SQLite::Statement& q) {
                d.rows.push_back({"  └ " + q.getColumn(0).getString(), rq.money(q.getColumn(1).getDouble())});
            });
    }
    add_summary(d, {{"Revenue", rq.money(revenue)},
                    {"Expenses", rq.money(expenses)},
                    {"Net Profit", rq.money(profit)},
                    {"Margin", percent(margin)}});
}

// One row per student with an active stay and something owed; the rent and cycle are those of the
// student's latest active stay.
void accounts_receivable(const Request& rq, ReportData& d) {
    // The stays are read whole ("+" keeps SQLite off the status index): searched by the index, their count is
    // guessed small, and the planner then scans the owed sums once a stay instead of indexing them, which
    // grows with the square of the hostel.
    const string sql =
        "WITH " + OWED_BY_STUDENT +
        ", latest AS (SELECT a.student_id, a.rent_amount, a.payment_cycle, ROW_NUMBER() OVER ("
        "  PARTITION BY a.student_id ORDER BY a.allocation_date DESC, a.allocation_id DESC) AS n"
        "  FROM allocation a WHERE +a.allocation_status = 'Active')"
        " SELECT s.full_name, l.rent_amount, o.monthly, o.daily, o.monthly + o.daily AS due, l.payment_cycle"
        " FROM latest l JOIN student s ON s.student_id = l.student_id JOIN owed o ON o.student_id = "
        "l.student_id"
        " WHERE l.n = 1 AND o.monthly + o.daily > 0 ORDER BY due DESC, s.full_name, s.student_id";
    // The ROW_NUMBER filter n = 1 leaves one stay per student: the latest allocation date, then
    // the highest id on a tie. Without it a student with two active stays would appear twice and
    // the same debt would be added twice.
    std::int64_t students = 0;
    double outstanding = 0;
    std::vector<Row> rows;
    // Count, total and rows are gathered in one pass, so the figures match the listed students
    // exactly. Column 4 is the sum of the monthly and daily debts, which the query has already
    // required to be above zero.
    each_row(rq, sql, [&](SQLite::Statement& q) {
        ++students;
        outstanding += q.getColumn(4).getDouble();
        rows.push_back({stored(q.getColumn(0)), rq.money(q.getColumn(1).getDouble()),
                        rq.money(q.getColumn(2).getDouble()), rq.money(q.getColumn(3).getDouble()),
                        rq.money(q.getColumn(4).getDouble()), stored(q.getColumn(5))});
    });
    Entries figures = {{"Students with Balance", students}, {"Total Outstanding", rq.money(outstanding)}};
    if (rq.executive()) {
        metric_table(d, figures);
    } else {
        d.headers = {"Student", "Monthly Rent", "Unpaid Monthly", "Unpaid Daily", "Total Due", "Cycle"};
        // Moving the rows is fine here because the figures were taken from the separate counters
        // and do not read the vector again.
        d.rows = std::move(rows);
    }
    add_summary(d, figures);
}

// Money taken: the amount after discount of each paid payment.
void payment_collection(const Request& rq, ReportData& d) {
    // Both branches fill these two counters by different routes, and the summary at the end reads
    // them whichever branch ran.
    std::int64_t payments = 0;
    double collected = 0;
    if (rq.executive()) {
        d.headers = {"Method", "Count", "Total Collected"};
        // Grouping is left to SQLite, and the callback adds the group counts and sums back up.
        // Groups of 3 and 2 payments give 5 payments in the summary, although the table has two
        // rows.
        each_row(rq,
                 "SELECT p.payment_method, COUNT(*), TOTAL(" + TAKEN + ") AS total FROM payment p WHERE " +
                     PAID + " AND " + in_period("p.created_date") +
                     " GROUP BY p.payment_method ORDER BY total DESC, p.payment_method",
                 [&](SQLite::Statement& q) {
                     payments += q.getColumn(1).getInt64();
                     collected += q.getColumn(2).getDouble();
                     d.rows.push_back({stored(q.getColumn(0)), std::int64_t(q.getColumn(1).getInt64()),
                                       q.getColumn(2).getDouble()});
                 });
    } else {
        table(rq, d,
              "SELECT s.full_name, " + TAKEN +
                  ", p.payment_method, p.bill_month, p.created_date, p.invoice_number, p.payment_type" +
                  PAYMENTS_WITH_STUDENT + "WHERE " + PAID + " AND " + in_period("p.created_date") +
                  NEWEST_FIRST,
              {{"Student", Form::Stored},
               {"Amount", Form::Plain},
               {"Method", Form::Stored},
               {"Bill Month", Form::Stored},
               {"Date", Form::Stored},
               {"Invoice", Form::Stored},
               {"Type", Form::Stored}});
        // Here a row is one payment, so the row count serves as the payment count.
        payments = std::int64_t(d.rows.size());
        // The total is read back from the second cell of each finished row, so Amount must stay
        // the second column and hold a double. A cell of another type is skipped by get_if and
        // adds nothing.
        for (const auto& row : d.rows)
            if (const double* v = std::get_if<double>(&row[1])) collected += *v;
    }
    add_summary(d, {{"Payments", payments}, {"Total Collected", rq.money(collected)}});
}

// The period selects stays by allocation date, not by when a deposit was paid or returned. Outside
// the executive level there is one table form, with one row per stay.
void security_deposit(const Request& rq, ReportData& d) {
    // Totals and list share this text, join included, so both cover the same stays.
    const string from = " FROM allocation a JOIN student s ON s.student_id = a.student_id WHERE " +
                        in_period("a.allocation_date");
    auto t = single_row(rq, "SELECT COUNT(*), TOTAL(a.security_deposit), TOTAL(a.advance_paid)" + from);
    const std::int64_t records = t.getColumn(0).getInt64();
    const string deposits = rq.money(t.getColumn(1).getDouble());
    const string advance = rq.money(t.getColumn(2).getDouble());
    if (rq.executive()) {
        metric_table(
            d,
            {{"Total Records", records}, {"Total Security Deposits", deposits}, {"Total Advance", advance}});
        add_summary(d, {{"Deposits", deposits}, {"Advance", advance}});
        return;
    }
    table(rq, d,
          "SELECT s.full_name, a.security_deposit, a.advance_paid, a.allocation_status, a.allocation_date, "
          "a.expected_checkout_date, a.checkout_date" +
              from + " ORDER BY a.allocation_date DESC, a.allocation_id DESC",
          {{"Student", Form::Stored},
           {"Security Deposit", Form::Plain},
           {"Advance Paid", Form::Plain},
           {"Status", Form::Stored},
           {"Alloc Date", Form::Stored},
           {"Expected Out", Form::Stored},
           {"Checked Out", Form::Stored}});
    add_summary(
        d,
        {{"Records", std::int64_t(d.rows.size())}, {"Total Deposits", deposits}, {"Total Advance", advance}});
}

// Groups payments by calendar month at each detail level, oldest first. A month without payments
// gets no row, so Months Tracked counts the months that had some.
void monthly_revenue_trend(const Request& rq, ReportData& d) {
    double billed = 0, collected = 0;
    d.headers = {"Month", "Transactions", "Billed", "Collected", "Collection %"};
    // The first seven characters of a date such as 2024-03-15 give 2024-03. With year before month
    // and fixed widths, sorting this as text is also sorting by time.
    each_row(
        rq,
        "SELECT substr(p.created_date, 1, 7) AS month, COUNT(*), TOTAL(p.total_amount), TOTAL(CASE WHEN " +
            PAID + " THEN " + TAKEN + " END) FROM payment p WHERE " + in_period("p.created_date") +
            " GROUP BY month ORDER BY month",
        [&](SQLite::Statement& q) {
            const double b = q.getColumn(2).getDouble(), c = q.getColumn(3).getDouble();
            // The running sums use the raw doubles, not the formatted cells, so formatting the
            // rows does not affect the totals.
            billed += b;
            collected += c;
            d.rows.push_back({stored(q.getColumn(0)), std::int64_t(q.getColumn(1).getInt64()), rq.money(b),
                              rq.money(c), percent(ratio(c, b))});
        });
    // The average is total collected over total billed, so large months weigh more. Months with
    // 100 of 100 and 450 of 900 collected give 550 of 1000, or 55%, not the 75% a plain mean of
    // 100% and 50% would give.
    add_summary(d, {{"Months Tracked", std::int64_t(d.rows.size())},
                    {"Total Billed", rq.money(billed)},
                    {"Total Collected", rq.money(collected)},
                    {"Avg Collection %", percent(ratio(collected, billed))}});
}

// Transactions, Billed and the average take in payments of any status at their amount before
// discount; Collected is limited to paid ones after discount. The average is therefore not
// Collected divided by Transactions.
void payment_method_analysis(const Request& rq, ReportData& d) {
    double collected = 0;
    d.headers = {"Method", "Transactions", "Billed", "Collected", "Avg Txn"};
    each_row(rq,
             "SELECT p.payment_method, COUNT(*), TOTAL(p.total_amount), TOTAL(CASE WHEN " + PAID + " THEN " +
                 TAKEN + " END) AS collected, AVG(p.total_amount) FROM payment p WHERE " +
                 in_period("p.created_date") +
                 " GROUP BY p.payment_method ORDER BY collected DESC, p.payment_method",
             [&](SQLite::Statement& q) {
                 collected += q.getColumn(3).getDouble();
                 d.rows.push_back({stored(q.getColumn(0)), std::int64_t(q.getColumn(1).getInt64()),
                                   rq.money(q.getColumn(2).getDouble()), rq.money(q.getColumn(3).getDouble()),
                                   rq.money(q.getColumn(4).getDouble())});
             });
    add_summary(d, {{"Methods", std::int64_t(d.rows.size())}, {"Total Collected", rq.money(collected)}});
}

// Lists payments with a discount above zero, largest saving first, whether or not they are paid.
// COALESCE turns a missing percentage into 0, which the filter then drops.
void discount_impact(const Request& rq, ReportData& d) {
    double saved = 0, original = 0;
    d.headers = {"Invoice", "Student", "Original", "Discount %", "Final", "Saved", "Date"};
    each_row(rq,
             "SELECT p.invoice_number, s.full_name, p.total_amount, p.discount_percentage, " + TAKEN +
                 ", p.total_amount - " + TAKEN + " AS saved, p.created_date" + PAYMENTS_WITH_STUDENT +
                 "WHERE COALESCE(p.discount_percentage, 0) > 0 AND " + in_period("p.created_date") +
                 " ORDER BY saved DESC, p.payment_id",
             [&](SQLite::Statement& q) {
                 // The original amounts are summed as well because the closing percentage needs
                 // them as its base.
                 original += q.getColumn(2).getDouble();
                 saved += q.getColumn(5).getDouble();
                 d.rows.push_back({stored(q.getColumn(0)), stored(q.getColumn(1)),
                                   rq.money(q.getColumn(2).getDouble()), percent(q.getColumn(3).getDouble()),
                                   rq.money(q.getColumn(4).getDouble()), rq.money(q.getColumn(5).getDouble()),
                                   stored(q.getColumn(6))});
             });
    // The average discount is weighted by amount. 10% off 1000 and 50% off 100 save 150 of 1100,
    // about 13.6%, where a plain mean of the two rates would say 30%.
    add_summary(d, {{"Discounted Invoices", std::int64_t(d.rows.size())},
                    {"Total Discount Given", rq.money(saved)},
                    {"Avg Discount %", percent(ratio(saved, original))}});
}

// The position of each label is the index that aging_bucket returns, so the order here and the
// limits there must change together, along with the size of the totals array.
constexpr std::array<const char*, 4> AGING_BUCKETS = {"0-30 days", "31-60 days", "61-90 days", "90+ days"};

// Upper limits are inclusive: 30 gives bucket 0, 31 gives 1, 90 gives 2 and 91 gives 3. Anything
// below zero would also land in bucket 0.
std::size_t aging_bucket(long days) {
    if (days <= 30) return 0;
    if (days <= 60) return 1;
    if (days <= 90) return 2;
    return 3;
}

// Ages the unpaid fees as of today. The query has no period filter, so the requested start and end
// dates do not narrow it. Rows are held back in a vector because they must be sorted by age, which
// is worked out here and not in SQL.
void outstanding_aging(const Request& rq, ReportData& d) {
    struct Fee {
        Cell student;
        string period;
        double amount;
        Cell due_date;
        // Empty when the due date could not be parsed, which keeps such a fee distinct from one
        // due today until the sort is done.
        std::optional<long> days;
    };
    const util::Date today = util::Date::from_string(rq.today);
    std::vector<Fee> fees;
    each_row(rq,
             "SELECT s.full_name, f.month || ' ' || f.year, f.amount, f.due_date FROM monthly_fees f "
             "JOIN student s ON s.student_id = f.student_id WHERE f.status = 'unpaid' ORDER BY f.fee_id",
             [&](SQLite::Statement& q) {
                 Fee fee{stored(q.getColumn(0)), text_or_empty(q.getColumn(1)), q.getColumn(2).getDouble(),
                         stored(q.getColumn(3)), std::nullopt};
                 // Counted from the due date to today, so an overdue fee is positive and one not
                 // yet due is negative: due five days ago gives 5, due in five days gives -5.
                 if (auto due = util::Date::parse(text_or_empty(q.getColumn(3))))
                     fee.days = due->days_until(today);
                 fees.push_back(std::move(fee));
             });
    // Most days first; a due date that is no date goes last.
    std::stable_sort(fees.begin(), fees.end(), [](const Fee& a, const Fee& b) {
        // Two fees without a date compare as equal, as the sort requires, and the stable sort then
        // leaves them in the fee id order of the query.
        if (a.days && b.days) return *a.days > *b.days;
        return a.days.has_value() && !b.days.has_value();
    });

    std::array<double, 4> totals{};
    std::vector<Row> rows;
    for (const auto& fee : fees) {
        // Fees not yet due and fees without a usable date both show 0 days and fall into the first
        // bucket. The clamp comes after the sort, so a fee due in five days still ranks below one
        // due today.
        const long days = std::max(0L, fee.days.value_or(0));
        const std::size_t bucket = aging_bucket(days);
        totals[bucket] += fee.amount;
        rows.push_back({fee.student, fee.period, rq.money(fee.amount), fee.due_date, std::int64_t(days),
                        string(AGING_BUCKETS[bucket])});
    }
    if (rq.executive()) {
        d.headers = {"Aging Bucket", "Outstanding Amount"};
        // The executive table shows the four buckets even when some are zero, so its shape does
        // not depend on the data.
        for (std::size_t i = 0; i < AGING_BUCKETS.size(); ++i)
            d.rows.push_back({string(AGING_BUCKETS[i]), rq.money(totals[i])});
    } else {
        d.headers = {"Student", "Period", "Amount", "Due Date", "Days Overdue", "Bucket"};
        d.rows = std::move(rows);
    }
    add_summary(d, {{"Outstanding Records", std::int64_t(fees.size())},
                    {"Total Outstanding", rq.money(totals[0] + totals[1] + totals[2] + totals[3])}});
    // Bucket totals go into the summary at each level, so the longer table keeps them in view too.
    for (std::size_t i = 0; i < AGING_BUCKETS.size(); ++i)
        d.summary.emplace_back(AGING_BUCKETS[i], rq.money(totals[i]));
}

// Merges paid payments and expenses by day and carries a balance from row to row. It starts at
// zero for the chosen period and is not an opening bank balance.
void daily_cash_flow(const Request& rq, ReportData& d) {
    double inflow = 0, outflow = 0, balance = 0;
    d.headers = {"Date", "Inflow", "Outflow", "Net", "Running Balance"};
    // The key is the first ten characters of the timestamp, the date alone, so entries from
    // different hours of one day share a row. An unpaid payment enters with 0 and so does not
    // raise the inflow.
    const InOutByKey days = in_out_by_key(
        rq,
        "SELECT substr(p.created_date, 1, 10), CASE WHEN " + PAID + " THEN " + TAKEN +
            " ELSE 0 END FROM payment p WHERE " + in_period("p.created_date"),
        "SELECT substr(e.created_date, 1, 10), e.price FROM expenses e WHERE " + in_period("e.created_date"));
    // Each balance builds on the row before, so the days must come in date order. In 500 and out
    // 200 give a balance of 300; in 100 and out 250 the next day give net -150 and balance 150.
    for (const auto& [day, sum] : days) {
        inflow += sum.in;
        outflow += sum.out;
        balance += sum.in - sum.out;
        d.rows.push_back(
            {day, rq.money(sum.in), rq.money(sum.out), rq.money(sum.in - sum.out), rq.money(balance)});
    }
    // After the last day the balance equals inflow less outflow, so it doubles as the net figure.
    add_summary(d, {{"Days", std::int64_t(d.rows.size())},
                    {"Total Inflow", rq.money(inflow)},
                    {"Total Outflow", rq.money(outflow)},
                    {"Net Cash Flow", rq.money(balance)}});
}

void invoice_register(const Request& rq, ReportData& d) {
    const string period = in_period("p.created_date");
    // Totals and list use the same join and filter, so the invoice count matches the rows listed
    // at the fuller levels.
    const string from = PAYMENTS_WITH_STUDENT + "WHERE " + period;
    auto t = single_row(rq, "SELECT COUNT(*), TOTAL(CASE WHEN " + PAID +
                                " THEN 1 END), TOTAL(p.total_amount), "
                                "TOTAL(CASE WHEN " +
                                PAID + " THEN " + TAKEN + " END), TOTAL(CASE WHEN " + PAID + " THEN 0 ELSE " +
                                TAKEN + " END)" + from);
    const std::int64_t invoices = t.getColumn(0).getInt64();
    // TOTAL returns a floating-point number even when it adds up ones, hence the conversion back
    // to a whole count.
    const auto paid_count = std::int64_t(t.getColumn(1).getDouble());
    // Both figures are after discount, unlike Total Billed. A paid 1000 with 10% off and an unpaid
    // 500 without discount give billed 1500, paid 900 and unpaid 500.
    const double paid = t.getColumn(3).getDouble(), unpaid = t.getColumn(4).getDouble();
    if (rq.executive()) {
        metric_table(d, {{"Invoices Issued", invoices},
                         {"Paid Invoices", paid_count},
                         {"Unpaid Invoices", invoices - paid_count},
                         {"Total Billed", rq.money(t.getColumn(2).getDouble())},
                         {"Total Collected", rq.money(paid)}});
    } else {
        table(rq, d,
              "SELECT p.invoice_number, s.full_name, p.bill_month, p.payment_type, p.total_amount, " + TAKEN +
                  ", p.payment_method, p.status, p.created_date" + from + NEWEST_FIRST,
              {{"Invoice", Form::Stored},
               {"Student", Form::Stored},
               {"Bill Month", Form::Stored},
               {"Type", Form::Stored},
               {"Amount", Form::Money},
               {"After Discount", Form::Money},
               {"Method", Form::Stored},
               {"Status", Form::Stored},
               {"Date", Form::Stored}});
    }
    add_summary(d, {{"Invoices", invoices}, {"Paid", rq.money(paid)}, {"Unpaid", rq.money(unpaid)}});
}

// One row stands for one charge type in one month, with its bills added up. The type is reached
// from the bill through the student's charge record, and a bill lacking either link is dropped by
// the inner joins.
void additional_charges_billing(const Request& rq, ReportData& d) {
    double billed = 0, collected = 0, outstanding = 0;
    d.headers = {"Charge", "Month", "Year", "Bills", "Units", "Billed", "Collected", "Outstanding"};
    // Grouping is by the type's id, so two types with the same name stay apart. A bill whose
    // status is anything but 'paid', a missing status included, counts as outstanding. Months are
    // sorted through month_number because the stored value need not sort in calendar order.
    each_row(
        rq,
        "SELECT ct.name, cb.month, cb.year, COUNT(*), TOTAL(cb.units_used), TOTAL(cb.amount), "
        "TOTAL(CASE WHEN cb.status = 'paid' THEN cb.amount END), "
        "TOTAL(CASE WHEN cb.status = 'paid' THEN 0 ELSE cb.amount END) FROM charge_bills cb "
        "JOIN student_charges sc ON sc.student_charge_id = cb.student_charge_id "
        "JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id WHERE " +
            in_period("cb.created_date") +
            " GROUP BY ct.charge_type_id, cb.month, cb.year ORDER BY cb.year DESC, " +
            month_number("cb.month") + " DESC, ct.name",
        [&](SQLite::Statement& q) {
            billed += q.getColumn(5).getDouble();
            collected += q.getColumn(6).getDouble();
            outstanding += q.getColumn(7).getDouble();
            d.rows.push_back({stored(q.getColumn(0)), stored(q.getColumn(1)), stored(q.getColumn(2)),
                              std::int64_t(q.getColumn(3).getInt64()),
                              util::grouped(q.getColumn(4).getDouble()), rq.money(q.getColumn(5).getDouble()),
                              rq.money(q.getColumn(6).getDouble()), rq.money(q.getColumn(7).getDouble())});
        });
    // The line count is the number of grouped rows: three bills for one charge in the same month
    // count as one here and as 3 in the Bills column.
    add_summary(d, {{"Charge Bill Lines", std::int64_t(d.rows.size())},
                    {"Total Billed", rq.money(billed)},
                    {"Total Collected", rq.money(collected)},
                    {"Total Outstanding", rq.money(outstanding)}});
}

// The period is matched against the due date of the fees, not the day they were created. Rows run
// from the newest year and month to the oldest.
void monthly_fee_generation(const Request& rq, ReportData& d) {
    double billed = 0, paid = 0, unpaid = 0;
    d.headers = {"Year", "Month", "Fees", "Students", "Billed", "Paid", "Unpaid"};
    // A student with two fees in one month counts twice under Fees and once under Students. Paid
    // and unpaid are each matched by name, so a fee with any other status would show in Billed
    // alone.
    each_row(rq,
             "SELECT f.year, f.month, COUNT(*), COUNT(DISTINCT f.student_id), TOTAL(f.amount), "
             "TOTAL(CASE WHEN f.status = 'paid' THEN f.amount END), "
             "TOTAL(CASE WHEN f.status = 'unpaid' THEN f.amount END) FROM monthly_fees f WHERE " +
                 in_period("f.due_date") + " GROUP BY f.year, f.month ORDER BY f.year DESC, " +
                 month_number("f.month") + " DESC, f.month",
             [&](SQLite::Statement& q) {
                 billed += q.getColumn(4).getDouble();
                 paid += q.getColumn(5).getDouble();
                 unpaid += q.getColumn(6).getDouble();
                 d.rows.push_back(
                     {stored(q.getColumn(0)), stored(q.getColumn(1)), std::int64_t(q.getColumn(2).getInt64()),
                      std::int64_t(q.getColumn(3).getInt64()), rq.money(q.getColumn(4).getDouble()),
                      rq.money(q.getColumn(5).getDouble()), rq.money(q.getColumn(6).getDouble())});
             });
    add_summary(d, {{"Periods", std::int64_t(d.rows.size())},
                    {"Total Billed", rq.money(billed)},
                    {"Total Paid", rq.money(paid)},
                    {"Total Unpaid", rq.money(unpaid)}});
}

// Ties each report name to its function. The registry in generate.cpp searches by exact text, so a
// new report needs an entry here as well as in the catalogue. If a name occurs twice, the registry
// keeps the first one it meets.
const ReportEntry REPORTS[] = {
    {"Revenue Summary Report", revenue_summary},
    {"Expense Detailed Report", expense_detailed},
    {"Profit & Loss Statement", profit_and_loss},
    {"Accounts Receivable Report", accounts_receivable},
    {"Payment Collection Report", payment_collection},
    {"Security Deposit Report", security_deposit},
    {"Monthly Revenue Trend", monthly_revenue_trend},
    {"Payment Method Analysis", payment_method_analysis},
    {"Discount Impact Report", discount_impact},
    {"Outstanding Aging Report", outstanding_aging},
    {"Daily Cash Flow Report", daily_cash_flow},
    {"Invoice Register Report", invoice_register},
    {"Additional Charges Billing Report", additional_charges_billing},
    {"Monthly Fee Generation Report", monthly_fee_generation},
};

}  // namespace

// The span points at the static table and copies nothing, so it stays valid for the whole run. It
// is the one way out of this file, as the functions and the table are local to it.
std::span<const ReportEntry> financial_reports() {
    return REPORTS;
}

}  // namespace bunkhold::reports::kit
