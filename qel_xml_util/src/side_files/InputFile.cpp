#include "side_files/InputFile.h"

#include <cerrno>
#include <cstring>

#include <qel_api/UTF8String.h>

#include "side_files/FileExtent.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace QEL {

namespace {

constexpr const char* kNotFollowed = "is a symbolic link, not followed";
constexpr const char* kNoName = "not a valid file name (a zero character or a lone surrogate)";

#if !defined(_WIN32)

// O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and Open clears it once the
// file proves regular. O_NOCTTY keeps a terminal from becoming the controlling one.
constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

std::string ErrorText(int error)
{
    if (error == ELOOP)
        return kNotFollowed;
    return std::strerror(error);
}

#if defined(O_PATH)
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

// Opens `relative` below the open folder `folder` one component at a time,
// never following a link: the last one as a file, or as a folder when
// `lastIsFolder`. `folder` stays open.
int OpenBelow(int folder, const std::string& relative, bool lastIsFolder, std::string& error)
{
    int at = folder;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = relative.find('/', start);
        const std::string piece = relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos && !lastIsFolder) {
            const int fd = piece.empty() ? -1 : ::openat(at, piece.c_str(), kFileFlags | O_NOFOLLOW);
            const int openError = piece.empty() ? EISDIR : errno;
            if (at != folder)
                ::close(at);
            if (fd < 0)
                error = openError == EISDIR ? "is a directory" : ErrorText(openError);
            return fd;
        }
        if (!piece.empty() && piece != ".") {
            const int next = ::openat(at, piece.c_str(), kFolderFlags);
            int openError = errno;
            // A link to a folder is refused as no folder: say which it was.
            struct stat info;
            if (next < 0 && openError == ENOTDIR && ::fstatat(at, piece.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode))
                openError = ELOOP;
            if (at != folder)
                ::close(at);
            if (next < 0) {
                error = openError == ENOTDIR ? "a folder on its path is not a folder" : ErrorText(openError);
                return -1;
            }
            at = next;
        }
        if (end == std::string::npos)
            return at == folder ? ::fcntl(folder, F_DUPFD_CLOEXEC, 0) : at;
        start = end + 1;
    }
}

// Opens `path` one component at a time from the root, never following a
// link.
int OpenWithoutLinks(const std::string& path, bool lastIsFolder, std::string& error)
{
    if (path.empty() || path[0] != '/') {
        error = "not an absolute path";
        return -1;
    }
    const int root = ::open("/", kFolderFlags);
    if (root < 0) {
        error = ErrorText(errno);
        return -1;
    }
    const int fd = OpenBelow(root, path.substr(1), lastIsFolder, error);
    ::close(root);
    return fd;
}

#else

// The file at `name` opened as a C stream, the last part not followed when
// it is a link (a reparse point); null with `error` set otherwise.
std::FILE* OpenNotFollowingLast(const wchar_t* name, std::string& error)
{
    // The reparse flag opens a link itself rather than its target, and backup semantics lets a
    // folder be opened at all, so both reach the attribute checks below and get their own
    // messages.
    HANDLE handle = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND
                    ? "No such file or directory"
                    : "cannot be opened";
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        error = "cannot be opened";
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        error = kNotFollowed;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = "is a directory";
    } else {
        // From here the descriptor owns the handle, and a stream made from it owns the descriptor.
        // CloseHandle below is therefore reached only when no descriptor was made.
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
        if (fd >= 0) {
            std::FILE* file = _fdopen(fd, "rb");
            if (!file) {
                error = std::strerror(errno);
                _close(fd);
            }
            return file;
        }
        error = "cannot be opened";
    }
    CloseHandle(handle);
    return nullptr;
}

#endif

}  // namespace

InputFile::InputFile(const UTF16String& path, Links links)
{
    const FileSystemName name(path);
    const UTF8String utf8(path);
    m_path.assign(utf8.Value(), utf8.Bytes());
    if (!name.IsValid()) {
        m_error = kNoName;
        return;
    }
    Open(name.Get(), links);
}

InputFile::InputFile(const std::string& path, Links links) : m_path(path)
{
    if (path.empty() || path.find('\0') != std::string::npos) {
        m_error = kNoName;
        return;
    }
#if defined(_WIN32)
    const FileSystemName name{UTF16String(UTF8String(path.c_str()))};
    if (!name.IsValid()) {
        m_error = kNoName;
        return;
    }
    Open(name.Get(), links);
#else
    Open(path.c_str(), links);
#endif
}

#if defined(_WIN32)

void InputFile::Open(const wchar_t* name, Links links)
{
    if (links == Links::Follow) {
        struct _stat64 info;
        if (_wstat64(name, &info) != 0) {
            m_error = std::strerror(errno);
            return;
        }
        if ((info.st_mode & _S_IFMT) == _S_IFDIR) {
            m_error = "is a directory";
            return;
        }
        // Opening does not wait here: a pipe without a server fails at once.
        // "N": the handle is not inherited by a child process, as the
        // link-refusing open's is not.
        m_file = _wfopen(name, L"rbN");
        if (!m_file) {
            m_error = std::strerror(errno);
            return;
        }
    } else {
        m_file = OpenNotFollowingLast(name, m_error);
        if (!m_file)
            return;
    }
    if (!FileExtent::RegularFileSize(m_file, m_size)) {
        std::fclose(m_file);
        m_file = nullptr;
        m_size = 0;
        m_error = "not a regular file";
    }
}

#else

void InputFile::Open(const char* name, Links links)
{
    int fd = -1;
    if (links == Links::Refuse) {
        fd = OpenWithoutLinks(name, false, m_error);
        if (fd < 0)
            return;
    } else {
        fd = ::open(name, links == Links::RefuseLast ? kFileFlags | O_NOFOLLOW : kFileFlags);
        if (fd < 0) {
            m_error = ErrorText(errno);
            return;
        }
    }
    Adopt(fd);
}

InputFile::InputFile(int folder, const std::string& relative, const std::string& path) : m_path(path)
{
    const int fd = OpenBelow(folder, relative, false, m_error);
    if (fd >= 0)
        Adopt(fd);
}

int InputFile::OpenFolder(const std::string& path, std::string& error)
{
    return OpenWithoutLinks(path, true, error);
}

void InputFile::Adopt(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        m_error = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        m_error = "is a directory";
    } else if (!S_ISREG(info.st_mode)) {
        m_error = "not a regular file";
    } else if (::fcntl(fd, F_SETFL, kFileFlags & ~O_NONBLOCK) != 0) {
        // The status flags are the ones the file was opened with (F_SETFL
        // changes only O_NONBLOCK among them), so they need not be asked
        // for: the open did not wait, the reads of the regular file do.
        m_error = std::strerror(errno);
    } else {
        m_file = ::fdopen(fd, "rb");
        if (!m_file)
            m_error = std::strerror(errno);
    }
    if (!m_file) {
        ::close(fd);
        return;
    }
    m_size = info.st_size < 0 ? 0 : static_cast<std::uint64_t>(info.st_size);
}

#endif

InputFile::~InputFile()
{
    if (m_file)
        std::fclose(m_file);
}

std::string InputFile::SameFilePath() const
{
#if defined(__linux__)
    if (m_file) {
        const std::string name = "/proc/self/fd/" + std::to_string(::fileno(m_file));
        struct stat byName;
        struct stat byDescriptor;
        // Device and inode must both match before the /proc name is given out; where /proc is not
        // mounted, stat fails and the stored path is returned.
        if (::stat(name.c_str(), &byName) == 0 && ::fstat(::fileno(m_file), &byDescriptor) == 0 &&
            byName.st_dev == byDescriptor.st_dev && byName.st_ino == byDescriptor.st_ino)
            return name;
    }
#endif
    return m_path;
}

}  // namespace QEL
