// Start-up: from process start to the first painted frame, the main window
// beside a bare gtkmm window, median of several alternating runs.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The clock starts just before the spawn and stops once "frame\n" has come through the pipe, so
// the child's exit and the wait for it are not counted. A failed pipe or spawn, or a child that
// ends without the word, ends the whole benchmark with status 1.
double one_start(const char* mode)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    char* argv[] = {const_cast<char*>(CHILD_PATH), const_cast<char*>(mode), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, CHILD_PATH, &actions, nullptr, argv, environ) != 0)
        std::exit(1);
    // The parent has to drop its own write end: while it stays open, read never reports end of
    // file, and a child that ended without a frame would hang the loop below.
    close(pipe_fds[1]);
    std::string seen;
    char buffer[256];
    ssize_t n = 0;
    // The whole text so far is searched, since one read may deliver just part of the word.
    while (seen.find("frame\n") == std::string::npos && (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, static_cast<size_t>(n));
    auto end = std::chrono::steady_clock::now();
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (seen.find("frame\n") == std::string::npos) {
        std::fprintf(stderr, "bench_startup: the %s window drew no frame\n", mode);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values)
{
    // Sorts its own copy, so the caller's order is kept. An even count averages the middle two:
    // 10, 12, 14, 20 gives 13.
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    std::vector<double> main_window, bare;
    one_start("main");  // warms the file cache
    one_start("bare");
    // Alternating the modes spreads a slow spell of the machine over both series.
    for (int i = 0; i < runs; ++i) {
        main_window.push_back(one_start("main"));
        bare.push_back(one_start("bare"));
    }
    double m = median(main_window), b = median(bare);
    std::printf("startup_main_window: %.1f ms\n", m);
    std::printf("startup_bare_window: %.1f ms\n", b);
    std::printf("startup_ratio: %.2f x\n", m / b);
    return 0;
}
