// Export macro of the framework core library.
#pragma once

#if defined(_WIN32)
#if defined(QEL_API_BUILDING)
#define QEL_API_EXPORT __declspec(dllexport)
#else
#define QEL_API_EXPORT __declspec(dllimport)
#endif
#else
#define QEL_API_EXPORT __attribute__((visibility("default")))
#endif
