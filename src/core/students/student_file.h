#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the student window reads and writes about one student: the student's row, the documents uploaded
// from the window, and the student's history.
namespace bunkhold::students {

// Every column of the student's row as text keyed by column name (NULL as ""); nothing when there is none
// or the id is not a whole number.
std::optional<std::map<std::string, std::string>> load_student_record(SQLite::Database& db,
                                                                      const std::string& student_id);

// The types the window's upload offers, in order; the first seven are the student forms' own.
inline constexpr const char* UPLOAD_DOCUMENT_TYPES[] = {
    "id_card_front",          "id_card_back",          "b_form", "student_card", "domicile",
    "guardian_id_card_front", "guardian_id_card_back", "other"};

// "id_card_front" -> "Id Card Front"
std::string document_type_label(const std::string& type);

// The student's document rows as (type, stored path), in the order the database returns them.
std::vector<std::pair<std::string, std::string>> load_documents(SQLite::Database& db,
                                                                const std::string& student_id);

// Whether a picked file may be uploaded: documents and images only, by extension (any case).
bool is_uploadable_document(const std::filesystem::path& path);

// Copies `source` into StudentDocuments/{student id}/{type}{ext} (folder 0700, file 0600) and points the
// student's row of that type at it (or adds one). The copy waits on disk under a hidden name that says
// which row it belongs to, and replaces the file of that name only once the row has committed: a failed
// step removes what the upload wrote and leaves the earlier row and file untouched, and an upload killed
// after its commit is finished by finish_interrupted_uploads. Returns the new absolute path. Throws
// bunkhold::Error for a refused file or a failed copy ("Not enough disk space" for a full disk).
std::filesystem::path upload_document(SQLite::Database& db, const std::string& student_id,
                                      const std::string& type, const std::filesystem::path& source);

// At start-up, before any document is listed: each copy an upload left waiting (as the start-up sweep,
// util::remove_interrupted_copies, found them) is put in place when its row committed, and removed when it
// did not, so every student's documents are either the row with its new file or the earlier row with its
// earlier file. Returns how many copies it put in place or removed.
int finish_interrupted_uploads(SQLite::Database& db, const std::vector<std::filesystem::path>& waiting);

// A stored path made absolute (relative to HOME) and followed through links, and whether it lies inside
// the program's own folder: the one check made before any stored file is opened or read, so that no other
// file of the computer is handed to the desktop.
struct StoredFile {
    std::filesystem::path shown;  // as the user knows it
    std::filesystem::path real;
    bool inside = false;
};
StoredFile locate_stored_file(const std::string& stored);

// A stored document path made absolute (relative to HOME) and checked to lie inside the program's own
// folder. Throws bunkhold::Error with the user's wording when it is outside it or the file is missing.
std::filesystem::path resolve_document_for_open(const std::string& stored);

// A stored photo path, found as documents are: nothing when it is empty, lies outside the program's own
// folder or names no file, so that no other file of the computer is read as a photo.
std::optional<std::filesystem::path> resolve_photo_for_reading(const std::string& stored);

struct HistoryEvent {
    long long history_id = 0;
    std::string created_at;
    std::string event_type;
    std::string description;
};

// The student's history events, oldest first, equal times in the order they were written.
std::vector<HistoryEvent> load_history(SQLite::Database& db, const std::string& student_id);

struct EventKind {
    std::string category;
    std::string label;
};
// The category and label the history shows for an event type; an unknown type is "Other".
EventKind event_kind(const std::string& event_type);

}  // namespace bunkhold::students

namespace bunkhold::students {

// Whether the student has a booking whose status is exactly "Active".
bool has_active_booking(SQLite::Database& db, const std::string& student_id);

}  // namespace bunkhold::students
