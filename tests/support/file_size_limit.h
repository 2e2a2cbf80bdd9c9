#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace bunkhold::test {

// What work run in a child process did.
struct ChildOutcome {
    bool threw = false;
    std::string message;  // what() of the exception, or how the child ended when it did not exit
};

// Runs `work` in a forked child whose files can grow to `max_bytes` at most (RLIMIT_FSIZE), as on a disk
// that is nearly full: a write past the limit fails with EFBIG. The parent sees the files as the child
// left them. `work` must not use GoogleTest assertions.
ChildOutcome run_with_file_size_limit(std::uintmax_t max_bytes, const std::function<void()>& work);

// Runs `work` in a forked child that is killed (SIGXFSZ, left to its default action) at its first write
// past `max_bytes` into any file, as a power cut or a killed program stops a copy at that write. True when
// the child was killed so, false when `work` finished; a child that ends otherwise is a test failure.
bool killed_at_file_size(std::uintmax_t max_bytes, const std::function<void()>& work);

// A file's whole content, for byte-for-byte comparisons.
std::string file_bytes(const std::string& path);

}  // namespace bunkhold::test
