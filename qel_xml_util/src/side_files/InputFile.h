// A file opened for reading, when it is a regular file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <qel_api/UTF16String.h>

#include "side_files/FileSystemName.h"

namespace QEL {

/// Opens a path for binary reading, once, only when it names a regular
/// file. The open does not wait (a FIFO without a writer, a device that
/// blocks), the kind of file is taken from the very descriptor that was
/// opened, so nothing can be swapped in between, and only then is the file
/// read with blocking reads. A FIFO, a device, a folder, a path that cannot
/// be opened and a path that has no name on the file system (U+0000, a
/// lone surrogate: FileSystemName) give no stream, and Error() says why
/// ("No such file or directory", "is a directory", "not a regular file",
/// "is a symbolic link, not followed", ...). The stream is closed with the
/// holder. Internal to the library; qelxml opens its files through it too.
class InputFile {
public:
    enum class Links {
        /// The path is opened as the caller named it.
        Follow,
        /// The file itself is opened without following a link; links in
        /// its folders are followed.
        RefuseLast,
        /// The path must be absolute and free of symbolic links: each
        /// folder and the file itself are opened without following one, so
        /// a link put in place after the path was resolved is refused. On
        /// Windows, where folders are opened as named, as RefuseLast.
        Refuse
    };

    explicit InputFile(const UTF16String& path, Links links = Links::Follow);
    /// For a path already in the file system's form (bytes on POSIX hosts,
    /// UTF-8 on Windows), as a command line gives it. A zero byte in it
    /// names no file.
    explicit InputFile(const std::string& path, Links links = Links::Follow);
#if !defined(_WIN32)
    /// The file at `relative` below the folder open as `folder` (a
    /// descriptor OpenFolder gave), each part opened without following a
    /// link as Links::Refuse does, in as many lookups as `relative` has
    /// parts. `folder` stays open; `path` is the file's whole path, as
    /// SameFilePath() gives it where the system has no other name.
    InputFile(int folder, const std::string& relative, const std::string& path);
    /// The folder at the absolute `path`, each part opened without
    /// following a link, as a descriptor for the constructor above (the
    /// caller closes it); -1 with `error` set when it cannot be opened.
    static int OpenFolder(const std::string& path, std::string& error);
#endif
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const
    {
        return m_file != nullptr;
    }
    /// The open stream, or null.
    std::FILE* Get() const
    {
        return m_file;
    }
    /// The file's size when it was opened; 0 without a stream.
    std::uint64_t Size() const
    {
        return m_size;
    }
    /// Why the file did not open; empty when it did.
    const std::string& Error() const
    {
        return m_error;
    }
    /// A name under which another reader opens this very file rather than
    /// whatever its path names by then: "/proc/self/fd/N" where the system
    /// has it, the path otherwise.
    std::string SameFilePath() const;

private:
    void Open(const FileSystemName::Char* name, Links links);
#if !defined(_WIN32)
    void Adopt(int fd);
#endif

    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
    std::string m_path;
    std::string m_error;
};

}  // namespace QEL
