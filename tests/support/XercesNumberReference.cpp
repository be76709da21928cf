#include "tests/support/XercesNumberReference.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include <locale.h>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLDouble.hpp>
#include <xercesc/util/XMLString.hpp>

#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XStr.h"

using xercesc::XMLPlatformUtils;
using xercesc::XMLString;

namespace qelref {

namespace {

// The C library reads numbers in the classic locale on this thread while it
// lives, whatever the process's global locale is.
#if defined(_WIN32)
class ClassicNumbers {
public:
    ClassicNumbers() : m_previousMode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE))
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        m_previous = previous ? previous : "C";
        std::setlocale(LC_ALL, "C");
    }
    ~ClassicNumbers()
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        _configthreadlocale(m_previousMode);
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

private:
    int m_previousMode;
    std::string m_previous;
};
#else
class ClassicNumbers {
public:
    ClassicNumbers() : m_previous(uselocale(Classic())) {}
    ~ClassicNumbers() { uselocale(m_previous); }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

private:
    static locale_t Classic()
    {
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return classic;
    }
    locale_t m_previous;
};
#endif

}  // namespace

int XercesInt(const XMLCh* text)
{
#if defined(_WIN32)
    // Xerces' Windows transcoder gives strtol a best-fit look-alike of some
    // characters (a fullwidth digit becomes an ASCII one); elsewhere they
    // stay bytes that are no digit. The reference reads as the other hosts.
    for (const XMLCh* c = text; c && *c; ++c)
        if (*c >= 0x80)
            return 0;
#endif
    const ClassicNumbers classic;
    int narrowed = 0;
    try {
        narrowed = XMLString::parseInt(text, XMLPlatformUtils::fgMemoryManager);
    } catch (...) {
        return 0;
    }
    // parseInt narrows the C library's long; the range is that long's. The
    // XML white space it trims first is white space to strtol too.
    char* bytes = XMLString::transcode(text, XMLPlatformUtils::fgMemoryManager);
    const long wide = std::strtol(bytes, nullptr, 10);
    XMLString::release(&bytes, XMLPlatformUtils::fgMemoryManager);
    if (wide < INT_MIN || wide > INT_MAX)
        return 0;
    return narrowed;
}

bool XercesDouble(const XMLCh* text, double& value)
{
    if (!text)
        return false;
    const ClassicNumbers classic;
    try {
        xercesc::XMLDouble number(text, XMLPlatformUtils::fgMemoryManager);
        value = number.getValue();
        return true;
    } catch (...) {
        return false;
    }
}

QEL::UTF8String XercesAStr(const XMLCh* text)
{
    if (!text)
        return QEL::UTF8String("");
    char* bytes = XMLString::transcode(text, XMLPlatformUtils::fgMemoryManager);
    QEL::UTF8String result(bytes);
    XMLString::release(&bytes, XMLPlatformUtils::fgMemoryManager);
    return result;
}

QEL::Matrix3d XercesTransform(const QEL::UTF8String& text)
{
    std::vector<QEL::UTF8String> pieces;
    QEL::XMLStrUtil::SplitStr(text, QEL::UTF8String(","), pieces);
    QEL::Matrix3d matrix;
    if (pieces.size() != 16)
        return matrix;
    double m[4][4];
    for (std::size_t k = 0; k < 16; ++k)
        if (!XercesDouble(QEL::XStr(pieces[k].Value()).unicodeForm(), m[k / 4][k % 4]))
            return matrix;
    if (!matrix.SetHomogeneousTransf(m))
        return QEL::Matrix3d();
    return matrix;
}

}  // namespace qelref
