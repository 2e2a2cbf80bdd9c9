#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bunkhold::students {

// The refusal shown when the student a screen or a step works on is gone.
inline constexpr const char* STUDENT_NOT_FOUND = "Student not found";

// The seven document types the student forms keep, in the order the forms show and save them.
struct DocumentType {
    const char* key;
    const char* label;
    bool guardian;  // shown under "Guardian Documents", else under "Student Documents"
};
inline constexpr DocumentType DOCUMENT_TYPES[] = {
    {"id_card_front", "ID Card Front", false},
    {"id_card_back", "ID Card Back", false},
    {"b_form", "B-Form", false},
    {"student_card", "Student Card", false},
    {"domicile", "Domicile", false},
    {"guardian_id_card_front", "Guardian ID Card Front", true},
    {"guardian_id_card_back", "Guardian ID Card Back", true},
};

// What the student forms hold. Texts are stored as typed; `age` and `year` become NULL when blank and
// `dob` NULL when not given.
struct StudentFields {
    std::string full_name;
    std::string father_name;
    std::string photo;  // a picked or stored path; "" when there is none
    std::optional<std::string> dob;
    std::string age;
    std::string gender;
    std::string national_id;
    std::string phone;
    std::string email;
    std::string college;
    std::string year;
    std::string roll_number;
    std::string emergency_contact_name;
    std::string emergency_contact_relation;
    std::string emergency_contact_number;
    int verified = 0;
};

// One document field of a form that holds a path. `unchanged` marks the path the edit form was filled
// with: if its file has gone, the document is skipped instead of failing the save.
struct DocumentInput {
    std::string key;
    std::string path;
    bool unchanged = false;
};

struct SkippedDocument {
    std::string key;
    std::string path;
};

struct SaveResult {
    long long student_id = 0;
    std::string name;  // trimmed full name
    std::string cnic;  // trimmed national id or "NO-CNIC"
    std::vector<SkippedDocument> skipped;
};

// The labels of the required fields left blank, in the order the warning lists them.
std::vector<std::string> missing_required_fields(const StudentFields& f);

// A path as the forms store it: one under HOME relative to HOME; relative or "~" text unchanged.
std::string path_for_storage(const std::string& path);

// Inserts the student and copies the documents into the student folder, adding one document row each,
// in one transaction: on failure nothing of the rows remains (copied files stay).
SaveResult add_student(const StudentFields& f, const std::vector<DocumentInput>& documents);

// Updates the student's 16 columns and copies every listed document into the student folder, pointing
// every row of that type there (or adding one), in one transaction. Throws when no such student exists.
SaveResult update_student(long long student_id, const StudentFields& f,
                          const std::vector<DocumentInput>& documents);

// The student's form values (NULL as empty text, `verified` NULL as 0), or nothing when there is none.
std::optional<StudentFields> load_student(long long student_id);

// Document type to stored path; where a type has several rows the last one counts.
std::map<std::string, std::string> load_student_documents(long long student_id);

// Copies the student's photo into the student folder as "photo{ext}" and stores its path relative to
// HOME. Nothing happens without a photo. Throws "Student not found" or "Photo not found: {path}".
void normalize_student_photo(long long student_id);

// "~", "~/..." and relative paths resolved against HOME; absolute ones unchanged.
std::string resolve_user_path(const std::string& stored);

}  // namespace bunkhold::students
