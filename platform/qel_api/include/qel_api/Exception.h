// Exceptions of the framework.
#pragma once

#include "qel_api/QelApiExport.h"
#include "qel_api/UTF8String.h"

namespace QEL {

namespace StandIn {
class Access;
}

class QEL_API_EXPORT Exception {
public:
    explicit Exception(const UTF8String& message);
    virtual ~Exception();

private:
    // The stand-in's model-building functions read the message.
    friend class StandIn::Access;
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
