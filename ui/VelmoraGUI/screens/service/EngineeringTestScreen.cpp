// CEngineeringTestScreen: the four test modes, their touches, keys, keypads,
// timer and paint.
#include "EngineeringTestScreen.h"

#include "SettingsScreen.h"
#include "SettingsStyles.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include "core/Text.h"
#include "device/MOTLINK.h"
#include "gui/CPaintDC.h"

namespace {

// Runs a full-screen test page whose behaviour hangs on _mode. SetMode prepares the state, status
// text and background of one mode, and the touch, key, keypad and button handlers check that mode
// before acting on it. Create must have succeeded first, because the modes use the button and
// keypads it makes. Touches fill _points, console keys fill _keys, and keypad changes go to the
// machine through the MOTLINK calls; DrawContent paints what these have left. "Continue" leaves
// the hardware mode through EndHardwareTest, which stops the timer and sends the resting commands.
constexpr int kButtonImage = 536, kButtonPressedImage = 537;
constexpr UINT kContinueCaption = 303;
constexpr int kListBackground = 638;
constexpr int kKeypadBackground = 606;
constexpr int kKeypadFrame = 221, kKeypadFrameUpHeld = 217, kKeypadFrameDownHeld = 222;
// The first keypad's frame held up on the 10-inch screen, as the workout
// page's speed keypad has it there.
constexpr int kTenInchFirstKeypadFrameUpHeld = 717;
constexpr int kFirstKeypadOrigin = 10, kSecondKeypadOrigin = 11;
constexpr int kKeypadShiftLeft = 20;
constexpr int kTreadmillLayout = 2, kReadingLayout = 6;
// Upper ends of the keypad ranges on machines other than treadmills. A treadmill takes its ranges
// from the system settings instead.
constexpr double kMaxCadence = 140, kMaxBrake = 300;
constexpr UINT kPwmTitle = 427, kEcbTitle = 434;

// Status texts.
constexpr int kTapToContinue = 415, kTraceLine = 401, kPressAnyKey = 368, kHardwareTest = 367;
constexpr int kTracePassed = 416, kTraceFailed = 417;
// In the column order of ListKeys: running number, code, function, combination. Changing one order
// means changing the other.
constexpr std::array<int, 4> kKeyHeadings = {370, 369, 371, 372};
constexpr int kHeartRateText = 6;

constexpr int kStatusStyle = 41, kHeadingStyle = 70, kColumnStyle = 71, kHeartRateStyle = 43;
constexpr int kStatusMargin = 40, kStatusGap = 5;
constexpr COLORREF kColours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
constexpr COLORREF kGuideColour = RGB(255, 255, 255), kTraceColour = RGB(255, 0, 0);
// Top bit of the 16-bit incline command, set for treadmill models 3 and 4 both on a keypad change
// and at the end of the test. There an incline of 0x0123 goes out as 0x8123.
constexpr unsigned short kInclineFlag = 0x8000;

constexpr int kYes = 72, kNo = 73;
// The console keys and what they do (literal digits, string ids); codes
// without an entry are "--" and count as combinations. Key 62 is listed
// as a combination, as the keys around it.
constexpr KeyFunction kKeyFunctions[] = {
    {5, L"7", 0, 0, false},        {6, L"8", 0, 0, false},        {7, L"9", 0, 0, false},
    {13, L"4", 0, 0, false},       {14, L"5", 0, 0, false},       {15, L"6", 0, 0, false},
    {16, L"0", 0, 0, false},       {21, L"1", 0, 0, false},       {22, L"2", 0, 0, false},
    {23, L"3", 0, 0, false},       {8, nullptr, 399, 0, false},   {24, nullptr, 400, 0, false},
    {29, nullptr, 390, 0, false},  {30, nullptr, 386, 0, false},  {31, nullptr, 384, 0, false},
    {32, nullptr, 2, 0, false},    {37, nullptr, 389, 0, false},  {38, nullptr, 385, 0, false},
    {39, nullptr, 383, 0, false},  {40, nullptr, 100, 0, false},  {34, nullptr, 391, 0, false},
    {33, nullptr, 392, 0, false},  {26, nullptr, 393, 0, false},  {25, nullptr, 394, 0, false},
    {50, nullptr, 395, 0, false},  {49, nullptr, 396, 0, false},  {42, nullptr, 397, 0, false},
    {41, nullptr, 398, 0, false},  {57, nullptr, 386, 383, true}, {58, nullptr, 385, 386, true},
    {60, nullptr, 394, 398, true}, {61, nullptr, 385, 389, true}, {63, nullptr, 383, 384, true},
    {71, nullptr, 389, 383, true}, {72, nullptr, 389, 383, true}, {59, nullptr, 389, 0, true},
    {62, nullptr, 389, 0, true},
};

// Gives a pointer into the constant table, so it stays valid, or null for a code without an entry.
// Callers must handle the null.
const KeyFunction* FindKey(int code) {
    for (const KeyFunction& key : kKeyFunctions)
        if (key.code == code) return &key;
    return nullptr;
}

// One table for the whole program, shared by the static Layout and CheckTouchTrace and by the
// paint. InitLayout fills it.
EngineeringLayout g_engineeringLayout;
// The screen width the table was made for (the tests change screens).
LONG g_engineeringLayoutWidth = 0;

bool Treadmill() { return _systemSettings.GetMachineType() == MACHINE_TREADMILL; }
bool BigTreadmill() { return Treadmill() && (_systemSettings.GetModel() == 3 || _systemSettings.GetModel() == 4); }

void DrawElement(CTextElement& text, HDC dc) {
    RECT used;
    text.Draw(&used, dc, 0, 0);
}

}  // namespace

// The click and value handlers named here are thin wrappers in the header that call the virtual
// OnButton and OnValueChanged, so an override in a derived class is reached through the same map.
BEGIN_MESSAGE_MAP(CEngineeringTestScreen, CTimerWnd)
ON_WM_TIMER()
ON_MESSAGE(WM_BUTTON_CLICK, &CEngineeringTestScreen::OnButtonClick)
ON_MESSAGE(WM_VALUE_CHANGED, &CEngineeringTestScreen::OnKeypadChanged)
ON_MESSAGE(WM_CONSOLE_KEY, &CEngineeringTestScreen::OnConsoleKey)
END_MESSAGE_MAP()

CEngineeringTestScreen::CEngineeringTestScreen()
    : _mode(ENGINEERING_COLOURS), _colourStep(0), _strokeActive(0), _tracePassed(1) {
    // DrawContent covers the whole window with an image or a colour, so nothing beneath has to be
    // painted first.
    SetPaintUnder(PaintUnder::kNothing);
}

// Defined here and not in the header, because the unique_ptr members can only delete a
// CNumericKeypad where its full type is known; the header merely declares it.
CEngineeringTestScreen::~CEngineeringTestScreen() = default;

// Rebuilds the table only when the screen width differs from the one it was made for; the starting
// width of 0 forces the first build. A change of metrics at an unchanged width is not noticed.
// g_layoutMetrics must be set before the first call.
void CEngineeringTestScreen::InitLayout() {
    const LONG w = CSystemSettings::GetScreenWidth();
    if (g_engineeringLayoutWidth == w) return;
    const ServicePageMetrics& m = g_layoutMetrics->service;
    EngineeringLayout& l = g_engineeringLayout;
    l.status = {w / 2, 15};
    l.button = {w / 2 + m.engineeringButtonFromCentre, 100};
    l.columnX = m.engineeringColumns;
    l.headingY = 180;
    l.columnY = 210;
    l.heartRate = {w / 2, 200};
    l.lineAStart = {0, 40};
    l.lineAEnd = m.engineeringLineAEnd;
    l.lineBStart = {40, 0};
    l.lineBEnd = m.engineeringLineBEnd;
    g_engineeringLayoutWidth = w;
}

const EngineeringLayout& CEngineeringTestScreen::Layout() {
    InitLayout();
    return g_engineeringLayout;
}

// Must return TRUE before SetMode is called: EnterHardware dereferences the two keypads made here
// without a check. If the window itself cannot be created, the method returns before making any of
// the parts.
BOOL CEngineeringTestScreen::Create(CWnd* settingsPage) {
    if (!CBaseWnd::Create(settingsPage, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()))
        return FALSE;
    _colourStep = 0;
    _strokeActive = 0;
    _points.clear();
    InitLayout();
    const EngineeringLayout& l = Layout();
    _continue.Create(this, g_imageModule, kButtonImage, kButtonPressedImage, l.button.x, l.button.y,
                     kEngineeringContinue);
    _continue.CreateCaption(kContinueCaption, TextStyle(kSettingsChoiceStyle), kCaptionInside, 0, 0);
    AddButton(&_continue);
    const bool large = CSystemSettings::IsLargeScreen();
    const auto& origins = g_layoutMetrics->menu.valueControlOrigins;
    _first = std::make_unique<CNumericKeypad>(g_layoutMetrics, g_imageModule, kKeypadBackground, kKeypadFrame,
                                              large ? kKeypadFrameUpHeld : kTenInchFirstKeypadFrameUpHeld,
                                              kKeypadFrameDownHeld, false);
    // The origins come from the menu metrics and are moved 20 pixels left for this page, so an
    // origin at x 300 puts the keypad at 280.
    _first->CreateControls(this, g_imageModule, origins[kFirstKeypadOrigin].x - kKeypadShiftLeft,
                           origins[kFirstKeypadOrigin].y);
    _second = std::make_unique<CNumericKeypad>(g_layoutMetrics, g_imageModule, kKeypadBackground, kKeypadFrame,
                                               kKeypadFrameUpHeld, kKeypadFrameDownHeld, false);
    _second->CreateControls(this, g_imageModule, origins[kSecondKeypadOrigin].x - kKeypadShiftLeft,
                            origins[kSecondKeypadOrigin].y);
    _first->Hide();
    _second->Hide();
    // On a screen 1024 wide the centre is 512, so the text runs from x 40 to 2 * 512 - 40 = 984,
    // and from y 15 to 95, five pixels above the button.
    _status.SetTextStyle(TextStyle(kStatusStyle));
    // Wrapped above the button: some languages' instructions are long.
    _status.SetBoundingRect(kStatusMargin, l.status.y, 2 * l.status.x - kStatusMargin, l.button.y - kStatusGap,
                            kAnchorCentreTop, kTextCentreTop);
    // A heading and its column share one x, which keeps them aligned; the column starts 30 pixels
    // lower. The texts come later, from EnterKeys and ListKeys.
    for (size_t i = 0; i < 4; ++i) {
        _headings[i].SetTextStyle(TextStyle(kHeadingStyle));
        _headings[i].SetPosition(l.columnX[i], l.headingY, kAnchorCentreTop, kTextCentreTop);
        _columns[i].SetTextStyle(TextStyle(kColumnStyle));
        _columns[i].SetPosition(l.columnX[i], l.columnY, kAnchorCentreTop, kTextCentreTop);
    }
    _heartRate.SetTextStyle(TextStyle(kHeartRateStyle));
    _heartRate.SetPosition(l.heartRate.x, l.heartRate.y, kAnchorCentreTop, kTextCentreTop);
    return TRUE;
}

// ---- modes ----

void CEngineeringTestScreen::SetStatusId(int id) { _status.SetText(LoadUIString(id)); }

// Also used to enter the current mode again, as the colour taps do after each step. The colour
// step is kept, so a caller wanting another colour sets it first. A value outside the four modes
// still shows the page, but prepares nothing for it.
void CEngineeringTestScreen::SetMode(int mode) {
    _mode = mode;
    _status.SetText(L"");
    switch (mode) {
    case ENGINEERING_COLOURS: EnterColours(); break;
    case ENGINEERING_TOUCH: EnterTouch(); break;
    case ENGINEERING_KEYS: EnterKeys(); break;
    case ENGINEERING_HARDWARE: EnterHardware(); break;
    default: break;
    }
    Show();
    BringWindowToTop();
    Invalidate();
}

// Steps outside 0 to 2 become 0, which keeps the index inside kColours. Nothing is repainted here;
// SetMode has to follow to show the new colour.
void CEngineeringTestScreen::SetColourStep(int step) { _colourStep = step >= 0 && step < 3 ? step : 0; }

void CEngineeringTestScreen::EnterColours() {
    _continue.Hide();
    SetStatusId(kTapToContinue);
    SetBackgroundColor(kColours[_colourStep >= 0 && _colourStep < 3 ? _colourStep : 0]);
}

void CEngineeringTestScreen::EnterTouch() {
    // The tap that leaves the last colour arrives here on its press, and its release comes when
    // the touch mode is already on. With no stroke active, OnLButtonUp ignores that release
    // instead of judging a trace nobody drew.
    _strokeActive = 0;
    _tracePassed = 1;
    _points.clear();
    SetStatusId(kTraceLine);
    _continue.Show();
    SetBackgroundImage(GetImage(g_imageModule, kListBackground));
}

void CEngineeringTestScreen::EnterKeys() {
    SetStatusId(kPressAnyKey);
    for (size_t i = 0; i < 4; ++i) _headings[i].SetText(LoadUIString(kKeyHeadings[i]));
    _keys.clear();
    for (CTextElement& column : _columns) column.SetText(L"");
    SetBackgroundImage(GetImage(g_imageModule, kListBackground));
    _continue.Show();
}

// The keypads get their ranges and starting values before they are shown. The heart rate reads
// "---" until the first timer tick, two seconds later, brings a number.
void CEngineeringTestScreen::EnterHardware() {
    SetStatusId(kHardwareTest);
    SetBackgroundImage(GetImage(g_imageModule, kListBackground));
    if (Treadmill()) SetUpTreadmillKeypads();
    else SetUpBrakeKeypads();
    _first->Show();
    _second->Show();
    KillTimer(TIMER_HARDWARE_TEST);
    SetTimer(TIMER_HARDWARE_TEST, kHardwareTestPeriodMs, nullptr);
    _continue.Show();
    _heartRate.SetText(LoadUIString(kHeartRateText) + L": ---");
}

// Both keypads start at what the machine reports, not at 0, so they open on its present state. The
// locals begin at 0, which is what is shown if a call writes nothing.
void CEngineeringTestScreen::SetUpTreadmillKeypads() {
    _first->SetFlag(false);
    SetupFieldControl(_first.get(), kFieldCadence, 0, _systemSettings.GetHighSpeedRPM(), false);
    SetupFieldControl(_second.get(), kFieldPlainIncline, _systemSettings.GetMinInclineADC(),
                      _systemSettings.GetMaxInclineADC(), false);
    _first->SetLayoutIndex(kTreadmillLayout);
    _second->SetLayoutIndex(kTreadmillLayout);
    unsigned short speed = 0, incline = 0;
    MOTLINK_GetSpeed(&speed);
    MOTLINK_GetIncline(&incline);
    _first->SetValue(speed, true);
    _second->SetValue(incline, true);
}

void CEngineeringTestScreen::SetUpBrakeKeypads() {
    // A reading: it ignores touches, and shows itself as any reading does.
    _first->SetLayoutIndex(kReadingLayout);
    // Only the second keypad commands anything on these machines. OnValueChanged sends nothing for
    // the first one, and OnTimer keeps it up to date with the measured value.
    _first->SetFlag(true);
    _first->SetTitleLayoutFlags(true, false);
    SetupFieldControl(_first.get(), kFieldCadence, 0, kMaxCadence, false);
    unsigned short cadence = 0, counter = 0;
    MOTLINK_GetSpeed(&cadence);
    _first->SetValue(cadence, true);
    SetupFieldControl(_second.get(), kFieldPlainResistance, 0, kMaxBrake, false);
    _second->SetLayoutIndex(kTreadmillLayout);
    _second->SetTitleLayoutFlags(true, true);
    _second->SetTitleId(_systemSettings.IsInductionBrake() ? kPwmTitle : kEcbTitle, false);
    _second->SetTitleLayoutFlags(true, true);
    MOTLINK_GetECBCounterTarget(&counter);
    _second->SetValue(counter, true);
}

// ---- touches: the colours and the trace ----

void CEngineeringTestScreen::OnLButtonDown(UINT flags, CPoint point) {
    CTimerWnd::OnLButtonDown(flags, point);
    if (_mode == ENGINEERING_COLOURS) {
        // Steps 0 and 1 move on to the next colour. At step 2 the step goes back to 0 before the
        // touch mode starts, so a later visit to the colours begins with red again.
        if (_colourStep < 2) {
            SetColourStep(_colourStep + 1);
            SetMode(ENGINEERING_COLOURS);
        } else {
            SetColourStep(0);
            SetMode(ENGINEERING_TOUCH);
        }
    } else if (_mode == ENGINEERING_TOUCH) {
        _strokeActive = 1;
        // Each press starts a new trace, so only the latest stroke is judged and drawn; a good one
        // makes up for an earlier failure.
        _points.clear();
        _points.push_back(POINT{point.x, point.y});
    }
}

void CEngineeringTestScreen::OnMouseMove(UINT flags, CPoint point) {
    CTimerWnd::OnMouseMove(flags, point);
    // Moves also arrive without a press, for instance from a mouse, and must not add points to a
    // finished trace.
    if (_mode != ENGINEERING_TOUCH || !_strokeActive) return;
    _points.push_back(POINT{point.x, point.y});
    Invalidate(FALSE);
}

void CEngineeringTestScreen::OnLButtonUp(UINT flags, CPoint point) {
    CTimerWnd::OnLButtonUp(flags, point);
    if (_mode == ENGINEERING_TOUCH && _strokeActive) FinishTrace();
}

void CEngineeringTestScreen::FinishTrace() {
    _strokeActive = 0;
    // More than 20 points means at least 21; a shorter stroke fails without its points being
    // checked. This keeps a mere tap between the lines from passing.
    _tracePassed = _points.size() > kTraceMinimumPoints && CheckTouchTrace(_points);
    SetStatusId(_tracePassed ? kTracePassed : kTraceFailed);
    Invalidate();
}

// Takes the slope s from line A and builds both limits from it, with y growing downwards. Line A
// runs through (0, 40), giving s * x + 40; line B runs through (40, 0), giving s * (x - 40). With
// s at 0.6 and x at 100, y must lie from 36 to 100. The end of line B is not read, so it must be
// laid out parallel to A for the drawn guides to match.
bool CEngineeringTestScreen::CheckTouchTrace(const std::vector<POINT>& points) {
    const EngineeringLayout& l = Layout();
    const double s = (double)(l.lineAEnd.y - l.lineAStart.y) / (double)(l.lineAEnd.x - l.lineAStart.x);
    const double gap = (double)l.lineBStart.x;
    for (const POINT& p : points) {
        const double lower = s * p.x - gap * s, upper = s * p.x + gap;
        // A point exactly on a line passes, and a single point outside fails the whole trace.
        if (p.y < lower || p.y > upper) return false;
    }
    return true;
}

// ---- keys ----

std::wstring CEngineeringTestScreen::KeyFunctionText(int code) {
    const KeyFunction* key = FindKey(code);
    if (!key) return L"--";
    // The literal wins over the string ids, and a second id of 0 means there is none. Key 5 gives
    // "7", while key 57 gives strings 386 and 383 joined by " + ".
    if (key->literal) return key->literal;
    std::wstring text = LoadUIString(key->firstId);
    if (key->secondId) text += L" + " + LoadUIString(key->secondId);
    return text;
}

int CEngineeringTestScreen::KeyCombinationId(int code) {
    const KeyFunction* key = FindKey(code);
    // The condition groups as (no entry or combination), then picks the string. A code missing
    // from the table therefore answers yes.
    return !key || key->combination ? kYes : kNo;
}

LRESULT CEngineeringTestScreen::OnConsoleKey(WPARAM key, LPARAM) {
    if (_mode != ENGINEERING_KEYS) return 0;
    _keys.push_back((int)key);
    ListKeys();
    return 0;
}

// Builds all four columns afresh from _keys, last key first, adding one line break per key to each
// so that the rows stay level. After keys 5 and 57 the top row is 2, 0x39 and the bottom row 1,
// 0x05.
void CEngineeringTestScreen::ListKeys() {
    std::array<std::wstring, 4> texts;
    for (size_t n = _keys.size(); n > 0; --n) {
        const int code = _keys[n - 1];
        texts[0] += std::to_wstring(n) + L"\n";
        // Only the low byte is shown, while the function and combination are looked up by the full
        // code.
        texts[1] += plat::Format(L"0x%02x", code & 0xFF) + L"\n";
        texts[2] += KeyFunctionText(code) + L"\n";
        texts[3] += LoadUIString(KeyCombinationId(code)) + L"\n";
    }
    for (size_t i = 0; i < 4; ++i) _columns[i].SetText(texts[i]);
    Invalidate();
}

// ---- the hardware test ----

LRESULT CEngineeringTestScreen::OnValueChanged(WPARAM control, LPARAM) {
    // A console asked to end moves nothing again: it is bringing the machine to rest.
    if (_mode != ENGINEERING_HARDWARE || g_consoleEndRequested) return 0;
    // The message carries the sending keypad's address, which is compared with the two owned here;
    // a null or any other control sends nothing to the machine. The value is cut to 16 bits for
    // the MOTLINK calls.
    auto* keypad = reinterpret_cast<CNumericKeypad*>(control);
    const unsigned short value = (unsigned short)(keypad ? keypad->GetValue() : 0);
    if (keypad == _first.get()) {
        if (Treadmill()) MOTLINK_SetSpeed(value);
    } else if (keypad == _second.get()) {
        if (Treadmill()) MOTLINK_SetIncline((unsigned short)(value | (BigTreadmill() ? kInclineFlag : 0)));
        else MOTLINK_SetECBCounterTarget(value);
    }
    return 0;
}

void CEngineeringTestScreen::OnTimer(UINT_PTR id) {
    if (id != TIMER_HARDWARE_TEST) {
        Default();
        return;
    }
    unsigned short heartRate = 0;
    MOTLINK_GetHeartRate(&heartRate);
    // Only the low byte is shown: a reading of 0x0148 appears as 72.
    _heartRate.SetText(LoadUIString(kHeartRateText) + L": " + std::to_wstring(heartRate & 0xFF));
    unsigned short speed = 0;
    if (Treadmill()) {
        unsigned short incline = 0;
        MOTLINK_GetIncline(&incline);
        MOTLINK_GetSpeed(&speed);
        // Measured values go in as targets and SetValue is not called, so this loop does not put
        // them in place of the value entered on the keypad.
        for (auto [keypad, measured] : {std::pair{_second.get(), incline}, std::pair{_first.get(), speed}}) {
            keypad->SetShowTarget(true);
            keypad->SetPreviousValue(-1);
            keypad->SetTargetValue(measured);
        }
    } else {
        unsigned short counter = 0;
        MOTLINK_GetECBCounterTarget(&counter);
        _second->SetShowTarget(true);
        _second->SetPreviousValue(-1);
        _second->SetTargetValue(counter);
        MOTLINK_GetSpeed(&speed);
        // This keypad is a plain reading, so the measurement becomes its value directly.
        _first->SetValue(speed, true);
    }
    Invalidate();
}

// The mode changes first, so a keypad message that arrives later fails the mode check in
// OnValueChanged and cannot set the machine moving again. The commands here go straight to MOTLINK
// and do not depend on that check. A treadmill gets speed 0 and its lowest incline, with the top
// bit cleared and then set again only for models 3 and 4.
void CEngineeringTestScreen::EndHardwareTest() {
    _mode = ENGINEERING_COLOURS;
    _colourStep = 0;
    _first->Hide();
    _second->Hide();
    KillTimer(TIMER_HARDWARE_TEST);
    if (Treadmill()) {
        MOTLINK_SetSpeed(0);
        MOTLINK_SetIncline(
            (unsigned short)((_systemSettings.GetMinInclineADC() & 0x7FFF) | (BigTreadmill() ? kInclineFlag : 0)));
    } else if (_systemSettings.IsInductionBrake()) {
        MOTLINK_SetIndctBrkPWM(0);
    } else {
        MOTLINK_SetECBCounterTarget(0);
    }
}

// Returns 1 for an index it does not handle and 0 for "Continue". EnterTouch sets _tracePassed to
// 1, so leaving the touch test without a stroke asks for no calibration.
LRESULT CEngineeringTestScreen::OnButton(WPARAM, LPARAM index) {
    if ((int)index != kEngineeringContinue) return 1;
    switch (_mode) {
    case ENGINEERING_TOUCH:
        // The settings page's parent, the main window, calibrates and keeps
        // the calibration.
        if (!_tracePassed)
            if (HWND main = ::GetParent(::GetParent(m_hWnd))) ::PostMessageW(main, WM_CONSOLE_CALIBRATE_TOUCH, 0, 0);
        Hide();
        break;
    case ENGINEERING_KEYS: Hide(); break;
    case ENGINEERING_HARDWARE:
        EndHardwareTest();
        Hide();
        break;
    default: break;
    }
    return 0;
}

// ---- paint ----

// The table of places is made for the screen before the paint reads it.
void CEngineeringTestScreen::PreparePaint() { InitLayout(); }

// Paints from back to front: background, the mode's own content, status, button. It reads the
// layout table directly, relying on PreparePaint having brought it up to date. A background image
// takes precedence over the colour.
void CEngineeringTestScreen::DrawContent(HDC dc) {
    const int w = GetWidth(), h = GetHeight();
    if (_backgroundImage) _backgroundImage->DrawStretched(dc, 0, 0, w, h, 0, 0, w, h, false);
    else FillRectColor(dc, RECT{0, 0, w, h}, _backgroundColor);
    if (_mode == ENGINEERING_TOUCH) {
        const EngineeringLayout& l = g_engineeringLayout;
        HPEN guide = CreatePen(PS_SOLID, 1, kGuideColour);
        HGDIOBJ old = SelectObject(dc, guide);
        MoveToEx(dc, l.lineAStart.x, l.lineAStart.y, nullptr);
        LineTo(dc, l.lineAEnd.x, l.lineAEnd.y);
        MoveToEx(dc, l.lineBStart.x, l.lineBStart.y, nullptr);
        LineTo(dc, l.lineBEnd.x, l.lineBEnd.y);
        HPEN trace = CreatePen(PS_SOLID, 1, kTraceColour);
        SelectObject(dc, trace);
        // Polyline needs at least two points. The points stay after the stroke ends, so the trace
        // remains visible beside its verdict until the next press.
        if (_points.size() > 1) Polyline(dc, _points.data(), (int)_points.size());
        // GDI does not delete a pen that is still selected, so the original one goes back first.
        // It is the one returned by the first SelectObject.
        SelectObject(dc, old);
        DeleteObject(guide);
        DeleteObject(trace);
    } else if (_mode == ENGINEERING_KEYS) {
        for (CTextElement& heading : _headings) DrawElement(heading, dc);
        for (CTextElement& column : _columns) DrawElement(column, dc);
    } else if (_mode == ENGINEERING_HARDWARE) {
        DrawElement(_heartRate, dc);
    }
    DrawElement(_status, dc);
    if (_continue.IsWindowVisible()) _continue.DrawButton(dc, _continue.GetRect().left, _continue.GetRect().top);
}
