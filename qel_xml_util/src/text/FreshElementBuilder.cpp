/*
 * Builds detached elements by one of two routes, chosen once in the constructor: a non-null m_fast
 * selects Xerces' internal calls, null the public DOM calls. Element(), Attribute() and Append()
 * test that same pointer, so the nodes of one builder share a route, and the unchecked casts in
 * the latter two rely on their elements coming from Element().
 */
#include "text/FreshElementBuilder.h"

#if QEL_XERCES_DOM_SHORTCUTS
#include <xercesc/dom/impl/DOMAttrImpl.hpp>
#include <xercesc/dom/impl/DOMAttrMapImpl.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMElementImpl.hpp>
#endif

using xercesc::DOMDocumentImpl;
using xercesc::DOMElement;

namespace QEL {

namespace {

DOMDocumentImpl* FastDocument(xercesc::DOMDocument* document)
{
#if QEL_XERCES_DOM_SHORTCUTS
    // The cast yields null for a null document or another DOM implementation, which selects the
    // plain calls.
    auto* impl = dynamic_cast<DOMDocumentImpl*>(document);
    return impl && !impl->getDoctype() ? impl : nullptr;
#else
    static_cast<void>(document);
    return nullptr;
#endif
}

}  // namespace

FreshElementBuilder::FreshElementBuilder(xercesc::DOMDocument* document)
    : m_document(document),
      m_fast(FastDocument(document))
{}

DOMElement* FreshElementBuilder::Element(const XMLCh* name) const
{
#if QEL_XERCES_DOM_SHORTCUTS
    if (m_fast)
        return m_fast->createElementNoCheck(name);
#endif
    return m_document->createElement(name);
}

void FreshElementBuilder::Attribute(DOMElement* element, const XMLCh* name, const XMLCh* value,
                                    std::size_t attributes) const
{
#if QEL_XERCES_DOM_SHORTCUTS
    if (m_fast) {
        // createElementNoCheck made a DOMElementImpl; its map is empty until
        // the first attribute, which makes room for all of them.
        auto* attribute = static_cast<xercesc::DOMAttrImpl*>(m_fast->createAttribute(name));
        attribute->setValueFast(value);
        xercesc::DOMAttrMapImpl* map = static_cast<xercesc::DOMElementImpl*>(element)->fAttributes;
        // Only the first attribute reserves: with attributes at 3, the second and third calls find
        // lengths 1 and 2 and skip this.
        if (map->getLength() == 0)
            map->reserve(attributes);
        map->setNamedItemFast(attribute);
        return;
    }
#endif
    // Only the shortcut branch uses the count; the cast keeps builds without it free of an
    // unused-parameter warning.
    static_cast<void>(attributes);
    element->setAttribute(name, value);
}

void FreshElementBuilder::Append(DOMElement* parent, DOMElement* child) const
{
#if QEL_XERCES_DOM_SHORTCUTS
    if (m_fast) {
        // The child list is reached through fParent directly, without the checks appendChild
        // makes, so a child that already has a parent must not come here.
        static_cast<xercesc::DOMElementImpl*>(parent)->fParent.appendChildFast(child);
        return;
    }
#endif
    parent->appendChild(child);
}

}  // namespace QEL
