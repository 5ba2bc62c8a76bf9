// COM entry and exit: nothing to set up (see core/Com.h).
#include "core/Com.h"

extern "C" HRESULT CoInitializeEx(LPVOID, DWORD) { return S_OK; }
extern "C" void CoUninitialize() {}
