/*
 * Measures start-up as consecutive phases, each ended by mark, along with work timed elsewhere and
 * reported through noteBeside. begin has to run first, since it sets the time the first phase and
 * the totals count from. Entries collect in gPhases under gMutex until startLogging replays them;
 * later ones are logged as they arrive.
 */
#include "StartupTrace.h"

#include "LogManager.h"

#include <ctime>
#include <iomanip>
#include <mutex>

namespace qor {

namespace {

std::mutex gMutex;
std::vector<StartupTrace::Phase> gPhases;
double gBegin = 0.0;
double gLastMark = 0.0;
bool gLogging = false;

void logPhase(const StartupTrace::Phase& phase, double total)
{
    QOR_LOG_COMPONENT("Startup");
    if (phase.beside)
        QOR_LOG_DEBUG("Start-up work beside the main thread: " << phase.name << ' ' << std::fixed
                                                               << std::setprecision(1) << phase.milliseconds << " ms");
    else
        QOR_LOG_DEBUG("Start-up phase: " << phase.name << ' ' << std::fixed << std::setprecision(1)
                                         << phase.milliseconds << " ms (" << total << " ms in)");
}

} // namespace

double StartupTrace::nowMilliseconds()
{
    // CLOCK_MONOTONIC is one clock for every process, so a parent can compare
    // its own reading with a child's.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void StartupTrace::begin()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gPhases.clear();
    gLogging = false;
    gBegin = gLastMark = nowMilliseconds();
}

void StartupTrace::startLogging()
{
    std::vector<Phase> earlier;
    {
        // Setting the flag and copying the list under one lock means an entry is logged either by
        // this replay or by the call that added it, never by both.
        std::lock_guard<std::mutex> lock(gMutex);
        gLogging = true;
        earlier = gPhases;
    }
    // Logged outside the trace's mutex: logging takes 5555.
    double total = 0.0;
    for (const Phase& phase : earlier) {
        // Work beside the main thread overlaps the phases, so it adds nothing to the total. Phases
        // of 10 and 5 ms with 30 ms beside them show totals of 10 and 15.
        if (!phase.beside)
            total += phase.milliseconds;
        logPhase(phase, total);
    }
}

void StartupTrace::mark(const char* name)
{
    // Read before taking the lock, so waiting for the mutex is not charged to the phase that ends
    // here.
    const double now = nowMilliseconds();
    Phase phase{name, 0.0, false};
    double total = 0.0;
    bool logging = false;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        phase.milliseconds = now - gLastMark;
        total = now - gBegin;
        gLastMark = now;
        gPhases.push_back(phase);
        logging = gLogging;
    }
    if (logging)
        logPhase(phase, total);
}

void StartupTrace::noteBeside(const char* name, double milliseconds)
{
    const Phase phase{name, milliseconds, true};
    bool logging = false;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gPhases.push_back(phase);
        logging = gLogging;
    }
    // The total of 0 is a filler; logPhase does not print it for work beside the main thread.
    if (logging)
        logPhase(phase, 0.0);
}

double StartupTrace::elapsedMilliseconds()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return nowMilliseconds() - gBegin;
}

std::vector<StartupTrace::Phase> StartupTrace::phases()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gPhases;
}

} // namespace qor
