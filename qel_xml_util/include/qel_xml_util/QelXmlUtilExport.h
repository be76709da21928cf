// Export macro of the qel_xml_util library.
#pragma once

#if defined(QEL_XML_UTIL_STATIC)
#define QEL_XML_UTIL_EXPORT
#elif defined(_WIN32)
#if defined(QEL_XML_UTIL_BUILDING)
#define QEL_XML_UTIL_EXPORT __declspec(dllexport)
#else
// Reached when QEL_XML_UTIL_BUILDING is undefined; a DLL's own build must define it.
#define QEL_XML_UTIL_EXPORT __declspec(dllimport)
#endif
#else
// Keeps marked symbols exported even under -fvisibility=hidden.
#define QEL_XML_UTIL_EXPORT __attribute__((visibility("default")))
#endif
