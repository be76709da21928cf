/*
 * Opens a regular file and hands it over as a stdio stream, or records in m_error why it could
 * not. On POSIX the path becomes a descriptor first, either by a plain open or by
 * OpenWithoutLinks, and the constructor then examines that descriptor before wrapping it in a
 * FILE. Windows checks the path and then opens it, with the Links choice ignored. A null m_file is
 * the sign of failure throughout, and the destructor relies on it.
 */
#include "inspect/InputFile.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qelxml {

namespace {

#if !defined(_WIN32)

std::string ErrorText(int error)
{
    // O_NOFOLLOW reports a link as ELOOP, whose system text would speak of too many levels of
    // links. The Follow mode keeps the system text, since there it is accurate.
    if (error == ELOOP)
        return "is a symbolic link, not followed";
    return std::strerror(error);
}

// Opens `path` one component at a time, never following a link.
int OpenWithoutLinks(const std::string& path, int fileFlags, std::string& error)
{
    if (path.empty() || path[0] != '/') {
        error = "not an absolute path";
        return -1;
    }
#if defined(O_PATH)
    // O_PATH only needs a place to search from, so a folder that may be searched but not listed
    // can still be passed through.
    const int folderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
    const int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif
    int folder = ::open("/", folderFlags);
    if (folder < 0) {
        error = ErrorText(errno);
        return -1;
    }
    // Each piece is opened relative to the folder descriptor reached so far, so renaming or
    // replacing a folder already passed cannot divert the walk. For "/a//./b.xml", "a" is opened
    // as a folder, the empty piece and "." are skipped, and "b.xml" is opened with fileFlags.
    std::size_t start = 1;
    for (;;) {
        const std::size_t end = path.find('/', start);
        const std::string piece = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) {
            const int fd = piece.empty() ? -1 : ::openat(folder, piece.c_str(), fileFlags | O_NOFOLLOW);
            // An empty last piece means the path ends in a slash, so it names a folder and nothing
            // is opened. errno is saved here because close may overwrite it.
            const int openError = piece.empty() ? EISDIR : errno;
            ::close(folder);
            if (fd < 0)
                error = openError == EISDIR ? "is a directory" : ErrorText(openError);
            return fd;
        }
        if (!piece.empty() && piece != ".") {
            const int next = ::openat(folder, piece.c_str(), folderFlags);
            const int openError = errno;
            ::close(folder);
            if (next < 0) {
                // With O_PATH, a link in a folder's place also fails with ENOTDIR, so this message
                // covers links as well as ordinary files.
                error = openError == ENOTDIR ? "a folder on its path is not a folder" : ErrorText(openError);
                return -1;
            }
            folder = next;
        }
        start = end + 1;
    }
}

#endif

}  // namespace

InputFile::InputFile(const std::string& path, Links links) : m_path(path)
{
#if defined(_WIN32)
    (void)links;
    struct _stat64 info;
    if (_stat64(path.c_str(), &info) != 0) {
        m_error = std::strerror(errno);
        return;
    }
    if ((info.st_mode & _S_IFMT) == _S_IFDIR) {
        m_error = "is a directory";
        return;
    }
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        m_error = "not a regular file";
        return;
    }
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file) {
        m_error = std::strerror(errno);
        return;
    }
    m_size = static_cast<std::uint64_t>(info.st_size);
#else
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, so that the type check
    // below can refuse it.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    int fd = -1;
    if (links == Links::Refuse) {
        fd = OpenWithoutLinks(path, flags, m_error);
        if (fd < 0)
            return;
    } else {
        fd = ::open(path.c_str(), flags);
        if (fd < 0) {
            m_error = std::strerror(errno);
            return;
        }
    }
    struct stat info;
    const int status = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || status < 0) {
        m_error = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        m_error = "is a directory";
    } else if (!S_ISREG(info.st_mode)) {
        m_error = "not a regular file";
    } else if (::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        m_error = std::strerror(errno);
    } else {
        m_file = ::fdopen(fd, "rb");
        if (!m_file)
            m_error = std::strerror(errno);
    }
    // fdopen takes over the descriptor only when it succeeds, so every failure above leaves it to
    // be closed here.
    if (!m_file) {
        ::close(fd);
        return;
    }
    m_size = static_cast<std::uint64_t>(info.st_size);
#endif
}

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
        // Device and inode must match, so a /proc that is absent or shows something else falls
        // back to the path. The name holds only in this process and while this object keeps the
        // file open.
        if (::stat(name.c_str(), &byName) == 0 && ::fstat(::fileno(m_file), &byDescriptor) == 0 &&
            byName.st_dev == byDescriptor.st_dev && byName.st_ino == byDescriptor.st_ino)
            return name;
    }
#endif
    return m_path;
}

}  // namespace qelxml
