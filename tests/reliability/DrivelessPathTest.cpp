// Windows: a document path rooted without a drive ("\scenes\a.xml") is on
// the current drive, as Windows' own calls take it, in every writer and
// reader of the library and in Xerces' parser; a path rooted with '/' is
// taken from the root by the system's calls and so by the library, but as
// relative by Xerces' parser (docs/windows.md says so).
#if defined(_WIN32)

#include <gtest/gtest.h>

#include <direct.h>

#include <algorithm>
#include <map>
#include <string>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <qel_api/DataIdToPersistentIdMap.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>

#include "qel_xml_util/persistent_ids/SubObjectPersistentIdReader.h"
#include "qel_xml_util/persistent_ids/SubObjectPersistentIdWriter.h"
#include "qel_xml_util/text/XMLUtils.h"
#include "qel_xml_util/text/XStr.h"
#include "standin_model/Comparisons.h"
#include "standin_model/IdLists.h"
#include "tests/support/DomTestUtil.h"
#include "tests/support/TempDir.h"

using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XStr;
using namespace qeltest;

namespace {

constexpr int kPathUnits = 4096;

std::string Backslashed(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

class DrivelessPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(_wgetcwd(m_previous, kPathUnits), nullptr);
        // The folder's drive becomes the current one, so that the path
        // without its drive names the same folder.
        ASSERT_GE(dir.Path().size(), 3u);
        ASSERT_EQ(dir.Path()[1], ':');
        ASSERT_EQ(_wchdir(UTF16String(UTF8String(dir.Path().c_str())).Value()), 0);
    }
    void TearDown() override { _wchdir(m_previous); }

    // The path of `name` in the folder, without the drive, with `separator`.
    std::string Driveless(const std::string& name, char separator) const
    {
        std::string path = dir.File(name).substr(2);
        std::replace(path.begin(), path.end(), '\\', separator);
        std::replace(path.begin(), path.end(), '/', separator);
        return path;
    }

    TempDir dir;

private:
    wchar_t m_previous[kPathUnits] = {};
};

// Writes cup.xml and cup.qelid through `documentPath`, then loads the ids
// back through the document's info element.
void WriteAndReadBack(const std::string& documentPath, const TempDir& dir)
{
    const UTF16String path(UTF8String(documentPath.c_str()));
    NewDocument doc;
    QEL::EditableDataIdToPersistentIdMap ids;
    ids.SetPersistentID(UTF8String("F1"), QEL::StandIn::Lists({{7, -2}}));
    QEL::SubObjectPersistentIdWriter writer(doc.Doc());
    writer.WriteToExternalFile(&ids, UTF8String("B1"), path, doc.Root());
    EXPECT_TRUE(writer.CloseFile());
    EXPECT_TRUE(QEL::XMLUtils::SaveDocument(doc.Doc(), path));
    EXPECT_TRUE(FileExists(dir.File("cup.xml")));
    EXPECT_TRUE(FileExists(dir.File("cup.qelid")));

    xercesc::DOMNode* info = doc.Root()->getFirstChild();
    ASSERT_NE(info, nullptr);
    UTF16String inside;
    ASSERT_TRUE(QEL::XMLUtils::GetFilePathInsideDocumentFolder(info, path, inside));
    EXPECT_EQ(std::string(UTF8String(inside).Value()), Backslashed(dir.File("cup.qelid")))
        << "answered with the current drive";

    QEL::SubObjectPersistentIdReader reader;
    std::map<UTF8String, QEL::EditableDataIdToPersistentIdMap*> maps;
    EXPECT_TRUE(reader.LoadSubObjectPersistentIds(info, path, maps));
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_TRUE(*maps.begin()->second == ids);
    for (auto& entry : maps)
        delete entry.second;
}

bool XercesParses(const std::string& path)
{
    xercesc::XercesDOMParser parser;
    parser.setLoadExternalDTD(false);
    parser.parse(XStr(path.c_str()).unicodeForm());
    return parser.getDocument() != nullptr && parser.getErrorCount() == 0;
}

TEST_F(DrivelessPathTest, BackslashRootedPathIsOnTheCurrentDrive)
{
    WriteAndReadBack(Driveless("cup.xml", '\\'), dir);
    EXPECT_TRUE(XercesParses(Driveless("cup.xml", '\\')));
}

// Xerces' parser takes a path that starts with '/' as relative: appended to
// the current folder, it names no file (Windows and Wine alike take it from
// the root: Windows on the current drive, Wine as a Unix path).
TEST_F(DrivelessPathTest, XercesTakesASlashRootedPathAsRelativeToTheCurrentFolder)
{
    const std::string slashed = Driveless("cup.xml", '/');
    const xercesc::LocalFileInputSource fromSlash(XStr(slashed.c_str()).unicodeForm());
    const std::string resolved = UTF8String(UTF16String(fromSlash.getSystemId())).Value();
    EXPECT_EQ(resolved.find(Backslashed(dir.Path())), 0u) << resolved;
    EXPECT_NE(resolved.find(slashed), std::string::npos) << resolved;

    const std::string backslashed = Driveless("cup.xml", '\\');
    const xercesc::LocalFileInputSource fromBackslash(XStr(backslashed.c_str()).unicodeForm());
    EXPECT_EQ(UTF8String(UTF16String(fromBackslash.getSystemId())).Value(), backslashed);
}

}  // namespace

#endif
