// Runs the real executable (lxtest::GameExe, the end-to-end test folders') as a
// child process, as a script would start it.
#pragma once

#include "Support/BuildPaths.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace gameprocess {

struct GameRun {
    int exitStatus = -1;  // -1: did not exit normally
    std::string errors;   // what it wrote to stderr
};

// Starts the game in workDir (empty: the test's own working directory) with
// the test's environment, less any HALCYRA_TEST_ variable, plus extra
// ("NAME=value" each, in place of the test's own NAME); kills it after
// timeoutMs, which fails the test. exe is the program to start: the build's
// game unless a test copied it elsewhere. preload names a library to load
// into it before its own (in place of the test's LD_PRELOAD).
inline GameRun Run(const std::filesystem::path& workDir, const std::vector<std::string>& given, int timeoutMs,
                   const std::string& exe = lxtest::GameExe(), const std::string& preload = {})
{
    GameRun run;
    std::vector<std::string> extra = given;
    // The loader splits LD_PRELOAD at spaces and colons, which a path may
    // hold; it is handed the library as a descriptor of this process instead,
    // kept open across exec.
    int preloadFd = -1;
    if (!preload.empty()) {
        preloadFd = open(preload.c_str(), O_RDONLY | O_CLOEXEC);
        if (preloadFd < 0) {
            ADD_FAILURE() << "cannot open " << preload << ": " << std::strerror(errno);
            return run;
        }
        extra.push_back("LD_PRELOAD=/proc/self/fd/" + std::to_string(preloadFd));
    }
    auto replaced = [&](const char* e) {
        for (const std::string& x : extra)
            if (const size_t name = x.find('='); name != std::string::npos && std::strncmp(e, x.c_str(), name + 1) == 0)
                return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "HALCYRA_TEST_", 13) != 0 && !replaced(*e))
            env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    const std::string errPath =
        (std::filesystem::temp_directory_path() / ("halcyra-e2e-" + std::to_string(getpid()) + ".err")).string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0)
            dup2(fd, STDERR_FILENO);
        if (preloadFd >= 0)
            fcntl(preloadFd, F_SETFD, 0);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(126);
        char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
        execve(exe.c_str(), argv, envp.data());
        _exit(127);
    }
    if (preloadFd >= 0)
        close(preloadFd);
    if (pid < 0)
        return run;
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 20) {
        if (waited > timeoutMs) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the game did not end";
            break;
        }
        usleep(20000);
    }
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.errors = "killed by signal " + std::to_string(WTERMSIG(status)) + "\n";
    std::ifstream in(errPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    run.errors += text.str();
    std::filesystem::remove(errPath);
    return run;
}

} // namespace gameprocess
