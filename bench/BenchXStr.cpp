// XStr(double) and XStr(int), from the value to the owned XML text
// and back to release, beside std::to_chars plus widening into a new buffer.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

#include <benchmark/benchmark.h>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include "qel_xml_util/text/XStr.h"
#include "support/BenchData.h"
#include "support/RatioReporter.h"

namespace {

// The mask `& (kValues - 1)` in the loops wraps the index and works just because this is a power
// of two: iteration 4096 reads value 0 again without a division.
constexpr std::size_t kValues = 4096;  // a power of two

// Doubles of every magnitude a model holds: coordinates, tolerances, large
// and tiny values, whole numbers.
const std::vector<double>& Doubles()
{
    // Built on the first call, which the benchmarks make before their loops, so generation is not
    // timed. The fixed seed lets the lib, base and ref roles convert identical values.
    static const std::vector<double> values = [] {
        std::mt19937_64 random(42);
        std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
        std::uniform_int_distribution<int> exponent(-12, 15);
        std::vector<double> v;
        for (std::size_t i = 0; i < kValues; ++i) {
            double x = mantissa(random) * std::pow(10.0, exponent(random));
            // Every eighth value loses its fraction by truncation toward zero, so -0.7 becomes 0.
            // Magnitudes stay within 10^15, which a long long holds.
            if (i % 8 == 0)
                x = static_cast<double>(static_cast<long long>(x));
            v.push_back(x);
        }
        return v;
    }();
    return values;
}

const std::vector<std::int32_t>& Ints()
{
    static const std::vector<std::int32_t> values = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
        std::uniform_int_distribution<std::int32_t> small(-1000, 100000);
        std::vector<std::int32_t> v;
        // Odd positions draw from the full range, with texts of up to 11 characters, and even ones
        // from -1000 to 100000, so short and long texts alternate.
        for (std::size_t i = 0; i < kValues; ++i)
            v.push_back(i % 2 ? any(random) : small(random));
        return v;
    }();
    return values;
}

// The bound: the bare conversion plus widening into a new buffer that is
// given back, the least any owned XML text of the value costs.
void ToCharsAndWiden(const char* begin, const char* end)
{
    // std::to_chars writes no terminating zero, so the length must come from the two pointers. The
    // extra unit allocated below takes the zero.
    std::size_t length = static_cast<std::size_t>(end - begin);
    auto* text = new XMLCh[length + 1];
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<XMLCh>(static_cast<unsigned char>(begin[i]));
    text[length] = 0;
    // Without this the compiler could drop the allocation and the copy, since nothing else reads
    // the text.
    benchmark::DoNotOptimize(text);
    delete[] text;
}

void XStrDoubleLib(benchmark::State& state)
{
    const auto& values = Doubles();
    std::size_t i = 0;
    for (auto _ : state) {
        // Constructed inside the loop, so that its destruction at the end of each iteration is
        // timed too.
        QEL::XStr text(values[i++ & (kValues - 1)]);
        benchmark::DoNotOptimize(text.unicodeForm());
    }
    state.SetItemsProcessed(state.iterations());
}

void XStrDoubleBase(benchmark::State& state)
{
    const auto& values = Doubles();
    std::size_t i = 0;
    for (auto _ : state) {
        char buffer[32];
        // With 13 significant digits the longest text has 20 characters, such as
        // -1.234567890123e-100, so 32 are enough and the error code needs no test.
        auto result =
            std::to_chars(buffer, buffer + sizeof buffer, values[i++ & (kValues - 1)], std::chars_format::general, 13);
        ToCharsAndWiden(buffer, result.ptr);
    }
    state.SetItemsProcessed(state.iterations());
}

// What a fresh string stream plus XMLString::transcode costs, for reference.
void XStrDoubleRef(benchmark::State& state)
{
    const auto& values = Doubles();
    std::size_t i = 0;
    for (auto _ : state) {
        std::stringstream stream;
        // A stream's default format with this precision follows the same rules as the general
        // format with 13 digits in XStrDoubleBase, so both produce comparable texts.
        stream.precision(13);
        stream << values[i++ & (kValues - 1)];
        XMLCh* text = xercesc::XMLString::transcode(stream.str().c_str(), xercesc::XMLPlatformUtils::fgMemoryManager);
        benchmark::DoNotOptimize(text);
        // The text has to go back to the memory manager that transcode took it from.
        xercesc::XMLString::release(&text, xercesc::XMLPlatformUtils::fgMemoryManager);
    }
    state.SetItemsProcessed(state.iterations());
}

void XStrIntLib(benchmark::State& state)
{
    const auto& values = Ints();
    std::size_t i = 0;
    for (auto _ : state) {
        QEL::XStr text(values[i++ & (kValues - 1)]);
        benchmark::DoNotOptimize(text.unicodeForm());
    }
    state.SetItemsProcessed(state.iterations());
}

void XStrIntBase(benchmark::State& state)
{
    const auto& values = Ints();
    std::size_t i = 0;
    for (auto _ : state) {
        // The longest 32-bit value, -2147483648, takes 11 characters.
        char buffer[16];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & (kValues - 1)]);
        ToCharsAndWiden(buffer, result.ptr);
    }
    state.SetItemsProcessed(state.iterations());
}

void XStrIntRef(benchmark::State& state)
{
    const auto& values = Ints();
    std::size_t i = 0;
    for (auto _ : state) {
        std::stringstream stream;
        // Precision applies to floating-point output, so it leaves the integer text unchanged.
        stream.precision(13);
        stream << values[i++ & (kValues - 1)];
        XMLCh* text = xercesc::XMLString::transcode(stream.str().c_str(), xercesc::XMLPlatformUtils::fgMemoryManager);
        benchmark::DoNotOptimize(text);
        xercesc::XMLString::release(&text, xercesc::XMLPlatformUtils::fgMemoryManager);
    }
    state.SetItemsProcessed(state.iterations());
}

// The value itself is not used: initializing this constant runs the lambda, which registers the
// benchmarks and their limits. The names have the form case/role, which the reporter splits again
// to find the runs that belong together.
const bool kRegistered = [] {
    // In the count mode 4,096 iterations per unit: every value once.
    qelbench::Counted(benchmark::RegisterBenchmark("XStrDouble/lib", XStrDoubleLib), kValues);
    qelbench::Counted(benchmark::RegisterBenchmark("XStrDouble/base", XStrDoubleBase), kValues);
    qelbench::Counted(benchmark::RegisterBenchmark("XStrDouble/ref", XStrDoubleRef), kValues);
    qelbench::Counted(benchmark::RegisterBenchmark("XStrInt/lib", XStrIntLib), kValues);
    qelbench::Counted(benchmark::RegisterBenchmark("XStrInt/base", XStrIntBase), kValues);
    qelbench::Counted(benchmark::RegisterBenchmark("XStrInt/ref", XStrIntRef), kValues);
    // The first argument must equal the part of the registered names before the slash. With a
    // limit of 1.2, a library median of 60 ns against 50 ns still passes.
    qelbench::DeclareRatio("XStrDouble", 1.2, "9");
    qelbench::DeclareRatio("XStrInt", 1.2, "9");
    return true;
}();

}  // namespace
