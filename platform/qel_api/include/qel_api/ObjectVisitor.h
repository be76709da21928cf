// Double dispatch over the framework's object kinds.
#pragma once

#include "qel_api/QelApiExport.h"

namespace QEL {

/// What an object's AcceptVisitor is given.
class QEL_API_EXPORT ObjectVisitor {
public:
    virtual ~ObjectVisitor();
};

}  // namespace QEL
