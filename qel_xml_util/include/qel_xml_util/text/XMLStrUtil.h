// Values read back from XML text and framework strings.
#pragma once

#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include <qel_api/Enums.h>
#include <qel_api/Matrix3d.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/QelXmlUtilExport.h"

namespace QEL {

/// Stateless conversions from XML text (any pointer may be null). No Xerces
/// exception leaves them; out-arguments stay untouched when they fail.
class QEL_XML_UTIL_EXPORT XMLStrUtil {
public:
    XMLStrUtil& operator=(const XMLStrUtil&) = default;
    XMLStrUtil& operator=(XMLStrUtil&&) = default;

    /// 8-bit text in the local code page, through Xerces' transcoder; ASCII
    /// comes through unchanged (and without the transcoder). Null gives "".
    static UTF8String XMLStrToAStr(const XMLCh* text);
    /// A lossless copy; null gives "".
    static UTF16String XMLStrToWStr(const XMLCh* text);
    /// Xerces' decimal integer rule: XML white space around the text, then
    /// any of space, tab, line feed, vertical tab, form feed and carriage
    /// return, an optional sign and ASCII digits, nothing else. 0 on failure
    /// and for a value outside the range of int (so 0 also stands for
    /// failure; the form below tells them apart).
    static int XMLStrToInt(const XMLCh* text);
    /// The same rule: true with `value` set for a text that reads as an int,
    /// false (value untouched) for any other text and a value outside int.
    [[nodiscard]] static bool XMLStrToInt(const XMLCh* text, int& value);
    /// Xerces' XML Schema double rule: XML white space around the text;
    /// "INF", "-INF" and "NaN" read as 0; a value beyond the double range as
    /// an infinity of its sign, a subnormal one as +0. False (value
    /// untouched) on failure.
    ///
    /// The three number readers use no transcoder, no locale and no lock:
    /// they answer the same on every thread, whatever the C or C++ locale of
    /// the process or of the thread.
    [[nodiscard]] static bool XMLStrToDouble(const XMLCh* text, double& value);
    /// Appends the pieces of `text` between separators, each trimmed of
    /// spaces, leaving out empty ones. `pieces` is not cleared first.
    static void SplitStr(const UTF8String& text, const UTF8String& separator, std::vector<UTF8String>& pieces);
    /// Exact, case-sensitive match against the 50 unit names.
    [[nodiscard]] static bool StringToUnitType(const UTF8String& text, UnitTypeEnum& unit);
    /// Sixteen numbers separated by ",", row by row; any other text leaves
    /// `matrix` at the default transform, whatever it held before.
    static void GetTransfFromStr(const UTF8String& text, Matrix3d& matrix);
};

}  // namespace QEL
