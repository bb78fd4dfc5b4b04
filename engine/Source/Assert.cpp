/*
 * Passes failed assertions to a replaceable handler, which by default prints to stderr. The
 * pointer is atomic, so one thread may swap it while another reports.
 */
#include "Assert.h"

#include <atomic>
#include <cstdio>

namespace qor {
namespace {

void defaultHandler(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "ERROR - Assertion failed: %s (%s:%d)\n", condition, file, line);
}

std::atomic<AssertHandler> gHandler{&defaultHandler};

} // namespace

bool reportAssertion(const char* condition, const char* file, int line)
{
    gHandler.load(std::memory_order_acquire)(condition, file, line);
    return false;
}

AssertHandler setAssertHandler(AssertHandler handler)
{
    // Null puts the default back, so reportAssertion() can call the pointer unchecked.
    return gHandler.exchange(handler ? handler : &defaultHandler, std::memory_order_acq_rel);
}

} // namespace qor
