/*
 * Keeps one temporary home directory for each scale and makes one of them current by pointing HOME
 * at it, which is how the generator and the benchmarks come to open that hostel's databases. A
 * hostel has to be created before it can be used or restored; creating it also saves the pristine
 * copies that restoring puts back. Separately, the targets are gathered in one map that the
 * benchmark files fill at start-up.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

#include "activity/log_store.h"
#include "hostel_generator.h"
#include "util/paths.h"

namespace bunkhold::bench {

namespace fs = std::filesystem;

BenchHostel& BenchHostel::instance() {
    static BenchHostel h;
    return h;
}

namespace {
// fsync works on the file, not on the descriptor that wrote it, so a read-only one opened
// afterwards is enough. A failed open or flush throws.
void write_through(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) throw std::runtime_error("cannot write " + file.string() + " through to the disk");
}

void copy_through(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    write_through(to);
}
}  // namespace

void BenchHostel::create(int scale) {
    std::random_device rd;
    Home h;
    h.home = fs::temp_directory_path() / ("bunkhold-bench-" + std::to_string(rd()));
    fs::create_directories(h.home);
    homes_[scale] = h;
    // Switching comes first, because make_hostel deletes and writes whatever databases the current
    // HOME leads to.
    use(scale);
    make_hostel(scale);
    write_through(util::main_db_path());
    write_through(util::log_db_path());
    Home& made = homes_[scale];
    made.pristine_main = made.home / "pristine.db";
    made.pristine_log = made.home / "pristine_logs.db";
    copy_through(util::main_db_path(), made.pristine_main);
    copy_through(util::log_db_path(), made.pristine_log);
}

void BenchHostel::use(int scale) {
    if (scale == scale_) return;
    const auto it = homes_.find(scale);
    if (it == homes_.end()) throw std::runtime_error("no hostel of scale " + std::to_string(scale));
    // Log entries still queued belong to the hostel that made them.
    if (scale_ != 0) activity::flush_remaining_logs();
    setenv("HOME", it->second.home.c_str(), 1);
    scale_ = scale;
    // Rises on every real switch, also when going back to an earlier hostel; using the current
    // scale again returns above and leaves it alone.
    ++generation_;
}

void BenchHostel::restore() const {
    const Home& h = homes_.at(scale_);
    copy_through(h.pristine_main, util::main_db_path());
    copy_through(h.pristine_log, util::log_db_path());
}

void BenchHostel::remove() {
    for (const auto& [scale, h] : homes_) {
        // With an error code remove_all does not throw, so one directory that cannot be deleted
        // does not keep the others.
        std::error_code ec;
        fs::remove_all(h.home, ec);
    }
    homes_.clear();
    scale_ = 0;
}

namespace {
// A static inside a function is built on first use, so set_target works from static initialisers
// of other files, whatever order they run in.
std::map<std::string, Target>& target_map() {
    static std::map<std::string, Target> m;
    return m;
}
}  // namespace

void set_target(const std::string& name, double max_ms, const std::string& note, Growth growth) {
    target_map()[name] = {max_ms, note, growth};
}
const std::map<std::string, Target>& targets() {
    return target_map();
}

}  // namespace bunkhold::bench
