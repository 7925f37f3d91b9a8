#ifndef KIVAPI_EXPORT_H
#define KIVAPI_EXPORT_H

// Everything is hidden by default; only declarations carrying KIVAPI_EXPORT reach the
// library's dynamic symbol table.
#if defined(_WIN32)
#if defined(KIVAPI_BUILDING)
#define KIVAPI_EXPORT __declspec(dllexport)
#else
#define KIVAPI_EXPORT __declspec(dllimport)
#endif
#else
#define KIVAPI_EXPORT __attribute__((visibility("default")))
#endif

#endif
