// The values that follow from the machine type and model, and the setters
// that rewrite the stored limits when the model, the type or the club setting
// changes. Each reads the type, model and units afresh at every call.
#include "settings/SettingsKeys.h"
#include "settings/SystemSettings.h"

using namespace vcs;

namespace {

// The per-type tables have this many rows, in the order treadmill, elliptical, bike, climbing
// trainer. The machine type is used directly as the index, so ValidType has to pass first.
constexpr int kTypeCount = 4;

// Models per type that CheckModelType accepts (model < bound).
constexpr int kModelBound[kTypeCount] = {9, 7, 16, 6};

// ---- weight limits: kilograms (units 0) and pounds (units 1) ----
struct WeightRow {
    // Entries from this index on are zero-filled, so a model must be checked against it before the
    // arrays are read.
    int models;  // how many models the row covers
    // Each array is indexed by the model number, and the kilogram and pound limits are kept
    // separately instead of being converted.
    int minKg[10], maxKg[10], minLb[10], maxLb[10];
    // Models the table does not cover (allowed by CheckModelType all the
    // same): the lowest maximum of the type, so no user is let past the
    // weakest frame of that type.
    int otherMinKg, otherMaxKg, otherMinLb, otherMaxLb;
};

constexpr WeightRow kWeights[kTypeCount] = {
    // treadmill
    {5, {20, 20, 20, 20, 20}, {170, 180, 180, 180, 180}, {50, 50, 50, 50, 50}, {375, 400, 400, 400, 400},
     20, 170, 50, 375},
    // elliptical
    {4, {20, 20, 20, 20}, {150, 150, 135, 150}, {50, 50, 50, 50}, {325, 325, 300, 325}, 20, 135, 50, 300},
    // bike
    {10, {20, 20, 20, 20, 20, 20, 20, 20, 20, 20}, {180, 180, 170, 170, 180, 180, 170, 170, 180, 180},
     {50, 50, 50, 50, 50, 50, 50, 50, 50, 50}, {400, 400, 375, 375, 400, 400, 375, 375, 400, 400}, 20, 170, 50, 375},
    // climbing trainer
    {2, {20, 20}, {135, 150}, {50, 50}, {300, 325}, 20, 135, 50, 300},
};

// ---- brake counter values of levels 1 to 20 ----
constexpr int kBrakeLevels = 20;
// The index is the level minus one, so level 1 reads the first entry, 0, and level 20 the last,
// 310.
constexpr int kBrakeA[kBrakeLevels] = {0,   43,  75,  97,  114, 131, 145, 160, 173, 185,
                                       195, 205, 215, 225, 235, 244, 253, 263, 280, 310};  // ellipticals
constexpr int kBrakeB[kBrakeLevels] = {0,   52,  79,  97,  113, 128, 140, 153, 164, 173,
                                       183, 192, 200, 212, 223, 234, 245, 258, 272, 286};  // climbing trainer 0
constexpr int kBrakeC[kBrakeLevels] = {0,   48,  73,  94,  110, 122, 133, 144, 154, 164,
                                       173, 181, 195, 208, 219, 230, 241, 253, 272, 300};  // bikes 2, 3, 6, 7
constexpr int kBrakeD[kBrakeLevels] = {0,   43,  76,  100, 115, 129, 140, 148, 157, 165,
                                       173, 181, 189, 197, 205, 213, 222, 230, 240, 255};  // other bikes

// ---- motor calibration of treadmill models ----
struct MotorRow {
    int lowRpm, highRpmMetric, highRpmImperial;
};
constexpr MotorRow kMotor[] = {
    {166, 4246, 4100}, {166, 4246, 4100}, {166, 4218, 4073}, {120, 4750, 4580}, {90, 3410, 3300},
};
constexpr int kMotorModels = sizeof kMotor / sizeof kMotor[0];
// Treadmill models without calibration of their own take the settings' defaults.
constexpr MotorRow kMotorOther = {175, 3000, 3000};

// ---- model identifiers reported to the cloud service ----
constexpr int kModelIds[kTypeCount][10] = {
    {4, 5, 6, 7, 8, 0, 0, 0, 0, 0},
    {6, 3, 4, 5, 0, 0, 0, 0, 0, 0},
    {9, 7, 8, 6, 10, 11, 14, 12, 13, 15},
    {4, 5, 0, 0, 0, 0, 0, 0, 0, 0},
};

bool ValidType(int type) { return type >= 0 && type < kTypeCount; }

}  // namespace

// ---- speed ----

int CSystemSettings::GetModelMaxMPH() {
    static constexpr int kByType[kTypeCount] = {1200, 120, 400, 0};
    // The type comes from the stored settings and may lie outside the table; the answer is then 0.
    int type = GetMachineType();
    return ValidType(type) ? kByType[type] : 0;
}

int CSystemSettings::GetModelMaxKPH() {
    static constexpr int kByType[kTypeCount] = {2000, 120, 400, 0};
    int type = GetMachineType();
    // A treadmill is answered here, before the table is used: models 0 to 4 give 2000 and any
    // other model 1200. The imperial counterpart does not look at the model.
    if (type == MACHINE_TREADMILL) {
        int model = GetModel();
        return (model >= 0 && model <= 4) ? 2000 : 1200;
    }
    return ValidType(type) ? kByType[type] : 0;
}

int CSystemSettings::GetModelMinMPH() {
    // Only treadmills have a minimum speed. A treadmill model outside 0 to 4 gives 0 like the
    // other types.
    if (GetMachineType() != MACHINE_TREADMILL) return 0;
    int model = GetModel();
    if (model >= 0 && model <= 2) return 50;
    if (model == 3 || model == 4) return 30;
    return 0;
}

int CSystemSettings::GetModelMinKPH() {
    if (GetMachineType() != MACHINE_TREADMILL) return 0;
    int model = GetModel();
    if (model >= 0 && model <= 2) return 80;
    if (model == 3 || model == 4) return 50;
    return 0;
}

int CSystemSettings::GetModelMinSpeed() {
    // The value is looked up for the units in use, not converted: treadmill model 3 gives 30 in
    // imperial units and 50 otherwise.
    return UnitsInUse() == Units::Imperial ? GetModelMinMPH() : GetModelMinKPH();
}

int CSystemSettings::GetModelMaxSpeed() {
    return UnitsInUse() == Units::Imperial ? GetModelMaxMPH() : GetModelMaxKPH();
}

int CSystemSettings::GetModelMinSpeed2() {
    // In a club the stored start speed is the lower bound, not the model's. Outside a club the
    // metric bound is a fixed 100, whatever the type and model, while the imperial one follows the
    // model.
    if (GetIsInClub()) return UnitsInUse() == Units::Imperial ? GetStartMPH() : GetStartKPH();
    return UnitsInUse() == Units::Imperial ? GetModelMinMPH() : 100;
}

// The club limits are the stored settings, which StoreModelSpeedLimits fills from the model and
// which may be changed afterwards.
int CSystemSettings::GetClubMaxSpeed() { return UnitsInUse() == Units::Imperial ? GetMaxMPH() : GetMaxKPH(); }

int CSystemSettings::GetClubMinSpeed() { return UnitsInUse() == Units::Imperial ? GetStartMPH() : GetStartKPH(); }

int CSystemSettings::GetMaxStartSpeed() { return UnitsInUse() == Units::Imperial ? 200 : 320; }

int CSystemSettings::GetClubMaxStartSpeed() { return UnitsInUse() == Units::Imperial ? 200 : 320; }

// The metric value is the imperial one times 1.6: 300 x 1.6 = 480, as 200 x 1.6 = 320 above.
int CSystemSettings::GetMinMaxSpeed() { return UnitsInUse() == Units::Imperial ? 300 : 480; }

// ---- incline and resistance ----

int CSystemSettings::GetModelMaxIncline() {
    switch (GetMachineType()) {
    case MACHINE_TREADMILL: return 1500;
    case MACHINE_VERTAN: return 1000;
    default: return 0;
    }
}

int CSystemSettings::GetModelMinIncline() { return 0; }

int CSystemSettings::GetModelMaxResistance() {
    int type = GetMachineType();
    // Together with the minimum of 100 below, this spans levels 1 to 20 in the hundredths that
    // ECB_Set_Counter_Data divides by.
    return (type == MACHINE_ELLIPTICAL || type == MACHINE_BIKE) ? 2000 : 0;
}

int CSystemSettings::GetModelMinResistance() {
    int type = GetMachineType();
    return (type == MACHINE_ELLIPTICAL || type == MACHINE_BIKE) ? 100 : 0;
}

bool CSystemSettings::IsInductionBrake() {
    // The same model number means different things per type: model 4 has an induction brake on a
    // bike but not on an elliptical.
    int model = GetModel();
    switch (GetMachineType()) {
    case MACHINE_BIKE: return model == 4 || model == 5 || model == 8 || model == 9;
    case MACHINE_ELLIPTICAL: return model == 3;
    case MACHINE_VERTAN: return model == 1;
    default: return false;
    }
}

// The count follows the brake: a bike of model 4 has 30 levels, a bike of model 2 has 20.
int CSystemSettings::GetMaxLevels() { return IsInductionBrake() ? 30 : 20; }

int CSystemSettings::GetMinLevels() { return 1; }

bool CSystemSettings::IsVERTAN() { return GetMachineType() == MACHINE_VERTAN; }

// ---- tables ----

bool CSystemSettings::CheckModelType(int type, int model) { return ValidType(type) && model < kModelBound[type]; }

int CSystemSettings::GetModelID() {
    int type = GetMachineType(), model = GetModel();
    // The bound 10 is the width of the table. Treadmill models 5 to 9 read a zero from it, the
    // same answer as for an invalid type or model.
    return (ValidType(type) && model >= 0 && model < 10) ? kModelIds[type][model] : 0;
}

int CSystemSettings::GetModelLowSpeedRPM() {
    // Only the model is looked at, not the machine type, so the result has a meaning for
    // treadmills alone. SetModel calls it only for them.
    int model = GetModel();
    return (model >= 0 && model < kMotorModels) ? kMotor[model].lowRpm : kMotorOther.lowRpm;
}

int CSystemSettings::GetModelHighSpeedRPM() {
    int model = GetModel();
    const MotorRow& row = (model >= 0 && model < kMotorModels) ? kMotor[model] : kMotorOther;
    return UnitsInUse() == Units::Imperial ? row.highRpmImperial : row.highRpmMetric;
}

int CSystemSettings::ModelHighSpeedRPMImperial() {
    // The same row as in GetModelHighSpeedRPM, but without asking for the units, so that SetModel
    // stores the same value under either setting.
    int model = GetModel();
    return ((model >= 0 && model < kMotorModels) ? kMotor[model] : kMotorOther).highRpmImperial;
}

int CSystemSettings::ECB_Set_Counter_Data(int level) {
    // The row stays null for types and models without a table, and the result is then 0.
    const int* row = nullptr;
    int model = GetModel();
    switch (GetMachineType()) {
    case MACHINE_ELLIPTICAL: row = kBrakeA; break;
    case MACHINE_BIKE: row = (model == 2 || model == 3 || model == 6 || model == 7) ? kBrakeC : kBrakeD; break;
    // Only model 0 of the climbing trainer has a counter table; its model 1 has the induction
    // brake and gives 0.
    case MACHINE_VERTAN: row = model == 0 ? kBrakeB : nullptr; break;
    default: break;
    }
    if (!row) return 0;
    // The level is in hundredths: 550 gives 550 / 100 - 1 = 4, which is 114 on an elliptical.
    // Levels below 100 give a negative index and 2100 gives 20, so the range check must stay to
    // keep the read inside the row.
    int index = level / 100 - 1;  // C++ division truncates toward zero
    return (index >= 0 && index < kBrakeLevels) ? row[index] : 0;
}

WORD CSystemSettings::GetMinECB_Count() {
    int type = GetMachineType();
    bool braked = type == MACHINE_ELLIPTICAL || type == MACHINE_BIKE;
    // Braked types ask for level 1, whose entry is 0. The others pass 0, which gives index -1 and
    // also 0.
    return (WORD)ECB_Set_Counter_Data(braked ? 100 : 0);
}

WORD CSystemSettings::GetMaxECB_Count() {
    int type = GetMachineType();
    bool braked = type == MACHINE_ELLIPTICAL || type == MACHINE_BIKE;
    // 2000 gives index 19, the last entry: 310 for an elliptical, 300 for bike models 2, 3, 6 and
    // 7, and 255 for other bikes. The remaining types get 0.
    return (WORD)ECB_Set_Counter_Data(braked ? 2000 : 0);
}

int CSystemSettings::GetModelMinWeight() { return GetModelMinWeight(UnitsInUse()); }

int CSystemSettings::GetModelMaxWeight() { return GetModelMaxWeight(UnitsInUse()); }

int CSystemSettings::GetModelMinWeight(Units units) {
    int type = GetMachineType(), model = GetModel();
    if (!ValidType(type)) return 0;
    const WeightRow& row = kWeights[type];
    // A model beyond the row's count takes the fallback values. Treadmill model 5 passes
    // CheckModelType but has no column here, so it gets 20 kg or 50 lb.
    bool covered = model >= 0 && model < row.models;
    if (units == Units::Imperial) return covered ? row.minLb[model] : row.otherMinLb;
    return covered ? row.minKg[model] : row.otherMinKg;
}

int CSystemSettings::GetModelMaxWeight(Units units) {
    int type = GetMachineType(), model = GetModel();
    if (!ValidType(type)) return 0;
    const WeightRow& row = kWeights[type];
    // An elliptical of model 5 is not covered and gets 135 kg or 300 lb, the same as the weakest
    // covered one, model 2.
    bool covered = model >= 0 && model < row.models;
    if (units == Units::Imperial) return covered ? row.maxLb[model] : row.otherMaxLb;
    return covered ? row.maxKg[model] : row.otherMaxKg;
}

// ---- setters with consequences ----

void CSystemSettings::StoreModelSpeedLimits() {
    // Both unit systems are written, so a later change of units finds its limits already in place.
    // The getters read the stored type and model, which must be up to date before this call, and
    // limits set by hand are overwritten.
    SetMaxKPH(GetModelMaxKPH());
    SetMaxMPH(GetModelMaxMPH());
    SetStartKPH(GetModelMinKPH());
    SetStartMPH(GetModelMinMPH());
}

void CSystemSettings::SetModel(int model) {
    // The model is stored first because the getters used below read it back from the settings.
    WriteInt(kModel, model);
    const int type = GetMachineType();
    if (type == MACHINE_TREADMILL) {
        StoreModelSpeedLimits();
        // The imperial high-speed value is the one stored, whatever the units.
        SetLowSpeedRPM(GetModelLowSpeedRPM());
        SetHighSpeedRPM(ModelHighSpeedRPMImperial());
        SetDefaultResLevel(1);
        SetBeeper(true);
        SetOutOfOrder(false);
        // Other treadmill models leave the two stored incline ADC values as they were.
        if (model >= 0 && model <= 2) {
            WriteInt(kMaxInclineADC, 1080);
            WriteInt(kMinInclineADC, 10);
        } else if (model == 3 || model == 4) {
            WriteInt(kMaxInclineADC, 26240);
            WriteInt(kMinInclineADC, 2560);
        }
    } else if (type == MACHINE_VERTAN && (model == 0 || model == 1)) {
        WriteInt(kMaxInclineADC, 1500);
        WriteInt(kMinInclineADC, 40);
    }
}

void CSystemSettings::SetMachineType(tagMACHINE_TYPE type) {
    // The type has to be stored before SetModel, which reads it to decide what to rewrite. The
    // model goes back to 0 because its number has no meaning across types.
    WriteInt(kMachineType, type);
    SetModel(0);
}

void CSystemSettings::SetIsInClub(bool value) {
    WriteFlag(kClub, value);
    // Joining and leaving a club both put a treadmill's speed limits back to those of its model,
    // so earlier custom limits are lost either way.
    if (GetMachineType() == MACHINE_TREADMILL) StoreModelSpeedLimits();
    SetDefaultResLevel(1);
    SetBeeper(true);
    SetOutOfOrder(false);
}

void CSystemSettings::SetModelLowSpeed() {
    // Only the value for the units in use is stored, so it has to be set again after the units
    // change.
    WriteInt(kLowSpeed, UnitsInUse() == Units::Imperial ? GetModelMinMPH() : GetModelMinKPH());
}

void CSystemSettings::SetModelHighSpeed() {
    WriteInt(kHighSpeed, UnitsInUse() == Units::Imperial ? GetModelMaxMPH() : GetModelMaxKPH());
}

void CSystemSettings::SetModelMaxIncline() { WriteInt(kMaxIncline, GetModelMaxIncline()); }

// The stored count is a snapshot for the type and model at this moment; SetModel does not refresh
// it.
void CSystemSettings::SetMinECB_Count() { WriteInt(kMinECBCount, GetMinECB_Count()); }

void CSystemSettings::SetMaxECB_Count() { WriteInt(kMaxECBCount, GetMaxECB_Count()); }
