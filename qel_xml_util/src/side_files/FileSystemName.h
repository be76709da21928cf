// A path as the file system is asked for it.
#pragma once

#include <string>

#include <qel_api/UTF16String.h>

namespace QEL {

/// The name under which the file system is asked for a path: UTF-8 bytes
/// on POSIX hosts, UTF-16 units on Windows. A path holding U+0000 or a lone
/// surrogate has no such name (the system would read another one: a name
/// cut at the zero, or U+FFFD in place of the half pair, which several
/// different paths share), and neither has the empty path: IsValid() is
/// then false and the name is empty. Every side file is opened, created,
/// renamed, removed and looked at through this name only. Internal to the
/// library.
class FileSystemName {
public:
#if defined(_WIN32)
    using Char = wchar_t;
#else
    using Char = char;
#endif
    using String = std::basic_string<Char>;

    explicit FileSystemName(const UTF16String& path);

    bool IsValid() const
    {
        return m_valid;
    }
    const Char* Get() const
    {
        return m_name.c_str();
    }
    const std::basic_string<Char>& Str() const
    {
        return m_name;
    }

    /// Whether `path` has a name: not empty, no U+0000, every surrogate
    /// in a pair.
    static bool IsValidPath(const UTF16String& path);

private:
    std::basic_string<Char> m_name;
    bool m_valid = false;
};

}  // namespace QEL
