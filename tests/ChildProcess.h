#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Tests that end a manager for good run in a process of their own: this test
// program again, started fresh (not forked, which the thread sanitizer does
// not allow once threads ran), with only the named test and a marker in the
// environment. The child part of such a test skips itself without the marker.
inline constexpr const char* kChildMarker = "QOR_TEST_CHILD";

inline bool inChildProcess()
{
    return std::getenv(kChildMarker) != nullptr;
}

// Runs the test `name` ("Suite.Test") of this program in a new process and
// gives its exit status, or -1 when it did not exit normally.
inline int runTestInChild(const std::string& name)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    environment.push_back(std::string(kChildMarker) + "=1");
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + name;
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
