/*
 * Stores the message in the Exception base; GeneralException adds no state and just forwards its
 * text.
 */
#include "qel_api/Exception.h"

namespace QEL {

Exception::Exception(const UTF8String& message) : m_message(message) {}
Exception::~Exception() = default;

GeneralException::GeneralException(const UTF8String& message) : Exception(message) {}
GeneralException::~GeneralException() = default;

}  // namespace QEL
