#pragma once

// The calling thread's own CPU time: on a loaded machine the wall clock
// also counts the time the thread waited to be scheduled, this does not.

#include <sys/resource.h>

#include <ctime>

namespace bench {

inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The calling thread's voluntary context switches so far: each is a wait
// (a lock, a sleep, a read), where preemption by a loaded machine is not.
inline long threadWaits()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

} // namespace bench
