// Times two command lines run in turn, again and again, each from the start
// of the process to its end (spawn and wait included, as a shell would see
// it), with standard output going to /dev/null. Taking turns gives both the
// same share of whatever else the machine is doing. Prints the median and
// the fastest run of each in seconds. A command that fails ends it with
// status 1.
//
//   check_driver RUNS COMMAND [ARG...] -- BASELINE [ARG...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// One run of `argv` (null-terminated); seconds, or a negative number when
// it failed.
double time_run(char** argv, const posix_spawn_file_actions_t& actions) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void print(const char* what, std::vector<double>& seconds) {
    std::sort(seconds.begin(), seconds.end());
    std::printf("%s median %.6f s fastest %.6f s\n", what, seconds[seconds.size() / 2],
                seconds.front());
}

}  // namespace

int main(int argc, char** argv) {
    int split = 2;
    while (split < argc && std::strcmp(argv[split], "--") != 0) ++split;
    if (argc < 5 || split <= 2 || split + 1 >= argc) {
        std::fprintf(stderr, "usage: check_driver RUNS COMMAND [ARG...] -- BASELINE [ARG...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    argv[split] = nullptr;  // ends the first command's arguments
    char** commands[] = {argv + 2, argv + split + 1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<double> seconds[2];
    for (int i = 0; i < runs; ++i) {
        for (int c = 0; c < 2; ++c) {
            const double s = time_run(commands[c], actions);
            if (s < 0) {
                std::fprintf(stderr, "%s failed\n", commands[c][0]);
                return 1;
            }
            seconds[c].push_back(s);
        }
    }
    print("command", seconds[0]);
    print("baseline", seconds[1]);
    return 0;
}
