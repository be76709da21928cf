// Exceptions of the framework.
#pragma once

#include <exception>

#include "qel_api/QelApiExport.h"
#include "qel_api/UTF8String.h"

namespace QEL {

// Holds its own copy of the message and derives from std::exception, so a handler for either type
// catches it.
class QEL_API_EXPORT Exception : public std::exception {
public:
    explicit Exception(const UTF8String& message);
    ~Exception() override;
    const UTF8String& Message() const { return m_message; }
    const char* what() const noexcept override;

private:
    UTF8String m_message;
};

// Adds no state. A handler for Exception also catches it, so a handler for this type must come
// first.
class QEL_API_EXPORT GeneralException : public Exception {
public:
    explicit GeneralException(const UTF8String& message);
    ~GeneralException() override;
};

}  // namespace QEL
