// A side file opened for reading, when it is a regular file.
#pragma once

#include <cstdint>
#include <cstdio>

#include <qel_api/UTF16String.h>

namespace QEL {

/// Opens a path for binary reading only when it names a regular file. The
/// open does not wait (a FIFO without a writer, a device that blocks), the
/// kind of file is taken from the very descriptor that was opened, so
/// nothing can be swapped in between, and only then is the file read with
/// blocking reads. A FIFO, a device, a folder or a path that cannot be
/// opened give no stream. The stream is closed with the holder. Internal to
/// the library.
class InputFile {
public:
    explicit InputFile(const UTF16String& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    /// The open stream, or null.
    std::FILE* Get() const { return m_file; }
    /// The file's size when it was opened; 0 without a stream.
    std::uint64_t Size() const { return m_size; }

private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
};

}  // namespace QEL
