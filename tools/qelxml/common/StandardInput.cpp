/*
 * Drains standard input into a freshly created temporary file, which the destructor deletes.
 * Copy() is meant to be called once per holder, because the single path and error text describe
 * one copy. Path() is of use only after Copy() has returned true.
 */
#include "common/StandardInput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

namespace qelxml {

StandardInput::~StandardInput()
{
    if (m_path.empty())
        return;
    boost::system::error_code ignored;
    boost::filesystem::remove(m_path, ignored);
}

bool StandardInput::Copy()
{
#if defined(_WIN32)
    // Text mode would translate line ends and stop at a Ctrl-Z byte, changing binary input.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    boost::system::error_code ec;
    const boost::filesystem::path temp = boost::filesystem::temp_directory_path(ec);
    if (ec) {
        m_error = "no usable temporary folder for a copy of standard input (" + ec.message() + ")";
        return false;
    }
    const boost::filesystem::path path = temp / boost::filesystem::unique_path("qelxml-stdin-%%%%-%%%%-%%%%");
    // A new file of its own: a name someone made in the shared folder
    // beforehand is not taken over.
#if defined(_WIN32)
    const int descriptor = _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    std::FILE* out = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
#else
    const int descriptor = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    std::FILE* out = descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
#endif
    // When fdopen fails it leaves the descriptor open, so it is closed here.
    if (!out && descriptor >= 0) {
#if defined(_WIN32)
        _close(descriptor);
#else
        close(descriptor);
#endif
    }
    if (!out) {
        m_error = std::string("cannot make a copy of standard input: ") + std::strerror(errno);
        return false;
    }
    // Set only once the file has been created here, so the destructor cannot remove somebody
    // else's file.
    m_path = path.string();
    std::vector<char> block(64 * 1024);
    bool written = true;
    std::size_t got = 0;
    // After a failed write the loop still reads to the end but writes no more.
    while ((got = std::fread(block.data(), 1, block.size(), stdin)) > 0)
        written = written && std::fwrite(block.data(), 1, got, out) == got;
    const bool readFailed = std::ferror(stdin) != 0;
    // fclose comes first so that it runs even after a failed write; it also reports errors of the
    // last buffered bytes.
    written = std::fclose(out) == 0 && written;
    if (readFailed)
        m_error = "cannot read standard input";
    else if (!written)
        m_error = "cannot write the copy of standard input in the temporary folder";
    return m_error.empty();
}

}  // namespace qelxml
