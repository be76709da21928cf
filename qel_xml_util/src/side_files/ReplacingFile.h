// A side file written under a temporary name and put in place whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include <qel_api/UTF16String.h>

#include "side_files/FileSystemName.h"

namespace QEL {

/// Writes a new file that replaces `target` whole or not at all. The bytes
/// go into a temporary file in the target's folder, created exclusively
/// (never an existing file, and so never through a link planted at its
/// name): with the mode of any new file under the process's umask when
/// there is no previous file, else readable by the process alone until
/// Commit() gives it the previous file's mode (and, where the process may,
/// its owner and group; on POSIX hosts). Its name
/// begins with '.', holds the target's name and a random part and ends in
/// ".qeltmp", which no side file of the library is ever called. Commit()
/// closes it and renames it over the target in one step (POSIX rename; on
/// Windows the replace-existing move): readers see the previous file or the
/// new one, never a mix. Without a successful Commit() the temporary is
/// removed when the object goes away and the target is left as it was.
///
/// On POSIX hosts the target's folder is held open while the temporary is
/// written: the target is looked at, and the temporary created, renamed
/// and removed, relative to that folder, so all of it happens in the one
/// folder that was looked at (full paths where the folder cannot be opened
/// for reading).
///
/// The target name itself is never opened: a symbolic link there is
/// replaced by the new file and what it pointed to stays untouched. A
/// target that exists as anything but a regular file or a link (a folder,
/// a device, a FIFO), a regular file the process could not open for
/// writing (read-only to it), a target path with no file-system name
/// (FileSystemName) and, on Linux, an append-only or immutable folder are
/// refused: no temporary is made.
///
/// The file is not synchronised to the storage device before the rename:
/// a process that crashes or a disk that fills up leaves the previous file,
/// but whether the new one survives a power cut in the moment after the
/// rename is the file system's and the host's matter.
///
/// Every write is checked, short writes are continued and interrupted ones
/// retried; the first failure sticks and makes Commit() refuse. Internal to
/// the library.
class ReplacingFile {
public:
    explicit ReplacingFile(const UTF16String& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    /// Whether the temporary was created; no other call does anything
    /// without it.
    bool IsOpen() const { return m_fd >= 0; }
    /// Whether a write, the close or the rename failed (or no temporary
    /// could be made).
    bool Failed() const { return m_failed; }

    /// Appends `size` bytes at the end of what was written so far.
    bool Append(const void* data, std::uint64_t size);
    /// Overwrites `size` bytes at `offset`, which lie within what was
    /// appended; the end stays where it was.
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);

    /// Closes the temporary and renames it over the target. True only when
    /// every write, the close and the rename succeeded; otherwise the
    /// temporary is removed and the target is untouched. After it, the
    /// object is done: further calls fail.
    bool Commit();
    /// Closes and removes the temporary; the target is untouched.
    void Discard();

    /// The temporary's path, for tests (empty once closed).
    const UTF16String& TemporaryPath() const { return m_tempPath; }

private:
    bool Fail();

    UTF16String m_target;
    FileSystemName m_targetName;
    UTF16String m_tempPath;
    /// The temporary's name as the system is asked for it.
    FileSystemName::String m_tempName;
    /// Units of the folder part that both names begin with (up to and
    /// with the last separator); the file's own name follows.
    std::size_t m_folderUnits = 0;
    /// The target's folder, open from the construction to the end of
    /// Commit() or Discard() (POSIX hosts); -1 when it is not held open.
    int m_folder = -1;
    int m_fd = -1;
    bool m_failed = false;
};

}  // namespace QEL
