/*
 * Keeps one self-rewriting status line on standard error while long work runs. The constructor
 * turns the run-wide mode into a threshold that the inline At() compares against, so a holder that
 * may not draw costs a comparison per call. Past the threshold, Check() limits how often Draw()
 * writes the line. The mode must be set before a holder is made, since only the constructor
 * consults it.
 */
#include "common/Progress.h"

#include <cinttypes>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "common/Text.h"

namespace qelxml {

namespace {

Progress::Mode g_mode = Progress::Mode::Auto;

bool ErrorIsTerminal()
{
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// "12.5 MiB": bytes in the largest binary unit that keeps a number >= 1.
std::string Size(double bytes)
{
    static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    std::size_t unit = 0;
    // The second condition stops at the last unit, so larger amounts stay in TiB. 13107200 bytes
    // become 12800 KiB, then "12.5 MiB".
    while (bytes >= 1024.0 && unit + 1 < sizeof kUnits / sizeof kUnits[0]) {
        bytes /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
    return text;
}

}  // namespace

void Progress::SetMode(Mode mode)
{
    g_mode = mode;
}

Progress::Mode Progress::GetMode()
{
    return g_mode;
}

Progress::Progress(const std::string& label, std::uint64_t total)
    : m_label(Printable(label)),
      m_total(total),
      m_start(Clock::now())
{
    m_enabled = g_mode == Mode::On || (g_mode == Mode::Auto && ErrorIsTerminal());
    // Zero sends the first At() into Check(); UINT64_MAX keeps a disabled holder out of it.
    m_nextCheck = m_enabled ? 0 : UINT64_MAX;
    if (m_enabled && (g_mode == Mode::On || total >= kLargeWork))
        Draw(0);
}

Progress::~Progress()
{
    if (!m_shown)
        return;
    Draw(m_total);
    // The line blanked out, the cursor back at its start.
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(m_width), "");
    std::fflush(stderr);
}

void Progress::Check(std::uint64_t done)
{
    m_nextCheck = done + kStep;
    const Clock::time_point now = Clock::now();
    if (!m_shown) {
        if (now - m_start < std::chrono::seconds(1))
            return;
    } else if (now - m_lastDraw < std::chrono::milliseconds(100)) {
        return;
    }
    Draw(done);
}

void Progress::Draw(std::uint64_t done)
{
    // The clamp keeps the fraction at 1 or less; otherwise 20 - filled could go negative and wrap
    // to a huge length. 30 MiB of 40 MiB gives 75%, 15 '#' and 5 dots.
    if (done > m_total)
        done = m_total;
    const Clock::time_point now = Clock::now();
    m_lastDraw = now;
    m_shown = true;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    const double fraction = m_total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(m_total);
    const int percent = static_cast<int>(fraction * 100.0);
    const int filled = static_cast<int>(fraction * 20.0);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(20 - filled), '.');
    std::string line = m_label + " [" + bar + "] " + std::to_string(percent) + "% " + Size(static_cast<double>(done)) +
                       " of " + Size(static_cast<double>(m_total));
    // Just after the start the divisor is close to zero and the rate would mean nothing.
    if (seconds > 0.05)
        line += ", " + Size(static_cast<double>(done) / seconds) + "/s";
    // Spaces over what a longer line before left.
    const std::size_t width = line.size();
    if (width < m_width)
        line.append(m_width - width, ' ');
    if (width > m_width)
        m_width = width;
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
}

void SetProgressMode(bool on, bool off)
{
    Progress::SetMode(off ? Progress::Mode::Off : on ? Progress::Mode::On : Progress::Mode::Auto);
}

}  // namespace qelxml
