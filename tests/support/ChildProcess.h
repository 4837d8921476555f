#pragma once
// Runs GL work in a forked child and collects its report. The GL driver keeps allocations until the
// process ends, which the leak checker would blame on the test, and a broken driver can only take the
// child down.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace cubeisles::test {

struct ChildResult {
    bool Exited = false;  ///< false when the child crashed
    int Code = -1;        ///< its exit code
    std::string Report;   ///< what the work returned
};

/// Runs `work` in a child that leaves with _exit (no exit handlers: the leak check belongs to the parent);
/// `work` sets the exit code and returns its report.
inline ChildResult RunInChild(const std::function<std::string(int& exitCode)>& work) {
    ChildResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        close(pipeFds[0]);
        int code = 1;
        const std::string report = work(code);
        const ssize_t written = write(pipeFds[1], report.data(), report.size());
        (void)written;
        close(pipeFds[1]);
        _exit(code);
    }
    close(pipeFds[1]);
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.Report.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return result;
    result.Exited = WIFEXITED(status);
    if (result.Exited) result.Code = WEXITSTATUS(status);
    return result;
}

}  // namespace cubeisles::test
