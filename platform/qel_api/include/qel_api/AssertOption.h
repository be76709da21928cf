// Whether the framework's assertion points report anything.
#pragma once

#include "qel_api/QelApiExport.h"

namespace QEL {

class QEL_API_EXPORT AssertOption {
public:
    /// Asked at assertion points; callers carry on whatever the answer.
    static bool IsAssertEnabled();
};

}  // namespace QEL
