#include "qel_xml_util/text/XMLUtils.h"

#include <memory>
#include <string>
#include <utility>

#include <boost/filesystem/path.hpp>
#include <xercesc/dom/DOMCharacterData.hpp>
#include <xercesc/dom/DOMConfiguration.hpp>
#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationLS.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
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

// Remembers whether the serialiser met a problem: a document it could not
// write as it stands is not saved, whatever it wrote of it. Its one warning
// is a CDATA section split at a "]]>", which loses those characters.
class SerializerErrors : public xercesc::DOMErrorHandler {
public:
    bool handleError(const xercesc::DOMError& error) override
    {
        failed = true;
        return error.getSeverity() != xercesc::DOMError::DOM_SEVERITY_FATAL_ERROR;
    }
    bool failed = false;
};

bool Contains(const XMLCh* text, const char* part)
{
    for (; text && *text; ++text) {
        std::size_t i = 0;
        while (part[i] && text[i] == static_cast<XMLCh>(part[i]))
            ++i;
        if (!part[i])
            return true;
    }
    return false;
}

// An entity reference the file can hold: one of XML's own five, or one the
// document's type declares.
bool IsDeclaredEntity(const xercesc::DOMDocument* doc, const XMLCh* name)
{
    for (const char* own : {"amp", "lt", "gt", "quot", "apos"})
        if (xercesc::XMLString::equals(name, XStr(own).unicodeForm()))
            return true;
    const xercesc::DOMDocumentType* type = doc->getDoctype();
    const xercesc::DOMNamedNodeMap* entities = type ? type->getEntities() : nullptr;
    return entities && entities->getNamedItem(name);
}

// Whether the serialiser's text of the node reads back as the same node:
// a comment holding "--" or ending in '-' and an undeclared entity
// reference make a file that does not parse, a processing instruction
// whose data holds "?>" one that parses as another document. (A character
// XML has no place for, and a CDATA section holding "]]>", the serialiser
// reports itself.)
bool WritesBack(const xercesc::DOMDocument* doc, const xercesc::DOMNode* node)
{
    switch (node->getNodeType()) {
    case xercesc::DOMNode::COMMENT_NODE: {
        const XMLCh* data = node->getNodeValue();
        const XMLSize_t length = xercesc::XMLString::stringLen(data);
        if (Contains(data, "--") || (length != 0 && data[length - 1] == static_cast<XMLCh>('-')))
            return false;
        break;
    }
    case xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE:
        return !Contains(static_cast<const xercesc::DOMProcessingInstruction*>(node)->getData(), "?>");
    case xercesc::DOMNode::ENTITY_REFERENCE_NODE: return IsDeclaredEntity(doc, node->getNodeName());
    default: break;
    }
    return true;
}

// Every node of the document, walked without recursion (a document may be
// deeper than the stack); an entity reference's children are the entity's
// and are written as the reference.
bool DocumentWritesBack(const xercesc::DOMDocument* doc)
{
    const xercesc::DOMNode* node = doc->getFirstChild();
    while (node) {
        if (!WritesBack(doc, node))
            return false;
        const xercesc::DOMNode* next =
            node->getNodeType() == xercesc::DOMNode::ENTITY_REFERENCE_NODE ? nullptr : node->getFirstChild();
        while (!next && node) {
            next = node->getNextSibling();
            if (!next) {
                node = node->getParentNode();
                if (node == doc)
                    node = nullptr;
            }
        }
        node = next;
    }
    return true;
}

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
    if (!doc || !FileSystemName::IsValidPath(path) || !DocumentWritesBack(doc))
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
