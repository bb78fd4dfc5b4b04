#pragma once

#include <string>
#include <vector>

namespace qor {

// Where one start of the game goes: each phase's length on the main thread,
// logged at debug level as it ends, and the work run beside it on threads.
// Kept for the whole run so the start-up benchmark can read it back.
class StartupTrace {
public:
    struct Phase {
        std::string name;
        double milliseconds = 0.0;
        bool beside = false; // ran on a thread while the main thread went on
    };

    // Starts the clock again and forgets earlier phases; nothing is logged
    // until startLogging (the log's level and file come from the settings).
    static void begin();
    // Logs the phases so far, and from now on each one as it ends.
    static void startLogging();
    // The phase from the previous mark (or begin) up to now, on the main thread.
    static void mark(const char* name);
    // A piece of work a thread did meanwhile, with its own length; any thread.
    static void noteBeside(const char* name, double milliseconds);
    // The time since begin.
    static double elapsedMilliseconds();
    static std::vector<Phase> phases();
    // The clock the trace reads, in milliseconds (steady, system-wide).
    static double nowMilliseconds();
};

} // namespace qor
