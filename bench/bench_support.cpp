#include "bench_support.h"

#include <random>

#include "hostel_generator.h"
#include "util/paths.h"

namespace bunkhold::bench {

namespace fs = std::filesystem;

BenchHostel& BenchHostel::instance() {
    static BenchHostel h;
    return h;
}

void BenchHostel::create(int scale) {
    std::random_device rd;
    home_ = fs::temp_directory_path() / ("bunkhold-bench-" + std::to_string(rd()));
    fs::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
    make_hostel(scale);
    pristine_main_ = home_ / "pristine.db";
    pristine_log_ = home_ / "pristine_logs.db";
    fs::copy_file(util::main_db_path(), pristine_main_, fs::copy_options::overwrite_existing);
    fs::copy_file(util::log_db_path(), pristine_log_, fs::copy_options::overwrite_existing);
}

void BenchHostel::restore() const {
    fs::copy_file(pristine_main_, util::main_db_path(), fs::copy_options::overwrite_existing);
    fs::copy_file(pristine_log_, util::log_db_path(), fs::copy_options::overwrite_existing);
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

void set_target(const std::string& name, double max_ms, const std::string& note) { target_map()[name] = {max_ms, note}; }
const std::map<std::string, Target>& targets() { return target_map(); }

}  // namespace bunkhold::bench
