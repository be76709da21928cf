// Whether the framework's assertion points report anything.
#pragma once

#include "qel_api/QelApiExport.h"

namespace QEL {

class QEL_API_EXPORT AssertOption {
public:
    /// Asked at assertion points; callers carry on whatever the answer. Safe
    /// to call from any number of threads at once.
    static bool IsAssertEnabled();
    /// Takes effect for every thread; safe beside concurrent queries.
    static void SetAssertEnabled(bool enabled);
    /// How many times IsAssertEnabled was asked on the calling thread, for
    /// tests of assertion points (each thread counts its own queries).
    static unsigned long QueryCount();
};

}  // namespace QEL
