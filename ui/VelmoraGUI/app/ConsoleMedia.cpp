// The media side of the main window.
#include "ConsoleWnd.h"

#include "media/DemoPlayer.h"
#include "settings/SystemSettings.h"

// Whatever the machine type, through the treadmill interface.
void CConsoleWnd::SetHardwareVolume() {
    _treadmillInterface->SetVolume(DemoPlayer::EarphoneVolumeFor(_systemSettings.GetAVVolume()));
}
