// The naming rule of the side files, on the host's separators, and the
// three exported names that follow it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/material_files/KorvaneBinaryDataExternalFileWriter.h"
#include "qel_xml_util/material_files/KorvaneBlobExternalFileWriter.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "side_files/SideFileName.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlText.h"

using QEL::SideFileName;
using QEL::UTF16String;
using QEL::UTF8String;

namespace {

UTF16String U16(const std::string& utf8)
{
    return UTF16String(UTF8String(utf8.c_str()));
}

std::string U8(const UTF16String& text)
{
    return QEL::StandIn::Str(UTF8String(text));
}

struct NameCase {
    const char* path;
    const char* fileName;
    const char* stem;
    const char* withExtension;  // WithExtension(path, ".x")
};

// Cases that read the same on every host.
const NameCase kEveryHost[] = {
    {"/data/model.xml", "model.xml", "model", "/data/model.x"},
    {"/data/models.old/part", "part", "part", "/data/models.old/part.x"},
    {"/data/model.part.xml", "model.part.xml", "model.part", "/data/model.part.x"},
    {"model.xml", "model.xml", "model", "model.x"},
    {"model", "model", "model", "model.x"},
    {"/data/.hidden", ".hidden", "", "/data/.x"},
    {"/data/", "", "", "/data/.x"},
    {"/model.xml", "model.xml", "model", "/model.x"},
    {"", "", "", ".x"},
};

#if defined(_WIN32)
const NameCase kThisHost[] = {
    {"D:\\data\\model.xml", "model.xml", "model", "D:\\data\\model.x"},
    {"D:\\models.old\\part", "part", "part", "D:\\models.old\\part.x"},
    {"/data/dir.v2\\scene", "scene", "scene", "/data/dir.v2\\scene.x"},
    {"C:model.xml", "model.xml", "model", "C:model.x"},
    {"C:part", "part", "part", "C:part.x"},
    // A drive letter in either case: c: is C:.
    {"c:model.xml", "model.xml", "model", "c:model.x"},
    {"a:model.xml", "model.xml", "model", "a:model.x"},
    {"z:part", "part", "part", "z:part.x"},
    {"Z:part", "part", "part", "Z:part.x"},
};
#else
// '\' is a character of a file name on POSIX hosts.
const NameCase kThisHost[] = {
    {"/data/dir.v2\\scene", "dir.v2\\scene", "dir", "/data/dir.x"},
    {"D:\\data\\model.xml", "D:\\data\\model.xml", "D:\\data\\model", "D:\\data\\model.x"},
    {"/data/a\\b.xml", "a\\b.xml", "a\\b", "/data/a\\b.x"},
    {"C:model.xml", "C:model.xml", "C:model", "C:model.x"},
};
#endif

void CheckNames(const NameCase& c)
{
    SCOPED_TRACE(c.path);
    const UTF16String path = U16(c.path);
    EXPECT_EQ(U8(SideFileName::FileName(path)), c.fileName);
    EXPECT_EQ(U8(SideFileName::Stem(path)), c.stem);
    EXPECT_EQ(U8(SideFileName::WithExtension(path, UTF16String(QEL_XML(".x")))), c.withExtension);
    // The folder part and the file name make the path again.
    EXPECT_EQ(SideFileName::InFolderOf(path, SideFileName::FileName(path)), path);
    // Every file name of a file path is a bare name that stays in the folder.
    if (*c.fileName != '\0') {
        EXPECT_TRUE(SideFileName::IsBareName(SideFileName::FileName(path)));
    }
}

}  // namespace

TEST(SideFileNameTest, CutsAtTheLastDotOfTheFileNameOnTheHostsSeparators)
{
    for (const NameCase& c : kEveryHost)
        CheckNames(c);
    for (const NameCase& c : kThisHost)
        CheckNames(c);
#if defined(_WIN32)
    // The characters next to the letters make no drive.
    for (const char* path : {"@:model.xml", "[:model.xml", "`:model.xml", "{:model.xml"})
        EXPECT_EQ(U8(SideFileName::FileName(U16(path))), path);
#endif
}

TEST(SideFileNameTest, BareNamesStayInTheFolder)
{
    struct Case {
        const XMLCh* name;
        bool bare;
    };
    const Case cases[] = {
        {QEL_XML("model.qelkorvaneblob"), true},
        {QEL_XML(".hidden"), true},
        {QEL_XML("..."), true},
        {QEL_XML(""), false},
        {QEL_XML("."), false},
        {QEL_XML(".."), false},
        {QEL_XML("../model.qelkorvaneblob"), false},
        {QEL_XML("sub/model.qelkorvaneblob"), false},
#if defined(_WIN32)
        {QEL_XML("a\\b.qelkorvaneblob"), false},
        {QEL_XML("C:model.qelkorvaneblob"), false},
        {QEL_XML("model.qelkorvaneblob:stream"), false},
#else
        {QEL_XML("a\\b.qelkorvaneblob"), true},
        {QEL_XML("C:model.qelkorvaneblob"), true},
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(SideFileName::IsBareName(UTF16String(c.name)), c.bare) << U8(UTF16String(c.name));
    const XMLCh withZero[] = {QEL_XML('a'), 0, QEL_XML('b')};
    EXPECT_FALSE(SideFileName::IsBareName(QEL::StandIn::MakeUtf16(withZero, 3)));
}

// The ".qelid", the ".qelkorvane" and the blob files of one document are
// named alike: same folder, same stem, whatever the document's name holds.
TEST(SideFileNameTest, EverySideFileOfADocumentHasTheSameStem)
{
    qeltest::TempDir dir;
#if defined(_WIN32)
    // There '\\' separates folders: a name cannot hold it.
    const std::string names[] = {"model.xml", "plain", "x.y.z"};
#else
    const std::string names[] = {"model.xml", "dir.v2\\scene", "a\\b.xml", "plain", "x.y.z"};
#endif
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const UTF16String document = U16(dir.File(name));
        const UTF16String stem = SideFileName::InFolderOf(document, SideFileName::Stem(document));

        QEL::SubObjectPersistentIdWriter writer(nullptr);
        writer.WriteToExternalFile(nullptr, UTF8String("B"), document, nullptr);
        EXPECT_TRUE(writer.CloseFile());
        UTF16String pid = stem;
        EXPECT_TRUE(qeltest::FileExists(U8(pid.Append(QEL_XML(".qelid")))));

        UTF16String korvane = stem;
        EXPECT_EQ(QEL::KorvaneBlobExternalFileWriter::ConstructKorvaneFileName(document),
                  korvane.Append(QEL_XML(".qelkorvane")));

        UTF16String blob = SideFileName::Stem(document);
        EXPECT_EQ(QEL::KorvaneBinaryDataExternalFileWriter(document, UTF8String("VORMAssetReferencesBlob"))
                      .KorvaneBlobFileName(),
                  blob.Append(QEL_XML(".qelkorvaneblob")));
    }
}
