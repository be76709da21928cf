#include "side_files/ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include <qel_api/UTF8String.h>

#include "side_files/FileSystemName.h"
#include "side_files/SideFileName.h"
#include "text/Utf16Text.h"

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
    // Asked once: a child made by fork() keeps its parent's answer, and the
    // clock and the exclusive create's retries tell the two apart.
#if defined(_WIN32)
    static const std::uint64_t process = static_cast<std::uint64_t>(_getpid());
#else
    static const std::uint64_t process = static_cast<std::uint64_t>(getpid());
#endif
    const std::uint64_t now =
        static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    const int local = 0;
    return Mix(now ^ Mix(process) ^ Mix(calls.fetch_add(1) + reinterpret_cast<std::uintptr_t>(&local)));
}

// The temporary's name in the target's folder.
UTF16String TemporaryName(const UTF16String& name)
{
    const int length = Utf16Text::Length(name);
    int keep = length < kMaxNameUnits ? length : kMaxNameUnits;
    // Never half of a surrogate pair.
    if (keep < length && keep > 0 && name.Value()[keep - 1] >= 0xD800 && name.Value()[keep - 1] <= 0xDBFF)
        --keep;
    static const char kHex[] = "0123456789abcdef";
    std::uint64_t value = UniqueValue();
    char random[17];
    for (int i = 15; i >= 0; --i, value >>= 4)
        random[i] = kHex[value & 0xF];
    random[16] = 0;
    UTF16String path = Utf16Text::FromAscii(".");
    path.Append(name.Substr(0, keep));
    path.Append(Utf16Text::FromAscii("."));
    path.Append(Utf16Text::FromAscii(random));
    path.Append(Utf16Text::FromAscii(".qeltmp"));
    return path;
}

using Identity = ReplacingFile::Identity;

#if defined(_WIN32)

// How a file of the target's folder is named to the system: by its full
// path (no folder is held open here).
struct Location {
    const wchar_t* path;
};

Location At(int, const wchar_t* path, std::size_t)
{
    return Location{path};
}

// Units of `target` before its name: the folder part, with its separator.
std::size_t FolderUnits(const FileSystemName&, int nameStart)
{
    return static_cast<std::size_t>(nameStart);
}

int OpenFolder(const std::wstring&)
{
    return -1;
}

void CloseFolder(int) {}

// What a replacement keeps of the file it replaces: nothing here (the new
// file's attributes and security are those of any new file in the folder).
struct Previous {
    bool regular = false;
};

// A target that may be replaced: none yet, a link (replaced, not followed)
// or a file that is not read-only.
bool Inspect(Location target, Previous&, Identity&)
{
    const DWORD attributes = GetFileAttributesW(target.path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return true;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

bool WillKeepMode(const Previous&)
{
    return false;
}

// Shares reading and deletion, not writing: while the library holds the
// temporary no other program writes into it. (One that removes it and puts
// a file of its own under its name is caught before the rename.)
int CreateExclusive(Location path, bool, bool& taken)
{
    const HANDLE handle =
        CreateFileW(path.path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return -1;
    }
    taken = false;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        DeleteFileW(path.path);
    }
    return fd;
}

// The written file kept open past the close of its descriptor, so that its
// identity cannot pass to another file before the rename.
using Hold = HANDLE;
const Hold kNoHold = nullptr;

Hold HoldFile(int fd)
{
    HANDLE copy = nullptr;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return kNoHold;
    return copy;
}

void ReleaseFile(Hold hold)
{
    if (hold != kNoHold)
        CloseHandle(hold);
}

bool IdentityOfHandle(HANDLE handle, Identity& identity)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return false;
    identity.device = info.dwVolumeSerialNumber;
    identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.known = true;
    return true;
}

bool IdentityOf(int fd, Identity& identity)
{
    return IdentityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), identity);
}

// Whether `path` is still the file `identity` was taken of; its own link
// if it is one.
bool IsStill(Location path, const Identity& identity)
{
    const HANDLE handle =
        CreateFileW(path.path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    Identity found;
    const bool same = IdentityOfHandle(handle, found) && found.device == identity.device && found.file == identity.file;
    CloseHandle(handle);
    return same;
}

long long WriteSome(int fd, const unsigned char* bytes, std::uint64_t size)
{
    return _write(fd, bytes, static_cast<unsigned int>(size));
}

bool WriteAll(int fd, const unsigned char* bytes, std::uint64_t size);

// Bytes at `offset`; the position stays where it was.
bool WriteAllAt(int fd, std::uint64_t offset, const unsigned char* bytes, std::uint64_t size)
{
    const long long position = _telli64(fd);
    return position >= 0 && _lseeki64(fd, static_cast<long long>(offset), SEEK_SET) >= 0 && WriteAll(fd, bytes, size) &&
           _lseeki64(fd, position, SEEK_SET) >= 0;
}

bool CloseFd(int fd)
{
    return _close(fd) == 0;
}

bool Rename(Location from, Location to)
{
    return MoveFileExW(from.path, to.path, MOVEFILE_REPLACE_EXISTING) != 0;
}

void Remove(Location path)
{
    DeleteFileW(path.path);
}

bool FolderAllowsReplacing(int)
{
    return true;
}

#else

// How a file of the target's folder is named to the system: relative to
// the folder held open, or by its full path where the folder could not be
// opened.
struct Location {
    int folder;
    const char* name;
};

Location At(int folder, const char* path, std::size_t folderBytes)
{
    return folder >= 0 ? Location{folder, path + folderBytes} : Location{AT_FDCWD, path};
}

// Bytes of `target` before its name: the folder part up to its last '/'
// (a byte no other character's UTF-8 holds).
std::size_t FolderUnits(const FileSystemName& target, int)
{
    const std::size_t slash = target.Str().rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The target's folder, held open while the temporary is written: the target
// is looked at, and the temporary made, renamed and removed, relative to it,
// so that each of them happens in the folder that was looked at, with one
// name to resolve rather than the whole path. -1 for a folder the process
// may not open (one it may search and write but not read): full paths then.
int OpenFolder(const std::string& folder)
{
    const char* name = folder.empty() ? "." : folder.c_str();
    int fd;
    do
        fd = open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void CloseFolder(int folder)
{
    if (folder >= 0)
        close(folder);
}

// What a replacement may keep of the regular file it replaces.
struct Previous {
    bool regular = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    nlink_t links = 0;
    /// The user the process makes files as: asked before the temporary is
    /// made, then the temporary's owner.
    uid_t self = 0;
};

Identity IdentityOfStatus(const struct stat& status)
{
    Identity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.file = static_cast<std::uint64_t>(status.st_ino);
    identity.changedSeconds = static_cast<std::int64_t>(status.st_ctim.tv_sec);
    identity.changedNanoseconds = static_cast<std::int64_t>(status.st_ctim.tv_nsec);
    identity.known = true;
    return identity;
}

bool SameChange(const Identity& a, const Identity& b)
{
    return a.known && b.known && a.device == b.device && a.file == b.file && a.changedSeconds == b.changedSeconds &&
           a.changedNanoseconds == b.changedNanoseconds;
}

// A target that may be replaced: none yet, a link (replaced, not followed)
// or a regular file that the process could open for writing, as a
// truncating open would have; `previous` then takes its mode and owner.
// The write access is asked once per file: a file `seen` before, unchanged
// since (same device, inode and change time: a change of mode, owner,
// access list or flags changes the time), keeps that answer.
bool Inspect(Location target, Previous& previous, Identity& seen)
{
    struct stat status;
    if (fstatat(target.folder, target.name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISLNK(status.st_mode))
        return true;
    if (!S_ISREG(status.st_mode))
        return false;
    const Identity now = IdentityOfStatus(status);
    if (!SameChange(now, seen) && faccessat(target.folder, target.name, W_OK, AT_EACCESS) != 0)
        return false;
    seen = now;
    previous.regular = true;
    previous.mode = status.st_mode & 07777;
    previous.owner = status.st_uid;
    previous.group = status.st_gid;
    previous.links = status.st_nlink;
    return true;
}

// Whether the new file is to take the previous file's permission bits: a
// file of one link that the process owns, or that root gives back to its
// owner.
bool WillKeepMode(const Previous& previous)
{
    return previous.regular && previous.links == 1 && (previous.owner == previous.self || previous.self == 0);
}

// The temporary that is to take a previous file's bits is readable by its
// owner alone until then, so that what it holds is never open to more
// readers than the previous file was; any other has the mode of any new
// file, the mode it keeps.
int CreateExclusive(Location path, bool ownerOnly, bool& taken)
{
    int fd;
    do
        fd = openat(path.folder, path.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    ownerOnly ? 0600 : 0666);
    while (fd < 0 && errno == EINTR);
    taken = fd < 0 && errno == EEXIST;
    return fd;
}

// The written file kept open past the close of its descriptor, so that its
// inode cannot pass to another file before the rename.
using Hold = int;
const Hold kNoHold = -1;

Hold HoldFile(int fd)
{
    return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void ReleaseFile(Hold hold)
{
    if (hold != kNoHold)
        close(hold);
}

bool IdentityOf(int fd, Identity& identity, struct stat& status)
{
    if (fstat(fd, &status) != 0)
        return false;
    identity = IdentityOfStatus(status);
    return true;
}

// Whether `path` is still the file `identity` was taken of (its own link
// if it is one).
bool IsStill(Location path, const Identity& identity)
{
    struct stat status;
    return identity.known && fstatat(path.folder, path.name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           static_cast<std::uint64_t>(status.st_dev) == identity.device &&
           static_cast<std::uint64_t>(status.st_ino) == identity.file;
}

// Gives the temporary (`own`: its status) what it takes of the previous
// file (see ReplacingFile.h): owner and group where the process may set
// them, then the permission bits, without set-user-id, set-group-id or
// sticky bit, and the group's bits only with the group. A temporary that
// takes nothing keeps the mode it was made with.
bool Keep(int fd, const Previous& previous, struct stat& own)
{
    if (!previous.regular || previous.links != 1)
        return true;
    const bool root = previous.self == 0;
    if (root && (own.st_uid != previous.owner || own.st_gid != previous.group)) {
        if (fchown(fd, previous.owner, previous.group) == 0) {
            own.st_uid = previous.owner;
            own.st_gid = previous.group;
        }
    } else if (!root && own.st_gid != previous.group) {
        // Refused unless the group is one of the process's.
        if (fchown(fd, static_cast<uid_t>(-1), previous.group) == 0)
            own.st_gid = previous.group;
    }
    if (!WillKeepMode(previous) || own.st_uid != previous.owner)
        return true;
    mode_t mode = previous.mode & 0777;
    if (own.st_gid != previous.group)
        mode &= ~static_cast<mode_t>(070);
    return (own.st_mode & 07777) == mode || fchmod(fd, mode) == 0;
}

long long WriteSome(int fd, const unsigned char* bytes, std::uint64_t size)
{
    return write(fd, bytes, static_cast<std::size_t>(size));
}

// Bytes at `offset`; the position stays where it was.
bool WriteAllAt(int fd, std::uint64_t offset, const unsigned char* bytes, std::uint64_t size)
{
    while (size != 0) {
        const std::size_t piece = static_cast<std::size_t>(size < kMaxChunk ? size : kMaxChunk);
        const ssize_t written = pwrite(fd, bytes, piece, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        offset += static_cast<std::uint64_t>(written);
        size -= static_cast<std::uint64_t>(written);
    }
    return true;
}

// Not retried on EINTR: the descriptor is gone either way, and what the
// close would have reported is then unknown, so it counts as failed.
bool CloseFd(int fd)
{
    return close(fd) == 0;
}

bool Rename(Location from, Location to)
{
    return renameat(from.folder, from.name, to.folder, to.name) == 0;
}

void Remove(Location path)
{
    unlinkat(path.folder, path.name, 0);
}

#if defined(__linux__)

// Whether a file made in the folder can be renamed and removed there: not
// in an append-only or immutable folder, where the temporary could be
// neither put in place nor taken away again. A folder not held open, or
// whose flags cannot be read, is not refused here: what follows fails on
// its own.
bool FolderAllowsReplacing(int folder)
{
    int flags = 0;
    return folder < 0 || ioctl(folder, FS_IOC_GETFLAGS, &flags) != 0 || (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) == 0;
}

#else

bool FolderAllowsReplacing(int)
{
    return true;
}

#endif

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
    const UTF16String name = Utf16Text::From(target, nameStart);
    if (Utf16Text::IsEmpty(name) || !m_targetName.IsValid()) {
        m_failed = true;
        return;
    }
    // The folder part is the same in the target's and the temporary's name.
    m_folderUnits = FolderUnits(m_targetName, nameStart);
    const FileSystemName::String folder = m_targetName.Str().substr(0, m_folderUnits);
    m_folder = OpenFolder(folder);
    Previous previous;
    if (!Inspect(At(m_folder, m_targetName.Get(), m_folderUnits), previous, m_targetSeen) ||
        !FolderAllowsReplacing(m_folder)) {
        Discard();
        m_failed = true;
        return;
    }
#if !defined(_WIN32)
    if (previous.regular)
        previous.self = geteuid();
#endif
    const bool keepMode = WillKeepMode(previous);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const UTF16String leaf = TemporaryName(name);
        FileSystemName::String path = folder;
        path += FileSystemName(leaf).Str();
        bool taken = false;
        m_fd = CreateExclusive(At(m_folder, path.c_str(), m_folderUnits), keepMode, taken);
        if (m_fd >= 0) {
            m_tempName = std::move(path);
            m_tempPath = target.Substr(0, nameStart);
            m_tempPath.Append(leaf);
            return;
        }
        if (!taken)
            break;
    }
    Discard();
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

bool ReplacingFile::WriteAt(std::uint64_t offset, const void* data, std::uint64_t size)
{
    if (!IsOpen() || m_failed)
        return Fail();
    return WriteAllAt(m_fd, offset, static_cast<const unsigned char*>(data), size) || Fail();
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
    // takes what the previous one has now.
    Previous previous;
    const Location target = At(m_folder, m_targetName.Get(), m_folderUnits);
#if defined(_WIN32)
    const bool kept = IdentityOf(fd, m_temporary) && Inspect(target, previous, m_targetSeen);
#else
    struct stat own {};
    bool kept = IdentityOf(fd, m_temporary, own) && Inspect(target, previous, m_targetSeen);
    // The temporary's owner is the user the process makes files as.
    previous.self = own.st_uid;
    kept = kept && Keep(fd, previous, own);
#endif
    // The name must still be the file written here, held open past its
    // close: one that another user put under it after removing this one is
    // neither renamed nor removed.
    const Hold hold = HoldFile(fd);
    const bool closed = CloseFd(fd);
    const Location temporary = At(m_folder, m_tempName.c_str(), m_folderUnits);
    const bool ours = hold != kNoHold && m_temporary.known && IsStill(temporary, m_temporary);
    if (hold != kNoHold && !ours)
        m_tempPath = UTF16String();
    const bool replaced = closed && kept && ours && Rename(temporary, target);
    if (replaced)
        m_tempPath = UTF16String();
    Discard();
    ReleaseFile(hold);
    return replaced || Fail();
}

void ReplacingFile::RemoveOwnTemporary()
{
    const Location temporary = At(m_folder, m_tempName.c_str(), m_folderUnits);
    if (m_temporary.known && IsStill(temporary, m_temporary))
        Remove(temporary);
}

void ReplacingFile::Discard()
{
    Hold hold = kNoHold;
    if (m_fd >= 0) {
        if (!Utf16Text::IsEmpty(m_tempPath)) {
#if defined(_WIN32)
            IdentityOf(m_fd, m_temporary);
#else
            struct stat own;
            IdentityOf(m_fd, m_temporary, own);
#endif
            hold = HoldFile(m_fd);
        }
        CloseFd(m_fd);
        m_fd = -1;
    }
    if (!Utf16Text::IsEmpty(m_tempPath)) {
        RemoveOwnTemporary();
        m_tempPath = UTF16String();
    }
    ReleaseFile(hold);
    CloseFolder(m_folder);
    m_folder = -1;
}

}  // namespace QEL
