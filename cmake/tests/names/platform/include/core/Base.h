/*
 * Base constants and MAKE_WORD, which shifts b eight bits up: MAKE_WORD(1, 2) is 0x201.
 */
#pragma once
#define WM_USER 0x0400
#define ERROR_ONE 1L
#define MAKE_WORD(a, b) ((a) | ((b) << 8))
constexpr int kLimit = 4;
