// g_usbController for the media screens' library and its tests. The console
// program defines it with its other globals; that definition takes the
// place of this weak one wherever both are linked.
#include "UsbMediaScreen.h"

__attribute__((weak)) USBPlayerController* g_usbController = nullptr;
