#include "text/DocumentFolder.h"

#include <deque>
#include <string>
#include <utility>

#include <boost/filesystem/operations.hpp>

#include <qel_api/UTF8String.h>

#include "side_files/FileSystemName.h"
#include "side_files/InputFile.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace QEL {

namespace {

namespace fs = boost::filesystem;

// Links followed in one "Path" at most, as the system's own limit.
constexpr int kMaxLinks = 40;

fs::path HostPath(const UTF16String& text)
{
#if defined(_WIN32)
    return fs::path(std::wstring(text.Value()));
#else
    return fs::path(std::string(UTF8String(text).Value()));
#endif
}

UTF16String FromHostPath(const fs::path& path)
{
#if defined(_WIN32)
    return UTF16String(path.c_str());
#else
    return UTF16String(UTF8String(path.c_str()));
#endif
}

// A part that names something: not a root, not empty, not ".".
bool IsName(const fs::path& part)
{
    return !part.empty() && !part.has_root_directory() && !part.has_root_name() && part != ".";
}

#if defined(_WIN32)

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

wchar_t Upper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// A name Windows reserves for a device in every folder, whatever follows a
// '.' and in any case: CON, PRN, AUX, NUL, the consoles CONIN$ and CONOUT$,
// and COM and LPT followed by a digit 0-9 or a superscript 1, 2 or 3 (which
// Windows' naming rules reserve too).
bool IsDeviceName(const wchar_t* begin, const wchar_t* end)
{
    const wchar_t* stem = begin;
    while (stem != end && *stem != L'.')
        ++stem;
    while (stem != begin && stem[-1] == L' ')
        --stem;
    const std::size_t length = static_cast<std::size_t>(stem - begin);
    static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* name : kNames) {
        std::size_t i = 0;
        while (i < length && name[i] && Upper(begin[i]) == name[i])
            ++i;
        if (i == length && !name[i])
            return true;
    }
    if (length == 4) {
        const wchar_t a = Upper(begin[0]), b = Upper(begin[1]), c = Upper(begin[2]), digit = begin[3];
        const bool port = (a == L'C' && b == L'O' && c == L'M') || (a == L'L' && b == L'P' && c == L'T');
        const bool number =
            (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
        return port && number;
    }
    return false;
}

// Whether Windows reads `relative` as names below the folder it is joined
// to: no drive, no root, no UNC or device prefix, no ':' (a drive or an
// NTFS stream), no device name and no part ending in '.' or ' ' (which
// Windows drops, so that "a." would open "a"); "." and ".." stay parts.
bool IsRelativeBelowFolder(const UTF16String& relative)
{
    const wchar_t* text = relative.Value();
    if (!*text || IsSeparator(*text))
        return false;
    const wchar_t* part = text;
    for (const wchar_t* c = text;; ++c) {
        if (*c == L':')
            return false;
        if (!*c || IsSeparator(*c)) {
            const std::size_t length = static_cast<std::size_t>(c - part);
            const bool dots = (length == 1 && part[0] == L'.') || (length == 2 && part[0] == L'.' && part[1] == L'.');
            if (length != 0 && !dots && (c[-1] == L'.' || c[-1] == L' '))
                return false;
            if (IsDeviceName(part, c))
                return false;
            if (!*c)
                return true;
            part = c + 1;
        }
    }
}

// Whether two parts of a path name the same on Windows, where names do not
// differ by case.
bool SamePart(const fs::path& a, const fs::path& b)
{
    const std::wstring& x = a.native();
    const std::wstring& y = b.native();
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
           CSTR_EQUAL;
}

#else

bool SamePart(const fs::path& a, const fs::path& b)
{
    return a == b;
}

#endif

}  // namespace

DocumentFolder::DocumentFolder(const UTF16String& documentPath)
{
    if (!FileSystemName::IsValidPath(documentPath))
        return;
    boost::system::error_code error;
    fs::path folder = HostPath(documentPath).parent_path();
    m_bare = folder.empty();
    if (m_bare)
        folder = fs::current_path(error);
    if (error)
        return;
    m_folder = fs::canonical(folder, error);
    if (error)
        return;
    m_resolved = true;
#if !defined(_WIN32)
    std::string ignored;
    m_descriptor = InputFile::OpenFolder(m_folder.string(), ignored);
#endif
}

DocumentFolder::~DocumentFolder()
{
#if !defined(_WIN32)
    if (m_descriptor >= 0)
        ::close(m_descriptor);
#endif
}

bool DocumentFolder::Inside(const UTF16String& relative, UTF16String& path) const
{
    // A name the file system would read as another one is no answer.
    if (!m_resolved || !FileSystemName::IsValidPath(relative))
        return false;
#if defined(_WIN32)
    if (!IsRelativeBelowFolder(relative))
        return false;
#endif
    // The parts still to walk, each marked when it came from a link's
    // target, walked from the resolved folder one lookup each: every part
    // that exists is resolved, links followed; from the first that does not
    // exist on, the rest is taken as written (a file that does not exist
    // yet may still be inside). A link whose target is missing could lead
    // outside once it appears: refused.
    std::deque<std::pair<fs::path, bool>> parts;
    const fs::path written = HostPath(relative);
    for (const fs::path& part : written)
        parts.emplace_back(part, false);
    // Joined as XMLUtils::GetFilePath joins it: to a document path without
    // a folder, an absolute "Path" stays absolute.
    fs::path at = m_bare && written.has_root_directory() ? written.root_path() : m_folder;
    bool missing = false;
    int links = 0;
    while (!parts.empty()) {
        const fs::path part = parts.front().first;
        const bool fromLink = parts.front().second;
        parts.pop_front();
        if (part == "..") {
            at = at.has_relative_path() ? at.parent_path() : at;
            continue;
        }
        if (!IsName(part))
            continue;
        fs::path next = at / part;
        if (missing) {
            at = std::move(next);
            continue;
        }
        boost::system::error_code error;
        ++m_lookups;
        const fs::file_status status = fs::symlink_status(next, error);
        if (status.type() == fs::file_not_found) {
            if (fromLink)
                return false;
            missing = true;
        } else if (error) {
            return false;
        } else if (status.type() == fs::symlink_file) {
            ++m_lookups;
            const fs::path target = fs::read_symlink(next, error);
            if (error || ++links > kMaxLinks)
                return false;
            if (target.has_root_directory() || target.has_root_name())
                next = target.root_path();
            else
                next = at;
            std::deque<std::pair<fs::path, bool>> expanded;
            for (const fs::path& piece : target.relative_path())
                expanded.emplace_back(piece, true);
            parts.insert(parts.begin(), expanded.begin(), expanded.end());
        }
        at = std::move(next);
    }
    // Inside: the folder's parts, then at least one more that is a name.
    auto a = at.begin();
    for (auto f = m_folder.begin(); f != m_folder.end(); ++f, ++a) {
        if (a == at.end() || !SamePart(*a, *f))
            return false;
    }
    if (a == at.end())
        return false;
#if defined(_WIN32)
    // The folder as it was resolved, whatever case the "Path" spelt it in,
    // and one separator throughout.
    fs::path native = m_folder;
    for (; a != at.end(); ++a)
        native /= *a;
    path = FromHostPath(native.make_preferred());
#else
    path = FromHostPath(at);
#endif
    return true;
}

std::unique_ptr<InputFile> DocumentFolder::Open(const UTF16String& path) const
{
#if !defined(_WIN32)
    const std::string whole = UTF8String(path).Value();
    std::string folder = m_folder.string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    if (m_descriptor >= 0 && whole.size() > folder.size() && whole.compare(0, folder.size(), folder) == 0)
        return std::unique_ptr<InputFile>(new InputFile(m_descriptor, whole.substr(folder.size()), whole));
#endif
    return std::unique_ptr<InputFile>(new InputFile(path, InputFile::Links::Refuse));
}

}  // namespace QEL
