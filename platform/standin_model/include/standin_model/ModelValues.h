// Values of the stand-in framework made and read by tests, the demo and the
// example translator: colours, transforms, extension data, exception
// messages, and the assertion switch. Not part of the framework's interface.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include <qel_api/Color.h>
#include <qel_api/Exception.h>
#include <qel_api/ExtensionDataContent.h>
#include <qel_api/Matrix3d.h>
#include <qel_api/QelApiExport.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

namespace QEL {
namespace StandIn {

/// The code unit of UTF16String (XMLCh).
using Utf16Unit = std::remove_const_t<std::remove_pointer_t<decltype(std::declval<const UTF16String&>().Value())>>;
using Utf16Units = std::basic_string<Utf16Unit>;

/// Strings of any units or bytes, zero ones included.
QEL_API_EXPORT UTF16String MakeUtf16(const Utf16Unit* units, std::size_t count);
inline UTF16String MakeUtf16(const Utf16Units& units)
{
    return MakeUtf16(units.data(), units.size());
}
QEL_API_EXPORT Utf16Units UnitsOf(const UTF16String& text);
QEL_API_EXPORT UTF8String MakeUtf8(const char* bytes, std::size_t count);
inline UTF8String MakeUtf8(const std::string& bytes)
{
    return MakeUtf8(bytes.data(), bytes.size());
}

struct Rgba {
    double r;
    double g;
    double b;
    double a;
};

QEL_API_EXPORT Color MakeColor(double r, double g, double b, double a = 1.0);
QEL_API_EXPORT Rgba ComponentsOf(const Color& color);

/// Element [r][c] is row r, column c.
QEL_API_EXPORT void GetHomogeneousTransf(const Matrix3d& matrix, double m[4][4]);
QEL_API_EXPORT double ElementOf(const Matrix3d& matrix, int row, int column);
/// Whether `matrix` is the transform a default-made Matrix3d holds.
QEL_API_EXPORT bool IsIdentity(const Matrix3d& matrix);

QEL_API_EXPORT ExtensionDataContent MakeExtensionData(const UTF8String& typeId, const UTF8String& content);
QEL_API_EXPORT UTF8String ContentOf(const ExtensionDataContent& data);

QEL_API_EXPORT UTF8String MessageOf(const Exception& exception);

/// The answer of AssertOption::IsAssertEnabled, for every thread.
QEL_API_EXPORT void SetAssertEnabled(bool enabled);
/// How many times IsAssertEnabled was asked on the calling thread.
QEL_API_EXPORT unsigned long AssertQueryCount();

}  // namespace StandIn
}  // namespace QEL
