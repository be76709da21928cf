#include "qel_api/AssertOption.h"

#include "standin_model/ModelValues.h"

#include <atomic>

namespace QEL {

namespace {
// Read at every assertion point by every thread, written only by
// SetAssertEnabled: a relaxed atomic, so concurrent readers race on nothing.
std::atomic<bool> g_enabled{false};
// Each thread counts its own queries: no increment is shared between threads,
// and no cache line is written by more than one of them.
thread_local unsigned long t_queries = 0;
}  // namespace

bool AssertOption::IsAssertEnabled()
{
    ++t_queries;
    return g_enabled.load(std::memory_order_relaxed);
}

void StandIn::SetAssertEnabled(bool enabled)
{
    g_enabled.store(enabled, std::memory_order_relaxed);
}

unsigned long StandIn::AssertQueryCount()
{
    return t_queries;
}

}  // namespace QEL
