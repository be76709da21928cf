# QEL_XERCES_DOM_SHORTCUTS: the persistent-id writer builds its new DOM
# elements through Xerces' implementation classes (createElementNoCheck,
# setValueFast, setNamedItemFast, appendChildFast and the element's
# fAttributes/fParent members), as Xerces' own parser does, instead of the
# checked DOM calls; worth 1.09-1.30x on the XML write. That compiles the
# layout of DOMElementImpl into the library, so it is on by default only
# where the implementation headers are installed, the calls compile, and the
# Xerces version is one the project tests (3.2.0 to 3.3.0). OFF gives the
# plain DOM calls everywhere, with the same documents.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

set(QEL_XERCES_DOM_SHORTCUTS_TESTED_MIN 3.2.0)
set(QEL_XERCES_DOM_SHORTCUTS_TESTED_MAX 3.3.0)

cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_LIBRARIES XercesC::XercesC)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([[
#include <xercesc/dom/impl/DOMAttrImpl.hpp>
#include <xercesc/dom/impl/DOMAttrMapImpl.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMElementImpl.hpp>
void Build(xercesc::DOMDocumentImpl* document, xercesc::DOMAttrImpl* attribute)
{
    auto* element = static_cast<xercesc::DOMElementImpl*>(document->createElementNoCheck(nullptr));
    attribute->setValueFast(nullptr);
    element->fAttributes->reserve(1);
    element->fAttributes->setNamedItemFast(attribute);
    element->fParent.appendChildFast(element);
}
int main() { return 0; }
]] QEL_XERCES_DOM_IMPL_USABLE)
cmake_pop_check_state()

set(qel_shortcuts_default OFF)
set(qel_shortcuts_why "")
if(NOT QEL_XERCES_DOM_IMPL_USABLE)
    set(qel_shortcuts_why "Xerces' DOM implementation headers (xercesc/dom/impl/) are missing or lack the calls used")
elseif(XercesC_VERSION VERSION_LESS QEL_XERCES_DOM_SHORTCUTS_TESTED_MIN
       OR XercesC_VERSION VERSION_GREATER QEL_XERCES_DOM_SHORTCUTS_TESTED_MAX)
    set(qel_shortcuts_why "Xerces ${XercesC_VERSION} is not one the shortcuts are tested with "
                          "(${QEL_XERCES_DOM_SHORTCUTS_TESTED_MIN} to ${QEL_XERCES_DOM_SHORTCUTS_TESTED_MAX})")
else()
    set(qel_shortcuts_default ON)
endif()

option(QEL_XERCES_DOM_SHORTCUTS
    "Build new DOM elements through Xerces' implementation classes (faster XML write; needs xercesc/dom/impl/)"
    ${qel_shortcuts_default})
if(QEL_XERCES_DOM_SHORTCUTS AND NOT qel_shortcuts_default)
    message(FATAL_ERROR "QEL_XERCES_DOM_SHORTCUTS is ON, but ${qel_shortcuts_why}. "
                        "Configure with -DQEL_XERCES_DOM_SHORTCUTS=OFF to use the plain DOM calls.")
endif()
if(QEL_XERCES_DOM_SHORTCUTS)
    message(STATUS "Xerces DOM shortcuts: on (Xerces ${XercesC_VERSION})")
elseif(qel_shortcuts_why)
    message(STATUS "Xerces DOM shortcuts: off (${qel_shortcuts_why})")
else()
    message(STATUS "Xerces DOM shortcuts: off")
endif()
