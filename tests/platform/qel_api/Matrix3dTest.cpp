// The transform accepts finite, invertible arrays only.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <qel_api/Matrix3d.h>

using QEL::Matrix3d;

TEST(Matrix3dTest, DefaultIsIdentityAndValidArraysAreTaken)
{
    Matrix3d m;
    EXPECT_TRUE(m.IsIdentity());
    const double a[4][4] = {{2, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, 30}, {0, 0, 0, 1}};
    ASSERT_TRUE(m.SetHomogeneousTransf(a));
    EXPECT_EQ(m.Element(0, 0), 2.0);
    EXPECT_EQ(m.Element(2, 3), 30.0);
}

TEST(Matrix3dTest, RefusesNonFiniteAndSingularArraysAndKeepsItsValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double bad[][4][4] = {
        {{nan, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
        {{1, 0, 0, inf}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, -inf}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
    };
    for (const auto& a : bad) {
        Matrix3d m;
        EXPECT_FALSE(m.SetHomogeneousTransf(a));
        EXPECT_TRUE(m.IsIdentity());
    }
}
