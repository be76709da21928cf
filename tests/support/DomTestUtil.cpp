/*
 * Converts between UTF-8 and the XML text Xerces works with, and parses, builds and serialises
 * small documents for tests. ParsedDocument leaves its document with the parser that made it,
 * while NewDocument owns its document and releases it. In both cases the element pointers handed
 * out last only as long as the holder. Xerces must already be initialised when these functions and
 * constructors run.
 */
#include "tests/support/DomTestUtil.h"

#include <stdexcept>

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLString.hpp>

#include "tests/support/XmlText.h"
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

using namespace xercesc;

namespace qeltest {

std::string Utf8(const XMLCh* text)
{
    if (!text)
        return "<null>";
    return QEL::StandIn::Str(QEL::UTF8String(QEL::UTF16String(text)));
}

qeltest::XmlString Xml(const std::string& utf8)
{
    return QEL::StandIn::Str(QEL::UTF16String(QEL::StandIn::Utf8(utf8)));
}

std::string Attr(const DOMElement* element, const char* name)
{
    qeltest::XmlString n = Xml(name);
    // Asks for the node, since getAttribute gives empty text both for an absent attribute and for
    // one with an empty value.
    const DOMAttr* attr = element->getAttributeNode(n.c_str());
    return attr ? Utf8(attr->getValue()) : "<missing>";
}

ParsedDocument::ParsedDocument(const std::string& xml) : m_parser(new XercesDOMParser)
{
    m_parser->setValidationScheme(XercesDOMParser::Val_Never);
    m_parser->setDoNamespaces(false);
    m_parser->setLoadExternalDTD(false);
    m_parser->setDisableDefaultEntityResolution(true);
    m_parser->setCreateEntityReferenceNodes(false);
    // The source borrows the bytes of xml without copying them, which is enough because parsing
    // ends before the constructor returns.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "inline");
    m_parser->parse(source);
    if (m_parser->getErrorCount() != 0 || !m_parser->getDocument())
        throw std::runtime_error("test XML does not parse: " + xml);
}

ParsedDocument::~ParsedDocument() = default;

DOMDocument* ParsedDocument::Doc() const
{
    return m_parser->getDocument();
}

DOMElement* ParsedDocument::Root() const
{
    return Doc()->getDocumentElement();
}

DOMElement* ParsedDocument::Find(const char* name) const
{
    qeltest::XmlString n = Xml(name);
    // Searches descendants in document order, so the root itself is not matched even when it bears
    // the name.
    DOMNodeList* list = Root()->getElementsByTagName(n.c_str());
    return list->getLength() ? static_cast<DOMElement*>(list->item(0)) : nullptr;
}

NewDocument::NewDocument(const char* rootName)
{
    static const XMLCh kCore[] = {QEL_XML('C'), QEL_XML('o'), QEL_XML('r'), QEL_XML('e'), 0};
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(kCore);
    qeltest::XmlString root = Xml(rootName);
    m_doc = impl->createDocument(nullptr, root.c_str(), nullptr);
}

NewDocument::~NewDocument()
{
    // A document from createDocument belongs to the caller; releasing it also frees its nodes,
    // including the elements AddElement made.
    m_doc->release();
}

DOMElement* NewDocument::AddElement(DOMElement* parent, const char* name)
{
    qeltest::XmlString n = Xml(name);
    DOMElement* e = m_doc->createElement(n.c_str());
    parent->appendChild(e);
    return e;
}

std::string Serialize(const DOMNode* node)
{
    static const XMLCh kLS[] = {QEL_XML('L'), QEL_XML('S'), 0};
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(kLS);
    DOMLSSerializer* serializer = static_cast<DOMImplementationLS*>(impl)->createLSSerializer();
    DOMLSOutput* output = static_cast<DOMImplementationLS*>(impl)->createLSOutput();
    MemBufFormatTarget target;
    output->setByteStream(&target);
    static const XMLCh kUtf8[] = {QEL_XML('U'), QEL_XML('T'), QEL_XML('F'), QEL_XML('-'), QEL_XML('8'), 0};
    // Set explicitly, or the serializer would take the encoding recorded in the document before
    // falling back to UTF-8.
    output->setEncoding(kUtf8);
    serializer->write(node, output);
    std::string text(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    output->release();
    serializer->release();
    return text;
}

}  // namespace qeltest
