// The number texts as Xerces reads them (its decimal integer and XML Schema
// double rules, through its local-code-page transcoder and the C library in
// the classic C locale): the reference the library's own reading is held to.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <qel_api/Matrix3d.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

namespace qelref {

/// XMLString::parseInt's answer, 0 when it throws or when the value the C
/// library read does not fit an int.
int XercesInt(const XMLCh* text);
/// XMLDouble's answer: false (value untouched) when it throws.
bool XercesDouble(const XMLCh* text, double& value);
/// XMLString::transcode into the local code page.
QEL::UTF8String XercesAStr(const XMLCh* text);
/// The transform of sixteen ','-separated pieces, each read by XercesDouble
/// from its UTF-8 text, handed to Matrix3d::SetHomogeneousTransf; the
/// default transform for anything else.
QEL::Matrix3d XercesTransform(const QEL::UTF8String& text);

}  // namespace qelref
