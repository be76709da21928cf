// Progress of long work on standard error, for a person at a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace qelxml {

/// One line on standard error that rewrites itself ("\r"): what is being
/// read, a bar, the percentage, the bytes done of the total and the rate.
/// Shown only when standard error is a terminal and the work is long: a
/// total of kLargeWork bytes or more, or about a second passed; never on a
/// pipe or a file, unless --progress asks for it (then from the start),
/// and never with --no-progress. Nothing of it reaches standard output. The
/// line is cleared when the holder ends.
class Progress {
public:
    enum class Mode { Auto, On, Off };
    /// 64 MiB: work this large is shown from its start.
    static constexpr std::uint64_t kLargeWork = std::uint64_t{64} << 20;

    /// The mode of the whole run (--progress, --no-progress); Auto at first.
    static void SetMode(Mode mode);
    static Mode GetMode();

    /// `label` (a path) is shown as Printable() gives it.
    Progress(const std::string& label, std::uint64_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    /// `done` bytes of the total are done. Cheap when called often: the
    /// clock is read once per kStep bytes.
    void At(std::uint64_t done)
    {
        if (done >= m_nextCheck)
            Check(done);
    }
    /// Whether the line has been shown.
    bool Shown() const { return m_shown; }

private:
    static constexpr std::uint64_t kStep = 256 * 1024;
    using Clock = std::chrono::steady_clock;

    void Check(std::uint64_t done);
    void Draw(std::uint64_t done);

    std::string m_label;
    std::uint64_t m_total;
    std::uint64_t m_nextCheck = 0;
    bool m_enabled = false;
    bool m_shown = false;
    Clock::time_point m_start;
    Clock::time_point m_lastDraw;
    std::size_t m_width = 0;
};

/// Sets the run's mode from the flags --progress and --no-progress (the
/// second wins when both are given).
void SetProgressMode(bool on, bool off);

}  // namespace qelxml
