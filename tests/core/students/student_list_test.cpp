/*
 * Checks the order and filtering of student rows, first in memory and then through the database.
 * The in-memory cases pass one fixed list through apply_filter_sort and compare only the resulting
 * ids. The query cases seed three students and compare the ids from a full load with those from a
 * keyword search.
 */
#include <gtest/gtest.h>

#include "students/student_list.h"
#include "support/student_seed.h"
#include "support/temp_home.h"

using namespace bunkhold;
using students::FilterSort;
using students::StudentRow;

namespace {

std::vector<long long> ids(const std::vector<StudentRow>& rows) {
    std::vector<long long> out;
    for (const auto& r : rows) out.push_back(r.student_id);
    return out;
}

StudentRow row(long long id, std::string status, std::string name = "", std::string phone = "") {
    StudentRow r;
    r.student_id = id;
    r.status = std::move(status);
    r.full_name = std::move(name);
    r.phone = std::move(phone);
    return r;
}

// An empty argument leaves the FilterSort default in place, so a case states only what it changes.
// An empty text itself therefore cannot be passed as an option through this helper.
FilterSort opts(std::string filter, std::string field, std::string order, std::string sequence) {
    FilterSort o;
    if (!filter.empty()) o.status_filter = filter;
    if (!field.empty()) o.sort_field = field;
    if (!order.empty()) o.sort_order = order;
    if (!sequence.empty()) o.sequence = sequence;
    return o;
}

TEST(StudentListSort, FilterAndSortCases) {
    // Read order: newest first, as a full load gives it.
    const std::vector<StudentRow> rows = {
        row(6, "Booked", "bob", ""),      row(5, "Checked Out", "Cy", "0301"),
        row(4, " active ", "al", "0300"), row(3, "Inactive", "Al", "0302"),
        row(2, "Active", "Dee", ""),      row(1, "Checked out", "eve", "0303"),
    };
    struct Case {
        const char* name;
        FilterSort options;
        std::vector<long long> expected;
    };
    // Custom order ranks by place in the sequence, then by higher id; unnamed statuses share the
    // last rank. In "Active, Active, Active, Inactive" the last name sits at index 3 though only
    // two names differ, so a fallback rank of 2 would wrongly put 6, 5 and 1 before 3. Descending
    // reverses this whole key, ids included, whereas a field sort is stable: students 6 and 2,
    // both without a phone, stay in that order in both directions.
    const Case cases[] = {
        {"initial sequence: unnamed Booked last", FilterSort{}, {4, 2, 3, 5, 1, 6}},
        {"custom descending reverses the whole key", opts("", "", "Descending", ""), {6, 1, 5, 3, 2, 4}},
        {"reset sequence puts Booked after Active",
         opts("", "", "", students::RESET_SEQUENCE),
         {4, 2, 6, 3, 5, 1}},
        {"only commas: by id alone", opts("", "", "", " , ,, "), {6, 5, 4, 3, 2, 1}},
        {"only commas descending", opts("", "", "Descending", ","), {1, 2, 3, 4, 5, 6}},
        {"a name given twice counts at its last mention",
         opts("", "", "", "Active, Inactive, Active"),
         {3, 4, 2, 6, 5, 1}},
        {"repeated names never push an unnamed status ahead",
         opts("", "", "", "Active, Active, Active, Inactive"),
         {4, 2, 3, 6, 5, 1}},
        {"filter ignores case and blanks", opts("Checked out", "", "", ""), {5, 1}},
        {"filter keeps trimmed active", opts("Active", "", "", ""), {4, 2}},
        {"unused filter word", opts("Paid Booked", "", "", ""), {}},
        {"phone ascending: blanks first, ties keep read order",
         opts("", "Phone", "", ""),
         {6, 2, 4, 5, 3, 1}},
        {"phone descending keeps ties in read order",
         opts("", "Phone", "Descending", ""),
         {1, 3, 5, 4, 6, 2}},
        {"name ignores case", opts("", "Full Name", "", ""), {4, 3, 6, 5, 2, 1}},
        {"student id", opts("", "Student ID", "", ""), {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(students::apply_filter_sort(rows, c.options)), c.expected);
    }
}

class StudentListQuery : public test::AppTest {};

TEST_F(StudentListQuery, LoadIsNewestFirstAndSearchMatchesFourColumnsWithWildcards) {
    long long a =
        test::seed_student(test::SeedStudent().name("Ali Raza").father("Raza").with_phone("0300-1"));
    long long b = test::seed_student(
        test::SeedStudent().name("Bilal").father("Akram").with_phone("").with_email("b@x.pk"));
    long long c = test::seed_student(test::SeedStudent().name("Chand_1").father("Noor").with_phone("0333"));
    // A load returns the newest first, while the searches below return the oldest first, even for
    // an empty keyword.
    EXPECT_EQ(ids(students::load_student_rows()), (std::vector<long long>{c, b, a}));

    struct Case {
        std::string keyword;
        std::vector<long long> expected;
    };
    // The keyword is matched as a case-blind pattern in name, father's name, phone and email.
    // "ch_nd" finds "Chand_1" because the underscore stands for any one character, and " ali"
    // finds nothing because its blank is not trimmed.
    const Case cases[] = {
        {"", {a, b, c}}, {"%", {a, b, c}}, {"ali", {a}}, {"AKRAM", {b}}, {"@x", {b}},
        {"03", {a, c}},  {"ch_nd", {c}},   {" ali", {}}, {"zzz", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keyword);
        EXPECT_EQ(ids(students::search_student_rows(k.keyword)), k.expected);
    }
    // Index 1 is Bilal, the student seeded with an empty phone.
    auto rows = students::load_student_rows();
    EXPECT_EQ(rows[1].phone, "");  // NULL reads as empty text
    EXPECT_EQ(rows[1].status, "Inactive");
}

}  // namespace
