// The manual page and docs/qelxml.md against the commands' --help: each
// tells every option the tool takes and no option it does not, and every
// finding code of check.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/ToolProcess.h"

namespace qeltest {
namespace {

// Compares three texts by substring search: the roff page and the Markdown document, read from
// paths set by macros, and the help that the tool prints when it is run. OptionsIn and CodesIn
// pull the words to compare out of one text, and each is then looked up in another. Help is
// checked against both documents, but only the manual page is checked back against the help.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The page as it reads: roff's "\-" is a '-'.
std::string ManualText()
{
    std::string page = ReadText(QELXML_MANUAL);
    // The search resumes at the '-' just written, so every pair is replaced once and the loop
    // moves forward.
    for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at))
        page.replace(at, 2, "-");
    return page;
}

const char* const kCommands[] = {"demo", "dump", "check", "ids", "diff"};

// The finding codes `check --help` lists (words in capitals with '_').
std::vector<std::string> CodesIn(const std::string& text)
{
    std::vector<std::string> codes;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && ((text[end] >= 'A' && text[end] <= 'Z') || text[end] == '_'))
            ++end;
        const std::string word = text.substr(at, end - at);
        // NOT_XML passes; a plain capitalised word such as JSON has no '_' and is dropped.
        if (word.find('_') != std::string::npos && word.size() > 4)
            codes.push_back(word);
        // An empty run must still advance by one, or the loop would never leave this character.
        at = end == at ? at + 1 : end;
    }
    return codes;
}

TEST(QelxmlManual, TellsEveryOptionOfEveryCommandAndNoOther)
{
    const std::string page = ManualText();
    const std::string docs = ReadText(QELXML_DOCS);
    ASSERT_NE(page.find(".TH QELXML 1"), std::string::npos);
    ASSERT_FALSE(docs.empty());
    // The general help counts too, so the last loop accepts an option that only it tells.
    std::string help = RunQelxml({"--help"}).out;
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        const ToolResult own = RunQelxml({command, "--help"});
        ASSERT_EQ(own.status, 0);
        help += own.out;
        for (const std::string& option : OptionsIn(own.out)) {
            EXPECT_NE(page.find(option), std::string::npos) << option << " is not in qelxml.1";
            EXPECT_NE(docs.find(option), std::string::npos) << option << " is not in docs/qelxml.md";
        }
    }
    for (const std::string& option : OptionsIn(page))
        EXPECT_NE(help.find(option), std::string::npos) << "qelxml.1 tells of " << option << ", no --help does";
}

TEST(QelxmlManual, TellsEveryFindingCodeOfCheck)
{
    const std::string page = ManualText();
    const std::string docs = ReadText(QELXML_DOCS);
    const std::vector<std::string> codes = CodesIn(RunQelxml({"check", "--help"}).out);
    // With an empty list the loop below would pass without checking anything.
    EXPECT_GE(codes.size(), 13u);
    for (const std::string& code : codes) {
        EXPECT_NE(page.find(".B " + code + "\n"), std::string::npos) << code;
        EXPECT_NE(docs.find("| `" + code + "` |"), std::string::npos) << code;
    }
    // Only text from this heading on is searched; without the heading, substr throws and the test
    // fails.
    for (const std::string& code : CodesIn(page.substr(page.find(".SH \"FINDING CODES\""))))
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code << " is not in check --help";
}

}  // namespace
}  // namespace qeltest
