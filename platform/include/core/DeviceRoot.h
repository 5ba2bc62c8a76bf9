// The device root: the host folder that holds the console's volumes
// ("nand flash", "nand", "storage card", "hdd" ...). Set by a program's
// command-line option, else by VELMORA_DEVICE_ROOT, else "./device".
// The layer keeps its own state (registry, local-time offset, lock files,
// reboot requests) under "<root>/.system", out of reach of device paths.
#pragma once

#include <string>

void PlatformSetDeviceRoot(const std::string& hostPath);
// The absolute host path of the device root (no trailing slash).
std::string PlatformGetDeviceRoot();
// "<root>/.system/<name>", with the folder made when missing.
std::string PlatformSystemPath(const std::string& name);
// Takes "--device-root=PATH" or "--device-root PATH" out of argv when present.
void PlatformParseDeviceRootOption(int& argc, char** argv);
