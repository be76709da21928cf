#include "qel_xml_util/text/XMLUtils.h"

#include <memory>
#include <string>
#include <utility>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>
#include <xercesc/dom/DOMConfiguration.hpp>
#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationLS.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <qel_api/AssertOption.h>

#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XStr.h"
#include "side_files/FileSystemName.h"
#include "side_files/InputFile.h"
#include "side_files/ReplacingFile.h"
#include "text/DocumentLoader.h"
#include "text/Utf16Text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace QEL {

namespace {

// The attribute's value as the DOM holds it (may be null), or false.
bool FindAttributeValue(const xercesc::DOMNode* node, const XMLCh* name, const XMLCh*& text)
{
    if (!node)
        return false;
    AssertOption::IsAssertEnabled();
    const xercesc::DOMNamedNodeMap* attributes = node->getAttributes();
    if (!attributes)
        return false;
    const xercesc::DOMNode* attribute = attributes->getNamedItem(name);
    if (!attribute)
        return false;
    // A value held as one text node, as parsed and written values are, is
    // that node's text: the attribute's own getNodeValue finds the same text
    // through a cast of each of its nodes. Any other value takes that path.
    const xercesc::DOMNode* only = attribute->getFirstChild();
    if (only && !only->getNextSibling() && only->getNodeType() == xercesc::DOMNode::TEXT_NODE)
        text = only->getNodeValue();
    else
        text = attribute->getNodeValue();
    return true;
}

bool FindAttribute(const xercesc::DOMNode* node, const XMLCh* name, UTF16String& text)
{
    const XMLCh* value = nullptr;
    if (!FindAttributeValue(node, name, value))
        return false;
    text = XMLStrUtil::XMLStrToWStr(value);
    return true;
}

}  // namespace

bool XMLUtils::GetNodeAttribute(const xercesc::DOMNode* node, const XMLCh* name, UTF16String& value)
{
    return FindAttribute(node, name, value);
}

bool XMLUtils::GetNodeAttribute(const xercesc::DOMNode* node, const XMLCh* name, UTF8String& value)
{
    const XMLCh* text = nullptr;
    if (!FindAttributeValue(node, name, text))
        return false;
    // ASCII text, which ids and numbers are, converts unit by unit.
    std::string ascii;
    for (const XMLCh* unit = text; unit && *unit; ++unit) {
        if (*unit >= 0x80) {
            value = UTF8String(XMLStrUtil::XMLStrToWStr(text));
            return true;
        }
        ascii.push_back(static_cast<char>(*unit));
    }
    value = ascii.c_str();
    return true;
}

bool XMLUtils::GetNodeAttribute(const xercesc::DOMNode* node, const XMLCh* name, bool& value)
{
    UTF16String text;
    if (!FindAttribute(node, name, text))
        return false;
    value = XMLStrUtil::XMLStrToInt(reinterpret_cast<const XMLCh*>(text.Value())) != 0;
    return true;
}

// An untyped node is a DOM node by the caller's word.
bool XMLUtils::GetNodeAttribute(void* node, const XMLCh* name, UTF16String& value)
{
    return GetNodeAttribute(static_cast<const xercesc::DOMNode*>(node), name, value);
}

bool XMLUtils::GetNodeAttribute(void* node, const XMLCh* name, UTF8String& value)
{
    return GetNodeAttribute(static_cast<const xercesc::DOMNode*>(node), name, value);
}

bool XMLUtils::GetNodeAttribute(void* node, const XMLCh* name, bool& value)
{
    return GetNodeAttribute(static_cast<const xercesc::DOMNode*>(node), name, value);
}

UTF16String XMLUtils::GetFilePath(xercesc::DOMNode* node, const UTF16String& documentPath)
{
    UTF16String result;
    UTF16String relative;
    if (!FindAttribute(node, XStr("Path").unicodeForm(), relative))
        return result;
        // Boost's narrow path is the host's native form: UTF-8 bytes on POSIX.
        // On Windows the wide form keeps every character.
#if defined(_WIN32)
    boost::filesystem::path path(std::wstring(documentPath.Value()));
    path = path.parent_path();
    path /= std::wstring(relative.Value());
    std::wstring native = path.wstring();
    result = UTF16String(native.c_str());
#else
    boost::filesystem::path path(UTF8String(documentPath).Value());
    path = path.parent_path();
    path /= UTF8String(relative).Value();
    result = UTF16String(UTF8String(path.string().c_str()));
#endif
    return result;
}

namespace {

boost::filesystem::path HostPath(const UTF16String& text)
{
#if defined(_WIN32)
    return boost::filesystem::path(std::wstring(text.Value()));
#else
    return boost::filesystem::path(UTF8String(text).Value());
#endif
}

UTF16String FromHostPath(const boost::filesystem::path& path)
{
#if defined(_WIN32)
    const std::wstring native = path.wstring();
    return UTF16String(native.c_str());
#else
    return UTF16String(UTF8String(path.string().c_str()));
#endif
}

}  // namespace

#if defined(_WIN32)
namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

wchar_t Upper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// A name Windows reserves for a device in every folder, whatever follows a
// '.' and in any case: CON, PRN, AUX, NUL, the consoles CONIN$ and CONOUT$,
// and COM and LPT followed by a digit 0-9 or a superscript 1, 2 or 3 (which
// Windows' naming rules reserve too).
bool IsDeviceName(const wchar_t* begin, const wchar_t* end)
{
    const wchar_t* stem = begin;
    while (stem != end && *stem != L'.')
        ++stem;
    while (stem != begin && stem[-1] == L' ')
        --stem;
    const std::size_t length = static_cast<std::size_t>(stem - begin);
    static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* name : kNames) {
        std::size_t i = 0;
        while (i < length && name[i] && Upper(begin[i]) == name[i])
            ++i;
        if (i == length && !name[i])
            return true;
    }
    if (length == 4) {
        const wchar_t a = Upper(begin[0]), b = Upper(begin[1]), c = Upper(begin[2]), digit = begin[3];
        const bool port = (a == L'C' && b == L'O' && c == L'M') || (a == L'L' && b == L'P' && c == L'T');
        const bool number =
            (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
        return port && number;
    }
    return false;
}

// Whether two parts of a path name the same on Windows, where names do not
// differ by case.
bool SamePart(const boost::filesystem::path& a, const boost::filesystem::path& b)
{
    const std::wstring& x = a.native();
    const std::wstring& y = b.native();
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
           CSTR_EQUAL;
}

// Whether Windows reads `relative` as names below the folder it is joined
// to: no drive, no root, no UNC or device prefix, no ':' (a drive or an
// NTFS stream), no device name and no part ending in '.' or ' ' (which
// Windows drops, so that "a." would open "a"); "." and ".." stay parts.
bool IsRelativeBelowFolder(const UTF16String& relative)
{
    const wchar_t* text = relative.Value();
    const wchar_t* const end = text + Utf16Text::Length(relative);
    if (text == end || IsSeparator(*text))
        return false;
    const wchar_t* part = text;
    for (const wchar_t* c = text;; ++c) {
        if (c != end && *c == L':')
            return false;
        if (c == end || IsSeparator(*c)) {
            const std::size_t length = static_cast<std::size_t>(c - part);
            const bool dots = (length == 1 && part[0] == L'.') || (length == 2 && part[0] == L'.' && part[1] == L'.');
            if (length != 0 && !dots && (c[-1] == L'.' || c[-1] == L' '))
                return false;
            if (IsDeviceName(part, c))
                return false;
            if (c == end)
                return true;
            part = c + 1;
        }
    }
}

}  // namespace
#endif

bool XMLUtils::GetFilePathInsideDocumentFolder(xercesc::DOMNode* node, const UTF16String& documentPath,
                                               UTF16String& path)
{
    // A name the file system would read as another one (GetFilePath's
    // conversions turn a lone surrogate into U+FFFD) is no answer.
    UTF16String relative;
    if (!FindAttribute(node, XStr("Path").unicodeForm(), relative) || !FileSystemName::IsValidPath(relative) ||
        !FileSystemName::IsValidPath(documentPath))
        return false;
#if defined(_WIN32)
    if (!IsRelativeBelowFolder(relative))
        return false;
#endif
    const UTF16String joined = GetFilePath(node, documentPath);
    if (Utf16Text::IsEmpty(joined))
        return false;
    boost::system::error_code error;
    boost::filesystem::path folder = HostPath(documentPath).parent_path();
    if (folder.empty())
        folder = boost::filesystem::current_path(error);
    if (error)
        return false;
    folder = boost::filesystem::canonical(folder, error);
    if (error)
        return false;
    // Made absolute first: the part that does not exist stays as written.
    const boost::filesystem::path absolute = boost::filesystem::absolute(HostPath(joined), error);
    if (error)
        return false;
    const boost::filesystem::path file = boost::filesystem::weakly_canonical(absolute, error);
    if (error)
        return false;
    // Inside: the folder's components, then at least one more that is a name.
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
#if defined(_WIN32)
        if (f == file.end() || !SamePart(*f, *d))
            return false;
#else
        if (f == file.end() || !(*f == *d))
            return false;
#endif
    }
#if defined(_WIN32)
    const auto below = f;
#endif
    bool named = false;
    for (; f != file.end(); ++f) {
        if (*f == "..")
            return false;
        if (!f->empty() && *f != ".")
            named = true;
    }
    if (!named)
        return false;
    // What is left unresolved does not exist; a link there (one that points
    // nowhere yet) could still lead outside once its target appears.
    boost::filesystem::path prefix;
    for (const boost::filesystem::path& piece : file) {
        prefix /= piece;
        if (boost::filesystem::is_symlink(boost::filesystem::symlink_status(prefix, error)))
            return false;
    }
#if defined(_WIN32)
    // The folder as it was resolved, whatever case the "Path" spelt it in,
    // and one separator throughout: canonical() keeps the '/' it was given.
    boost::filesystem::path native = folder;
    for (auto part = below; part != file.end(); ++part)
        native /= *part;
    path = FromHostPath(native.make_preferred());
#else
    path = FromHostPath(file);
#endif
    return true;
}

LoadedDocument XMLUtils::LoadDocument(const UTF16String& path, const DocumentLoadOptions& options)
{
    InputFile file(path);
    DocumentLoader::Result result = DocumentLoader(options, DocumentShape::kOptionMembers).Load(file);
    return LoadedDocument(result.document.release(), result.failure, std::move(result.reason));
}

namespace {

// Remembers whether the serialiser met an error: a document it could not
// write as it stands is not saved, whatever it wrote of it.
class SerializerErrors : public xercesc::DOMErrorHandler {
public:
    bool handleError(const xercesc::DOMError& error) override
    {
        if (error.getSeverity() != xercesc::DOMError::DOM_SEVERITY_WARNING)
            failed = true;
        return error.getSeverity() != xercesc::DOMError::DOM_SEVERITY_FATAL_ERROR;
    }
    bool failed = false;
};

template <class T>
struct XercesRelease {
    void operator()(T* object) const { object->release(); }
};
template <class T>
using XercesPtr = std::unique_ptr<T, XercesRelease<T>>;

// The whole document as UTF-8 text; false when the serialiser could not
// write all of it.
bool SerializeDocument(const xercesc::DOMDocument* doc, xercesc::MemBufFormatTarget& text)
{
    auto* impl = static_cast<xercesc::DOMImplementationLS*>(
        xercesc::DOMImplementationRegistry::getDOMImplementation(XStr("LS").unicodeForm()));
    if (!impl)
        return false;
    XercesPtr<xercesc::DOMLSSerializer> serializer(impl->createLSSerializer());
    SerializerErrors errors;
    xercesc::DOMConfiguration* config = serializer->getDomConfig();
    config->setParameter(xercesc::XMLUni::fgDOMErrorHandler, &errors);
    config->setParameter(xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, true);
    config->setParameter(xercesc::XMLUni::fgDOMXMLDeclaration, true);
    XercesPtr<xercesc::DOMLSOutput> output(impl->createLSOutput());
    output->setEncoding(XStr("UTF-8").unicodeForm());
    output->setByteStream(&text);
    try {
        return serializer->write(doc, output.get()) && !errors.failed;
    } catch (const xercesc::XMLException&) {
        return false;  // a text the encoder cannot write
    } catch (const xercesc::DOMException&) {
        return false;
    }
}

}  // namespace

bool XMLUtils::SaveDocument(const xercesc::DOMDocument* doc, const UTF16String& path)
{
    if (!doc || !FileSystemName::IsValidPath(path))
        return false;
    xercesc::MemBufFormatTarget text;
    if (!SerializeDocument(doc, text))
        return false;
    ReplacingFile file(path);
    if (!file.IsOpen())
        return false;
    return file.Append(text.getRawBuffer(), text.getLen()) && file.Commit();
}

}  // namespace QEL
