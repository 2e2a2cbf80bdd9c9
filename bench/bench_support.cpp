#include "bench_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

#include "hostel_generator.h"
#include "util/paths.h"

namespace bunkhold::bench {

namespace fs = std::filesystem;

BenchHostel& BenchHostel::instance() {
    static BenchHostel h;
    return h;
}

namespace {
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
    scale_ = scale;
    ++generation_;
    std::random_device rd;
    home_ = fs::temp_directory_path() / ("bunkhold-bench-" + std::to_string(rd()));
    fs::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
    make_hostel(scale);
    pristine_main_ = home_ / "pristine.db";
    pristine_log_ = home_ / "pristine_logs.db";
    write_through(util::main_db_path());
    write_through(util::log_db_path());
    copy_through(util::main_db_path(), pristine_main_);
    copy_through(util::log_db_path(), pristine_log_);
}

void BenchHostel::restore() const {
    copy_through(pristine_main_, util::main_db_path());
    copy_through(pristine_log_, util::log_db_path());
}

void BenchHostel::remove() {
    std::error_code ec;
    if (!home_.empty()) fs::remove_all(home_, ec);
}

namespace {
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
