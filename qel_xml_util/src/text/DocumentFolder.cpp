#include "text/DocumentFolder.h"

#include <cerrno>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include <qel_api/UTF8String.h>

#include "side_files/FileSystemName.h"
#include "side_files/InputFile.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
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
    const bool rooted = m_bare && written.has_root_directory();
    fs::path at = rooted ? written.root_path() : m_folder;
    // While the walk stays below the folder, its parts there are known and
    // looked up from the folder held open: neither a lookup nor the check
    // at the end costs the folder's depth. A walk that leaves the folder
    // (a "..", a link to an absolute path) goes on from the root.
    std::vector<fs::path> below;
    bool left = rooted;
    bool missing = false;
    int links = 0;
    while (!parts.empty()) {
        const fs::path part = parts.front().first;
        const bool fromLink = parts.front().second;
        parts.pop_front();
        if (part == "..") {
            if (!left && below.empty())
                left = true;
            else if (!left)
                below.pop_back();
            at = at.has_relative_path() ? at.parent_path() : at;
            continue;
        }
        if (!IsName(part))
            continue;
        fs::path next = at / part;
        Lookup found = Lookup::Missing;
        if (!missing) {
            ++m_lookups;
            found = left ? Look(next) : LookBelow(below, part);
        }
        if (missing || found == Lookup::Other) {
            if (!left)
                below.push_back(part);
            at = std::move(next);
            continue;
        }
        if (found == Lookup::Failed || (found == Lookup::Missing && fromLink))
            return false;
        if (found == Lookup::Missing) {
            missing = true;
            if (!left)
                below.push_back(part);
            at = std::move(next);
            continue;
        }
        // A link: its target's parts are walked in its place.
        ++m_lookups;
        fs::path target;
        if (!(left ? ReadLink(next, target) : ReadLinkBelow(below, part, target)) || ++links > kMaxLinks)
            return false;
        if (target.has_root_directory() || target.has_root_name()) {
            at = target.root_path();
            left = true;
        }
        std::deque<std::pair<fs::path, bool>> expanded;
        for (const fs::path& piece : target.relative_path())
            expanded.emplace_back(piece, true);
        parts.insert(parts.begin(), expanded.begin(), expanded.end());
    }
    fs::path inside = m_folder;
    if (left) {
        // Inside: the folder's parts, then at least one more that is a name.
        auto a = at.begin();
        for (auto f = m_folder.begin(); f != m_folder.end(); ++f, ++a) {
            if (a == at.end() || !SamePart(*a, *f))
                return false;
        }
        below.assign(a, at.end());
    }
    if (below.empty())
        return false;
    // The folder as it was resolved, whatever case the "Path" spelt it in
    // (on Windows), and one separator throughout.
    for (const fs::path& part : below)
        inside /= part;
    path = FromHostPath(inside.make_preferred());
    return true;
}

DocumentFolder::Lookup DocumentFolder::Look(const fs::path& path) const
{
    boost::system::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_not_found)
        return Lookup::Missing;
    if (error)
        return Lookup::Failed;
    return status.type() == fs::symlink_file ? Lookup::Link : Lookup::Other;
}

bool DocumentFolder::ReadLink(const fs::path& path, fs::path& target) const
{
    boost::system::error_code error;
    target = fs::read_symlink(path, error);
    return !error;
}

#if defined(_WIN32)

DocumentFolder::Lookup DocumentFolder::LookBelow(const std::vector<fs::path>& below, const fs::path& part) const
{
    fs::path path = m_folder;
    for (const fs::path& piece : below)
        path /= piece;
    return Look(path / part);
}

bool DocumentFolder::ReadLinkBelow(const std::vector<fs::path>& below, const fs::path& part, fs::path& target) const
{
    fs::path path = m_folder;
    for (const fs::path& piece : below)
        path /= piece;
    return ReadLink(path / part, target);
}

#else

namespace {

std::string RelativeText(const std::vector<fs::path>& below, const fs::path& part)
{
    std::string text;
    for (const fs::path& piece : below)
        text += piece.native() + '/';
    return text + part.native();
}

}  // namespace

DocumentFolder::Lookup DocumentFolder::LookBelow(const std::vector<fs::path>& below, const fs::path& part) const
{
    if (m_descriptor < 0) {
        fs::path path = m_folder;
        for (const fs::path& piece : below)
            path /= piece;
        return Look(path / part);
    }
    struct stat information;
    if (::fstatat(m_descriptor, RelativeText(below, part).c_str(), &information, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Lookup::Missing : Lookup::Failed;
    return S_ISLNK(information.st_mode) ? Lookup::Link : Lookup::Other;
}

bool DocumentFolder::ReadLinkBelow(const std::vector<fs::path>& below, const fs::path& part, fs::path& target) const
{
    if (m_descriptor < 0) {
        fs::path path = m_folder;
        for (const fs::path& piece : below)
            path /= piece;
        return ReadLink(path / part, target);
    }
    std::vector<char> text(4096);
    for (;;) {
        const ssize_t length = ::readlinkat(m_descriptor, RelativeText(below, part).c_str(), text.data(), text.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < text.size()) {
            target = fs::path(std::string(text.data(), static_cast<std::size_t>(length)));
            return true;
        }
        if (text.size() >= (std::size_t{1} << 20))
            return false;
        text.resize(text.size() * 2);
    }
}

#endif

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
