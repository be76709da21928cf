// Elements made for a subtree that is not yet part of any document tree.
#pragma once

#include <cstddef>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

namespace XERCES_CPP_NAMESPACE {
class DOMDocumentImpl;
}  // namespace XERCES_CPP_NAMESPACE

namespace QEL {

/// Makes elements, their attributes and their children for a subtree that
/// no tree holds yet, as Xerces' own parser builds what it reads: the name
/// checks, the search for an attribute of the same name, the node-type
/// casts and the ancestry walk that `createElement`, `setAttribute` and
/// `appendChild` make for any node are skipped, since a new element of a
/// constant name cannot fail them. The nodes are those the DOM calls would
/// make, in the same order, and serialise to the same bytes.
///
/// The fast calls go through Xerces' implementation classes and members
/// (DOMDocumentImpl::createElementNoCheck, DOMAttrImpl::setValueFast,
/// DOMAttrMapImpl::setNamedItemFast, DOMElementImpl's fAttributes and
/// fParent), so they exist only in a build with QEL_XERCES_DOM_SHORTCUTS
/// (CMake checks that those headers and members are there). They are taken
/// only for a Xerces document without a document type (whose declarations
/// could give elements default attributes); otherwise every call is the
/// plain DOM call. The subtree joins the
/// document's tree through the plain `appendChild` of its caller, which
/// also tells the document's live node lists and ranges about it.
class FreshElementBuilder {
public:
    explicit FreshElementBuilder(xercesc::DOMDocument* document);

    /// Whether the fast calls are taken for this document.
    bool TakesShortcuts() const { return m_fast != nullptr; }

    /// A new element named `name`, which must be a valid XML name.
    xercesc::DOMElement* Element(const XMLCh* name) const;
    /// Sets `name`="`value`" on `element`, made by Element() and without an
    /// attribute of that name yet; `name` must be a valid XML name.
    /// `attributes` is the count of attributes the element will get (their
    /// room is made with the first).
    void Attribute(xercesc::DOMElement* element, const XMLCh* name, const XMLCh* value,
                   std::size_t attributes = 1) const;
    /// Appends `child`, made by Element() and in no tree, to `parent`, made
    /// by Element() and in no tree yet either.
    void Append(xercesc::DOMElement* parent, xercesc::DOMElement* child) const;

private:
    xercesc::DOMDocument* m_document;
    xercesc::DOMDocumentImpl* m_fast;  // null: plain DOM calls
};

}  // namespace QEL
