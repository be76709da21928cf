// A kernel B-rep whose body can be taken back by the caller.
#pragma once

#include "qel_gex_interface/GEXBrep.h"

namespace QEL {

/// A GEXBrep that can give its body back. Until DetachBody the B-rep owns
/// the body and deletes it with itself. DetachBody hands the body to the
/// caller, who deletes it from then on: the B-rep no longer refers to it
/// (Body() and BodyDI() are null) and will not delete it; everything else
/// (identity, styles, persistent ids, units, transform) stays.
class QEL_GEX_INTERFACE_EXPORT DetachableGEXBrep : public GEXBrep {
public:
    DetachableGEXBrep(const UTF8String& id, const UTF16String& label, BODY* body, IBrep::ProducerGeometryTypeEnum type);
    ~DetachableGEXBrep() override;

    /// The body, now the caller's; null when there is none or it was
    /// detached before. The B-rep counts as detached afterwards either way.
    virtual BODY* DetachBody();
    /// True once DetachBody has been called.
    virtual bool IsBodyDetached() const;

private:
    bool m_detached = false;
};

}  // namespace QEL
