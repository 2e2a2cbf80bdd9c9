#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>

namespace bunkhold::students {

namespace fs = std::filesystem;

// The national id as the folder and the texts show it: trimmed, or "NO-CNIC" when blank.
std::string cnic_text(const std::string& national_id);

// One folder name made from any text: path separators, characters file systems refuse and control
// characters become "_", so the result never names a parent or a sub-folder.
std::string sanitize_folder_name(const std::string& text);

// "{trimmed full name} - {cnic}", sanitised.
std::string student_folder_name(const std::string& full_name, const std::string& national_id);

// The folder of one student under students_dir(). Students whose names map to the same folder are kept
// apart: when another student already maps to it (one with a lower id, or one whose files lie there),
// this student's folder gets " ({student id})" appended.
fs::path student_folder_for(SQLite::Database& db, long long student_id, const std::string& full_name,
                            const std::string& national_id);

// Refuses a student folder or file name the file system would not take, before anything is written:
// throws bunkhold::Error in plain words when the folder's name or the copy's name ("{doc_type}{extension
// of src_path}") is too long. An empty `src_path` checks the folder alone.
void check_student_file_fits(const fs::path& student_folder, const std::string& doc_type,
                             const std::string& src_path);

// Copies one picked file into the student folder as "{doc_type}{extension}" and returns the copy's path
// relative to HOME; an empty source gives "" and copies nothing. The folder is created (owner-only) when
// missing. A source that already is the target is left alone. The copy is owner-only and goes through a
// temporary file, so a failed copy leaves an existing target as it was. `keep_times` keeps the source's
// modification time.
std::string copy_file_to_student_folder(const std::string& src_path, const fs::path& student_folder,
                                        const std::string& doc_type, bool keep_times = false);

}  // namespace bunkhold::students
