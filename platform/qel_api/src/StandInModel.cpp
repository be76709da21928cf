/*
 * Builds and takes apart framework values through free functions, each passing through Access to
 * reach private members. Callers thus need neither Access nor the members' layout. Results come
 * back as copies or in the caller's array.
 */
#include "standin_model/ModelValues.h"

#include "StandInAccess.h"

namespace QEL {
namespace StandIn {

UTF16String MakeUtf16(const Utf16Unit* units, std::size_t count)
{
    return Access::MakeUtf16(units, count);
}

Utf16Units UnitsOf(const UTF16String& text)
{
    Utf16Units units;
    Access::UnitsOf(text, units);
    return units;
}

UTF8String MakeUtf8(const char* bytes, std::size_t count)
{
    return Access::MakeUtf8(bytes, count);
}

Color MakeColor(double r, double g, double b, double a)
{
    return Access::MakeColor(r, g, b, a);
}

Rgba ComponentsOf(const Color& color)
{
    Rgba rgba{};
    Access::Components(color, rgba.r, rgba.g, rgba.b, rgba.a);
    return rgba;
}

void GetHomogeneousTransf(const Matrix3d& matrix, double m[4][4])
{
    // Copies element by element, keeping the row and column order of the matrix.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Access::Element(matrix, r, c);
}

double ElementOf(const Matrix3d& matrix, int row, int column)
{
    // The indexes are passed on unchecked and must be 0 to 3.
    return Access::Element(matrix, row, column);
}

bool IsIdentity(const Matrix3d& matrix)
{
    // The comparison is exact, with no tolerance: a diagonal element of 1.0000001 makes the answer
    // false, while -0.0 counts as zero.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (Access::Element(matrix, r, c) != (r == c ? 1.0 : 0.0))
                return false;
    return true;
}

ExtensionDataContent MakeExtensionData(const UTF8String& typeId, const UTF8String& content)
{
    return Access::MakeExtensionData(typeId, content);
}

UTF8String ContentOf(const ExtensionDataContent& data)
{
    // Access gives a reference, but the return type makes a copy that may outlive `data`.
    return Access::Content(data);
}

UTF8String MessageOf(const Exception& exception)
{
    return Access::Message(exception);
}

}  // namespace StandIn
}  // namespace QEL
