// The device root: the host folder that holds the console's volumes
// ("nand flash", "nand", "storage card", "hdd" ...). Set by a program's
// command-line option, else by VELMORA_DEVICE_ROOT, else "./device".
// The layer keeps its own state (registry, local-time offset, lock files,
// reboot requests) under "<root>/.system", out of reach of device paths.
//
// "<root>/.system/player-ports" holds the port base of the device's outside
// audio players (one decimal number): player n takes datagrams on
// 127.0.0.1:base+n, n 0 to 2. Without the file the base is 7557, the port the
// console platform's player speaks; a whole-device test gives each device a
// free base there, so that devices on one host never share their players.
#pragma once

#include <string>

void PlatformSetDeviceRoot(const std::string& hostPath);
// The absolute host path of the device root (no trailing slash).
std::string PlatformGetDeviceRoot();
// "<root>/.system/<name>", with the folder made when missing.
std::string PlatformSystemPath(const std::string& name);
// The audio players' port base of the device: the number in
// "<root>/.system/player-ports" when its three ports lie in 1024..65535,
// else 7557. Read at every call.
int PlatformPlayerPortBase();
// Takes "--device-root=PATH" or "--device-root PATH" out of argv when present.
void PlatformParseDeviceRootOption(int& argc, char** argv);
