/*
 * Reads students from the database as list rows, then filters and sorts them in memory. Loading
 * and searching each open their own connection and share one column list and one row reader.
 * apply_filter_sort takes rows from either and never touches the database, so a caller that keeps
 * the loaded rows can apply new options without reading again.
 */
#include "students/student_list.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "store/columns.h"
#include "store/db.h"
#include "util/student_status.h"
#include "util/text.h"

namespace bunkhold::students {

using store::text_or_empty;

namespace {

// read_rows picks these columns by position, 0 to 6, so a change in order here must be made there
// too.
constexpr const char* ROW_COLUMNS = "student_id, full_name, father_name, photo, phone, email, status";

std::vector<StudentRow> read_rows(SQLite::Statement& q) {
    std::vector<StudentRow> rows;
    auto text = [&q](int i) { return text_or_empty(q, i); };
    while (q.executeStep()) {
        StudentRow r;
        r.student_id = q.getColumn(0).getInt64();
        r.full_name = text(1);
        r.father_name = text(2);
        r.photo = text(3);
        r.phone = text(4);
        r.email = text(5);
        r.status = text(6);
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string status_key(const StudentRow& r) {
    return util::to_lower(util::trim(r.status));
}

// Any field name not listed here, not just a status one, sorts by status.
std::string text_column(const StudentRow& r, const std::string& field) {
    if (field == "Full Name") return r.full_name;
    if (field == "Father Name") return r.father_name;
    if (field == "Phone") return r.phone;
    if (field == "Email") return r.email;
    return r.status;
}

}  // namespace

std::vector<std::string> status_filters() {
    using util::student_status_text;
    using util::StudentStatus;
    return {"All",
            student_status_text(StudentStatus::Active),
            student_status_text(StudentStatus::Inactive),
            student_status_text(StudentStatus::Booked),
            "Pre Booked",
            "Confirm Booked",
            "Paid Booked",
            student_status_text(StudentStatus::CheckedOut)};
}

std::vector<StudentRow> load_student_rows() {
    SQLite::Database db = store::connect_db();
    SQLite::Statement q(db, std::string("SELECT ") + ROW_COLUMNS + " FROM student ORDER BY student_id DESC");
    return read_rows(q);
}

std::vector<StudentRow> search_student_rows(const std::string& keyword) {
    SQLite::Database db = store::connect_db();
    SQLite::Statement q(db,
                        std::string("SELECT ") + ROW_COLUMNS +
                            " FROM student WHERE full_name LIKE ?1 OR father_name LIKE ?1 OR phone LIKE ?1 "
                            "OR email LIKE ?1 ORDER BY student_id");
    q.bind(1, util::like_pattern(keyword));
    return read_rows(q);
}

std::vector<StudentRow> apply_filter_sort(std::vector<StudentRow> rows, const FilterSort& options) {
    if (options.status_filter != "All") {
        const std::string wanted = util::to_lower(options.status_filter);
        // The whole status must match, so the "Paid Booked" filter does not take in rows with a
        // shorter or longer status.
        std::erase_if(rows, [&](const StudentRow& r) { return status_key(r) != wanted; });
    }
    const bool descending = options.sort_order == SORT_DESCENDING;

    if (options.sort_field == SORT_CUSTOM) {
        std::map<std::string, long long> rank;
        long long position = 0;
        for (const std::string& entry : util::split(options.sequence, ',')) {
            std::string name = util::to_lower(util::trim(entry));
            if (name.empty()) continue;
            // A repeated name keeps its last position: "Active, Booked,, Active" skips the blank
            // entry and gives booked 1 and active 2, with unnamed at 4.
            rank[name] = position++;
        }
        // Unnamed statuses come after every named one, also when names repeat and positions run past
        // the number of distinct names.
        const long long unnamed = position + 1;
        // The negated id puts the newest student first within one status: ids 5 and 9 at rank 0
        // give (0,-5) and (0,-9), so 9 leads. Descending reverses the whole pair, which puts
        // unnamed statuses first and lower ids ahead.
        auto key = [&](const StudentRow& r) {
            auto it = rank.find(status_key(r));
            return std::make_pair(it == rank.end() ? unnamed : it->second, -r.student_id);
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const StudentRow& a, const StudentRow& b) {
            return descending ? key(b) < key(a) : key(a) < key(b);
        });
    } else if (options.sort_field == "Student ID") {
        std::stable_sort(rows.begin(), rows.end(), [&](const StudentRow& a, const StudentRow& b) {
            return descending ? b.student_id < a.student_id : a.student_id < b.student_id;
        });
    } else {
        const std::string& field = options.sort_field;
        std::vector<std::pair<std::string, StudentRow>> keyed;
        keyed.reserve(rows.size());
        // Lowercases each value once instead of in every comparison. The key is a separate string
        // made before the row is moved into the pair.
        for (StudentRow& r : rows) keyed.emplace_back(util::to_lower(text_column(r, field)), std::move(r));
        // Descending swaps the operands instead of reversing the result, so rows with equal text
        // keep their incoming order both ways.
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            return descending ? b.first < a.first : a.first < b.first;
        });
        rows.clear();
        for (auto& k : keyed) rows.push_back(std::move(k.second));
    }
    return rows;
}

}  // namespace bunkhold::students
