// Entering and leaving COM on a thread.
//
// The layer's COM pieces (streams, the imaging factory, the XML document)
// need no apartment: every object works from any thread. Entering and leaving
// are kept so that code written for apartments runs unchanged; both always
// succeed.
#pragma once

#include "core/Types.h"

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2

extern "C" {
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);  // S_OK
void CoUninitialize();
}
