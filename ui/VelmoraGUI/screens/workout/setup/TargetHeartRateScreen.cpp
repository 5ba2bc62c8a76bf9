// CTargetHeartRateScreen.
#include "TargetHeartRateScreen.h"

#include "SetupUser.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/popups/ZoomPopup.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/ProgramTable.h"
#include "settings/SystemSettings.h"

namespace {

// Sets up a heart-rate workout from four value fields (time, age, target, weight) and previews the
// resulting target in a panel. The page stores no program choice: the selected one of the shared
// toggle buttons decides whether the target field is read as beats or as a percentage. Button
// presses and value changes both end in UpdateTarget, which compares the computed beats with
// _shownTarget, while the zone picture is worked out at each paint. PrepareWorkoutSettings reads
// the same fields and toggles again for the start.
constexpr int kBackground = 104;
constexpr int kOwnTab = MENU_FIRST_CATEGORY + 4;
constexpr UINT kTitleText = 99, kUnitText = 117;
// White on the panel, as the goal page's estimate.
constexpr int kTitleStyle = 19, kValueStyle = 79, kTenInchValueStyle = 5, kUnitStyle = 19;
// Has to contain each id HeartRateZoneImage can return, because PaintPage looks the picture up
// here; an id not found would draw entry 0.
constexpr int kZoneIds[5] = {601, 602, 603, 604, 600};
constexpr int kPanelImage = 650, kInfoImage = 483;
constexpr int kRow = 3, kCount = 4;
constexpr int kTargetField = 2;

struct Program {
    UINT treadmillCaption, otherCaption;
    int number;
};
// Indexed by button id minus kFirstButton. Rows 0 and 2 take beats, rows 1 and 3 a percentage, and
// BeatsProgram relies on that order. The last two have no other caption because Show offers them
// on treadmills only.
constexpr Program kPrograms[4] = {{404, 99, PROGRAM_TARGET_HR},
                                  {405, 64, PROGRAM_TARGET_HR_PERCENT},
                                  {406, 0, PROGRAM_TARGET_HR_SPEED},
                                  {407, 0, PROGRAM_TARGET_HR_SPEED_PERCENT}};
constexpr int kFirstButton = 10;

void SetUp(CNumericKeypad* field, int kind) {
    if (field) SetFieldRange(field, kind, false);
}

}  // namespace

// Converts in either direction around 220 minus the age. At age 40, 120 beats are 120 / 180, about
// 66.7 percent; at age 45, 65 percent of 175 is 113.75, cut to 113 beats. An age of 220 or more
// gives 0 percent instead of a division by zero, and a negative product gives 0 beats.
HeartRateTarget ComputeHeartRateTarget(bool beatsProgram, double fieldValue, double age) {
    const double reserve = 220.0 - age;
    if (beatsProgram) {
        const int beats = (int)fieldValue;
        return HeartRateTarget{beats, reserve > 0.0 ? beats / reserve * 100.0 : 0.0};
    }
    const double beats = reserve * fieldValue * 0.01;
    return HeartRateTarget{beats > 0.0 ? (int)beats : 0, fieldValue};
}

// Each bound belongs to the zone above it: 59.9 gives 603, 60 gives 601. The picture ids do not
// rise with the percentage, so they cannot be computed from it.
int HeartRateZoneImage(double percent) {
    if (percent < 60) return 603;
    if (percent < 70) return 601;
    if (percent < 80) return 602;
    if (percent < 90) return 600;
    return 604;
}

BEGIN_MESSAGE_MAP(CTargetHeartRateScreen, CSetupScreen)
ON_MESSAGE(WM_VALUE_CHANGED, &CTargetHeartRateScreen::OnValueChanged)
END_MESSAGE_MAP()

CTargetHeartRateScreen::CTargetHeartRateScreen(CWnd* parent)
    : CSetupScreen(parent), _panel(GetImage(g_imageModule, kPanelImage)), _shownTarget(0) {
    SetValueRow(kRow, kCount);
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    _title.SetStringId((int)kTitleText, TextStyle(kTitleStyle), 0xFFFFFFFF);
    _title.SetBoundingRect(m.setupPanelTitle.left, m.setupPanelTitle.top, m.setupPanelTitle.right,
                           m.setupPanelTitle.bottom, kAnchorLeftTop, kTextCentreMiddle);
    _value.SetText(L"", TextStyle(kValueStyle), 0xFFFFFFFF);
    _value.SetPosition(m.heartRateTexts[0].x, m.heartRateTexts[0].y, kAnchorCentreMiddle, kTextCentreMiddle);
    _unit.SetStringId((int)kUnitText, TextStyle(kUnitStyle), 0xFFFFFFFF);
    _unit.SetPosition(m.heartRateTexts[1].x, m.heartRateTexts[1].y, kAnchorCentreMiddle, kTextCentreMiddle);
    for (size_t i = 0; i < _zones.size(); ++i) _zones[i] = GetImage(g_imageModule, kZoneIds[i]);
    _infoButton.Create(this, g_imageModule, kInfoImage, kInfoImage, m.zoomOrigin.x, m.zoomOrigin.y, MENU_ZOOM);
    _infoButton.Show();
}

CTargetHeartRateScreen::~CTargetHeartRateScreen() = default;

// The lowest selected id wins; -1 means none is selected, which BeatsProgram then treats as a
// percentage program.
int CTargetHeartRateScreen::SelectedButton() const {
    for (int i = 0; i < 4; ++i)
        if (CToggleButton* b = Toggle(kFirstButton + i); b && b->IsSelected()) return kFirstButton + i;
    return -1;
}

bool CTargetHeartRateScreen::BeatsProgram() const {
    const int button = SelectedButton();
    return button == kFirstButton || button == kFirstButton + 2;
}

HeartRateTarget CTargetHeartRateScreen::CurrentTarget() const {
    // The beats program reads a whole age, as the percentage shown in the
    // panel does.
    const double age = BeatsProgram() ? (double)(int)FieldValue(1) : FieldValue(1);
    return ComputeHeartRateTarget(BeatsProgram(), FieldValue(kTargetField), age);
}

void CTargetHeartRateScreen::UpdateTarget() {
    const int target = CurrentTarget().beats;
    if (target == _shownTarget) return;
    _shownTarget = target;
    _value.SetText(std::to_wstring(target));
    Invalidate();
}

void CTargetHeartRateScreen::Show() {
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    CSetupScreen::Show();
    SetValueRow(kRow, kCount);
    SetUp(Field(0), kFieldWorkoutTime);
    SetUp(Field(1), kFieldAge);
    SetUp(Field(2), kFieldTargetHeartRate);
    SetUp(Field(3), kFieldWeight);
    if (CNumericKeypad* age = Field(1)) age->SetValue(setupuser::CurrentAge(), true);
    if (CNumericKeypad* weight = Field(3)) weight->SetValue(setupuser::ShownWeight(), true);
    AttachSharedControls();
    HideMenuChoices();
    SelectCategory(kOwnTab);
    // The field has just been given the beats range and the first button is selected below, so its
    // value is itself the target and needs no conversion.
    _shownTarget = (int)FieldValue(kTargetField);
    _value.SetTextStyle(TextStyle(CSystemSettings::IsLargeScreen() ? kValueStyle : kTenInchValueStyle));
    _value.SetText(std::to_wstring(_shownTarget));
    const bool treadmill = _systemSettings.GetMachineType() == MACHINE_TREADMILL;
    for (int i = 0; i < 7; ++i) {
        CImageButton* button = g_menuButtons.at((size_t)(kFirstButton + i));
        // An offered button has i below 4, which keeps the reads of kPrograms inside its four
        // rows; the remaining buttons of the seven are hidden.
        const bool offered = i < 2 || (treadmill && i < 4);
        if (offered) {
            button->SetCaptionId(treadmill ? kPrograms[i].treadmillCaption : kPrograms[i].otherCaption);
            button->Show();
        } else {
            button->Hide();
        }
        g_menuButtons.at((size_t)(MENU_FIRST_INFO + i))->Hide();
    }
    // SelectedButton searches upwards from this button, so the page opens on the first program
    // even if a later toggle is still selected from before.
    if (CToggleButton* first = Toggle(kFirstButton)) first->SetSelected(true);
    _infoButton.Show();
    FinishShow();
}

LRESULT CTargetHeartRateScreen::OnButton(WPARAM button, LPARAM lParam) {
    // The base goes first because BeatsProgram reads the toggles as its handler leaves them. Ids
    // outside the program buttons leave the target field's range alone.
    CSetupScreen::OnButton(button, lParam);
    const int index = (int)lParam;
    if (index < kFirstButton || index >= MENU_FIRST_INFO) return 0;
    // The new range is set before UpdateTarget, so that the target is computed from the field as
    // it stands under the new program.
    SetUp(Field(kTargetField), BeatsProgram() ? kFieldTargetHeartRate : kFieldHeartRatePercent);
    UpdateTarget();
    return 0;
}

LRESULT CTargetHeartRateScreen::OnValueChanged(WPARAM, LPARAM) {
    UpdateTarget();
    return 0;
}

LRESULT CTargetHeartRateScreen::OnValueInfo(WPARAM control, LPARAM titleRect) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    auto* field = reinterpret_cast<CNumericKeypad*>(control);
    const auto* title = reinterpret_cast<const RECT*>(titleRect);
    if (!field || !title || !field->m_hWnd) return 0;
    RECT window;
    field->GetWindowRect(&window);
    // The title rectangle is relative to the field's window, so the window's screen origin is
    // added to its centre: a window at x 300 with a title from 10 to 110 gives 360.
    const POINT at{window.left + (title->left + title->right) / 2, window.top + (title->top + title->bottom) / 2};
    // The target field explains itself with the zoom popup, which is left alone while already
    // open; the other fields show their own help text in the message popup.
    if (field == Field(kTargetField)) {
        if (g_menuShared._zoomPopup && !g_menuShared._zoomPopup->IsShown()) g_menuShared._zoomPopup->Open(at.x, at.y);
    } else if (IsWindowVisible() && g_pageShared._messagePopup) {
        g_pageShared._messagePopup->Show(field->GetHelpTitleId(), field->GetHelpTextId(), at.x, at.y, false, false);
    }
    return 0;
}

void CTargetHeartRateScreen::PrepareWorkoutSettings() {
    WorkoutSettings& w = _workoutSettings;
    w._age = (int)FieldValue(1);
    // The field holds minutes and the settings seconds: 30 becomes 1800.
    w._time = (int)FieldValue(0) * 60;
    setupuser::TakeAndSaveWeight(FieldValue(3), w);
    const int button = SelectedButton();
    // Without a selected program the former target and program number stay in the settings; age,
    // time and weight have been taken by then.
    if (button < 0) return;
    const HeartRateTarget target = CurrentTarget();
    w._targetHR = target.beats;
    // The fraction is dropped: 66.7 percent is stored as 66.
    w._targetHRPercent = (int)target.percent;
    w._programNumber = kPrograms[button - kFirstButton].number;
}

int CTargetHeartRateScreen::GetZoneImage() const { return HeartRateZoneImage(CurrentTarget().percent); }

void CTargetHeartRateScreen::PaintPage(HDC dc) {
    // Taken from the fields at paint time, not from _shownTarget. The panel is drawn first, since
    // the zone strip and the texts lie on it.
    const int zoneImage = GetZoneImage();
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    _panel->Draw(dc, m.setupPanelImages[0].x, m.setupPanelImages[0].y, false);
    int zone = 0;
    for (size_t i = 0; i < _zones.size(); ++i)
        if (kZoneIds[i] == zoneImage) zone = (int)i;
    _zones[(size_t)zone]->Draw(dc, m.setupPanelImages[1].x, m.setupPanelImages[1].y, true);
    RECT drawn;
    _title.Draw(&drawn, dc, 0, 0);
    _value.Draw(&drawn, dc, 0, 0);
    _unit.Draw(&drawn, dc, 0, 0);
}

BOOL CTargetHeartRateScreen::DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) {
    CSetupScreen::DrawTo(requester, left, top, right, bottom, dc);
    const POINT at = g_layoutMetrics->menu.setupPanelImages[0];
    // The panel's page position is shifted by the requested area's origin: a panel at x 500 in an
    // area starting at 480 is drawn at 20. Without a requester only the base draws.
    if (requester) _panel->Draw(dc, at.x - left, at.y - top, false);
    return TRUE;
}
