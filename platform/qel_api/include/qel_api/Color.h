// An RGBA colour with components in [0, 1] by convention.
#pragma once

namespace QEL {

// Components are stored as given; nothing here clamps them to the conventional range. The default
// colour is opaque black.
class Color {
public:
    Color() = default;
    Color(double r, double g, double b, double a = 1.0) : m_r(r), m_g(g), m_b(b), m_a(a) {}

    double Red() const { return m_r; }
    double Green() const { return m_g; }
    double Blue() const { return m_b; }
    double Alpha() const { return m_a; }

    // Exact comparison without tolerance: a component computed as 0.1 + 0.2 differs from 0.3, and
    // a NaN component makes a colour unequal to itself.
    friend bool operator==(const Color& x, const Color& y)
    {
        return x.m_r == y.m_r && x.m_g == y.m_g && x.m_b == y.m_b && x.m_a == y.m_a;
    }
    friend bool operator!=(const Color& x, const Color& y) { return !(x == y); }

private:
    double m_r = 0.0;
    double m_g = 0.0;
    double m_b = 0.0;
    double m_a = 1.0;
};

}  // namespace QEL
