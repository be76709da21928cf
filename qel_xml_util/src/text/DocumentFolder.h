// A document's folder, resolved once, and the "Path"s of a document
// confined to it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/filesystem/path.hpp>

#include <qel_api/UTF16String.h>

namespace QEL {

class InputFile;

/// The folder of a document, resolved once (links followed, "." and ".."
/// taken out), against which any number of "Path" texts are confined: the
/// rule of XMLUtils::GetFilePathInsideDocumentFolder, which makes one per
/// call. Each Inside() costs as many file system lookups as its "Path" has
/// parts (and the parts of the links met on the way), however deep the
/// folder is; each Open() as many as the parts below the folder. Internal
/// to the library; qelxml keeps one per document.
class DocumentFolder {
public:
    explicit DocumentFolder(const UTF16String& documentPath);
    ~DocumentFolder();
    DocumentFolder(const DocumentFolder&) = delete;
    DocumentFolder& operator=(const DocumentFolder&) = delete;

    /// False when the document path names no file or its folder cannot be
    /// resolved: every Inside() is then false.
    bool IsResolved() const { return m_resolved; }

    /// True when `relative`, resolved against the folder with every link
    /// followed, names something inside it (at any depth, not the folder
    /// itself); `path` then receives that resolved path, absolute and free
    /// of links as far as it exists. False, `path` untouched, for a text
    /// that leaves the folder or names no file (U+0000, a lone surrogate;
    /// on Windows a drive, a root, a stream, a device name, a part ending
    /// in '.' or ' '), and for a link on the way whose target is missing.
    bool Inside(const UTF16String& relative, UTF16String& path) const;

    /// A path that Inside() gave, opened as InputFile::Links::Refuse opens
    /// it: no link followed anywhere, the folders below this one opened
    /// from the folder held open since it was resolved.
    std::unique_ptr<InputFile> Open(const UTF16String& path) const;

    /// The file system lookups Inside() made so far.
    std::uint64_t Lookups() const { return m_lookups; }

private:
    enum class Lookup { Missing, Link, Other, Failed };
    Lookup Look(const boost::filesystem::path& path) const;
    bool ReadLink(const boost::filesystem::path& path, boost::filesystem::path& target) const;
    /// The same for `part` in the folder `below` names below this one.
    Lookup LookBelow(const std::vector<boost::filesystem::path>& below, const boost::filesystem::path& part) const;
    bool ReadLinkBelow(const std::vector<boost::filesystem::path>& below, const boost::filesystem::path& part,
                       boost::filesystem::path& target) const;

    boost::filesystem::path m_folder;
    bool m_resolved = false;
    bool m_bare = false;
    int m_descriptor = -1;
    mutable std::uint64_t m_lookups = 0;
};

}  // namespace QEL
