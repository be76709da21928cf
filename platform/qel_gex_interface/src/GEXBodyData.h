// Kernel data of a GEXBrep; known only to the B-rep layer's own sources.
#pragma once

#include <gex_kernel/Entity.h>
#include <qel_api/IBrep.h>

namespace QEL {

class GEXBodyData : public IBodyData {
public:
    explicit GEXBodyData(BODY* body) : m_body(body) {}
    ~GEXBodyData() override;
    BODY* Body() const { return m_body; }

private:
    BODY* m_body;
};

}  // namespace QEL
