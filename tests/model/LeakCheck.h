// In-process leak check for tests that hand ownership around.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QEL_TEST_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_TEST_HAS_LSAN 1
#endif
#endif

#if defined(QEL_TEST_HAS_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace qeltest {

/// True when LeakSanitizer runs in this program.
constexpr bool kLeakCheckAvailable =
#if defined(QEL_TEST_HAS_LSAN)
    true;
#else
    false;
#endif

/// Number of leak reports LeakSanitizer makes now (0 without a sanitizer):
/// every block that nothing points to any more counts, so a test calls this
/// after its objects are gone to pin a leak on itself rather than on the
/// program's exit.
inline int LeaksNow()
{
#if defined(QEL_TEST_HAS_LSAN)
    return __lsan_do_recoverable_leak_check();
#else
    return 0;
#endif
}

}  // namespace qeltest
