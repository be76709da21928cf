// A fresh folder for a test's files, removed with everything in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qeltest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    /// `name` inside the folder.
    std::string File(const std::string& name) const;

private:
    std::string m_path;
};

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool FileExists(const std::string& path);
/// Removes the file at `path` (UTF-8), if any.
void RemoveFile(const std::string& path);
/// Makes a symbolic link at `at` that points to `to`; false where none
/// can be made (then kNoSymbolicLinks says why).
bool MakeSymbolicLink(const std::string& to, const std::string& at);
/// Why a test that needs a symbolic link cannot run (on Windows it is
/// skipped: Wine makes none).
extern const char* const kNoSymbolicLinks;
/// The names in `folder`, sorted; a left-over temporary file shows here.
std::vector<std::string> FolderNames(const std::string& folder);
#if defined(_WIN32)
/// Sets or clears the read-only attribute of `path`; false when refused.
bool SetReadOnly(const std::string& path, bool readOnly);

/// The file at `path` held open for reading as another process reading it
/// would hold it: sharing reading only, neither writing nor deletion, which
/// Windows then refuses to anyone. Released by Close() or at the end.
class HeldOpen {
public:
    explicit HeldOpen(const std::string& path);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    bool IsOpen() const;
    void Close();

private:
    void* m_handle;
};
#endif

/// Bytes from hexadecimal text; spaces and '|' are ignored.
std::vector<std::uint8_t> Hex(const std::string& text);

}  // namespace qeltest
