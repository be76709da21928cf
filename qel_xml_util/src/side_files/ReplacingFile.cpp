#include "side_files/ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include <qel_api/UTF8String.h>

#include "side_files/FileSystemName.h"
#include "side_files/SideFileName.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace QEL {

namespace {

// The most bytes handed to one system call; larger blocks go in pieces.
constexpr std::uint64_t kMaxChunk = std::uint64_t{1} << 30;
// The most code units of the target's name that the temporary's name keeps,
// so that a long name still leaves room for the rest.
constexpr int kMaxNameUnits = 64;
// Names tried before giving up when every one of them is taken.
constexpr int kNameAttempts = 16;

std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A different value at every call of any thread of any process.
std::uint64_t UniqueValue()
{
    static std::atomic<std::uint64_t> calls{0};
#if defined(_WIN32)
    const std::uint64_t process = static_cast<std::uint64_t>(_getpid());
#else
    const std::uint64_t process = static_cast<std::uint64_t>(getpid());
#endif
    const std::uint64_t now =
        static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    const int local = 0;
    return Mix(now ^ Mix(process) ^ Mix(calls.fetch_add(1) + reinterpret_cast<std::uintptr_t>(&local)));
}

UTF16String TemporaryName(const UTF16String& folder, const UTF16String& name)
{
    int keep = name.Length() < kMaxNameUnits ? name.Length() : kMaxNameUnits;
    // Never half of a surrogate pair.
    if (keep < name.Length() && keep > 0 && name.Value()[keep - 1] >= 0xD800 && name.Value()[keep - 1] <= 0xDBFF)
        --keep;
    static const char kHex[] = "0123456789abcdef";
    std::uint64_t value = UniqueValue();
    UTF16String::Unit random[17];
    for (int i = 15; i >= 0; --i, value >>= 4)
        random[i] = kHex[value & 0xF];
    random[16] = 0;
    UTF16String path = folder;
    path.Append(u'.');
    path.Append(name.Substr(0, keep));
    path.Append(u'.');
    path.Append(random);
    path.Append(UTF16String(u".qeltmp"));
    return path;
}

#if defined(_WIN32)

// What a replacement keeps of the file it replaces: nothing here (the new
// file's attributes and security are those of any new file in the folder).
struct Previous {};

// A target that may be replaced: none yet, a link (replaced, not followed)
// or a file that is not read-only.
bool Inspect(const FileSystemName& target, Previous&)
{
    const DWORD attributes = GetFileAttributesW(target.Get());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return true;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

int CreateExclusive(const FileSystemName& path, const Previous&, bool& taken)
{
    int fd = -1;
    const errno_t error = _wsopen_s(&fd, path.Get(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                    _SH_DENYWR, _S_IREAD | _S_IWRITE);
    taken = error == EEXIST;
    return error == 0 ? fd : -1;
}

bool Keep(int, const Previous&)
{
    return true;
}

long long WriteSome(int fd, const unsigned char* bytes, std::uint64_t size)
{
    return _write(fd, bytes, static_cast<unsigned int>(size));
}

bool Seek(int fd, std::uint64_t offset)
{
    return _lseeki64(fd, static_cast<long long>(offset), SEEK_SET) >= 0;
}

bool SeekEnd(int fd)
{
    return _lseeki64(fd, 0, SEEK_END) >= 0;
}

bool CloseFd(int fd)
{
    return _close(fd) == 0;
}

bool Rename(const FileSystemName& from, const FileSystemName& to)
{
    return MoveFileExW(from.Get(), to.Get(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void Remove(const FileSystemName& path)
{
    DeleteFileW(path.Get());
}

#else

// What a replacement keeps of the regular file it replaces.
struct Previous {
    bool regular = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

// A target that may be replaced: none yet, a link (replaced, not followed)
// or a regular file that the process could open for writing, as a
// truncating open would have; `previous` then takes its mode and owner.
bool Inspect(const FileSystemName& target, Previous& previous)
{
    struct stat status;
    if (lstat(target.Get(), &status) != 0)
        return errno == ENOENT;
    if (S_ISLNK(status.st_mode))
        return true;
    if (!S_ISREG(status.st_mode) || faccessat(AT_FDCWD, target.Get(), W_OK, AT_EACCESS) != 0)
        return false;
    previous.regular = true;
    previous.mode = status.st_mode & 07777;
    previous.owner = status.st_uid;
    previous.group = status.st_gid;
    return true;
}

// A temporary that replaces a regular file is readable by its owner alone
// until it takes the previous file's mode, so that what it holds is never
// open to more readers than the previous file was.
int CreateExclusive(const FileSystemName& path, const Previous& previous, bool& taken)
{
    const mode_t mode = previous.regular ? 0600 : 0666;
    int fd;
    do
        fd = open(path.Get(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    while (fd < 0 && errno == EINTR);
    taken = fd < 0 && errno == EEXIST;
    return fd;
}

// Gives the temporary the previous file's owner and group where the
// process may (a process may not give a file away: then the group alone,
// or neither), then its mode; set-user-id and set-group-id only go with the
// owner and group they belong to.
bool Keep(int fd, const Previous& previous)
{
    if (!previous.regular)
        return true;
    struct stat own;
    if (fstat(fd, &own) != 0)
        return false;
    if ((own.st_uid != previous.owner || own.st_gid != previous.group) &&
        fchown(fd, previous.owner, previous.group) != 0 && own.st_gid != previous.group)
        (void)fchown(fd, static_cast<uid_t>(-1), previous.group);
    if (fstat(fd, &own) != 0)
        return false;
    mode_t mode = previous.mode;
    if (own.st_uid != previous.owner)
        mode &= ~static_cast<mode_t>(S_ISUID);
    if (own.st_gid != previous.group)
        mode &= ~static_cast<mode_t>(S_ISGID);
    return fchmod(fd, mode) == 0;
}

long long WriteSome(int fd, const unsigned char* bytes, std::uint64_t size)
{
    return write(fd, bytes, static_cast<std::size_t>(size));
}

bool Seek(int fd, std::uint64_t offset)
{
    return lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool SeekEnd(int fd)
{
    return lseek(fd, 0, SEEK_END) >= 0;
}

// Not retried on EINTR: the descriptor is gone either way, and what the
// close would have reported is then unknown, so it counts as failed.
bool CloseFd(int fd)
{
    return close(fd) == 0;
}

bool Rename(const FileSystemName& from, const FileSystemName& to)
{
    return std::rename(from.Get(), to.Get()) == 0;
}

void Remove(const FileSystemName& path)
{
    unlink(path.Get());
}

#endif

#if defined(__linux__)

// Whether a file made in `folder` (empty: the current one) can be renamed
// and removed there: not in an append-only or immutable folder, where the
// temporary could be neither put in place nor taken away again.
bool FolderAllowsReplacing(const UTF16String& folder)
{
    const FileSystemName name(folder.IsEmpty() ? UTF16String(u".") : folder);
    if (!name.IsValid())
        return false;
    const int fd = open(name.Get(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return true;  // what follows fails on its own
    int flags = 0;
    const bool known = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    close(fd);
    return !known || (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) == 0;
}

#else

bool FolderAllowsReplacing(const UTF16String&)
{
    return true;
}

#endif

// Writes all `size` bytes at the descriptor's position.
bool WriteAll(int fd, const unsigned char* bytes, std::uint64_t size)
{
    while (size != 0) {
        const long long written = WriteSome(fd, bytes, size < kMaxChunk ? size : kMaxChunk);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::uint64_t>(written);
    }
    return true;
}

}  // namespace

ReplacingFile::ReplacingFile(const UTF16String& target) : m_target(target), m_targetName(target)
{
    const int nameStart = SideFileName::NameStart(target);
    const UTF16String name = target.Substr(nameStart);
    Previous previous;
    if (name.IsEmpty() || !m_targetName.IsValid() || !Inspect(m_targetName, previous) ||
        !FolderAllowsReplacing(target.Substr(0, nameStart))) {
        m_failed = true;
        return;
    }
    const UTF16String folder = target.Substr(0, nameStart);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        UTF16String path = TemporaryName(folder, name);
        const FileSystemName pathName(path);
        bool taken = false;
        m_fd = CreateExclusive(pathName, previous, taken);
        if (m_fd >= 0) {
            m_tempPath = path;
            m_tempName = pathName;
            return;
        }
        if (!taken)
            break;
    }
    m_failed = true;
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::Fail()
{
    m_failed = true;
    return false;
}

bool ReplacingFile::Append(const void* data, std::uint64_t size)
{
    if (!IsOpen() || m_failed)
        return Fail();
    return WriteAll(m_fd, static_cast<const unsigned char*>(data), size) || Fail();
}

bool ReplacingFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size)
{
    if (!IsOpen() || m_failed)
        return Fail();
    if (!Seek(m_fd, offset) || !WriteAll(m_fd, static_cast<const unsigned char*>(data), size) || !SeekEnd(m_fd))
        return Fail();
    return true;
}

bool ReplacingFile::Commit()
{
    if (!IsOpen() || m_failed) {
        Discard();
        return Fail();
    }
    const int fd = m_fd;
    m_fd = -1;
    // Looked at again: the target may have become a folder, a device or a
    // read-only file while the temporary was written, and the new file
    // takes the mode the previous one has now.
    Previous previous;
    const bool kept = Inspect(m_targetName, previous) && Keep(fd, previous);
    if (!CloseFd(fd) || !kept || !Rename(m_tempName, m_targetName)) {
        Remove(m_tempName);
        m_tempPath = UTF16String();
        return Fail();
    }
    m_tempPath = UTF16String();
    return true;
}

void ReplacingFile::Discard()
{
    if (m_fd >= 0) {
        CloseFd(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.IsEmpty()) {
        Remove(m_tempName);
        m_tempPath = UTF16String();
    }
}

}  // namespace QEL
