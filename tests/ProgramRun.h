#pragma once

// Runs a program in a folder of its own, as a user starts it: the exit
// status and what it wrote, for the tests that run the game binary.

#include "InstallFixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

struct ProgramRun {
    int status = -1; // the exit status, 1000 + signal when killed
    std::string out;
    std::string err;
};

// `argv[0]` is the program's path. The environment is the test's with the
// changes given (a missing value unsets the variable). `whileRunning` gets
// the child's id and returns once it has done what it needs; then the run is
// waited for.
inline ProgramRun runProgram(const std::filesystem::path& folder, std::vector<std::string> argv,
                             const std::map<std::string, std::optional<std::string>>& env,
                             const std::function<void(pid_t)>& whileRunning = {})
{
    const auto readAll = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    TempFolder outputs;
    const std::filesystem::path out = outputs.path() / "out";
    const std::filesystem::path err = outputs.path() / "err";
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (env.find(entry.substr(0, entry.find('='))) == env.end())
            environment.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (value)
            environment.push_back(name + "=" + *value);

    const pid_t child = ::fork();
    if (child == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        std::vector<char*> cargs, cenv;
        for (std::string& a : argv)
            cargs.push_back(a.data());
        cargs.push_back(nullptr);
        for (std::string& v : environment)
            cenv.push_back(v.data());
        cenv.push_back(nullptr);
        ::execve(cargs[0], cargs.data(), cenv.data());
        ::_exit(127);
    }
    ProgramRun run;
    if (child < 0)
        return run;
    if (whileRunning)
        whileRunning(child);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}
