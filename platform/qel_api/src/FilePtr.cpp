/*
 * Opens a C stream on construction and closes it on destruction if the open succeeded.
 */
#include "qel_api/IOUtil.h"

namespace QEL {

FilePtr::FilePtr(const UTF8String& path, const UTF8String& mode) : m_file(IOUtil::OpenFile(path, mode)) {}

FilePtr::~FilePtr()
{
    if (m_file)
        std::fclose(m_file);
}

}  // namespace QEL
