/*
 * Builds a text from the numbers the file system gives a file, so that two paths can be compared
 * by the file they lead to instead of by their spelling.
 */
#include "inspect/FileIdentity.h"

#if defined(_WIN32)
#include <windows.h>

#include <cstdint>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#else
#include <sys/stat.h>
#endif

namespace qelxml {

#if defined(_WIN32)
std::string FileIdentity(const std::string& path)
{
    // Asks only for attributes and shares all access, so that a file in use elsewhere can be
    // looked up; the backup flag is what lets a directory be opened.
    const HANDLE file = CreateFileW(QEL::UTF16String(QEL::UTF8String(path.c_str())).Value(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!known)
        return std::string();
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined: high 1 and low 5
    // give 4294967301.
    const std::uint64_t index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    return std::to_string(information.dwVolumeSerialNumber) + ":" + std::to_string(index);
}
#else
// The device and the inode: one lookup, however deep the path.
std::string FileIdentity(const std::string& path)
{
    struct stat information;
    if (::stat(path.c_str(), &information) != 0)
        return std::string();
    return std::to_string(static_cast<unsigned long long>(information.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(information.st_ino));
}
#endif

}  // namespace qelxml
