// A homogeneous 4x4 transform of 3D space: a copyable value.
#pragma once

#include "qel_api/QelApiExport.h"

namespace QEL {

namespace StandIn {
class Access;
}

class QEL_API_EXPORT Matrix3d {
public:
    Matrix3d();

    /// Takes the 4x4 doubles `m` (element [r][c] is row r, column c) and
    /// says whether it accepted them; keeps its value when it did not.
    bool SetHomogeneousTransf(const double m[4][4]);

private:
    // The stand-in's model-building functions read transforms.
    friend class StandIn::Access;
    double m_m[4][4];
};

}  // namespace QEL
