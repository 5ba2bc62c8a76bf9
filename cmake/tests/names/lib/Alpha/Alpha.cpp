/*
 * Adds three macros of its own after including AlphaMessages.h.
 */
#include "AlphaMessages.h"
#define ERROR_ONE 2L
#define LOCAL_HELPER(x) (x)
#define MAKE_WORDS 3
