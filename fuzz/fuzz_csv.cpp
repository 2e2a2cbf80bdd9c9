// CSV rows as the reports and the log export write them: read back by the rules of RFC 4180, every row
// gives back exactly the fields written, whatever they hold, and a spreadsheet cell never reads as a formula.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "util/csv.h"
#include "util/text.h"

namespace {

// A strict reader of one row followed by CRLF or LF; false when the text is not one well-formed row.
bool read_row(const std::string& text, std::vector<std::string>& fields) {
    std::size_t i = 0;
    std::string field;
    while (true) {
        field.clear();
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (true) {
                if (i >= text.size()) return false;
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                if (text[i] == '"') return false;
                field += text[i++];
            }
        }
        fields.push_back(field);
        if (i < text.size() && text[i] == ',') {
            ++i;
            continue;
        }
        const std::string rest = text.substr(i);
        return rest == "\r\n" || rest == "\n";
    }
}

// Characters of a cell a spreadsheet can only read as a number.
bool number_like(const std::string& s) {
    return s.find_first_not_of("0123456789+-.,eE%") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Fields are separated by a 0 byte in the input.
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            fields.emplace_back();
        else
            fields.back() += char(data[i]);
    }
    std::ostringstream out;
    bunkhold::util::write_csv_row(out, fields);
    std::vector<std::string> back;
    if (!read_row(out.str(), back) || back != fields) __builtin_trap();
    for (const auto& f : fields) {
        const std::string one = bunkhold::util::csv_field(f);
        std::vector<std::string> single;
        if (!read_row(one + "\n", single) || single != std::vector<std::string>{f}) __builtin_trap();
        // A spreadsheet's cell holds the field without its direction marks, or that behind one apostrophe,
        // and never begins as a formula does unless it can only be a number or is the lone "-" placeholder.
        std::string cell;
        bunkhold::util::append_csv_cell(cell, f);
        std::vector<std::string> back;
        if (!read_row(cell + "\n", back) || back.size() != 1) __builtin_trap();
        const std::string plain = bunkhold::util::without_direction_marks(f);
        if (back[0] != plain && back[0] != "'" + plain) __builtin_trap();
        if (!back[0].empty() && back[0] != "-" &&
            std::string("=+-@\t\r").find(back[0][0]) != std::string::npos && !number_like(back[0]))
            __builtin_trap();
    }
    return 0;
}
