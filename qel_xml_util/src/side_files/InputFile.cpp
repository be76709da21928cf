#include "side_files/InputFile.h"

#include <qel_api/IOUtil.h>
#include <qel_api/UTF8String.h>

#include "side_files/FileExtent.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace QEL {

namespace {

#if !defined(_WIN32)
// A descriptor of the regular file at `path`, opened without waiting and
// switched back to blocking reads; -1 for anything else.
int OpenRegular(const char* path, std::uint64_t& size)
{
    int flags = O_RDONLY | O_NONBLOCK;
#if defined(O_CLOEXEC)
    flags |= O_CLOEXEC;
#endif
#if defined(O_NOCTTY)
    flags |= O_NOCTTY;
#endif
    const int fd = ::open(path, flags);
    if (fd < 0)
        return -1;
    struct stat info;
    const int status = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || status < 0 ||
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    size = info.st_size < 0 ? 0 : static_cast<std::uint64_t>(info.st_size);
    return fd;
}
#endif

}  // namespace

InputFile::InputFile(const UTF16String& path)
{
    const UTF8String name(path);
#if defined(_WIN32)
    // Opening does not wait here: a pipe without a server fails at once.
    m_file = IOUtil::OpenFile(name, UTF8String("rb"));
    if (m_file && !FileExtent::RegularFileSize(m_file, m_size)) {
        std::fclose(m_file);
        m_file = nullptr;
        m_size = 0;
    }
#else
    const int fd = OpenRegular(name.Value(), m_size);
    if (fd < 0)
        return;
    m_file = ::fdopen(fd, "rb");
    if (!m_file) {
        ::close(fd);
        m_size = 0;
    }
#endif
}

InputFile::~InputFile()
{
    if (m_file)
        std::fclose(m_file);
}

}  // namespace QEL
