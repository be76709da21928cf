#include "qel_api/IGeometry.h"

namespace QEL {

IGeometry::~IGeometry() = default;

}  // namespace QEL
