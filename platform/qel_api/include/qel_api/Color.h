// A colour of the framework: a copyable value.
#pragma once

namespace QEL {

namespace StandIn {
class Access;
}

class Color {
public:
    Color() = default;

private:
    // The stand-in's model-building functions make and read colours.
    friend class StandIn::Access;
    double m_r = 0.0;
    double m_g = 0.0;
    double m_b = 0.0;
    double m_a = 1.0;
};

}  // namespace QEL
