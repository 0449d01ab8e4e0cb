// SPDX-License-Identifier: MIT
// Starts a program the way a shell would and reports what the parent can
// only learn from a small process: its peak resident memory (the kernel
// counts a forked child's peak from before its exec, which in a Python
// parent is Python's own), its exit status and its wall time.
//   lapozo_bench_spawn                 ends at once: the cost of any process
//   lapozo_bench_spawn PROG [ARGS...]  runs PROG; on standard error:
//       "spawn: pid N exec T" before, "spawn: exit S maxrss KB wall MS" after
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {
double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 0;
    double t0 = now();
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    std::fprintf(stderr, "spawn: pid %d exec %.6f\n", static_cast<int>(pid), t0);
    std::fflush(stderr);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    double t1 = now();
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(stderr, "spawn: exit %d maxrss %ld wall %.3f\n", code, usage.ru_maxrss, (t1 - t0) * 1e3);
    return 0;
}
