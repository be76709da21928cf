// What a scene means, for `qelxml diff`: its bodies' persistent ids, its
// material assets and its binary data, whatever form and files hold them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "side_files/InputFile.h"

#include "inspect/SceneDocument.h"
#include "inspect/SideFileListing.h"

namespace qelxml {

/// A scene as a reader gives it back, in memory linear in its files' size:
/// - bodies by their "ID", each with its sub-objects' id lists as the
///   library's readers load them (inline: each "Face" and "Edge" element;
///   side file: the first record of a body id, entries with id lists, empty
///   id lists dropped, ids as their low 32 bits), a later entry of a data id
///   replacing the lists of the earlier one;
/// - material assets by style id (the first record of a key, a record
///   without data bytes giving nothing), string and bytes;
/// - binary-data files by their extension (".qelkorvaneblob",
///   ".qelkorvaneblob3"), their bytes read when compared.
/// A body element without "ID" gets a key of its own that no side-file body
/// has ("<Body without ID> 1", ...).
class SceneContent {
public:
    struct Body {
        std::string id;
        /// Shown in place of the id ("<Body without ID> 2"); empty when the
        /// id is shown.
        std::string label;
        struct SubObject {
            std::string dataId;
            /// Its id lists: [firstList, firstList + listCount) of `listEnds`.
            std::size_t firstList = 0;
            std::size_t listCount = 0;
            /// False for an entry whose lists a later one of its data id took.
            bool kept = true;
        };
        std::vector<SubObject> subObjects;
        /// The end of each id list in `ids`; a list starts where the one
        /// before it ends (lists of one sub-object are stored together).
        std::vector<std::size_t> listEnds;
        std::vector<int> ids;
        /// Data id -> position in `subObjects`, built by Finish().
        std::unordered_map<std::string_view, std::size_t> index;

        std::size_t ListBegin(std::size_t list) const { return list == 0 ? 0 : listEnds[list - 1]; }
        /// Enters a sub-object whose lists are the ones added since `firstList`.
        void AddSubObject(std::string dataId, std::size_t firstList);
        /// Builds the index; a later entry of a data id gives its lists to
        /// the first one.
        void Finish();
    };
    struct Material {
        std::string key;
        std::string text;
        std::vector<unsigned char> data;
    };
    struct BinaryData {
        /// ".qelkorvaneblob" or ".qelkorvaneblob3" beside a document; empty
        /// for a binary-data file given on its own.
        std::string kind;
        std::string path;
        std::unique_ptr<QEL::InputFile> file;
    };

    /// Loads `path` as a scene document (`kind` "scene"), a side file of
    /// `format` ("qelid", "qelkorvane") or a binary-data file
    /// ("binaryData"). False with Error() saying which file and why: it
    /// cannot be opened or read, is refused, is damaged ("PATH: damaged at
    /// offset N: reason") or names a side file outside its folder.
    bool Load(const std::string& path, const std::string& kind, const DocumentLimits& limits);
    const std::string& Error() const { return m_error; }

    const std::vector<Body>& Bodies() const { return m_bodies; }
    const Body* FindBody(const std::string& id) const;
    const std::vector<Material>& Materials() const { return m_materials; }
    const Material* FindMaterial(const std::string& key) const;
    std::vector<BinaryData>& Blobs() { return m_blobs; }

private:
    bool LoadScene(const std::string& path, const DocumentLimits& limits);
    bool LoadIds(QEL::InputFile& file, const std::string& shown);
    bool LoadMaterials(QEL::InputFile& file, const std::string& shown);
    Body& NewBody(const std::string& id);

    std::vector<Body> m_bodies;
    std::unordered_map<std::string, std::size_t> m_bodyIndex;
    std::vector<Material> m_materials;
    std::unordered_map<std::string, std::size_t> m_materialIndex;
    std::vector<BinaryData> m_blobs;
    std::string m_error;
};

}  // namespace qelxml
