/*
 * Marks symbols the built library exports, on Windows and elsewhere.
 */
#ifndef VORN_EXPORT_H
#define VORN_EXPORT_H

#if defined(_WIN32)
#define VORN_EXPORT __declspec(dllexport)
#else
#define VORN_EXPORT __attribute__((visibility("default")))
#endif

#endif
