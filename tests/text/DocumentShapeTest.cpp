// DocumentShape: the counts a document is refused by before it is parsed,
// and the encodings it is read in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/DocumentShape.h"

using QEL::DocumentLoadOptions;
using QEL::DocumentShape;

namespace {

using Encoding = DocumentShape::Encoding;

// Writes each UTF-16 unit as two bytes in the chosen order: '<' (U+003C) becomes 3C 00 in
// little-endian and 00 3C in big-endian. It works on units, not characters, so the two halves of a
// surrogate pair stay in their order and only the bytes within each half are swapped.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark)
{
    std::string bytes;
    if (mark)
        bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // The braces build a string of exactly two chars, so the zero byte that each ASCII
        // character brings is kept; a C string would end at it.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Limits that let everything through but `member`, set to `limit`.
DocumentLoadOptions Only(std::uint64_t DocumentLoadOptions::*member, std::uint64_t limit)
{
    DocumentLoadOptions options;
    // All three limits are opened first and the chosen one is set afterwards; the other way round
    // it would be overwritten. With the others at the maximum, a refusal can only come from the
    // limit under test.
    options.nodes = options.attributesPerElement = options.names = UINT64_MAX;
    options.*member = limit;
    return options;
}

bool Passes(const std::string& bytes, const DocumentLoadOptions& options, std::string* reason = nullptr)
{
    // A new shape for each call, so no count or reason carries over from an earlier scan.
    DocumentShape shape(options, DocumentShape::kOptionMembers);
    const bool passed = shape.Scan(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Copied after a pass as well as a refusal, so a caller can print it when a document it
    // expected to be read was refused.
    if (reason)
        *reason = shape.Reason();
    return passed;
}

}  // namespace

// Each document holds exactly the counts given: it passes with each limit
// at its count and is refused with that limit one lower. The counts are
// what Xerces' DOM makes of the same bytes (the XML declaration and a
// DOCTYPE count as a node each, which the DOM does not make: a count is an
// upper bound).
TEST(DocumentShapeTest, CountsWhatTheDomWouldHold)
{
    struct Case {
        const char* what;
        std::string bytes;
        Encoding encoding;
        std::uint64_t nodes;
        std::uint64_t attributes;  // of the element with most
        std::uint64_t names;
    };
    // In the first row S, a, x and y are 4 nodes and 4 names, and `a` holds 2 attributes. In the
    // text run row the entity does not end the run, so S, the first run, `a` and the second run
    // make 4 nodes. In the processing instruction row the declaration, p, S and q make 4 nodes but
    // only S is a name. Markup inside a value, comment or CDATA section adds nothing of its own:
    // S, its attribute, the comment and the section are 4.
    const std::vector<Case> cases = {
        {"UTF-8", "<S><a x=\"1\" y='2'/></S>", Encoding::Utf8, 4, 2, 4},
        {"a UTF-8 byte-order mark is no text", "\xef\xbb\xbf<S/>", Encoding::Utf8, 1, 0, 1},
        {"<a/> and <a></a> are one name", "<S><a/><a></a></S>", Encoding::Utf8, 3, 0, 2},
        {"a text run is one node each", "<S> t &lt; u <a/> v </S>", Encoding::Utf8, 4, 0, 2},
        {"a comment splits a text run", "<S>t<!-- c -->u</S>", Encoding::Utf8, 4, 0, 1},
        {"processing instructions count", "<?xml version=\"1.0\"?><?p x?><S><?q?></S>", Encoding::Utf8, 4, 0, 1},
        {"markup in values, comments, CDATA is none", "<S a=\"&lt;b/>\"><!-- <c/> --><![CDATA[<e/>]]></S>",
         Encoding::Utf8, 4, 1, 2},
        {"UTF-16LE with its mark", Utf16(u"<S><a b=\"1\"/></S>", false, true), Encoding::Utf16LittleEndian, 3, 1, 3},
        {"UTF-16LE without a mark", Utf16(u"<S><a b=\"1\"/></S>", false, false), Encoding::Utf16LittleEndian, 3, 1, 3},
        {"UTF-16BE with its mark", Utf16(u"<S><a b=\"1\"/></S>", true, true), Encoding::Utf16BigEndian, 3, 1, 3},
        {"UTF-16BE without a mark", Utf16(u"<S><a b=\"1\"/></S>", true, false), Encoding::Utf16BigEndian, 3, 1, 3},
        // U+6161 is "aa" when a unit is kept as its bytes.
        {"U+6161 and \"aa\" are two names", Utf16(u"<S><\u6161/><aa/></S>", false, true), Encoding::Utf16LittleEndian,
         3, 0, 3},
        {"names above U+00FF differing in their high byte", Utf16(u"<S><\u0161/><\u0261/></S>", true, false),
         Encoding::Utf16BigEndian, 3, 0, 3},
        {"UTF-8 names above U+00FF", "<S><\xc5\xa1/><\xc9\xa1/><\xe6\x85\xa1/></S>", Encoding::Utf8, 4, 0, 4},
        {"a character beyond U+FFFF is one", Utf16(u"<S><\U0001F3FF/><\U0001F3FF\U0001F3FF/></S>", false, true),
         Encoding::Utf16LittleEndian, 3, 0, 3},
        {"a DOCTYPE with a quoted '>' is scanned on", "<!DOCTYPE S SYSTEM \"a>b\"><S><a/></S>", Encoding::Utf8, 3, 0,
         2},
        {"a DOCTYPE closed after a stray ']]>' is scanned on", "<!DOCTYPE S [ ]]><S><a/></S>", Encoding::Utf8, 3, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentShape shape(DocumentLoadOptions(), DocumentShape::kOptionMembers);
        // The default limits must let every row through. An assertion rather than an expectation,
        // because the encoding and the counts checked below mean little for a refused document; a
        // failure here ends the whole test, not just this row.
        ASSERT_TRUE(shape.Scan(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()))
            << shape.Reason();
        EXPECT_EQ(shape.Found(), c.encoding);
        // Pairs each limit with its expected count through a pointer to member, so one loop can
        // test all three with Only().
        const struct {
            std::uint64_t DocumentLoadOptions::*member;
            std::uint64_t count;
        } limits[] = {{&DocumentLoadOptions::nodes, c.nodes},
                      {&DocumentLoadOptions::attributesPerElement, c.attributes},
                      {&DocumentLoadOptions::names, c.names}};
        for (const auto& limit : limits) {
            EXPECT_TRUE(Passes(c.bytes, Only(limit.member, limit.count)));
            // A count equal to the limit passes and the first one beyond it is refused: with 4
            // nodes, a limit of 4 passes and 3 does not. Zero has to be left out, because 0 - 1
            // wraps to UINT64_MAX, a limit that refuses nothing.
            if (limit.count > 0) {
                EXPECT_FALSE(Passes(c.bytes, Only(limit.member, limit.count - 1)));
            }
        }
    }
}

TEST(DocumentShapeTest, RefusalsNameTheLimitAndItsSetting)
{
    std::string reason;
    // S and `a` are two nodes against a limit of 1. The messages are compared whole, so a change
    // to their wording or to an option's name has to be made here too.
    EXPECT_FALSE(Passes("<S><a/></S>", Only(&DocumentLoadOptions::nodes, 1), &reason));
    EXPECT_EQ(reason, "the document has more than 1 nodes (elements, attributes, texts, comments; "
                      "DocumentLoadOptions::nodes sets the limit)");
    // Empty values still count as attributes, so this element has two.
    EXPECT_FALSE(Passes("<S a='' b=''/>", Only(&DocumentLoadOptions::attributesPerElement, 1), &reason));
    EXPECT_EQ(reason, "an element has more than 1 attributes (DocumentLoadOptions::attributesPerElement sets the "
                      "limit)");
    EXPECT_FALSE(Passes("<S><a/></S>", Only(&DocumentLoadOptions::names, 1), &reason));
    EXPECT_EQ(reason, "the document has more than 1 distinct element and attribute names (DocumentLoadOptions::names "
                      "sets the limit)");
}

// Only UTF-8 and UTF-16 are read: a document in any other encoding would
// be counted in one and parsed in another.
TEST(DocumentShapeTest, OtherEncodingsAreRefusedByName)
{
    // The length is given because the text is full of zero bytes and would otherwise end at the
    // first one: five units of four bytes, the mark included, make 20. The little-endian mark
    // starts with FF FE, which is also the whole UTF-16LE mark, so two bytes are not enough to
    // tell them apart.
    const std::string utf32le = std::string("\xff\xfe\0\0<\0\0\0S\0\0\0/\0\0\0>\0\0\0", 20);
    const std::string utf32be = std::string("\0\0\xfe\xff\0\0\0<\0\0\0S\0\0\0/\0\0\0>", 20);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // null: read
    };
    // substr(4) drops the mark, which leaves only the zero bytes around '<' to show the encoding.
    // The Latin-1 row has single quotes, spaces around the equals sign and a lower-case name, yet
    // the reason gives the name in capitals. In the last row the target merely begins with "xml",
    // so its encoding text declares nothing and the document is read.
    const std::vector<Case> cases = {
        {"UTF-32LE with its mark", utf32le, "the document is encoded in UTF-32LE"},
        {"UTF-32BE with its mark", utf32be, "the document is encoded in UTF-32BE"},
        {"UTF-32LE without a mark", utf32le.substr(4), "the document is encoded in UTF-32LE"},
        {"UTF-32BE without a mark", utf32be.substr(4), "the document is encoded in UTF-32BE"},
        {"EBCDIC", "\x4c\x6f\xa7\x94\x93", "the document is encoded in EBCDIC"},
        {"UTF-7 by its declaration", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>+ADw-S/+AD4-",
         "the document is encoded in UTF-7"},
        {"Latin-1 by its declaration", "<?xml version='1.0' encoding = 'iso-8859-1' ?><S/>",
         "the document is encoded in ISO-8859-1"},
        {"a declared name that is none", "<?xml version=\"1.0\" encoding=\"\x1b[2J\"?><S/>",
         "the XML declaration names no valid encoding"},
        {"UTF-16 declared for 8-bit text", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><S/>",
         "the XML declaration says UTF-16, but the document is written in 8-bit characters"},
        {"UTF-8 declared for UTF-16 text", Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><S/>", false, true),
         "the XML declaration says UTF-8, but the document is written in UTF-16"},
        {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"utf-8\"?><S/>", nullptr},
        {"UTF-8 by default", "<?xml version=\"1.0\"?><S/>", nullptr},
        {"UTF-16 declared", Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><S/>", true, false), nullptr},
        {"an encoding-like text in a processing instruction", "<?xml-stylesheet encoding=\"UTF-7\"?><S/>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        const bool read = Passes(c.bytes, DocumentLoadOptions(), &reason);
        // Rows without a reason end here, as the checks below need a text to compare with.
        if (!c.reason) {
            EXPECT_TRUE(read) << reason;
            continue;
        }
        EXPECT_FALSE(read);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix: the message may go on after the expected words.
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        // Matters for the row whose declared name holds an escape character, which could act on a
        // terminal that shows the message.
        EXPECT_EQ(reason.find('\x1b'), std::string::npos) << "no text of the file is repeated raw";
    }
}
