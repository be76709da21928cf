// How the stand-in's model-building functions reach the private parts of
// the framework's values; known only to the stand-in's own sources.
#pragma once

#include "qel_api/Color.h"
#include "qel_api/Exception.h"
#include "qel_api/ExtensionDataContent.h"
#include "qel_api/Matrix3d.h"
#include "qel_api/UTF16String.h"
#include "qel_api/UTF8String.h"

namespace QEL {
namespace StandIn {

// Gathers the access to private members in one class of static functions, so the value types need
// to admit only this class. It holds no state; the functions copy values in or out, or return
// references to members.
class Access {
public:
    static Color MakeColor(double r, double g, double b, double a)
    {
        Color color;
        color.m_r = r;
        color.m_g = g;
        color.m_b = b;
        color.m_a = a;
        return color;
    }
    static void Components(const Color& color, double& r, double& g, double& b, double& a)
    {
        r = color.m_r;
        g = color.m_g;
        b = color.m_b;
        a = color.m_a;
    }
    // Row and column are not checked; both must lie in 0 to 3.
    static double Element(const Matrix3d& matrix, int row, int column) { return matrix.m_m[row][column]; }
    static ExtensionDataContent MakeExtensionData(const UTF8String& typeId, const UTF8String& content)
    {
        ExtensionDataContent data;
        data.m_typeId = typeId;
        data.m_content = content;
        return data;
    }
    // The reference points into `data` and is valid only as long as that object.
    static const UTF8String& Content(const ExtensionDataContent& data) { return data.m_content; }
    static const UTF8String& Message(const Exception& exception) { return exception.m_message; }
    template <typename Unit>
    static UTF16String MakeUtf16(const Unit* units, std::size_t count)
    {
        UTF16String text;
        // Copies exactly `count` units, so a zero unit inside the text does not end it.
        text.m_text.assign(units, count);
        return text;
    }
    template <typename Units>
    static void UnitsOf(const UTF16String& text, Units& units)
    {
        // Units must offer assign(pointer, count); its old content is replaced.
        units.assign(text.m_text.data(), text.m_text.size());
    }
    static UTF8String MakeUtf8(const char* bytes, std::size_t count)
    {
        UTF8String text;
        // The length is explicit, unlike in the const char* constructor, which stops at the first
        // zero byte.
        text.m_text.assign(bytes, count);
        return text;
    }
};

}  // namespace StandIn
}  // namespace QEL
