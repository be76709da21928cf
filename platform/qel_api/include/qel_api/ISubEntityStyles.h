#pragma once

#include <map>

#include "qel_api/IdSet.h"
#include "qel_api/QelApiExport.h"
#include "qel_api/UTF8String.h"

namespace QEL {

/// From a sub-entity's data id to the ids of the styles applied to it.
using SubEntityToStylesMap = std::map<UTF8String, IdSet>;

class QEL_API_EXPORT ISubEntityStyles {
public:
    /// The object's sub-entity style map, owned by the object; null when none.
    virtual SubEntityToStylesMap* StylesMap() const;
    virtual ~ISubEntityStyles();

protected:
    ISubEntityStyles() = default;
    ISubEntityStyles(const ISubEntityStyles&) = default;
    ISubEntityStyles& operator=(const ISubEntityStyles&) = default;
};

}  // namespace QEL
