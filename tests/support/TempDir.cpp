/*
 * Gives a test its own folder and the file operations it needs there: reading and writing whole
 * files, links, sorted names, and bytes from hexadecimal text. On Windows the reads, writes,
 * removals and attribute changes convert the UTF-8 path to UTF-16 and use the wide-character
 * calls; elsewhere the path is used as it stands. Failures surface differently: WriteBytes throws,
 * ReadBytes answers no bytes for a file it cannot open, and the link and attribute helpers answer
 * false.
 */
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <boost/filesystem.hpp>

#if defined(_WIN32)
#include <windows.h>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>
#endif

namespace qeltest {

TempDir::TempDir()
{
    // Each % becomes a random hexadecimal digit, so test programs running side by side get
    // different folders.
    boost::filesystem::path p =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("qel-test-%%%%-%%%%-%%%%");
    boost::filesystem::create_directories(p);
    m_path = p.string();
}

TempDir::~TempDir()
{
    // The overload with an error code does not throw on a failed removal, which would end the
    // program from a destructor. A file still held open on Windows can therefore leave the folder
    // behind.
    boost::system::error_code ec;
    boost::filesystem::remove_all(m_path, ec);
}

std::string TempDir::File(const std::string& name) const
{
    return m_path + "/" + name;
}

#if defined(_WIN32)
// Test paths are UTF-8: Windows opens them by their UTF-16 name.
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    std::FILE* in = _wfopen(QEL::UTF16String(QEL::StandIn::Utf8(path)).Value(), L"rb");
    if (!in)
        return bytes;
    unsigned char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) != 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(in);
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* out = _wfopen(QEL::UTF16String(QEL::StandIn::Utf8(path)).Value(), L"wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The order matters: an opened file is closed even when the write fell short, and a failing
    // close counts as a failed write because buffered bytes may reach the disk only then.
    if (!out || std::fclose(out) != 0 || !written)
        throw std::runtime_error("cannot write " + path);
}
#else
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that could not be opened also fails the write, so this one check covers both cases.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
#endif

void RemoveFile(const std::string& path)
{
#if defined(_WIN32)
    _wremove(QEL::UTF16String(QEL::StandIn::Utf8(path)).Value());
#else
    std::remove(path.c_str());
#endif
}

bool FileExists(const std::string& path)
{
    return boost::filesystem::exists(path);
}

bool MakeSymbolicLink(const std::string& to, const std::string& at)
{
    boost::system::error_code error;
    boost::filesystem::create_symlink(boost::filesystem::path(to).make_preferred(), at, error);
    // Looks at what really stands at `at`, since the call may report success and make nothing.
    // symlink_status does not follow the link, so one whose target is missing still counts.
    return !error && boost::filesystem::is_symlink(boost::filesystem::symlink_status(at, error));
}

#if defined(_WIN32)
const char* const kNoSymbolicLinks = "no symbolic link can be made here: Wine's CreateSymbolicLinkW answers TRUE and "
                                     "makes none; Windows itself asks for developer mode or the privilege";
#else
const char* const kNoSymbolicLinks = "no symbolic link could be made";
#endif

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    // The iterator yields names in no fixed order, hence the sort below; it throws when the folder
    // cannot be read.
    for (const auto& entry : boost::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

#if defined(_WIN32)
bool SetReadOnly(const std::string& path, bool readOnly)
{
    // Either value replaces the whole attribute set, so other attributes such as hidden are
    // cleared too.
    return SetFileAttributesW(QEL::UTF16String(QEL::StandIn::Utf8(path)).Value(),
                              readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL) != 0;
}

HeldOpen::HeldOpen(const std::string& path)
    : m_handle(CreateFileW(QEL::UTF16String(QEL::StandIn::Utf8(path)).Value(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{}

HeldOpen::~HeldOpen()
{
    Close();
}

bool HeldOpen::IsOpen() const
{
    return m_handle != INVALID_HANDLE_VALUE;
}

void HeldOpen::Close()
{
    if (IsOpen())
        CloseHandle(m_handle);
    // Resetting the handle makes a second Close(), such as the destructor's, do nothing.
    m_handle = INVALID_HANDLE_VALUE;
}
#endif

std::vector<std::uint8_t> Hex(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    // Holds the high digit until its partner comes; -1 means none is waiting. Separators may even
    // split a pair: "4 F" gives 0x4F. A last digit without a partner adds no byte.
    int nibble = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(nibble * 16 + v));
            nibble = -1;
        }
    }
    return bytes;
}

}  // namespace qeltest
