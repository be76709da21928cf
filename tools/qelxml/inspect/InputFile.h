// A file opened for reading by a qelxml command.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qelxml {

/// Opens a regular file in binary mode and learns its size; closes it at
/// destruction. When opening fails, Error() says why ("No such file or
/// directory", "is a directory", ...).
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    std::FILE* Get() const { return m_file; }
    std::uint64_t Size() const { return m_size; }
    const std::string& Error() const { return m_error; }

private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
    std::string m_error;
};

}  // namespace qelxml
