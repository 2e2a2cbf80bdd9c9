// Student reports: who lives here, who pays and who has left.
#include "reports/report_kit.h"

namespace bunkhold::reports::kit {

namespace {

using std::string;

// A CASE without ELSE gives null for the other students and COUNT skips nulls, so this counts rows
// whose status is exactly "Active". The query that uses it must alias the student table as "s".
const string ACTIVE_STUDENT = "COUNT(CASE WHEN s.status = 'Active' THEN 1 END)";

// "Student Directory Report" lists every student, "Active Students List" the active ones; the figures are
// over all students for both.
void student_directory(const Request& rq, ReportData& d) {
    // The figures come from a query without the status filter, so on the active list "Total" can
    // be larger than the number of rows shown.
    auto t = single_row(rq, "SELECT COUNT(*), " + ACTIVE_STUDENT + " FROM student s");
    // Inactive is worked out as the remainder, so a null status or any word other than "Active"
    // falls there: 50 students with 42 active give 8 inactive.
    const std::int64_t total = t.getColumn(0).getInt64(), active = t.getColumn(1).getInt64();
    // The type text must equal the name registered in REPORTS, because both reports run this
    // function and only this comparison separates them. The fragment starts with a space since it
    // is joined straight onto the table alias.
    const string which = rq.type == "Active Students List" ? " WHERE s.status = 'Active'" : string();
    if (rq.executive()) {
        metric_table(d, {{"Total Students", total}, {"Active", active}, {"Inactive", total - active}});
    } else if (rq.detailed()) {
        // Headings pair with the selected columns by position, so a column added to the query
        // needs its heading at the same place. The id at the end of the ordering keeps students of
        // the same name in a fixed order.
        table(rq, d,
              "SELECT s.student_id, s.full_name, s.phone, s.email, s.college, s.year, s.gender, s.status, "
              "s.created_date FROM student s" +
                  which + " ORDER BY s.full_name, s.student_id",
              {{"ID", Form::Stored},
               {"Name", Form::Stored},
               {"Phone", Form::Stored},
               {"Email", Form::Stored},
               {"College", Form::Stored},
               {"Year", Form::Stored},
               {"Gender", Form::Stored},
               {"Status", Form::Stored},
               {"Join Date", Form::Stored}});
    } else {
        table(rq, d,
              "SELECT s.student_id, s.full_name, s.phone, s.status FROM student s" + which +
                  " ORDER BY s.full_name, s.student_id",
              {{"ID", Form::Stored},
               {"Name", Form::Stored},
               {"Phone", Form::Stored},
               {"Status", Form::Stored}});
    }
    add_summary(d, {{"Total", total}, {"Active", active}, {"Inactive", total - active}});
}

void student_payment_history(const Request& rq, ReportData& d) {
    // The same condition goes into the totals and the listing, so the figures and the rows cover
    // the same payments.
    const string period = in_period("p.created_date");
    // Every payment of the period counts as a record, but only paid ones add money. A paid 1000
    // discounted to 900 and an unpaid 500 give 2 records and 900. TOTAL gives 0.0 instead of null
    // when nothing matches, so an empty period still formats as an amount.
    auto t = single_row(rq, "SELECT COUNT(*), TOTAL(CASE WHEN " + PAID + " THEN " + TAKEN + " END)" +
                                PAYMENTS_WITH_STUDENT + "WHERE " + period);
    const std::int64_t records = t.getColumn(0).getInt64();
    const string paid = rq.money(t.getColumn(1).getDouble());
    if (rq.executive()) {
        metric_table(d, {{"Total Records", records}, {"Total Paid", paid}});
    } else {
        // "Amount" is the full amount before discount and rows of every status are listed, so
        // adding up this column need not give "Total Paid". Both non-executive levels get this
        // same table.
        table(rq, d,
              "SELECT s.full_name, p.payment_id, p.total_amount, p.payment_method, p.bill_month, "
              "p.payment_type, p.status, p.created_date, p.invoice_number" +
                  PAYMENTS_WITH_STUDENT + "WHERE " + period + NEWEST_FIRST,
              {{"Student", Form::Stored},
               {"Pay ID", Form::Stored},
               {"Amount", Form::Plain},
               {"Method", Form::Stored},
               {"Bill Month", Form::Stored},
               {"Type", Form::Stored},
               {"Status", Form::Stored},
               {"Date", Form::Stored},
               {"Invoice", Form::Stored}});
    }
    add_summary(d, {{"Records", records}, {"Total Paid", paid}});
}

void student_allocation(const Request& rq, ReportData& d) {
    // These are inner joins: an allocation whose student, room, bed, room type or meal is missing
    // drops out. Sharing the text between both queries makes it drop out of the figures and the
    // rows alike.
    const string from =
        " FROM allocation a JOIN student s ON s.student_id = a.student_id JOIN room r ON r.room_id = "
        "a.room_id"
        " JOIN bed b ON b.bed_id = a.bed_id JOIN room_type rt ON rt.room_type_id = r.room_type_id"
        " JOIN meal m ON m.meal_id = a.meal_id";
    auto t =
        single_row(rq, "SELECT COUNT(*), COUNT(CASE WHEN a.allocation_status = 'Active' THEN 1 END)" + from);
    // "Checked Out" is total minus active, so it takes in every allocation whose status is not
    // exactly "Active", whether or not a checkout date is stored.
    const std::int64_t total = t.getColumn(0).getInt64(), active = t.getColumn(1).getInt64();
    if (rq.executive()) {
        metric_table(d, {{"Total Allocations", total}, {"Active", active}, {"Checked Out", total - active}});
    } else {
        // Newest allocations come first, with the higher id first within one date. SQLite treats
        // null as the smallest value, so in this descending order allocations without a date come
        // last.
        table(
            rq, d,
            "SELECT s.full_name, r.room_number, b.bed_number, rt.room_type, m.meal_type, a.allocation_date, "
            "a.expected_checkout_date, a.checkout_date, a.allocation_status, a.rent_amount, a.payment_cycle" +
                from + " ORDER BY a.allocation_date DESC, a.allocation_id DESC",
            {{"Student", Form::Stored},
             {"Room", Form::Stored},
             {"Bed", Form::Stored},
             {"Type", Form::Stored},
             {"Meal", Form::Stored},
             {"Alloc Date", Form::Stored},
             {"Expected Out", Form::Stored},
             {"Checked Out", Form::Stored},
             {"Status", Form::Stored},
             {"Rent", Form::Plain},
             {"Cycle", Form::Stored}});
    }
    add_summary(d, {{"Total Allocations", total}, {"Active", active}, {"Checked Out", total - active}});
}

// A year that is not a number (the form takes any text) never counts as a final year.
void graduating_students(const Request& rq, ReportData& d) {
    // The number test is needed because in SQLite a typed word compares as greater than 4, as text
    // or against a number, and would pass the year condition. Neither the period nor the detail
    // level is read here, so each request gives the same list.
    table(rq, d,
          "SELECT s.student_id, s.full_name, s.year, s.college, s.phone, s.email, s.status FROM student s"
          " WHERE s.status = 'Active' AND " +
              is_number("s.year") + " AND s.year >= 4 ORDER BY s.college, s.full_name, s.student_id",
          {{"ID", Form::Stored},
           {"Name", Form::Stored},
           {"Year", Form::Stored},
           {"College", Form::Stored},
           {"Phone", Form::Stored},
           {"Email", Form::Stored},
           {"Status", Form::Stored}});
    // The table has one row per student and nothing else has been added to it, so its row count is
    // the figure.
    add_summary(d, {{"Graduating Students", std::int64_t(d.rows.size())}});
}

// An age that is not a number counts as unknown.
void student_demographics(const Request& rq, ReportData& d) {
    // Text that is not a number becomes null here. A comparison with null is not true, so such a
    // student fails all four age bands and is caught only by the IS NULL count.
    const string age = "(CASE WHEN " + is_number("s.age") + " THEN s.age END)";
    // The bands meet without gap or overlap, so the five counts add up to the total in column 0:
    // 21 falls in the second band, anything above 21 up to 25 in the third.
    auto t = single_row(
        rq, "SELECT COUNT(*), COUNT(CASE WHEN " + age + " < 18 THEN 1 END), COUNT(CASE WHEN " + age +
                " >= 18 AND " + age + " <= 21 THEN 1 END), COUNT(CASE WHEN " + age + " > 21 AND " + age +
                " <= 25 THEN 1 END), COUNT(CASE WHEN " + age + " > 25 THEN 1 END), COUNT(CASE WHEN " + age +
                " IS NULL THEN 1 END) FROM student s");
    // The labels follow the order of the counts in the query, with label i belonging to column i +
    // 1. Change both together.
    const char* const groups[] = {"Under 18", "18-21", "22-25", "Over 25", "Unknown Age"};
    d.headers = {"Age Group", "Count"};
    std::size_t most = 0;
    // Starting below zero lets the first group win even with a count of 0, so with no students the
    // answer is "Under 18". The strict comparison below keeps the earlier group on a tie: counts
    // of 2, 9, 9, 1 and 0 give "18-21".
    std::int64_t most_count = -1;
    for (std::size_t i = 0; i < 5; ++i) {
        const std::int64_t n = t.getColumn(int(i) + 1).getInt64();
        if (n > most_count) {
            most = i;
            most_count = n;
        }
        d.rows.push_back({string(groups[i]), n});
    }
    add_summary(d, {{"Total Students", std::int64_t(t.getColumn(0).getInt64())},
                    {"Most Common Group", string(groups[most])}});
}

void college_distribution(const Request& rq, ReportData& d) {
    // GROUP BY 1 groups on the result of the CASE, not on the stored column, so null and empty
    // colleges share one "Unspecified" row. Larger colleges come first and equal ones go by name.
    table(rq, d,
          "SELECT CASE WHEN s.college IS NULL OR s.college = '' THEN 'Unspecified' ELSE s.college END AS "
          "college,"
          " COUNT(*) AS total, " +
              ACTIVE_STUDENT + " FROM student s GROUP BY 1 ORDER BY total DESC, college",
          {{"College", Form::Stored}, {"Total Students", Form::Count}, {"Active", Form::Count}});
    // Each student falls in exactly one group, so adding up the rows gives the totals without a
    // second query. Columns 1 and 2 must keep the Count form for this. The "Colleges" figure is
    // the number of rows, including "Unspecified" when there is one.
    const std::int64_t total = column_total(d, 1), active = column_total(d, 2);
    add_summary(
        d,
        {{"Colleges", std::int64_t(d.rows.size())}, {"Total Students", total}, {"Active Students", active}});
}

void gender_distribution(const Request& rq, ReportData& d) {
    // Grouping is on the stored value, so different spellings, null and empty text each form their
    // own row.
    table(rq, d,
          "SELECT s.gender, COUNT(*) AS total, " + ACTIVE_STUDENT +
              " FROM student s GROUP BY s.gender ORDER BY total DESC, s.gender",
          {{"Gender", Form::Stored}, {"Total", Form::Count}, {"Active", Form::Count}});
    const std::int64_t total = column_total(d, 1);
    add_summary(d, {{"Total Students", total}});
    // Adds each gender's share of all students after the total: 12 of 18 gives "66.7%". The
    // std::get needs a whole number in column 1, which the Count form supplies; with another form
    // it would throw. A null gender is not a string cell, so its label has no name before the
    // percent sign.
    for (const auto& row : d.rows) {
        const string* gender = std::get_if<string>(&row[0]);
        d.summary.emplace_back((gender ? *gender : string()) + " %",
                               percent(ratio(double(std::get<std::int64_t>(row[1])), double(total))));
    }
}

void new_admissions(const Request& rq, ReportData& d) {
    // Period and table are kept in one fragment, so the totals and the listing select the same
    // students by their creation date.
    const string from = " FROM student s WHERE " + in_period("s.created_date");
    auto t = single_row(rq, "SELECT COUNT(*), " + ACTIVE_STUDENT + from);
    const std::int64_t total = t.getColumn(0).getInt64(), active = t.getColumn(1).getInt64();
    if (rq.executive()) {
        metric_table(d, {{"New Admissions", total}, {"Active", active}, {"Inactive", total - active}});
    } else {
        table(rq, d,
              "SELECT s.student_id, s.full_name, s.gender, s.college, s.year, s.phone, s.created_date, "
              "s.status" +
                  from + " ORDER BY s.created_date DESC, s.student_id DESC",
              {{"ID", Form::Stored},
               {"Name", Form::Stored},
               {"Gender", Form::Stored},
               {"College", Form::Stored},
               {"Year", Form::Stored},
               {"Phone", Form::Stored},
               {"Joined", Form::Stored},
               {"Status", Form::Stored}});
    }
    // The inactive remainder appears only in the executive table; the summary has the total and
    // the active count at every level.
    add_summary(d, {{"New Admissions", total}, {"Active", active}});
}

void inactive_students(const Request& rq, ReportData& d) {
    // The subquery reduces a student's allocations to one row, so the join cannot repeat a
    // student, and the left join keeps those with no allocation. COALESCE on the status keeps
    // students with a null status, since comparing null with 'active' would drop them. Students
    // without a checkout date are sorted by their creation date instead.
    const string sql =
        "SELECT s.student_id, s.full_name, s.phone, s.college, s.year, s.status, s.created_date, l.last_out"
        " FROM student s LEFT JOIN (SELECT student_id, MAX(checkout_date) AS last_out FROM allocation"
        " GROUP BY student_id) l ON l.student_id = s.student_id WHERE COALESCE(LOWER(s.status), '') <> "
        "'active'"
        " ORDER BY COALESCE(l.last_out, s.created_date) DESC, s.student_id DESC";
    if (rq.executive()) {
        std::int64_t total = 0, with_past = 0;
        each_row(rq, sql, [&](SQLite::Statement& q) {
            ++total;
            // Column 7 is last_out, the latest checkout date, so this counts the students who have
            // one recorded. The index must follow any change to the column list.
            if (!q.getColumn(7).isNull()) ++with_past;
        });
        metric_table(d, {{"Inactive Students", total},
                         {"With Past Allocation", with_past},
                         {"Never Allocated", total - with_past}});
        // This branch has to return here: the summary at the end takes the number of table rows,
        // which after metric_table would be the three metrics and not the students.
        add_summary(d, {{"Inactive Students", total}});
        return;
    }
    table(rq, d, sql,
          {{"ID", Form::Stored},
           {"Name", Form::Stored},
           {"Phone", Form::Stored},
           {"College", Form::Stored},
           {"Year", Form::Stored},
           {"Status", Form::Stored},
           {"Registered", Form::Stored},
           {"Last Checkout", Form::Stored}});
    add_summary(d, {{"Inactive Students", std::int64_t(d.rows.size())}});
}

void document_verification(const Request& rq, ReportData& d) {
    // Documents are counted per student before the join, so a student with several of them still
    // gives one row and is counted once. A student without documents stays, with null counts.
    const string from =
        " FROM student s LEFT JOIN (SELECT student_id, COUNT(*) AS docs, COUNT(CASE WHEN verified = 1 THEN 1 "
        "END)"
        " AS verified_docs FROM student_documents GROUP BY student_id) sd ON sd.student_id = s.student_id";
    // A student's own verified flag and the documents' flags are counted separately. With 3
    // documents of which 3 are verified a student counts as having all verified, with 2 of 3 not.
    // A student with none has null docs and goes only to the no-documents count.
    auto t = single_row(rq,
                        "SELECT COUNT(*), COUNT(CASE WHEN s.verified = 1 THEN 1 END), "
                        "COUNT(CASE WHEN sd.docs IS NULL THEN 1 END), "
                        "COUNT(CASE WHEN sd.docs > 0 AND sd.verified_docs = sd.docs THEN 1 END), "
                        "TOTAL(sd.docs), TOTAL(sd.verified_docs)" +
                            from);
    const std::int64_t students = t.getColumn(0).getInt64(), verified = t.getColumn(1).getInt64();
    if (rq.executive()) {
        metric_table(d, {{"Total Students", students},
                         {"Verified Students", verified},
                         {"Unverified Students", students - verified},
                         {"Students with No Documents", std::int64_t(t.getColumn(2).getInt64())},
                         {"Students with All Docs Verified", std::int64_t(t.getColumn(3).getInt64())}});
    } else {
        table(rq, d,
              "SELECT s.student_id, s.full_name, CASE WHEN s.verified = 1 THEN 'Yes' ELSE 'No' END, "
              "COALESCE(sd.docs, 0), COALESCE(sd.verified_docs, 0)" +
                  from + " ORDER BY s.full_name, s.student_id",
              {{"ID", Form::Stored},
               {"Name", Form::Stored},
               {"Student Verified", Form::Stored},
               {"Documents", Form::Count},
               {"Verified Docs", Form::Count}});
    }
    // TOTAL gives a real number, and 0.0 when there are no documents at all, so both document sums
    // are read as doubles and turned into whole numbers.
    add_summary(d, {{"Students", students},
                    {"Verified", verified},
                    {"Total Documents", std::int64_t(t.getColumn(4).getDouble())},
                    {"Verified Documents", std::int64_t(t.getColumn(5).getDouble())}});
}

// A missing year, a year of 0 and a year that is not a number form the one "Unspecified" group, first.
void year_distribution(const Request& rq, ReportData& d) {
    // The inner query turns a missing, zero or non-numeric year into null, and GROUP BY puts all
    // nulls in one group. Years 1, 2, 0, "abc" and null give "Unspecified" with 3 students, then
    // "Year 1" and "Year 2" with one each. The active count is written out because the alias "s"
    // that ACTIVE_STUDENT needs does not exist in the outer query.
    table(rq, d,
          "SELECT CASE WHEN year_key IS NULL THEN 'Unspecified' ELSE 'Year ' || year_key END, COUNT(*), "
          "COUNT(CASE WHEN status = 'Active' THEN 1 END) FROM (SELECT s.status, CASE WHEN " +
              is_number("s.year") +
              " AND s.year <> 0 THEN s.year END AS year_key FROM student s)"
              " GROUP BY year_key ORDER BY year_key IS NOT NULL, year_key",
          {{"Year of Study", Form::Stored}, {"Total Students", Form::Count}, {"Active", Form::Count}});
    const std::int64_t total = column_total(d, 1), active = column_total(d, 2);
    add_summary(
        d,
        {{"Total Students", total}, {"Active", active}, {"Years Represented", std::int64_t(d.rows.size())}});
}

// Pairs each report name with its function. Two names share student_directory, which compares the
// request's type with one of them, so renaming "Active Students List" here means changing that
// comparison too.
const ReportEntry REPORTS[] = {
    {"Student Directory Report", student_directory},
    {"Student Payment History", student_payment_history},
    {"Student Allocation Report", student_allocation},
    {"Active Students List", student_directory},
    {"Graduating Students Report", graduating_students},
    {"Student Demographics Report", student_demographics},
    {"College-wise Distribution", college_distribution},
    {"Gender Distribution Report", gender_distribution},
    {"New Admissions Report", new_admissions},
    {"Inactive / Departed Students Report", inactive_students},
    {"Student Document Verification Report", document_verification},
    {"Year-wise Student Distribution", year_distribution},
};

}  // namespace

// The span points at a static array that lasts as long as the program, so callers may keep it.
std::span<const ReportEntry> student_reports() {
    return REPORTS;
}

}  // namespace bunkhold::reports::kit
