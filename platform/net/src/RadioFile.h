// The radio file (net/Radio.h): its model, its text and the control lines
// that edit it.
#pragma once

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

// Lines that do not parse are skipped; `errors` (when given) gets one
// "line N: reason" each.
RadioConfig ParseRadio(std::string_view text, std::vector<std::string>* errors = nullptr);
std::string FormatRadio(const RadioConfig& config);

// Applies one control line (net/Radio.h) to `config`; the reply line.
// `changed` tells whether the config was edited.
std::string ApplyRadioControl(RadioConfig& config, std::string_view line, bool& changed);

// Checks of the values a network may take; false with a reason.
bool CheckAccessPoint(const AccessPoint& ap, std::string& reason);

}  // namespace plat::net
