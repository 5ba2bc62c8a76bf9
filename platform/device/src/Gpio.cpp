// CGPIO: the console board's lines. They are the console's own, not
// messages to the motor board, so they work while that board is silent.
#include "device/Corvix.h"

#include "DeviceLink.h"

#include <string>

using plat::dev::Link;

namespace {

// Turns the console board's operations into text commands on the shared Link, and answers status
// questions from the state read back through it. The constants pair a line name with the level an
// operation sets, and the one-line methods hand such a pair to SetLine. No line state is kept
// here, so commands can be sent in any order and repeated.
struct LineOp {
    const char* line;
    int value;
};

// Each operation sets one line; the simulator shows them (status, "gpio=").
constexpr LineOp kBslReset = {"bsl-reset", 1};
constexpr LineOp kPlayerReset = {"player-coprocessor", 1};
constexpr LineOp kUsb1Port = {"usb1-port", 1};
constexpr LineOp kUsb2Port = {"usb2-port", 1};
constexpr LineOp kUsb1Led = {"usb1-led", 0};
constexpr LineOp kUsb2Led = {"usb2-led", 0};
constexpr LineOp kAudioPort = {"audio-port", 1};
// Enable and disable name the same line with opposite values, so the later command wins.
constexpr LineOp kLineInOn = {"audio-line-in", 1};
constexpr LineOp kLineInOff = {"audio-line-in", 0};
constexpr LineOp kBacklight = {"backlight", 1};
constexpr LineOp kWifiPort = {"wifi-port", 0};
constexpr LineOp kWifiLed = {"wifi-led", 0};
constexpr LineOp kExtendPower = {"extend-power", 1};
constexpr LineOp kVideoPower = {"video-power", 1};
constexpr LineOp kCharge = {"charge", 0};
constexpr LineOp kBslClockInput = {"bsl-clock-input", 1};

}  // namespace

CGPIO::CGPIO() : _window(nullptr) {}
CGPIO::~CGPIO() = default;

void CGPIO::Start(HWND window) { _window = window; }

// Usb1LedTurnOff, for example, sends "board gpio usb1-led 0". Any nonzero value is sent as 1. TRUE
// means the command was handed to the link, not that the line was seen to change.
BOOL CGPIO::SetLine(const char* line, int value) {
    Link()->Send(std::string("board gpio ") + line + (value ? " 1" : " 0"));
    return TRUE;
}

BOOL CGPIO::BslRstSetHigh() { return SetLine(kBslReset.line, kBslReset.value); }
BOOL CGPIO::iPodCoprocessorReset() { return SetLine(kPlayerReset.line, kPlayerReset.value); }
BOOL CGPIO::Usb1PortEnable() { return SetLine(kUsb1Port.line, kUsb1Port.value); }
BOOL CGPIO::Usb2PortEnable() { return SetLine(kUsb2Port.line, kUsb2Port.value); }
BOOL CGPIO::Usb1LedTurnOff() { return SetLine(kUsb1Led.line, kUsb1Led.value); }
BOOL CGPIO::Usb2LedTurnOff() { return SetLine(kUsb2Led.line, kUsb2Led.value); }
BOOL CGPIO::AudioPortEnable() { return SetLine(kAudioPort.line, kAudioPort.value); }
BOOL CGPIO::AudioLineInEnable() { return SetLine(kLineInOn.line, kLineInOn.value); }
BOOL CGPIO::AudioLineInDisable() { return SetLine(kLineInOff.line, kLineInOff.value); }
BOOL CGPIO::BacklightEnable() { return SetLine(kBacklight.line, kBacklight.value); }
BOOL CGPIO::WifiPortDisable() { return SetLine(kWifiPort.line, kWifiPort.value); }
BOOL CGPIO::WifiLedDisable() { return SetLine(kWifiLed.line, kWifiLed.value); }
BOOL CGPIO::ExtendPowerOn() { return SetLine(kExtendPower.line, kExtendPower.value); }
BOOL CGPIO::VideoPowerOn() { return SetLine(kVideoPower.line, kVideoPower.value); }
BOOL CGPIO::ChargeOff() { return SetLine(kCharge.line, kCharge.value); }
BOOL CGPIO::BslclkSetupInput() { return SetLine(kBslClockInput.line, kBslClockInput.value); }

// 0 while a player sits in the dock.
int CGPIO::iPodGetStatus() { return Link()->Read().dock ? 0 : 1; }

BOOL CGPIO::AudioSelectChannel(tag_AUDIO_CHANNEL channel) {
    // Only the low byte of the channel is sent, as decimal text: 257 would go out as 1.
    Link()->Send("board audio-channel " + std::to_string((int)channel & 0xFF));
    return TRUE;
}

// The sense is the reverse of iPodGetStatus: here 1 means present.
int CGPIO::EarphoneGetStatus() { return Link()->Read().earphone ? 1 : 0; }
