#include "qel_xml_util/text/XMLUtils.h"

#include <memory>
#include <string>
#include <utility>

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
#include "text/DocumentFolder.h"
#include "text/DocumentLoader.h"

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

bool XMLUtils::GetFilePathInsideDocumentFolder(xercesc::DOMNode* node, const UTF16String& documentPath,
                                               UTF16String& path)
{
    UTF16String relative;
    if (!FindAttribute(node, XStr("Path").unicodeForm(), relative))
        return false;
    return DocumentFolder(documentPath).Inside(relative, path);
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
