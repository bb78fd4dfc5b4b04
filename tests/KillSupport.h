#pragma once

// What the tests that kill a saving process share: a clock for random kill
// points and the save's system calls without flushing.

#include "FileManager.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <unistd.h>

inline std::uint64_t nowMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

inline long plainWrite(int fd, const void* data, std::size_t size)
{
    return static_cast<long>(::write(fd, data, size));
}

inline int noFlush(int)
{
    return 0;
}

// A killed process leaves its written pages to the system, so flushing plays
// no part in what a kill can tear; leaving it out keeps the rounds quick on a
// slow disk.
inline const FileManager::SystemCalls kWithoutFlush{&plainWrite, &noFlush};
