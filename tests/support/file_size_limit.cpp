/*
 * Runs a piece of work in a forked child under a file size limit and tells the parent how it
 * ended. One way ignores SIGXFSZ, so that an oversized write fails as an error and the child
 * reports back through a pipe; the other leaves the signal deadly and hands the forking to
 * killed_in_child(). The limit is set in the child alone, since an unprivileged process cannot
 * raise a lowered hard limit again.
 */
#include "support/file_size_limit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include "support/faults.h"

namespace bunkhold::test {

ChildOutcome run_with_file_size_limit(std::uintmax_t max_bytes, const std::function<void()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return {true, "pipe failed"};
    // Text still buffered here would be copied by the fork and printed twice, as the child flushes
    // too.
    std::cout.flush();
    const pid_t pid = ::fork();
    if (pid < 0) return {true, "fork failed"};
    if (pid == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{rlim_t(max_bytes), rlim_t(max_bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string report = "ok";
        try {
            work();
        } catch (const std::exception& e) {
            report = std::string("threw:") + e.what();
        } catch (...) {
            report = "threw:(not a std::exception)";
        }
        std::cout.flush();
        const char* p = report.data();
        std::size_t left = report.size();
        while (left > 0) {
            ssize_t n = ::write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The pipe is read to its end before waitpid(): a report larger than the pipe holds would
    // otherwise block the child for good.
    std::string report;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) report.append(buf, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return {true, "the child ended by signal " + std::to_string(WTERMSIG(status))};
    if (report == "ok") return {false, ""};
    if (report.rfind("threw:", 0) == 0) return {true, report.substr(6)};
    return {true, "no report from the child"};
}

bool killed_at_file_size(std::uintmax_t max_bytes, const std::function<void()>& work) {
    const auto arm = [max_bytes] {
        std::signal(SIGXFSZ, SIG_DFL);
        // SIGXFSZ dumps core by default; a limit of zero keeps the core file away.
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        const rlimit limit{rlim_t(max_bytes), rlim_t(max_bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    return killed_in_child(SIGXFSZ, arm, work);
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace bunkhold::test
