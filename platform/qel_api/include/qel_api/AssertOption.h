// Whether the framework's assertion points report anything.
#pragma once

#include "qel_api/QelApiExport.h"

namespace QEL {

class QEL_API_EXPORT AssertOption {
public:
    /// Asked at assertion points; callers carry on whatever the answer.
    static bool IsAssertEnabled();
    static void SetAssertEnabled(bool enabled);
    /// How many times IsAssertEnabled was asked, for tests of assertion points.
    static unsigned long QueryCount();
};

}  // namespace QEL
