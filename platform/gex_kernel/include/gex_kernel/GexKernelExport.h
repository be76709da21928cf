// Export macro of the geometric kernel library.
#pragma once

#if defined(_WIN32)
#if defined(GEX_KERNEL_BUILDING)
#define GEX_KERNEL_EXPORT __declspec(dllexport)
#else
#define GEX_KERNEL_EXPORT __declspec(dllimport)
#endif
#else
#define GEX_KERNEL_EXPORT __attribute__((visibility("default")))
#endif
