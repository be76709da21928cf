// The transform accepts finite, invertible arrays only.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <qel_api/Matrix3d.h>
#include <standin_model/Comparisons.h>

using QEL::Matrix3d;

TEST(Matrix3dTest, DefaultIsIdentityAndValidArraysAreTaken)
{
    Matrix3d m;
    EXPECT_TRUE(QEL::StandIn::IsIdentity(m));
    const double a[4][4] = {{2, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}, {0, 0, 0, 1}};
    // The array is indexed row first, with the translation in the last column, so row 2, column 3
    // must read back as 30.
    ASSERT_TRUE(m.SetHomogeneousTransf(a));
    EXPECT_EQ(QEL::StandIn::ElementOf(m, 0, 0), 2.0);
    EXPECT_EQ(QEL::StandIn::ElementOf(m, 2, 3), 30.0);
}

// Regularity does not depend on the size of the numbers: tiny and huge
// scales, far translations and mirrors are all invertible.
TEST(Matrix3dTest, RegularArraysOfAnyScaleAreTaken)
{
    const double c = std::cos(0.3);
    const double s = std::sin(0.3);
    // A plain determinant would misjudge the first two: 1e-200 cubed underflows to 0 and 1e200
    // cubed overflows to infinity, though both matrices can be inverted. The mirror has
    // determinant -1, so the sign must not matter either.
    const double good[][4][4] = {
        {{1e-200, 0, 0, 0}, {0, 1e-200, 0, 0}, {0, 0, 1e-200, 0}, {0, 0, 0, 1}},
        {{1e200, 0, 0, 0}, {0, 1e200, 0, 0}, {0, 0, 1e200, 0}, {0, 0, 0, 1}},
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1e-300, 0}, {0, 0, 0, 1}},
        {{c, -s, 0, 1e15}, {s, c, 0, -1e15}, {0, 0, 1, 1e15}, {0, 0, 0, 1}},
        {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
        {{1, 1e6, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
    };
    for (const auto& a : good) {
        // Elements are compared exactly, so scaling done to judge regularity must not reach the
        // stored values.
        Matrix3d m;
        ASSERT_TRUE(m.SetHomogeneousTransf(a));
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(QEL::StandIn::ElementOf(m, r, k), a[r][k]);
    }
}

TEST(Matrix3dTest, RefusesNonFiniteAndSingularArraysAndKeepsItsValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Non-finite values count in each position, the bottom right corner included. In the last
    // four, one row is a multiple of another: 0.1, 0.7, 0.3 times 3 gives 0.3, 2.1, 0.9, but only
    // up to rounding in doubles. In the 1e200 case both products of the upper left block are
    // 6e400, which overflows, so their difference is not a number and a plain test against 0 would
    // not catch it.
    const double bad[][4][4] = {
        {{nan, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
        {{1, 0, 0, inf}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, -inf}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
        // Equal and proportional rows whose computed determinant is not 0
        // but rounding noise.
        {{1.263929860845165, -2.473145298550815, -6.979225149997793, -1.832758466654346},
         {0.532865458913128, 9.512904402461755, 7.544433886773127, 2.589430148184161},
         {1.263929860845165, -2.473145298550815, -6.979225149997793, -1.832758466654346},
         {-6.429974953422721, 2.863134723172332, 6.586685426823915, 7.044434839418927}},
        {{-5.5, -8.9, 7.4, 6.6}, {-5.8, -2.7, 8.3, 9.5}, {-5.5, -8.9, 7.4, 6.6}, {5.3, -2.9, 0.4, -0.3}},
        {{0.1, 0.7, 0.3, 0}, {0, 1, 0, 0}, {0.3, 2.1, 0.9, 0}, {0, 0, 0, 1}},
        {{1e200, 2e200, 0, 0}, {3e200, 6e200, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
    };
    for (const auto& a : bad) {
        // A new matrix starts as identity, so finding identity after the refusal shows that no
        // element was written.
        Matrix3d m;
        EXPECT_FALSE(m.SetHomogeneousTransf(a));
        EXPECT_TRUE(QEL::StandIn::IsIdentity(m));
    }
}
