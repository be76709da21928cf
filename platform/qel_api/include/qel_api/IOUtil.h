// File helpers of the framework.
#pragma once

#include <cstdio>

#include "qel_api/QelApiExport.h"
#include "qel_api/UTF8String.h"

namespace QEL {

class QEL_API_EXPORT IOUtil {
public:
    /// True when the host stores integers most significant byte first.
    static bool IsBigEndian();
    /// Opens the file at the UTF-8 `path` with a standard I/O `mode`; null
    /// on failure. The caller closes the stream.
    static std::FILE* OpenFile(const UTF8String& path, const UTF8String& mode);
};

/// A standard I/O stream opened like IOUtil::OpenFile and closed when the
/// holder goes away.
class QEL_API_EXPORT FilePtr {
public:
    FilePtr(const UTF8String& path, const UTF8String& mode);
    ~FilePtr();
    FilePtr(const FilePtr&) = delete;
    FilePtr& operator=(const FilePtr&) = delete;

    /// The open stream, or null when the file could not be opened.
    operator std::FILE*() const { return m_file; }  // NOLINT(google-explicit-constructor)

private:
    std::FILE* m_file;
};

}  // namespace QEL
