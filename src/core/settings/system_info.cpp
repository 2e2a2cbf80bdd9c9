/*
 * Builds the labelled lines of the system information block from the compiler's macros, uname, the
 * clock and the main database file; a value that cannot be read becomes "unknown" or "N/A", so the
 * block keeps its six lines.
 */
#include "settings/system_info.h"

#include <sys/utsname.h>

#include "settings/maintenance.h"
#include "util/clock.h"
#include "util/paths.h"

namespace bunkhold::settings {

namespace {
// "Operating System:" has 17 characters and gains 2 spaces; a label of 19 or more would touch its
// value.
std::string line(const std::string& label, const std::string& value) {
    std::string padded = label;
    if (padded.size() < 19) padded += std::string(19 - padded.size(), ' ');
    return padded + value;
}
}  // namespace

std::string compiler_version() {
#if defined(__clang__)
    // Clang is tested first because it defines __GNUC__ as well and would otherwise be reported as
    // GCC.
    return std::string("Clang ") + __clang_version__;
#elif defined(__GNUC__)
    return "GCC " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
           std::to_string(__GNUC_PATCHLEVEL__);
#else
    return "unknown compiler";
#endif
}

std::vector<std::string> system_info_lines(const std::string& toolkit_version) {
    std::string os = "unknown";
    utsname u{};
    if (uname(&u) == 0) os = std::string(u.sysname) + " " + u.release;
    auto size = database_size_mb();
    return {
        line("Qt Version:", toolkit_version + " (built with " + compiler_version() + ")"),
        line("Operating System:", os),
        line("Database Engine:", "SQLite3"),
        line("Database Size:", size ? format_mb(*size) + " MB" : std::string("N/A")),
        line("Database Path:", util::main_db_path().string()),
        line("Last Updated:", util::now_local()),
    };
}

}  // namespace bunkhold::settings
