// The soft input panel: there is none.
#include "gui/Sip.h"

extern "C" BOOL SipShowIM(DWORD) { return TRUE; }
