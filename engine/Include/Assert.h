#pragma once

// Failed checks on the game's data and calls are logged with the condition,
// the source file and the line, and the operation returns its failure result.
// They never end the program: bad data is normal for a data-driven engine.

namespace qor {

using AssertHandler = void (*)(const char* condition, const char* file, int line);

// Reports a failed check through the installed handler (stderr until logging
// takes over). Returns false so it can sit inside conditions.
bool reportAssertion(const char* condition, const char* file, int line);

// Installs the handler; null restores the default. Returns the previous one.
AssertHandler setAssertHandler(AssertHandler handler);

} // namespace qor

#define QOR_ASSERT_RETURN(cond, result)                                  \
    do {                                                                 \
        if (!(cond)) {                                                   \
            ::qor::reportAssertion(#cond, __FILE__, __LINE__);           \
            return result;                                               \
        }                                                                \
    } while (0)

#define QOR_ASSERT_VOID(cond)                                            \
    do {                                                                 \
        if (!(cond)) {                                                   \
            ::qor::reportAssertion(#cond, __FILE__, __LINE__);           \
            return;                                                      \
        }                                                                \
    } while (0)

// Reports and carries on: for checks whose failure has no better result.
#define QOR_CHECK(cond) ((cond) ? true : ::qor::reportAssertion(#cond, __FILE__, __LINE__))
