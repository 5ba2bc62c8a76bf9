// The simulated radio behind the wireless configuration (net/Wzc.h) and the
// adapter addresses (net/IpHelper.h).
//
// The radio is a file of the device root, "<root>/.system/radio"
// (PlatformNet_RadioFile), that says whether the console has a wireless
// adapter and which access points are in range. It is read again whenever it
// changes, by whichever process uses the wireless calls; the machine
// simulator's "radio ..." control lines edit it (platform/device/README.md),
// and tests may write it directly. Format (UTF-8, one item a line, '#'
// starts a comment line):
//
//   VelmoraRadio 1
//   adapter WLAN1                  the adapter's name; "adapter none": no adapter
//   network "Home" rssi=-55 security=wpa2 pass="correct horse"
//   network "Attic" hidden rssi=-72 security=wpa pass="battery staple"
//   network "Cafe" rssi=-81 security=open
//   network "Old" rssi=-60 security=wep pass="abcde"
//
// A network line is one access point: its SSID (quoted, 1 to 32 bytes, with
// the escapes \" for a quote, \\ for a backslash and \xHH for any byte),
// "hidden" when it does not announce itself, its signal strength in dBm (-100
// to 0, default -60), its security (open, wep, wpa or wpa2; default open) and
// the pass phrase its clients need (wep: 5 or 13 characters; wpa and wpa2: 8
// to 63). Two lines with one SSID are two access points of one network.
// Without the file, or without an adapter line, the adapter is "WLAN1" with
// nothing in range. A line that does not parse is skipped (reported on the
// debug output each time the file is read), and so is a version line other
// than "VelmoraRadio 1" (the file is read as version 1); a control line that
// edits the file writes it anew, without such lines. The file is read up to
// 256 KiB (its last whole line within them) and holds at most 256 access
// points; what lies beyond is not read, with a line on the debug output, and
// "add" refuses a 257th.
//
// The adapter's preferred list lives in the process (as the service's
// memory). The adapter has joined the first network of its preferred list
// that is in range and whose key fits: open networks need no key, WEP the
// pass phrase itself, WPA and WPA2 the pre-shared key of the pass phrase and
// the SSID. A hidden network shows among the visible networks only while its
// SSID is in the preferred list (the adapter probes for it).
#pragma once

#include <string>

// "<root>/.system/radio".
std::string PlatformNet_RadioFile();

// One control line of the radio, without the word "radio"; the reply line
// ("ok ..." or "error ..."). A line that is malformed changes nothing.
//   (empty) | list                 the adapter and the networks (no pass phrases)
//   adapter on|off|<name>          an adapter ("on": WLAN1) or none
//   add <ssid> [hidden] [rssi=<dBm>] [security=open|wep|wpa|wpa2] [pass=<text>]
//   remove <ssid>                  every access point of that SSID
//   rssi <ssid> <dBm>              the signal of every access point of that SSID
//   clear                          nothing in range
// <ssid> and <text> are one word each; %HH stands for any byte (%20 a space).
std::string PlatformNet_RadioControl(const std::string& line);

// Tests: forgets the adapter's preferred list, as a restart of the service.
void PlatformNet_ResetRadio();
