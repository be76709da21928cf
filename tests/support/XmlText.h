// XML text in tests, spelt the same way on every host.
#pragma once

#include <string>

#include <xercesc/util/XercesDefs.hpp>

/// A literal of XML text: XMLCh is wchar_t on Windows and char16_t
/// elsewhere, so the literal's prefix follows it (L"..." or u"...").
#if defined(_WIN32)
#define QEL_XML_LITERAL(text) L##text
#else
#define QEL_XML_LITERAL(text) u##text
#endif
#define QEL_XML(text) QEL_XML_LITERAL(text)

namespace qeltest {

/// XML text with value semantics.
using XmlString = std::basic_string<XMLCh>;

}  // namespace qeltest
