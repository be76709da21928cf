// Number texts read on 1, 2, 4 and 8 threads at once: XMLStrToDouble,
// XMLStrToInt, XMLStrToAStr and GetTransfFromStr, each thread over texts of
// its own. items_per_second is the total over all threads (real time); the
// goal is 8 threads at least 6 times 1 thread on 8 free cores. The Xerces
// rows read the same texts through XMLDouble and XMLString::parseInt, which
// go through the local-code-page transcoder and the C library's locale.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLDouble.hpp>
#include <xercesc/util/XMLString.hpp>

#include <qel_api/Matrix3d.h>
#include <qel_api/UTF8String.h>
#include <standin_model/Comparisons.h>

#include "qel_xml_util/text/XMLStrUtil.h"
#include "qel_xml_util/text/XStr.h"

namespace {

// Each benchmark fetches a shared list of texts, picks a starting index from its thread number,
// and converts one text per iteration, wrapping round at the end of the list. The lists are built
// on first use, before the timed loop, and are only read afterwards, so threads share them without
// a lock. The library's converters and the Xerces ones take the same lists, which makes their rows
// comparable. Registration happens during static initialisation, but the bodies run from main
// after Xerces is initialised, as the Xerces rows need its memory manager.
constexpr std::size_t kTexts = 1024;  // a power of two

std::vector<std::basic_string<XMLCh>> Texts(bool integers)
{
    // Fixed seeds repeat the same texts from run to run with the same build, so timings stay
    // comparable.
    std::mt19937_64 random(integers ? 11 : 12);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 15);
    // The whole 32-bit range, so texts run up to 11 characters, sign included.
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    std::vector<std::basic_string<XMLCh>> texts;
    for (std::size_t i = 0; i < kTexts; ++i) {
        // The double branch draws twice in one expression, and the order of the two draws is left
        // to the compiler, so another compiler may produce other texts. The std::string copies the
        // characters before the temporary UTF8String behind Value() is destroyed.
        const std::string text =
            integers
                ? std::to_string(any(random))
                : std::string(
                      QEL::UTF8String(QEL::UTF16String(
                                          QEL::XStr(mantissa(random) * std::pow(10.0, exponent(random))).unicodeForm()))
                          .Value());
        // Widens char by char, which is correct only because number texts are ASCII.
        texts.emplace_back(text.begin(), text.end());
    }
    return texts;
}

const std::vector<std::basic_string<XMLCh>>& DoubleTexts()
{
    // A local static is initialised once even when several benchmark threads arrive together; the
    // others wait for it.
    static const std::vector<std::basic_string<XMLCh>> texts = Texts(false);
    return texts;
}

const std::vector<std::basic_string<XMLCh>>& IntTexts()
{
    static const std::vector<std::basic_string<XMLCh>> texts = Texts(true);
    return texts;
}

const std::vector<QEL::UTF8String>& TransformTexts()
{
    static const std::vector<QEL::UTF8String> texts = [] {
        std::vector<QEL::UTF8String> t;
        const std::vector<std::basic_string<XMLCh>>& numbers = DoubleTexts();
        // 64 texts of 16 numbers; the highest index is 63 * 16 + 15 = 1023, so the numbers are not
        // reused.
        for (std::size_t i = 0; i < kTexts / 16; ++i) {
            std::string text;
            for (int k = 0; k < 16; ++k) {
                if (k)
                    text += ", ";
                // Rows of a translation with a scale: always invertible.
                const std::basic_string<XMLCh>& n = numbers[(i * 16 + static_cast<std::size_t>(k)) % kTexts];
                // Positions 0, 5, 10 and 15 take generated numbers, 3, 7 and 11 take 1.5, and the
                // rest are 0. Text 1 thus begins with numbers[16], 0, 0, 1.5.
                text += k % 5 == 0 ? std::string(n.begin(), n.end()) : (k / 4 == 3 || k % 4 != 3) ? "0" : "1.5";
            }
            t.emplace_back(text.c_str());
        }
        return t;
    }();
    return texts;
}

// Each thread starts at a place of its own in the texts.
std::size_t Start(const benchmark::State& state)
{
    // Thread 7 starts at 917 of 1024. Over the 64 transform texts the step wraps to 3, so thread 7
    // starts at 21 and the starts still differ.
    return static_cast<std::size_t>(state.thread_index()) * 131u;
}

void Threads(benchmark::internal::Benchmark* b)
{
    // Wall-clock time is needed for the rate to show scaling, since CPU time adds up across
    // threads.
    b->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
}

void BM_XMLStrToDouble(benchmark::State& state)
{
    const std::vector<std::basic_string<XMLCh>>& texts = DoubleTexts();
    std::size_t i = Start(state);
    for (auto _ : state) {
        double value = 0;
        benchmark::DoNotOptimize(QEL::XMLStrUtil::XMLStrToDouble(texts[i++ % kTexts].c_str(), value));
        // The parsed number comes back through the reference, so it is kept alive as well as the
        // return value.
        benchmark::DoNotOptimize(value);
    }
    // Each thread reports its own iterations, and the framework sums them.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_XMLStrToDouble)->Apply(Threads);

void BM_XercesDouble(benchmark::State& state)
{
    const std::vector<std::basic_string<XMLCh>>& texts = DoubleTexts();
    std::size_t i = Start(state);
    for (auto _ : state) {
        // The object is built and destroyed in every iteration, so that cost is part of this row.
        xercesc::XMLDouble number(texts[i++ % kTexts].c_str(), xercesc::XMLPlatformUtils::fgMemoryManager);
        benchmark::DoNotOptimize(number.getValue());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_XercesDouble)->Apply(Threads);

void BM_XMLStrToInt(benchmark::State& state)
{
    const std::vector<std::basic_string<XMLCh>>& texts = IntTexts();
    std::size_t i = Start(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(QEL::XMLStrUtil::XMLStrToInt(texts[i++ % kTexts].c_str()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_XMLStrToInt)->Apply(Threads);

void BM_XercesInt(benchmark::State& state)
{
    const std::vector<std::basic_string<XMLCh>>& texts = IntTexts();
    std::size_t i = Start(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            xercesc::XMLString::parseInt(texts[i++ % kTexts].c_str(), xercesc::XMLPlatformUtils::fgMemoryManager));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_XercesInt)->Apply(Threads);

void BM_XMLStrToAStr(benchmark::State& state)
{
    const std::vector<std::basic_string<XMLCh>>& texts = DoubleTexts();
    std::size_t i = Start(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(QEL::XMLStrUtil::XMLStrToAStr(texts[i++ % kTexts].c_str()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_XMLStrToAStr)->Apply(Threads);

void BM_GetTransfFromStr(benchmark::State& state)
{
    const std::vector<QEL::UTF8String>& texts = TransformTexts();
    std::size_t i = Start(state);
    for (auto _ : state) {
        QEL::Matrix3d matrix;
        // Wraps by the list's own size, as it holds fewer than kTexts entries.
        QEL::XMLStrUtil::GetTransfFromStr(texts[i++ % texts.size()], matrix);
        benchmark::DoNotOptimize(matrix);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_GetTransfFromStr)->Apply(Threads);

}  // namespace
