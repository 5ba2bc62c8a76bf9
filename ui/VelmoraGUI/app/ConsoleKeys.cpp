// CConsoleKeys: translated for the machine, handed to the page that shows,
// and acted on; the stop key; the touch calibration; the key beep; the end
// another program asks for.
#include "ConsoleKeys.h"

#include "ConsoleMachines.h"
#include "core/Files.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "gui/Touch.h"
#include "playback/DemoPlayer.h"
#include "settings/KeyBeep.h"
#include "settings/SystemSettings.h"

#include <algorithm>
#include <iterator>

namespace {

// A key-down's virtual-key code is 96 more than the console's key code.
constexpr WPARAM kKeyCodeBase = 96;
constexpr int kFirstKey = 1;
constexpr int kLastKey = 127;

enum class Machine { kAny, kTreadmill, kNotTreadmill, kVertan };

// The keys that ask the page that shows to act; "allowed" keys need the
// safety key in and the machine in order.
struct KeyAction {
    int key;
    Machine machine;
    bool onlyAllowed;
    UINT message;
};
constexpr KeyAction kKeyActions[] = {
    {kConsoleKeyUp, Machine::kTreadmill, true, WM_CONSOLE_SPEED_UP},
    {kConsoleKeyUp, Machine::kNotTreadmill, true, WM_CONSOLE_LEVEL_UP},
    {kConsoleKeyDown, Machine::kTreadmill, true, WM_CONSOLE_SPEED_DOWN},
    {kConsoleKeyDown, Machine::kNotTreadmill, true, WM_CONSOLE_LEVEL_DOWN},
    {kConsoleKeySecondUp, Machine::kVertan, false, WM_CONSOLE_SPEED_UP},
    {kConsoleKeySecondUp, Machine::kTreadmill, true, WM_CONSOLE_INCLINE_UP},
    {kConsoleKeySecondDown, Machine::kVertan, false, WM_CONSOLE_SPEED_DOWN},
    {kConsoleKeySecondDown, Machine::kTreadmill, true, WM_CONSOLE_INCLINE_DOWN},
    {kConsoleKeyStart, Machine::kAny, true, WM_WORKOUT_BEGIN},
};

bool MachineIs(Machine machine, tagMACHINE_TYPE type) {
    switch (machine) {
    case Machine::kAny: return true;
    case Machine::kTreadmill: return type == MACHINE_TREADMILL;
    case Machine::kNotTreadmill: return type != MACHINE_TREADMILL;
    case Machine::kVertan: return type == MACHINE_VERTAN;
    }
    return false;
}

// The touch calibration, where the touch driver keeps it and where it is
// restored from at the device's start.
const wchar_t* const kTouchKey = L"HARDWARE\\DEVICEMAP\\TOUCH";
const wchar_t* const kCalibrationValue = L"CalibrationData";
constexpr REGSAM kTouchKeyAccess = 0xF003F;
constexpr DWORD kCalibrationBytes = 256;
const wchar_t* const kCalibrationFiles[] = {L"\\nand flash\\RegCalibrate.dat", L"\\nand\\RegCalibrate.dat"};

bool ReadCalibration(BYTE* data, DWORD& size) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTouchKey, 0, kTouchKeyAccess, &key) != ERROR_SUCCESS) return false;
    const bool exists = RegQueryValueExW(key, kCalibrationValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!exists || RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTouchKey, 0, kTouchKeyAccess, &key) != ERROR_SUCCESS)
        return false;
    size = kCalibrationBytes;
    const bool read = RegQueryValueExW(key, kCalibrationValue, nullptr, nullptr, data, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read;
}

// The file is cut to what was written: a shorter calibration leaves no old
// tail behind.
void WriteCalibrationFile(const wchar_t* path, const BYTE* data, DWORD size) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    DWORD written = 0;
    WriteFile(file, data, size, &written, nullptr);
    SetEndOfFile(file);
    CloseHandle(file);
}

// The stored touch calibration copied to the two calibration files, each
// cut to what was written.
void SaveTouchCalibration() {
    BYTE data[kCalibrationBytes];
    DWORD size = 0;
    if (!ReadCalibration(data, size)) return;
    for (const wchar_t* path : kCalibrationFiles) WriteCalibrationFile(path, data, size);
}

}  // namespace

CConsoleKeys::CConsoleKeys(IKeysHost& host) : _host(host) { g_consoleEndRequested = false; }

bool CConsoleKeys::EndRequested() const { return g_consoleEndRequested; }

LRESULT CConsoleKeys::OnHardwareKey(WPARAM virtualKey, LPARAM) {
    if (virtualKey < kKeyCodeBase + kFirstKey || virtualKey > kKeyCodeBase + kLastKey) return 0;
    _host.UpdateStandby();
    _host.StopIdleReturn();
    // The first key only ends the demo (the home page does that).
    if (DemoPlayer::IsVideoPlaying()) {
        _host.TellShownPage(WM_CONSOLE_KEY, 0, 0);
        return 0;
    }
    int key = (int)(virtualKey - kKeyCodeBase);
    if (_systemSettings.GetMachineType() != MACHINE_TREADMILL) {
        // Go and back change places off treadmills.
        if (key == kConsoleKeyGo) key = kConsoleKeyBack;
        else if (key == kConsoleKeyBack) key = kConsoleKeyGo;
    }
    _host.RestartIdleTimer();
    if (!_host.SafetyKeyOut()) _host.TellShownPage(WM_CONSOLE_KEY, (WPARAM)key, 0);
    ActOnKey(key);
    return 0;
}

bool CConsoleKeys::KeyAllowed() const { return !_host.SafetyKeyOut() && !_systemSettings.GetOutOfOrder(); }

void CConsoleKeys::ActOnKey(int key) {
    const tagMACHINE_TYPE type = _systemSettings.GetMachineType();
    for (const KeyAction& action : kKeyActions)
        if (action.key == key && MachineIs(action.machine, type)) {
            if (!action.onlyAllowed || KeyAllowed()) _host.TellShownPage(action.message, 0, 0);
            return;
        }
    if (key == kConsoleKeyStop) {
        // Away from a workout the stop key still stops whatever runs: a belt
        // left running by a console that went away, say.
        if (KeyAllowed() && _host.ConsoleMode() == kModeWorkout) _host.StopWorkout();
        else _host.BringMachineToRest();
    } else if (key == kConsoleKeyCalibrate) {
        CalibrateTouch();
    } else if (std::find(std::begin(kConsoleServiceKeys), std::end(kConsoleServiceKeys), key) !=
               std::end(kConsoleServiceKeys)) {
        if (_host.Showing(kHomePage)) _host.OpenServiceSettings();
    }
}

LRESULT CConsoleKeys::OnEndRequest(WPARAM, LPARAM) {
    if (g_consoleEndRequested) return 0;
    g_consoleEndRequested = true;
    _endRequestedAt = GetTickCount();
    BringToRestBeforeEnd();
    _host.StartEndAtRestTimer();
    EndWhenAtRest();
    return 0;
}

void CConsoleKeys::EndWhenAtRest() {
    // A speed that cannot be read counts as a belt that still turns.
    const bool atRest = _systemSettings.GetMachineType() != MACHINE_TREADMILL || CConsoleMachines::BeltStands();
    if (!atRest && GetTickCount() - _endRequestedAt < kEndAtRestLimitMs) return;
    _host.StopEndAtRestTimer();
    // At the wait's end, whatever still drives the machine is stopped too.
    BringToRestBeforeEnd();
    PostQuitMessage(kExitEndedOnRequest);
}

void CConsoleKeys::BringToRestBeforeEnd() {
    if (_host.ConsoleMode() == kModeWorkout) _host.StopWorkout();
    _host.BringMachineToRest();
}

void CConsoleKeys::CalibrateTouch() {
    if (TouchCalibrate()) SaveTouchCalibration();
}

LRESULT CConsoleKeys::OnUserActivity(WPARAM, LPARAM) {
    _host.UpdateStandby();
    _host.RestartIdleTimer();
    return 0;
}

LRESULT CConsoleKeys::OnBeep(WPARAM, LPARAM) {
    PlayKeyBeep();
    return 0;
}
