/*
 * Checks a UTF-16 path first and converts it to the platform's form only if it passes, so a
 * refused path leaves the name empty.
 */
#include "side_files/FileSystemName.h"

#include <cstdint>

#include <qel_api/UTF8String.h>

#include "text/Utf16Text.h"

namespace QEL {

namespace {

bool IsHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

bool FileSystemName::IsValidPath(const UTF16String& path)
{
    const int length = Utf16Text::Length(path);
    if (length == 0 || Utf16Text::HasZero(path))
        return false;
    for (int i = 0; i < length; ++i) {
        const std::uint32_t unit = static_cast<std::uint32_t>(path.Value()[i]);
        // Pairs are stepped over whole, so a low half met here is unpaired: D83D DE00 passes, DE00
        // alone fails.
        if (unit == 0 || IsLowSurrogate(unit))
            return false;
        if (IsHighSurrogate(unit)) {
            // Testing the length first keeps a trailing high half from reading past the end.
            if (i + 1 == length || !IsLowSurrogate(static_cast<std::uint32_t>(path.Value()[i + 1])))
                return false;
            ++i;
        }
    }
    return true;
}

FileSystemName::FileSystemName(const UTF16String& path) : m_valid(IsValidPath(path))
{
    if (!m_valid)
        return;
#if defined(_WIN32)
    m_name.assign(path.Value(), path.Value() + Utf16Text::Length(path));
#else
    // No lone surrogate reaches this conversion, as such paths returned above.
    const UTF8String name(path);
    m_name.assign(name.Value(), name.Bytes());
#endif
}

}  // namespace QEL
