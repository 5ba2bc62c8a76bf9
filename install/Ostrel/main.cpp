// The launcher "\Nand Flash\Ostrel.exe" (Launcher.h).
#include "Launcher.h"

#include "core/DeviceRoot.h"

int main(int argc, char** argv) {
    PlatformParseDeviceRootOption(argc, argv);
    return RunLauncher();
}
