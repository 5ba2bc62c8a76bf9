// The machine type, model, drive type, club mode, user and language as the
// console starts.
#include "MachineSetup.h"

#include "device/MOTLINK.h"
#include "foundation/LanguageStrings.h"
#include "settings/DebugOut.h"
#include "settings/SystemSettings.h"

namespace {

constexpr int kNewBoardVersion = 255;
constexpr int kHighestTypeCode = 195;

bool IsBigTreadmill(CSystemSettings& s) {
    return s.GetMachineType() == MACHINE_TREADMILL && (s.GetModel() == 3 || s.GetModel() == 4);
}

// Machine type and model, each written only when it changes.
void SetMachine(tagMACHINE_TYPE type, int model) {
    CSystemSettings& s = _systemSettings;
    if (s.GetMachineType() != type) s.SetMachineType(type);
    if (s.GetModel() != model) s.SetModel(model);
}

// One try: the type code, or 0 when the try failed.
int ReadTypeCode(const MotorBoardCalls& board) {
    unsigned char bytes[2] = {0, 0};
    if (board.getVersion(bytes, 2) != 0) return 0;
    if (bytes[0] == kNewBoardVersion && board.getTypeNew(bytes, 2) != 0) return 0;
    return bytes[1] >= 1 && bytes[1] <= kHighestTypeCode ? bytes[1] : 0;
}

void ApplyTypeCode(int typeCode) {
    CSystemSettings& s = _systemSettings;
    const bool treadmill = s.GetMachineType() == MACHINE_TREADMILL;
    if (typeCode <= 192) {
        if (IsBigTreadmill(s)) SetMachine(MACHINE_TREADMILL, 0);
    } else if (typeCode <= 194) {
        if (!(treadmill && s.GetModel() == 3)) SetMachine(MACHINE_TREADMILL, 3);
    } else if (!(treadmill && s.GetModel() == 4)) {
        SetMachine(MACHINE_TREADMILL, 4);
    }
    s.SetDriveType(typeCode);
}

}  // namespace

MotorBoardCalls MotlinkBoard() {
    return {[](unsigned char* bytes, int length) { return MOTLINK_GetMCBVersion(bytes, length); },
            [](unsigned char* bytes, int length) { return MOTLINK_GetMCBTypeNew(bytes, length); }};
}

bool ProbeMotorBoard(const MotorBoardCalls& board) {
    for (int attempt = 0; attempt < kBoardProbeTries; ++attempt) {
        const int typeCode = ReadTypeCode(board);
        if (typeCode == 0) continue;
        ApplyTypeCode(typeCode);
        return true;
    }
    vcs::DebugOut(L"Start-up: the motor board did not answer; machine type, model and drive type stay as stored");
    return false;
}

void ApplyScreenRule() {
    CSystemSettings& s = _systemSettings;
    const tagMACHINE_TYPE type = s.GetMachineType();
    if (CSystemSettings::IsLargeScreen()) {
        if (type != MACHINE_TREADMILL) SetMachine(MACHINE_TREADMILL, 0);
    } else if (type == MACHINE_TREADMILL || type > MACHINE_BIKE || type < MACHINE_TREADMILL) {
        SetMachine(MACHINE_ELLIPTICAL, 1);
    }
}

void ApplyClubRule() {
    CSystemSettings& s = _systemSettings;
    if (s.GetIsInClub() && !IsBigTreadmill(s)) s.SetIsInClub(false);
}

int SettleCurrentUser() {
    CSystemSettings& s = _systemSettings;
    if (s.GetIsInClub()) {
        s.SetCurrentUser(0);
        return 0;
    }
    int slot = s.GetCurrentUser();
    if (slot > 4 || slot < 0) {
        vcs::DebugOut(L"Start-up: the stored current user " + std::to_wstring(slot) + L" is no user slot; user 1 is");
        slot = 1;
        s.SetCurrentUser(slot);
    }
    return slot;
}

int SettleLanguage() {
    const int language = _systemSettings.GetLanguage();
    if (language >= 0 && language <= 8) return language;
    vcs::DebugOut(L"Start-up: the stored language " + std::to_wstring(language) + L" is unknown; English is used");
    StoreUILanguage(0);
    return 0;
}
