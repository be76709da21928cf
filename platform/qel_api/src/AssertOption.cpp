#include "qel_api/AssertOption.h"

namespace QEL {

namespace {
bool g_enabled = false;
unsigned long g_queries = 0;
}  // namespace

bool AssertOption::IsAssertEnabled()
{
    ++g_queries;
    return g_enabled;
}

void AssertOption::SetAssertEnabled(bool enabled)
{
    g_enabled = enabled;
}

unsigned long AssertOption::QueryCount()
{
    return g_queries;
}

}  // namespace QEL
