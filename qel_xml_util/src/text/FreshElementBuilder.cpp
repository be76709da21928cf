#include "text/FreshElementBuilder.h"

#include <xercesc/dom/impl/DOMAttrImpl.hpp>
#include <xercesc/dom/impl/DOMAttrMapImpl.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMElementImpl.hpp>

using xercesc::DOMAttrImpl;
using xercesc::DOMDocumentImpl;
using xercesc::DOMElement;
using xercesc::DOMElementImpl;

namespace QEL {

namespace {

DOMDocumentImpl* FastDocument(xercesc::DOMDocument* document)
{
    auto* impl = dynamic_cast<DOMDocumentImpl*>(document);
    return impl && !impl->getDoctype() ? impl : nullptr;
}

}  // namespace

FreshElementBuilder::FreshElementBuilder(xercesc::DOMDocument* document)
    : m_document(document),
      m_fast(FastDocument(document))
{}

DOMElement* FreshElementBuilder::Element(const XMLCh* name) const
{
    return m_fast ? m_fast->createElementNoCheck(name) : m_document->createElement(name);
}

void FreshElementBuilder::Attribute(DOMElement* element, const XMLCh* name, const XMLCh* value,
                                    std::size_t attributes) const
{
    if (!m_fast) {
        element->setAttribute(name, value);
        return;
    }
    // createElementNoCheck made a DOMElementImpl; its map is empty until
    // the first attribute, which makes room for all of them.
    auto* attribute = static_cast<DOMAttrImpl*>(m_fast->createAttribute(name));
    attribute->setValueFast(value);
    xercesc::DOMAttrMapImpl* map = static_cast<DOMElementImpl*>(element)->fAttributes;
    if (map->getLength() == 0)
        map->reserve(attributes);
    map->setNamedItemFast(attribute);
}

void FreshElementBuilder::Append(DOMElement* parent, DOMElement* child) const
{
    if (m_fast)
        static_cast<DOMElementImpl*>(parent)->fParent.appendChildFast(child);
    else
        parent->appendChild(child);
}

}  // namespace QEL
