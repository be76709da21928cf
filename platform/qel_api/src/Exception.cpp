/*
 * Exceptions that keep their message in a member, so what() returns text held by the exception
 * object itself.
 */
#include "qel_api/Exception.h"

namespace QEL {

Exception::Exception(const UTF8String& message) : m_message(message) {}
Exception::~Exception() = default;

const char* Exception::what() const noexcept
{
    return m_message.Value();
}

GeneralException::GeneralException(const UTF8String& message) : Exception(message) {}
GeneralException::~GeneralException() = default;

}  // namespace QEL
