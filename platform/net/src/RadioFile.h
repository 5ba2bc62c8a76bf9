// The radio file (net/Radio.h): its model, its text and the control lines
// that edit it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat::net {

enum class Security { Open, Wep, Wpa, Wpa2 };

// One access point in range.
struct AccessPoint {
    std::string ssid;  // 1 to 32 bytes
    bool hidden = false;
    int rssi = -60;    // dBm, -100 to 0
    Security security = Security::Open;
    std::string pass;  // what its clients need; empty for open
};

struct RadioConfig {
    bool hasAdapter = true;
    std::string adapterName = "WLAN1";
    std::vector<AccessPoint> networks;
};

// Limits of the radio file. A radio describes what one adapter can have in
// range; a file beyond them (a stray copy, a runaway script) must not cost
// every scan seconds and a gigabyte: the first kMaxRadioFileBytes are read
// (up to their last whole line) and the first kMaxRadioNetworks access points
// kept.
constexpr size_t kMaxRadioFileBytes = 256 * 1024;
constexpr size_t kMaxRadioNetworks = 256;
// The reasons given one by one; the lines past them are counted.
constexpr size_t kMaxRadioErrors = 32;

// Lines that do not parse are skipped; `errors` (when given) gets one
// "line N: reason" each, and one line for each limit the text goes past. A
// version line other than "VelmoraRadio 1" is reported and the file read as
// version 1.
RadioConfig ParseRadio(std::string_view text, std::vector<std::string>* errors = nullptr);
std::string FormatRadio(const RadioConfig& config);

// Applies one control line (net/Radio.h) to `config`; the reply line.
// `changed` tells whether the config was edited.
std::string ApplyRadioControl(RadioConfig& config, std::string_view line, bool& changed);

// Checks of the values a network may take; false with a reason.
bool CheckAccessPoint(const AccessPoint& ap, std::string& reason);

}  // namespace plat::net
