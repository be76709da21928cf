/*
 * Owns a DOM document together with a failure code and a reason text; ownership leaves by move or
 * Release(), both of which null the pointer so the destructor does not release the document again.
 */
#include "qel_xml_util/text/LoadedDocument.h"

#include <utility>

namespace QEL {

LoadedDocument::LoadedDocument() = default;

LoadedDocument::LoadedDocument(xercesc::DOMDocument* document, Failure failure, std::string reason) noexcept
    : m_document(document),
      m_failure(failure),
      m_reason(std::move(reason))
{}

LoadedDocument::LoadedDocument(LoadedDocument&& other) noexcept
    : m_document(std::exchange(other.m_document, nullptr)),
      m_failure(std::exchange(other.m_failure, Failure::CannotOpen)),
      m_reason(std::move(other.m_reason))
{
    // A moved-from string has unspecified content, so it is emptied explicitly.
    other.m_reason.clear();
}

LoadedDocument& LoadedDocument::operator=(LoadedDocument&& other) noexcept
{
    // Without this test, self-assignment would release the document and keep the dangling pointer.
    if (this != &other) {
        if (m_document)
            m_document->release();
        m_document = std::exchange(other.m_document, nullptr);
        m_failure = std::exchange(other.m_failure, Failure::CannotOpen);
        m_reason = std::move(other.m_reason);
        other.m_reason.clear();
    }
    return *this;
}

LoadedDocument::~LoadedDocument()
{
    if (m_document)
        m_document->release();
}

xercesc::DOMDocument* LoadedDocument::Release() noexcept
{
    // The emptied object holds CannotOpen, as after a move; releasing the document is now up to
    // the caller.
    m_failure = Failure::CannotOpen;
    return std::exchange(m_document, nullptr);
}

}  // namespace QEL
