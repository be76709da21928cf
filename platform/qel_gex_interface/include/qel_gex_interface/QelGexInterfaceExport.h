// Export macro of the framework's B-rep layer over the geometric kernel.
#pragma once

#if defined(_WIN32)
#if defined(QEL_GEX_INTERFACE_BUILDING)
#define QEL_GEX_INTERFACE_EXPORT __declspec(dllexport)
#else
#define QEL_GEX_INTERFACE_EXPORT __declspec(dllimport)
#endif
#else
#define QEL_GEX_INTERFACE_EXPORT __attribute__((visibility("default")))
#endif
