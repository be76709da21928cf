// A file opened for reading by a qelxml command.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qelxml {

/// Opens a regular file for binary reading, once: without blocking (a FIFO
/// or a device is refused, not waited for), checked on the open descriptor,
/// then read as an ordinary stream; closes it at destruction. When opening
/// fails, Error() says why ("No such file or directory", "is a directory",
/// "not a regular file", "is a symbolic link, not followed", ...).
class InputFile {
public:
    enum class Links {
        /// The path is opened as the caller named it.
        Follow,
        /// The path must be absolute and free of symbolic links: each
        /// folder and the file itself are opened without following one, so
        /// a link put in place after the path was resolved is refused
        /// (POSIX; elsewhere the path is opened as given).
        Refuse
    };

    explicit InputFile(const std::string& path, Links links = Links::Follow);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    std::FILE* Get() const { return m_file; }
    std::uint64_t Size() const { return m_size; }
    const std::string& Error() const { return m_error; }
    /// A name under which another reader opens this very file rather than
    /// whatever its path names by then: "/proc/self/fd/N" where the system
    /// has it, the path otherwise.
    std::string SameFilePath() const;

private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
    std::string m_path;
    std::string m_error;
};

}  // namespace qelxml
