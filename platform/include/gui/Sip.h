// The soft input panel (the platform's on-screen keyboard of the input
// method): the console has none of its own here, and the console's pages
// draw their own keyboard, so showing or hiding it does nothing.
#pragma once

#include "core/Types.h"

#define SIPF_OFF 0x00000000u
#define SIPF_ON 0x00000001u

extern "C" {
// TRUE: the panel is in the state asked for (there is none to show).
BOOL SipShowIM(DWORD flags);
}
