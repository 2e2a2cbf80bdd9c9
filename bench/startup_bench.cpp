// Cold start: the program itself started as a new process on the hostel, timed until the first frame of the
// login screen has been painted. The program prints a line at that frame and exits when
// BUNKHOLD_EXIT_AT_FIRST_FRAME is set.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_support.h"

extern char** environ;

namespace bunkhold::bench {
namespace {

constexpr const char* FIRST_FRAME_LINE = "[startup] first frame of the login screen";

// Starts the program and reads its output (both streams) until the first-frame line; returns the seconds from
// the start to that line, or a negative number if it never came. Waits for the program's exit before
// returning.
double start_until_first_frame(std::string& output) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("BUNKHOLD_EXIT_AT_FIRST_FRAME=", 0) != 0)
            env_text.push_back(v);
    }
    env_text.push_back("QT_QPA_PLATFORM=offscreen");
    env_text.push_back("BUNKHOLD_EXIT_AT_FIRST_FRAME=1");
    std::vector<char*> env;
    for (auto& v : env_text) env.push_back(v.data());
    env.push_back(nullptr);
    std::string program = BUNKHOLD_PROGRAM;
    char* argv[] = {program.data(), nullptr};

    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    bool seen = false;
    double seconds = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buf[4096];
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        output.append(buf, std::size_t(n));
        seen = output.find(FIRST_FRAME_LINE) != std::string::npos;
        if (seen) seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    if (!seen) kill(pid, SIGKILL);
    // Reading on until the program has gone keeps it from blocking on a full pipe while it exits.
    while (read(out[0], buf, sizeof buf) > 0) {
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return seconds;
}

// Each start finds the hostel as the previous day left it: fees up to date, nothing to write but the log.
void BM_ColdStart(benchmark::State& state) {
    for (auto _ : state) {
        BenchHostel::instance().restore();
        std::string output;
        const double seconds = start_until_first_frame(output);
        if (seconds < 0) {
            state.SkipWithError(("the login screen was never painted; the program said:\n" + output).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

[[maybe_unused]] const bool registered = [] {
    set_target("BM_ColdStart", 400, "process start to the login screen's first frame");
    return true;
}();

}  // namespace
}  // namespace bunkhold::bench
