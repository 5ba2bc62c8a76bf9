/*
 * Integer constants, plus COMMON_API, which expands to nothing unless COMMON_EXPORTS is defined.
 */
#pragma once
inline constexpr unsigned WM_DRIFT = 8;
static constexpr unsigned NOT_REPEATED = 1;
#define WM_TWICE 9
#define WM_TWICE 9
#if defined(COMMON_EXPORTS)
#define COMMON_API __attribute__((visibility("default")))
#else
#define COMMON_API
#endif
