// XMLStrUtil's conversions over arbitrary text, and the number round trips
// through XStr: text written for a value parses back to it, and the parsed
// value formats to the same text.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <qel_api/Matrix3d.h>
#include <qel_api/UTF16String.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XStr.h"

#include "FuzzSupport.h"
#include "tests/support/XmlText.h"

using QEL::UTF16String;
using QEL::UTF8String;
using QEL::XMLStrUtil;
using QEL::XStr;

namespace {

qeltest::XmlString Text(const XMLCh* text)
{
    return qeltest::XmlString(text);
}

// Xerces' double rule reads texts of subnormal magnitude as 0; the 13-digit
// text of a value just above the smallest normal double (2.2e-308) can be one.
constexpr double kNormalText = 1e-307;

// 13 significant digits: parsing the text comes within half a unit of the
// 13th digit, and the value found formats to the same text again. Values
// whose text may be subnormal only have to parse.
void CheckDoubleRoundTrip(double value)
{
    if (!std::isfinite(value))
        return;
    XStr text(value);
    double parsed = -12345.0;
    QEL_FUZZ_CHECK(XMLStrUtil::XMLStrToDouble(text.unicodeForm(), parsed));
    if (value != 0.0 && std::fabs(value) < kNormalText)
        return;
    QEL_FUZZ_CHECK(std::fabs(parsed - value) <= 5e-13 * std::fabs(value));
    QEL_FUZZ_CHECK(Text(XStr(parsed).unicodeForm()) == Text(text.unicodeForm()));
}

void CheckInts(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return;
    std::int32_t i32;
    std::uint32_t u32;
    std::memcpy(&i32, data, 4);
    std::memcpy(&u32, data, 4);
    QEL_FUZZ_CHECK(XMLStrUtil::XMLStrToInt(XStr(i32).unicodeForm()) == i32);
    QEL_FUZZ_CHECK(Text(XStr(u32).unicodeForm()) ==
                   QEL::StandIn::Str(UTF16String(QEL::StandIn::Utf8(std::to_string(u32)))));
    if (size >= 8) {
        std::uint64_t u64;
        std::memcpy(&u64, data, 8);
        QEL_FUZZ_CHECK(Text(XStr(u64).unicodeForm()) ==
                       QEL::StandIn::Str(UTF16String(QEL::StandIn::Utf8(std::to_string(u64)))));
    }
}

void CheckXmlText(const XMLCh* text, const qeltest::XmlString& original)
{
    QEL_FUZZ_CHECK(QEL::StandIn::Str(XMLStrUtil::XMLStrToWStr(text)) == original);
    XMLStrUtil::XMLStrToAStr(text);

    int number = XMLStrUtil::XMLStrToInt(text);
    if (number != 0)
        QEL_FUZZ_CHECK(XMLStrUtil::XMLStrToInt(XStr(std::int32_t{number}).unicodeForm()) == number);

    double value = -12345.0;
    if (XMLStrUtil::XMLStrToDouble(text, value))
        CheckDoubleRoundTrip(value);
    else
        QEL_FUZZ_CHECK(value == -12345.0);
}

// The pieces between one-character separators, trimmed of spaces, empty
// ones left out.
std::vector<std::string> ReferenceSplit(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t first = piece.find_first_not_of(' ');
        if (first != std::string::npos)
            pieces.push_back(piece.substr(first, piece.find_last_not_of(' ') - first + 1));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

void CheckSplit(const UTF8String& text, char separator)
{
    std::vector<UTF8String> pieces{UTF8String("kept")};
    XMLStrUtil::SplitStr(text, QEL::StandIn::Utf8(std::string(1, separator)), pieces);
    QEL_FUZZ_CHECK(!pieces.empty() && pieces[0] == UTF8String("kept"));
    const std::vector<std::string> expected = ReferenceSplit(QEL::StandIn::Str(text), separator);
    QEL_FUZZ_CHECK(pieces.size() == expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i)
        QEL_FUZZ_CHECK(QEL::StandIn::Str(pieces[i + 1]) == expected[i]);
}

void CheckUnit(const UTF8String& text)
{
    QEL::UnitTypeEnum unit = static_cast<QEL::UnitTypeEnum>(7);
    if (XMLStrUtil::StringToUnitType(text, unit)) {
        QEL_FUZZ_CHECK(static_cast<int>(unit) >= 0 && static_cast<int>(unit) < 50);
        QEL_FUZZ_CHECK(std::strcmp(XStr::UnitTypetoStr(unit), text.Value()) == 0);
        QEL_FUZZ_CHECK(text.Bytes() == std::strlen(text.Value()));
    } else {
        QEL_FUZZ_CHECK(static_cast<int>(unit) == 7);
    }
}

// |det| over the sum of the absolute values of its 24 products, each row
// first scaled to a largest element of 1: 1 for a diagonal matrix, 0 for a
// singular one, independent of the size of the numbers. Long double, by
// Leibniz' formula, apart from the transform's own test.
long double RelativeDeterminant(const QEL::Matrix3d& matrix)
{
    long double a[4][4];
    for (int r = 0; r < 4; ++r) {
        long double largest = 0;
        for (int c = 0; c < 4; ++c)
            largest = std::max(largest, std::fabs(static_cast<long double>(QEL::StandIn::ElementOf(matrix, r, c))));
        for (int c = 0; c < 4; ++c)
            a[r][c] = largest > 0 ? QEL::StandIn::ElementOf(matrix, r, c) / largest : 0;
    }
    int p[4] = {0, 1, 2, 3};
    long double det = 0;
    long double terms = 0;
    do {
        int inversions = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                inversions += p[i] > p[j];
        const long double product = a[0][p[0]] * a[1][p[1]] * a[2][p[2]] * a[3][p[3]];
        det += inversions % 2 ? -product : product;
        terms += std::fabs(product);
    } while (std::next_permutation(p, p + 4));
    return terms > 0 ? std::fabs(det) / terms : 0;
}

// The transform is the one its sixteen pieces give, and one that was read
// writes back as sixteen numbers that read within the 13-digit rounding.
void CheckTransform(const UTF8String& text)
{
    QEL::Matrix3d matrix;
    XMLStrUtil::GetTransfFromStr(text, matrix);

    QEL::Matrix3d expected;
    const std::vector<std::string> pieces = ReferenceSplit(QEL::StandIn::Str(text), ',');
    double m[4][4];
    bool numbers = pieces.size() == 16;
    for (std::size_t k = 0; numbers && k < 16; ++k)
        numbers = XMLStrUtil::XMLStrToDouble(XStr(pieces[k].c_str()).unicodeForm(), m[k / 4][k % 4]);
    if (numbers)
        expected.SetHomogeneousTransf(m);
    QEL_FUZZ_CHECK(matrix == expected);
    if (matrix == QEL::Matrix3d())
        return;
    // An element whose text reads as 0 may leave the rewritten matrix singular.
    for (int k = 0; k < 16; ++k) {
        double a = QEL::StandIn::ElementOf(matrix, k / 4, k % 4);
        if (a != 0.0 && std::fabs(a) < kNormalText)
            return;
    }

    std::string written;
    for (int k = 0; k < 16; ++k) {
        if (k)
            written += ",";
        written += QEL::StandIn::Str(
            UTF8String(UTF16String(XStr(QEL::StandIn::ElementOf(matrix, k / 4, k % 4)).unicodeForm())));
    }
    QEL::Matrix3d again;
    XMLStrUtil::GetTransfFromStr(QEL::StandIn::Utf8(written), again);
    if (again == QEL::Matrix3d() && !(matrix == QEL::Matrix3d())) {
        // Rounding each element to 13 digits moves the determinant by up to
        // about 2e-12 of its absolute terms: only a matrix that close to
        // singular may be refused once written back.
        QEL_FUZZ_CHECK(RelativeDeterminant(matrix) <= 1e-11L);
        return;
    }
    for (int k = 0; k < 16; ++k) {
        double a = QEL::StandIn::ElementOf(matrix, k / 4, k % 4);
        double b = QEL::StandIn::ElementOf(again, k / 4, k % 4);
        QEL_FUZZ_CHECK(std::fabs(a - b) <= 5e-13 * std::fabs(a));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qelfuzz::EnsureXerces();

    qeltest::XmlString latin;
    qeltest::XmlString units;
    qelfuzz::XmlTexts(data, size, latin, units);
    for (const qeltest::XmlString* text : {&latin, &units})
        CheckXmlText(text->c_str(), *text);

    UTF8String text = QEL::StandIn::MakeUtf8(reinterpret_cast<const char*>(data), size);
    CheckSplit(text, ',');
    if (size > 0 && data[0] != 0)
        CheckSplit(text.Substr(1, -1), static_cast<char>(data[0]));
    CheckUnit(text);
    CheckTransform(text);

    if (size >= 8) {
        double bits;
        std::memcpy(&bits, data, 8);
        CheckDoubleRoundTrip(bits);
    }
    CheckInts(data, size);
    return 0;
}
