#include "inspect/InputFile.h"

#include <cerrno>
#include <cstring>

#include <boost/filesystem.hpp>

namespace qelxml {

InputFile::InputFile(const std::string& path)
{
    boost::system::error_code ec;
    const boost::filesystem::file_status status = boost::filesystem::status(path, ec);
    if (ec) {
        m_error = ec.message();
        return;
    }
    if (boost::filesystem::is_directory(status)) {
        m_error = "is a directory";
        return;
    }
    if (!boost::filesystem::is_regular_file(status)) {
        m_error = "not a regular file";
        return;
    }
    errno = 0;
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file) {
        m_error = errno ? std::strerror(errno) : "cannot open";
        return;
    }
    const boost::uintmax_t size = boost::filesystem::file_size(path, ec);
    if (ec) {
        m_error = ec.message();
        std::fclose(m_file);
        m_file = nullptr;
        return;
    }
    m_size = static_cast<std::uint64_t>(size);
}

InputFile::~InputFile()
{
    if (m_file)
        std::fclose(m_file);
}

}  // namespace qelxml
