#include "side_files/ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include <qel_api/UTF8String.h>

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
    static const char16_t kHex[] = u"0123456789abcdef";
    std::uint64_t value = UniqueValue();
    char16_t random[17];
    for (int i = 15; i >= 0; --i, value >>= 4)
        random[i] = kHex[value & 0xF];
    random[16] = 0;
    UTF16String path = folder;
    path.Append(u'.');
    path.Append(name.Substr(0, keep));
    path.Append(u'.');
    path.Append(random);
    path.Append(u".qeltmp");
    return path;
}

#if defined(_WIN32)

std::wstring Native(const UTF16String& path)
{
    return std::wstring(path.Str().begin(), path.Str().end());
}

// A target that may be replaced: none yet, or a file or a link.
bool Replaceable(const UTF16String& target)
{
    const DWORD attributes = GetFileAttributesW(Native(target).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

int CreateExclusive(const UTF16String& path, bool& taken)
{
    int fd = -1;
    const errno_t error =
        _wsopen_s(&fd, Native(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYWR,
                  _S_IREAD | _S_IWRITE);
    taken = error == EEXIST;
    return error == 0 ? fd : -1;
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

bool Rename(const UTF16String& from, const UTF16String& to)
{
    return MoveFileExW(Native(from).c_str(), Native(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void Remove(const UTF16String& path)
{
    DeleteFileW(Native(path).c_str());
}

#else

bool Replaceable(const UTF16String& target)
{
    struct stat status;
    if (lstat(UTF8String(target).Value(), &status) != 0)
        return errno == ENOENT;
    return S_ISREG(status.st_mode) || S_ISLNK(status.st_mode);
}

int CreateExclusive(const UTF16String& path, bool& taken)
{
    int fd;
    do
        fd = open(UTF8String(path).Value(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    while (fd < 0 && errno == EINTR);
    taken = fd < 0 && errno == EEXIST;
    return fd;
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

bool Rename(const UTF16String& from, const UTF16String& to)
{
    return std::rename(UTF8String(from).Value(), UTF8String(to).Value()) == 0;
}

void Remove(const UTF16String& path)
{
    unlink(UTF8String(path).Value());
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

ReplacingFile::ReplacingFile(const UTF16String& target) : m_target(target)
{
    const int nameStart = SideFileName::NameStart(target);
    const UTF16String name = target.Substr(nameStart);
    if (name.IsEmpty() || !Replaceable(target)) {
        m_failed = true;
        return;
    }
    const UTF16String folder = target.Substr(0, nameStart);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        UTF16String path = TemporaryName(folder, name);
        bool taken = false;
        m_fd = CreateExclusive(path, taken);
        if (m_fd >= 0) {
            m_tempPath = path;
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
    // Checked again: the target may have become a folder or a device while
    // the temporary was written.
    if (!CloseFd(fd) || !Replaceable(m_target) || !Rename(m_tempPath, m_target)) {
        Remove(m_tempPath);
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
        Remove(m_tempPath);
        m_tempPath = UTF16String();
    }
}

}  // namespace QEL
