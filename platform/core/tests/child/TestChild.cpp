// A program of the layer for the process tests, run in a temporary device
// root (started with VELMORA_DEVICE_ROOT set):
//   Child.exe reboot   asks for a reboot, which ends it
//   Child.exe wait     writes one byte to its standard output once started,
//                      then exits 0 when its standard input closes
#include "core/Process.h"

#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "reboot") == 0) {
        KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
        return 1;
    }
    if (write(1, "r", 1) != 1) return 2;
    char c;
    while (read(0, &c, 1) > 0) {
    }
    return 0;
}
