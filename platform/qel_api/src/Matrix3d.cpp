#include "qel_api/Matrix3d.h"

#include <cmath>

namespace QEL {

namespace {

double Det3(const double m[4][4], int r0, int r1, int r2, int c0, int c1, int c2)
{
    return m[r0][c0] * (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) -
           m[r0][c1] * (m[r1][c0] * m[r2][c2] - m[r1][c2] * m[r2][c0]) +
           m[r0][c2] * (m[r1][c0] * m[r2][c1] - m[r1][c1] * m[r2][c0]);
}

double Det4(const double m[4][4])
{
    return m[0][0] * Det3(m, 1, 2, 3, 1, 2, 3) - m[0][1] * Det3(m, 1, 2, 3, 0, 2, 3) +
           m[0][2] * Det3(m, 1, 2, 3, 0, 1, 3) - m[0][3] * Det3(m, 1, 2, 3, 0, 1, 2);
}

}  // namespace

Matrix3d::Matrix3d()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_m[r][c] = r == c ? 1.0 : 0.0;
}

bool Matrix3d::SetHomogeneousTransf(const double m[4][4])
{
    if (!m)
        return false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m[r][c]))
                return false;
    double det = Det4(m);
    if (std::isnan(det) || det == 0.0)
        return false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_m[r][c] = m[r][c];
    return true;
}

void Matrix3d::GetHomogeneousTransf(double m[4][4]) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = m_m[r][c];
}

bool Matrix3d::IsIdentity() const
{
    return *this == Matrix3d();
}

bool operator==(const Matrix3d& a, const Matrix3d& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m_m[r][c] != b.m_m[r][c])
                return false;
    return true;
}

}  // namespace QEL
