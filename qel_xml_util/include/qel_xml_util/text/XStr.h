// XML text made from framework values, for one Xerces DOM call.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include <xercesc/util/XercesDefs.hpp>

#include <qel_api/Enums.h>
#include <qel_api/ISketch.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/QelXmlUtilExport.h"

namespace QEL {

/// Holds the XML text of one value: make it on the stack, pass
/// unicodeForm() to a DOM call, and let it go.
///
/// Number texts are those of the classic "C" locale whatever the process's
/// global locale is: decimal integers, and doubles in general notation with
/// 13 significant digits ("0.1", "1e+13", "-0"). The numeric, boolean and
/// enumeration constructors own a buffer from Xerces' default memory
/// manager and give it back with XMLString::release; the 8-bit string
/// constructor keeps its text in a UTF16String of its own.
///
/// Booleans do not round-trip: XStr(true) writes "True" and XStr(false)
/// "False", but XMLUtils::GetNodeAttribute(node, name, bool&) reads integer
/// flags and takes both for false. Write a flag that is to be read back with
/// XStr(std::int32_t{1}) or XStr(std::int32_t{0}).
///
/// Precondition for every constructor but the 8-bit string one: the host
/// has initialised Xerces (XMLPlatformUtils::Initialize(); without it the
/// first conversion crashes). The library never initialises or terminates
/// Xerces itself.
///
/// Hosts that run several jobs at once (one document per thread) must:
/// - initialise Xerces once, before the jobs start, and terminate it after
///   they all end;
/// - make one DOM insertion (createDocument and appendChild of one element)
///   on the main thread before starting them: Xerces 3.2 fills a static
///   table in DOMDocumentImpl::isKidOK at its first use, without a lock;
/// - set the C and C++ locales (setlocale, std::locale::global) before the
///   jobs start and leave them alone while they run: Xerces' own parsing
///   follows them;
/// - give each job its own objects (document, writers, readers, styles):
///   one object and its copies belong to one thread at a time.
class QEL_XML_UTIL_EXPORT XStr {
public:
    explicit XStr(std::int32_t value);
    explicit XStr(std::uint32_t value);
    explicit XStr(std::uint64_t value);
    explicit XStr(std::int64_t value);
    /// Any other integer type (long, long long, unsigned long, short, ...)
    /// writes its decimal text as the 64-bit forms do.
    template <typename Integer,
              typename = std::enable_if_t<std::is_integral<Integer>::value && !std::is_same<Integer, bool>::value>>
    explicit XStr(Integer value) : XStr(Widened(value))
    {}
    explicit XStr(double value);
    /// "True" or "False"; see the class comment before reading it back.
    explicit XStr(bool value);
    /// A value outside kString to kTime gives an empty text.
    explicit XStr(CustomPropertyTypeEnum value);
    /// A value other than 2D and 3D gives an empty text.
    explicit XStr(ISketch::SketchTypeEnum value);
    /// A value outside the unit table gives "kUnitType_NULL".
    explicit XStr(UnitTypeEnum value);
    /// `text` read as UTF-8 and converted to UTF-16; null gives "".
    explicit XStr(const char* const text);
    /// The same for the framework's and the standard 8-bit strings: the text
    /// up to its first zero byte, if any (the DOM's texts end at the first
    /// zero unit).
    explicit XStr(const UTF8String& text);
    explicit XStr(const std::string& text);

    /// Copies hold a duplicate of the text; no buffer is shared.
    XStr(const XStr& other);
    XStr& operator=(const XStr& other);
    ~XStr();

    /// The XML text, valid while this holder lives and is not assigned to.
    const XMLCh* unicodeForm() const { return m_text; }

    /// The unit's name, "kUnitType_NULL" for a value outside 0 to 49.
    static const char* UnitTypetoStr(UnitTypeEnum value);

private:
    template <typename Integer>
    static auto Widened(Integer value)
    {
        if constexpr (std::is_signed<Integer>::value)
            return static_cast<std::int64_t>(value);
        else
            return static_cast<std::uint64_t>(value);
    }

    void AdoptAscii(const char* text, std::size_t length);
    void CopyFrom(const XStr& other);
    void Release();

    XMLCh* m_text = nullptr;
    bool m_ownsText = false;
    UTF16String m_storage;
};

}  // namespace QEL
