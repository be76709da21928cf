// Uses the installed library as a translator would, and checks that the
// library it loaded is the one installed under the prefix given as argument.
#if defined(__linux__)
#include <link.h>
#endif

#include <cstdio>
#include <cstring>
#include <string>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"

using namespace xercesc;

namespace {

// Builds a small Xerces document, reads an attribute back and resolves a file name against the
// document's folder, all through the installed library, then on Linux looks up which shared object
// was loaded. Checks go through Expect, which adds to this counter; Run returns it and main turns
// it into the exit code. Xerces has to be initialized before Run and terminated after it.
int failures = 0;

// A failed check is printed and counted but does not stop the run, so later checks still report.
void Expect(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

int Run(const char* prefix)
{
    QEL::XStr number(std::int32_t{-42});
    Expect(QEL::XMLStrUtil::XMLStrToInt(number.unicodeForm()) == -42, "XStr text of -42 reads back");

    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(QEL::XStr("Core").unicodeForm());
    DOMDocument* doc = impl->createDocument(nullptr, QEL::XStr("Scene").unicodeForm(), nullptr);
    DOMElement* body = doc->getDocumentElement();
    body->setAttribute(QEL::XStr("Path").unicodeForm(), QEL::XStr("model.qelid").unicodeForm());
    QEL::UTF8String path;
    Expect(QEL::XMLUtils::GetNodeAttribute(body, QEL::XStr("Path").unicodeForm(), path), "Path attribute found");
    Expect(std::strcmp(path.Value(), "model.qelid") == 0, "Path attribute text");
#if defined(_WIN32)
    const char* const document = "C:\\data\\scene\\model.xml";
    const char* const expected = "C:\\data\\scene\\model.qelid";
#else
    const char* const document = "/data/scene/model.xml";
    const char* const expected = "/data/scene/model.qelid";
#endif
    QEL::UTF16String resolved = QEL::XMLUtils::GetFilePath(body, QEL::UTF16String(QEL::UTF8String(document)));
    Expect(std::strcmp(QEL::UTF8String(resolved).Value(), expected) == 0,
           "Path resolves against the document's folder");
    // Releasing the document frees body with it, and has to come before main terminates Xerces.
    doc->release();

#if defined(__linux__)
    std::string loaded;
    // The lambda captures nothing so that it converts to the C callback; the string travels
    // through the void pointer.
    dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void* found) {
            if (object->dlpi_name && std::strstr(object->dlpi_name, "libqel_xml_util.so"))
                *static_cast<std::string*>(found) = object->dlpi_name;
            // Zero continues the walk over the loaded objects; another value would end it.
            return 0;
        },
        &loaded);
    Expect(!loaded.empty(), "libqel_xml_util is loaded");
    // Compares text from the start: prefix "/opt/q" accepts "/opt/q/lib/libqel_xml_util.so".
    // Without an argument the comparison is skipped.
    if (prefix && loaded.compare(0, std::strlen(prefix), prefix) != 0) {
        std::fprintf(stderr, "loaded %s, not from %s\n", loaded.c_str(), prefix);
        Expect(false, "library loaded from the install prefix");
    }
#else
    (void)prefix;
#endif
    return failures;
}

}  // namespace

int main(int argc, char** argv)
{
    XMLPlatformUtils::Initialize();
    int result = Run(argc > 1 ? argv[1] : nullptr);
    XMLPlatformUtils::Terminate();
    if (result == 0)
        std::puts("consumer: ok");
    return result == 0 ? 0 : 1;
}
