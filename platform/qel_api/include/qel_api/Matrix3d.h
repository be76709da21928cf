// A homogeneous 4x4 transform of 3D space.
#pragma once

#include "qel_api/QelApiExport.h"

namespace QEL {

/// Default-made as the identity. Element [r][c] is row r, column c.
class QEL_API_EXPORT Matrix3d {
public:
    Matrix3d();

    /// Takes `m` when every element is finite and the matrix is invertible:
    /// its determinant, with each row scaled to its largest element, exceeds
    /// 64 ulps of the sum of the absolute values of its 24 products (below
    /// that a computed determinant is rounding noise; the size of the numbers
    /// decides nothing). Otherwise answers false and keeps its value.
    bool SetHomogeneousTransf(const double m[4][4]);
    void GetHomogeneousTransf(double m[4][4]) const;
    double Element(int row, int column) const { return m_m[row][column]; }
    bool IsIdentity() const;

    friend QEL_API_EXPORT bool operator==(const Matrix3d& a, const Matrix3d& b);
    friend bool operator!=(const Matrix3d& a, const Matrix3d& b) { return !(a == b); }

private:
    double m_m[4][4];
};

}  // namespace QEL
