#pragma once

#include "LogManager.h"
#include "RollerBufferAppender.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// Runs from the test install folder, as the program runs from its own: every
// data url is relative to the working directory.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& folder)
        : mPrevious(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingDirectory() { std::filesystem::current_path(mPrevious); }

private:
    std::filesystem::path mPrevious;
};

// Sets or unsets one environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (mOld)
            ::setenv(mName.c_str(), mOld->c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::optional<std::string> mOld;
};

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qor-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        mPath = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::filesystem::path& path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

inline std::filesystem::path fixtureInstall()
{
    // Tests run with the working directory tests/.
    return std::filesystem::absolute("fixtures/install");
}

// The lines logged since the last call (the ring buffer is emptied).
inline std::vector<std::string> takeLogLines()
{
    std::vector<std::string> lines;
    if (qor::LogManager* log = qor::LogManager::instance())
        if (qor::RollerBufferAppender* buffer = log->getBufferAppender()) {
            lines = buffer->getLines();
            buffer->clear();
        }
    return lines;
}

// The error lines among them.
inline std::vector<std::string> errorLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> errors;
    for (const std::string& line : lines)
        if (line.rfind("ERROR - ", 0) == 0)
            errors.push_back(line);
    return errors;
}

// The lines that hold the text.
inline std::vector<std::string> linesWith(const std::vector<std::string>& lines, const std::string& text)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

inline bool anyLineContains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}
