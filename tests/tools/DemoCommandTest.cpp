// `qelxml demo`: the translator's run leaves a document and side files that
// the other commands read, and reports a full round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

TEST(QelxmlDemo, RunWritesTheSceneAndGetsEverythingBack)
{
    TempDir dir;
    const std::string folder = dir.File("out put");
    const ToolResult r = RunQelxml({"demo", folder});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("everything came back as written"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("DIFFERS"), std::string::npos) << r.out;
    for (const char* name : {"scene.xml", "scene.qelid", "scene.qelkorvane", "scene.qelkorvaneblob"})
        EXPECT_TRUE(FileExists(folder + "/" + name)) << name;

    // What the run wrote is sound for the inspection commands too.
    ToolResult check = RunQelxml({"check", "scene.qelid", "scene.qelkorvane"}, folder);
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "scene.qelid: ok (qelid, 1 body, 3 entries, 4 id lists, 6 ids)\n"
                         "scene.qelkorvane: ok (qelkorvane, 2 records, 16 bytes of asset data)\n");
    ToolResult ids = RunQelxml({"ids", "scene.xml"}, folder);
    EXPECT_EQ(ids.status, 0) << ids.err;
    EXPECT_NE(ids.out.find("{\"dataId\": \"E2\", \"persistentIds\": [[21, 3]]}"), std::string::npos) << ids.out;
    EXPECT_NE(ids.out.find("{\"dataId\": \"P-rim\", \"persistentIds\": [[31], [32, 33]]}"), std::string::npos)
        << ids.out;
}

TEST(QelxmlDemo, WalkThroughSectionsKeepTheRunsFiles)
{
    TempDir dir;
    const ToolResult r = RunQelxml({"demo", "--sections", dir.Path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("== Sub-object persistent ids =="), std::string::npos);
    EXPECT_NE(r.out.find("== Material asset side files =="), std::string::npos);
    EXPECT_NE(r.out.find("== Model objects"), std::string::npos);
    const ToolResult check = RunQelxml({"check", "scene.qelid", "scene.qelkorvane"}, dir.Path());
    EXPECT_EQ(check.status, 0) << check.out;
}

TEST(QelxmlDemo, FolderThatCannotBeMadeIsAFileError)
{
    TempDir dir;
    WriteBytes(dir.File("plain"), {1});
    const ToolResult r = RunQelxml({"demo", dir.File("plain") + "/sub"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("qelxml: " + dir.File("plain") + "/sub: ", 0), 0u) << r.err;
}

// Each side file that is not written whole fails the run by name; the
// previous scene's files are not replaced by cut ones.
TEST(QelxmlDemo, SideFileThatIsNotWrittenWholeFailsTheRun)
{
    for (const char* name : {"scene.qelkorvane", "scene.qelid", "scene.qelkorvaneblob"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        // A folder at the side file's name is never replaced by a file.
        boost::filesystem::create_directories(dir.File(name));
        const ToolResult r = RunQelxml({"demo", dir.Path()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out.find("everything came back"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "qelxml: " + dir.Path() + "/" + name + ": cannot write the side file\n");
        EXPECT_TRUE(boost::filesystem::is_directory(dir.File(name)));
    }
}

// A folder the demo cannot use is named, and nothing is made instead.
TEST(QelxmlDemo, WhatIsWrongWithTheFolderIsSaidInWords)
{
    TempDir dir;
    WriteBytes(dir.File("plain"), {1});
    ToolResult r = RunQelxml({"demo", "plain"}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "qelxml: plain: exists and is not a folder; the demo writes its scene into a folder\n");

    r = RunQelxml({"demo", ""}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("qelxml: the folder name is empty", 0), 0u) << r.err;

    RunOptions noTemp;
    noTemp.workDir = dir.Path();
#if defined(_WIN32)
    // Windows passes over the settings that name no folder (TMP, TEMP, then
    // LOCALAPPDATA's and USERPROFILE's Temp) down to the Windows folder's
    // own Temp, which is always there: the run goes into that, and the
    // folder a setting names is not made.
    const std::string missing = dir.File("nonexistent");
    noTemp.environment = {"TMP=" + missing, "TEMP=" + missing, "LOCALAPPDATA=" + missing, "USERPROFILE=" + missing};
    r = RunQelxml({"demo"}, noTemp);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string folderLine = "\nfolder: ";
    const std::size_t at = r.out.find(folderLine);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string folder = r.out.substr(at + folderLine.size(), r.out.find('\n', at + 1) - at - folderLine.size());
    EXPECT_EQ(folder.find(dir.Path()), std::string::npos) << folder;
    EXPECT_EQ(FolderNames(folder).size(), 4u) << folder;
    boost::filesystem::remove_all(folder);
#else
    noTemp.environment = {"TMPDIR=" + dir.File("nonexistent")};
    r = RunQelxml({"demo"}, noTemp);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("qelxml: demo: no usable temporary folder"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; set TMPDIR to a folder that exists"), std::string::npos) << r.err;
#endif
    EXPECT_FALSE(FileExists(dir.File("nonexistent")));
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"plain"}) << "nothing made in the current folder";
}

// A file the run could not write in full fails the run, named, and is never
// reported as the same on the way back.
TEST(QelxmlDemo, FilesThatCouldNotBeWrittenFailTheRun)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no file size limit for a process (RLIMIT_FSIZE) to cut its writes short";
#endif
    TempDir dir;
    RunOptions small;
    small.fileSizeLimit = 1000;  // the document is larger, the side files are not
    const ToolResult r = RunQelxml({"demo", dir.File("out")}, small);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qelxml: " + dir.File("out") + "/scene.xml: cannot write the document\n");
    EXPECT_EQ(r.out.find("everything came back as written"), std::string::npos) << r.out;

    // The walk-through's material asset file holds a 4 MiB asset; the run's
    // files are small.
    small.fileSizeLimit = 1 << 20;
    const ToolResult sections = RunQelxml({"demo", "--sections", dir.File("walk")}, small);
    EXPECT_EQ(sections.status, 1);
    EXPECT_NE(sections.out.find("everything came back as written"), std::string::npos) << sections.out;
    EXPECT_EQ(sections.err, "qelxml: " + dir.File("walk") + "/sections/scene.qelkorvane: cannot write the side file\n");
}

// Links planted in the folder by someone who may write there: the document
// at a link's name is written in the link's place, and a linked "sections"
// folder is refused before anything is written into it.
TEST(QelxmlDemo, PlantedLinksAreNotWrittenThrough)
{
    TempDir dir;
    const std::string victim = dir.File("victim");
    boost::filesystem::create_directories(victim);
    WriteBytes(victim + "/precious.txt", {'k', 'e', 'e', 'p'});
    const std::string folder = dir.File("scene");
    boost::filesystem::create_directories(folder);
    if (!MakeSymbolicLink(victim + "/precious.txt", folder + "/scene.xml"))
        GTEST_SKIP() << kNoSymbolicLinks;
    // A link to a folder is of its own kind on Windows.
    boost::system::error_code error;
    boost::filesystem::create_directory_symlink(boost::filesystem::path(victim).make_preferred(), folder + "/sections",
                                                error);
    ASSERT_FALSE(error) << error.message();

    const ToolResult r = RunQelxml({"demo", "--sections", folder});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "qelxml: " + folder +
                         "/sections: is a symbolic link; not followed (remove it, or name another folder)\n");
    EXPECT_EQ(ReadBytes(victim + "/precious.txt"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(FolderNames(victim), std::vector<std::string>{"precious.txt"});
    EXPECT_FALSE(boost::filesystem::is_symlink(folder + "/scene.xml"));
    EXPECT_EQ(RunQelxml({"check", folder + "/scene.xml"}).status, 0);
}

}  // namespace
}  // namespace qeltest
