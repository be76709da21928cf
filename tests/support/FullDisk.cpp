/*
 * Caps how far files may grow while a writer under test runs, then gives the room back.
 * WithDiskRoom() makes the DiskRoom, hands it to the body and lifts any limit when the body is
 * done; Limit() may be called repeatedly in between.
 */
#include "tests/support/FullDisk.h"

#include "tests/support/ChildProcess.h"

#if defined(_WIN32)
#include "tests/support/FileCallFaults.h"
#else
#include <csignal>
#endif

namespace qeltest {

DiskRoom::DiskRoom() = default;

DiskRoom::~DiskRoom()
{
    (void)Lift();
}

#if defined(_WIN32)

bool DiskRoom::Limit(std::uint64_t bytes)
{
    // The old limit must go first: its destructor lifts the one process-wide limit, and run after
    // the new object's constructor it would undo the new limit.
    m_limit.reset();
    m_limit.reset(new FileSizeLimit(bytes));
    return true;
}

bool DiskRoom::Lift()
{
    m_limit.reset();
    return true;
}

int WithDiskRoom(const std::function<int(DiskRoom&)>& body)
{
    DiskRoom room;
    return body(room);
}

#else

bool DiskRoom::Limit(std::uint64_t bytes)
{
    // The original limit is read once only, or a second Limit() would take the lowered one for it.
    // With SIGXFSZ ignored, an oversized write fails with EFBIG instead of ending the process.
    if (!m_known) {
        if (getrlimit(RLIMIT_FSIZE, &m_unlimited) != 0)
            return false;
        m_known = true;
        std::signal(SIGXFSZ, SIG_IGN);
    }
    // Only the soft limit drops; keeping the hard one lets Lift() raise it again without
    // privileges.
    const rlimit limit{static_cast<rlim_t>(bytes), m_unlimited.rlim_max};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool DiskRoom::Lift()
{
    return !m_known || setrlimit(RLIMIT_FSIZE, &m_unlimited) == 0;
}

int WithDiskRoom(const std::function<int(DiskRoom&)>& body)
{
    return InChild([&] {
        DiskRoom room;
        return body(room);
    });
}

#endif

}  // namespace qeltest
