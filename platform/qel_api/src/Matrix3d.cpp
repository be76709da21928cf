#include "qel_api/Matrix3d.h"

#include <cmath>
#include <limits>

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

// The sum of the absolute values of the 24 products the determinant adds up
// (the permanent of |m|): what bounds the rounding error of Det4.
double AbsoluteTerms4(const double m[4][4])
{
    double a[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a[r][c] = std::fabs(m[r][c]);
    double sum = 0.0;
    const int minors[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
    for (int c = 0; c < 4; ++c) {
        const int* k = minors[c];
        const double p3 = a[1][k[0]] * (a[2][k[1]] * a[3][k[2]] + a[2][k[2]] * a[3][k[1]]) +
                          a[1][k[1]] * (a[2][k[0]] * a[3][k[2]] + a[2][k[2]] * a[3][k[0]]) +
                          a[1][k[2]] * (a[2][k[0]] * a[3][k[1]] + a[2][k[1]] * a[3][k[0]]);
        sum += a[0][c] * p3;
    }
    return sum;
}

// Whether the determinant of `m` is told apart from zero. Each row is first
// scaled by a power of two that brings its largest element into [1, 2) (exact,
// and neither the size of the numbers nor a translation decides), then the
// determinant must exceed the rounding error its 24 products can make: a
// matrix with two equal or proportional rows, whose computed determinant is
// rounding noise, is singular, while diag(1e-200, 1, 1, 1) is not.
bool IsRegular(const double m[4][4])
{
    double scaled[4][4];
    for (int r = 0; r < 4; ++r) {
        double largest = 0.0;
        for (int c = 0; c < 4; ++c)
            largest = std::fmax(largest, std::fabs(m[r][c]));
        if (largest == 0.0)
            return false;
        const int exponent = std::ilogb(largest);
        for (int c = 0; c < 4; ++c)
            scaled[r][c] = std::ldexp(m[r][c], -exponent);
    }
    constexpr double kRoundingBound = 64 * std::numeric_limits<double>::epsilon();
    return std::fabs(Det4(scaled)) > kRoundingBound * AbsoluteTerms4(scaled);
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
    if (!IsRegular(m))
        return false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_m[r][c] = m[r][c];
    return true;
}

}  // namespace QEL
