// Double dispatch over the framework's object kinds.
#pragma once

#include "qel_api/QelApiExport.h"

namespace QEL {

class IObject;
class IRenderStyle;
class IBrep;

class QEL_API_EXPORT ObjectVisitor {
public:
    virtual ~ObjectVisitor();
    virtual void VisitObject(IObject* object);
    virtual void VisitRenderStyle(IRenderStyle* style);
    virtual void VisitBrep(IBrep* brep);
};

}  // namespace QEL
