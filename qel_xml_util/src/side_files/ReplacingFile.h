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
/// name). Its name begins with '.', holds the target's name and a random
/// part and ends in ".qeltmp", which no side file of the library is ever
/// called. Commit() closes it and renames it over the target in one step
/// (POSIX rename; on Windows the replace-existing move): readers see the
/// previous file or the new one, never a mix. Without a successful Commit()
/// the temporary is removed when the object goes away and the target is
/// left as it was.
///
/// What the new file takes of the previous one (POSIX hosts), decided by
/// the file at the target's name when Commit() looks at it again: only a
/// regular file with one link counts as a previous file (a name that is one
/// of several for a file says nothing about whose file the new one is).
/// - The process's own file: its permission bits, and its group where the
///   process may set it (root, or a member of the group); where it may
///   not, the new file has the process's group and no group bits.
/// - As root, another user's file: its owner, group and permission bits
///   (the owner could give the file any mode anyway). Where root cannot
///   give the file away (a file system that maps root to nobody), the new
///   file is root's, readable by its owner alone.
/// - Another user's file, for a process that is not root: the mode of any
///   new file (0666 minus the umask), never the planted file's, and the
///   previous file's group where that is one of the process's groups.
/// - No previous file, a symbolic link at the name, a file with more than
///   one link: a new file, the process's, with the mode of any new file.
/// - Never a set-user-id, set-group-id or sticky bit: a side file is data.
/// While it is written the temporary is readable by its owner alone when
/// it is to take a previous file's bits, and has the mode of any new file
/// otherwise: what it holds is never open to more readers than the result.
/// (Where the file at the name changed hands between the start and the
/// commit so that the rule then asks for the mode of any new file, a
/// temporary made owner-only stays so: the umask is not read back.) On
/// Windows the new file has the attributes and security of any new file
/// in the folder.
///
/// The rename moves the file this object wrote: right before it, the name
/// of the temporary is looked at and must still be the open file (device
/// and inode; on Windows the volume and file id). Another user who removed
/// the temporary and put a file of their own under its name (a folder
/// writable by others without the sticky bit) makes Commit() answer false,
/// with the target as it was and their file left alone; Discard() removes
/// only the file it made. On Windows the temporary is open without sharing
/// writes or deletion while it is written: no other program writes into it.
///
/// On POSIX hosts the target's folder is held open while the temporary is
/// written: the target is looked at, and the temporary created, renamed
/// and removed, relative to that folder, so all of it happens in the one
/// folder that was looked at (full paths where the folder cannot be opened
/// for reading). No descriptor reaches a child process (close-on-exec), and
/// none is left open once the object is done.
///
/// The target name itself is never opened: a symbolic link there is
/// replaced by the new file and what it pointed to stays untouched. A
/// target that exists as anything but a regular file or a link (a folder,
/// a device, a FIFO), a regular file the process could not open for
/// writing (read-only to it), a target path with no file-system name
/// (FileSystemName) and, on Linux, an append-only or immutable folder are
/// refused: no temporary is made. A folder whose flags cannot be read (a
/// file system without them) is not refused for that.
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
    /// Writes `size` bytes at `offset`: over bytes written before, or past
    /// the end (what lies between is filled by other calls before the
    /// commit). Append() goes on where it was.
    bool WriteAt(std::uint64_t offset, const void* data, std::uint64_t size);

    /// Closes the temporary and renames it over the target. True only when
    /// every write, the close and the rename succeeded; otherwise the
    /// temporary is removed and the target is untouched. After it, the
    /// object is done: further calls fail.
    bool Commit();
    /// Closes and removes the temporary; the target is untouched.
    void Discard();

    /// The temporary's path, for tests (empty once closed).
    const UTF16String& TemporaryPath() const { return m_tempPath; }

    /// Which file a name or a descriptor stands for: device and inode (on
    /// Windows the volume and the file id), and for the target the time of
    /// its last change too.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t file = 0;
        std::int64_t changedSeconds = 0;
        std::int64_t changedNanoseconds = 0;
        bool known = false;
    };

private:
    bool Fail();
    /// Removes the temporary by name only while the name is still the file
    /// this object made.
    void RemoveOwnTemporary();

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
    /// The target as the construction saw it: a regular file with the same
    /// identity at the commit was checked for writing then.
    Identity m_targetSeen;
    /// The temporary, once its descriptor was looked at.
    Identity m_temporary;
    bool m_failed = false;
};

}  // namespace QEL
