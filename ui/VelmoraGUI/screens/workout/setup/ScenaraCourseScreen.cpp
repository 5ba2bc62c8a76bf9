// CScenaraCourseScreen and its list strip.
#include "ScenaraCourseScreen.h"

#include "Scenara.h"
#include "SetupMessages.h"
#include "SetupUser.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/ProgramTable.h"
#include "settings/SystemSettings.h"

#include "core/DriveCalls.h"

#include "gui/CPaintDC.h"

#include <algorithm>

// Lets the user leaf through the courses of the engine, choose one and set its workout values.
// BuildCourseList copies the engine's courses into _courses, and _currentIndex names the one
// shown. The strip's arrows post WM_COURSE_STEP to the page, which moves the index and repaints;
// PreparePaint then brings the picture and g_courseName up to date before PaintPage draws.
// EnterDetail swaps the strip for the value fields, and BackToList undoes that. Each start passes
// SelectAgain first, and PrepareWorkoutSettings reads the fields.
std::wstring g_courseName;

// Setting the name does not change the strip by itself; the strip fits and takes it over in its
// own Show.
void SetCourseName(const std::wstring& name) { g_courseName = name; }

namespace {

// The list's picture in both modes: the menu pages' picture has a rail at the
// left that nothing of this page fills.
constexpr int kBackground = 638, kItemBackground = 651;
constexpr int kNextImage = 139, kNextPressedImage = 140, kPreviousImage = 141, kPreviousPressedImage = 138;
// The same numbers serve as button ids on the strip and as the direction sent with WM_COURSE_STEP.
constexpr int kNextButton = 0, kPreviousButton = 1;
constexpr int kNameStyle = 42;
constexpr int kOwnTab = MENU_FIRST_CATEGORY + 5;
constexpr int kHighestLevel = 20;

bool Treadmill() { return _systemSettings.GetMachineType() == MACHINE_TREADMILL; }

// Null while the shared button list is empty, so callers test the result.
CImageButton* GoButton() { return g_menuButtons.empty() ? nullptr : g_menuButtons[MENU_GO]; }

}  // namespace

// ---- the strip ----

BEGIN_MESSAGE_MAP(CCourseListItem, CTimerWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CCourseListItem::OnButton)
END_MESSAGE_MAP()

CCourseListItem::CCourseListItem() {
    SetPaintUnder(PaintUnder::kParent);
    const POINT at = g_layoutMetrics->menu.courseList.itemName;
    _name.SetTextStyle(TextStyle(kNameStyle));
    _name.SetPosition(at.x, at.y, kAnchorCentreMiddle, kTextCentreMiddle);
}

CCourseListItem::~CCourseListItem() = default;

BOOL CCourseListItem::Create(CWnd* parent, int left, int top, int right, int bottom) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    SetBackgroundImage(GetImage(g_imageModule, kItemBackground));
    const auto& at = g_layoutMetrics->menu.courseItemButtons;
    // The last argument is the id that comes back as lParam in OnButton. In the layout, entry 0
    // places the previous arrow and entry 1 the next one.
    _next.Create(this, g_imageModule, kNextImage, kNextPressedImage, at[1].x, at[1].y, kNextButton);
    _previous.Create(this, g_imageModule, kPreviousImage, kPreviousPressedImage, at[0].x, at[0].y, kPreviousButton);
    return created;
}

void CCourseListItem::Show() {
    // Between the arrows, a long name ends in an ellipsis.
    const RECT next = _next.GetRect(), previous = _previous.GetRect();
    const POINT at = g_layoutMetrics->menu.courseList.itemName;
    // The name is centred on at.x, so it may grow equally to both sides and the nearer arrow sets
    // the limit. With gaps of 180 and 220 the room is 360.
    const int room = 2 * std::min(at.x - (int)previous.right, (int)next.left - at.x);
    _name.SetText(FitOutsideText(g_courseName, _name, room));
    CBaseWnd::Show();
    Invalidate(FALSE);
}

void CCourseListItem::DrawContent(HDC back) {
    RECT drawn;
    _name.Draw(&drawn, back, 0, 0);
}

// The strip doesn't know the list, so it just passes the direction to its parent. The message is
// posted, so the page steps after this handler has returned.
LRESULT CCourseListItem::OnButton(WPARAM, LPARAM index) {
    if ((int)index != kNextButton && (int)index != kPreviousButton) return 0;
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (parent) ::PostMessageW(parent, WM_COURSE_STEP, 0, (int)index == kNextButton ? 0 : 1);
    return 0;
}

// ---- the page ----

BEGIN_MESSAGE_MAP(CScenaraCourseScreen, CSetupScreen)
ON_MESSAGE(WM_COURSE_STEP, &CScenaraCourseScreen::OnCourseStep)
ON_MESSAGE(WM_COURSE_STILL_READ, &CScenaraCourseScreen::OnStillRead)
END_MESSAGE_MAP()

CScenaraCourseScreen::CScenaraCourseScreen(CWnd* parent) : CSetupScreen(parent), _detail(false), _currentIndex(0) {
    // List mode has no value fields, hence an empty row.
    SetValueRow(0, 0);
    BuildCourseList();
    const RECT& list = g_layoutMetrics->menu.courseList.listRect;
    _listItem.Create(this, list.left, list.top, list.right, list.bottom);
}

CScenaraCourseScreen::~CScenaraCourseScreen() = default;

// The detail fields are time, level, speed and weight on a treadmill, and time, level and weight
// elsewhere. Weight comes last in both, so DetailCount() - 1 finds it.
int CScenaraCourseScreen::DetailRow() { return Treadmill() ? 3 : 2; }
int CScenaraCourseScreen::DetailCount() { return Treadmill() ? 4 : 3; }

void CScenaraCourseScreen::BuildCourseList() {
    _courses.clear();
    // A negative count from the engine is treated as an empty list.
    const int count = std::max(QV_GetWorkoutCount(), 0);
    _courses.resize((size_t)count);
    for (int i = 0; i < count; ++i) {
        CourseEntry& entry = _courses[(size_t)i];
        // Decoded when first shown (PaintPage, or the still reader for a
        // drive's), so that making the page reads only the picture of the
        // course it shows; kept by the image cache for the next showing
        // while its file stays the same.
        const std::wstring still = QV_GetWorkoutImage(i).GetBuffer();
        entry.picture = GetFileImage(still);
        entry.onADrive = PlatformFile_OnRemovableDrive(still);
        entry.name = QV_GetWorkoutName(i).GetBuffer();
    }
    // An index from the old list may point past the new one, or at another
    // course: a page on show starts again at the first course.
    _currentIndex = std::clamp(_currentIndex, 0, std::max(count - 1, 0));
    if (m_hWnd && IsWindowVisible()) {
        // BackToList runs while the page is still in detail mode, so that the fields are hidden;
        // the index is reset afterwards and the arrows follow it.
        if (_detail) BackToList();
        _currentIndex = 0;
        UpdateArrows();
    }
}

void CScenaraCourseScreen::Show() {
    SetValueRow(0, 0);
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    CSetupScreen::Show();
    HideMenuChoices();
    SelectCategory(kOwnTab);
    for (int i = MENU_FIRST_PROGRAM; i < MENU_ZOOM; ++i) g_menuButtons.at((size_t)i)->Hide();
    // The content may have changed on its files: each picture's file is
    // looked at again when the picture is next painted.
    for (CourseEntry& entry : _courses) entry.fileLooked = false;
    // The page opens in list mode, where there is nothing to start yet; EnterDetail shows the
    // button again.
    if (CImageButton* go = GoButton()) go->Hide();
    _detail = false;
    _currentIndex = 0;
    _listItem.Show();
    UpdateArrows();

    // The detail fields are prepared here although they appear later. They are reached by row
    // number, because the current row is the empty one and Field() would look there.
    const int row = DetailRow();
    SetFieldRange(RowField(row, 0), kFieldWorkoutTime, false);
    if (CNumericKeypad* level = RowField(row, 1)) {
        SetupFieldControl(level, kFieldLevel, 1, kHighestLevel, false);
        level->SetValue(1, true);
    }
    if (Treadmill()) SetFieldRange(RowField(row, 2), kFieldClubSpeed, false);
    if (CNumericKeypad* weight = RowField(row, DetailCount() - 1)) {
        SetFieldRange(weight, kFieldWeight, false);
        weight->SetValue(setupuser::ShownWeight(), true);
    }
    FinishShow();
}

void CScenaraCourseScreen::Hide() {
    CSetupScreen::Hide();
    _listItem.Hide();
    // The start button is shared with other pages and list mode hides it, so leaving the page must
    // bring it back.
    if (CImageButton* go = GoButton()) go->Show();
}

// Hides the arrow that would lead past an end: of three courses, index 0 has no previous and index
// 2 no next. With one course or none both are hidden. The repaint requested at the end brings in
// the course's picture and name.
void CScenaraCourseScreen::UpdateArrows() {
    const int count = (int)_courses.size();
    if (_currentIndex < 1) _listItem.PreviousButton().Hide();
    else _listItem.PreviousButton().Show();
    if (count <= _currentIndex + 1) _listItem.NextButton().Hide();
    else _listItem.NextButton().Show();
    Invalidate();
}

LRESULT CScenaraCourseScreen::OnCourseStep(WPARAM, LPARAM direction) {
    const int count = (int)_courses.size();
    // The bounds are tested again although the arrows hide at the ends, since a posted step may
    // arrive after the list has changed.
    if (direction == 0 && _currentIndex + 1 < count) ++_currentIndex;
    else if (direction == 1 && _currentIndex > 0) --_currentIndex;
    UpdateArrows();
    return 0;
}

// The course shown brought up to date before the paint: its picture's file
// looked at once a showing, its name and list item in place.
void CScenaraCourseScreen::PreparePaint() {
    if (_detail || _currentIndex >= (int)_courses.size()) return;
    CourseEntry& entry = _courses[(size_t)_currentIndex];
    if (entry.onADrive) {
        AskForTheStill(entry);
    } else if (!entry.fileLooked) {
        entry.picture->UnloadIfChanged();
        entry.fileLooked = true;
    }
    // The visibility test brings the strip back after detail mode: BackToList doesn't show it, but
    // its repaint leads here.
    if (g_courseName != entry.name || !_listItem.IsWindowVisible()) {
        SetCourseName(entry.name);
        _listItem.Show();
    }
}

void CScenaraCourseScreen::AskForTheStill(CourseEntry& entry) {
    // The reader posts its answers to this window, so it is made here, at paint time, when the
    // window exists.
    if (!_stills) _stills = std::make_unique<CFileImageReader>(m_hWnd, WM_COURSE_STILL_READ);
    // Nothing is asked while a read is pending, or once the file was looked at in this showing and
    // the picture still holds its read stamp.
    if (_stills->Waiting(*entry.picture) || (entry.fileLooked && entry.picture->ReadStamp())) return;
    entry.fileLooked = true;
    _stills->Read(*entry.picture);
}

LRESULT CScenaraCourseScreen::OnStillRead(WPARAM, LPARAM) {
    // Repaints when an answer was taken, so that PaintPage can fill the frame it left empty.
    if (_stills && _stills->TakeRead()) Invalidate();
    return 0;
}

void CScenaraCourseScreen::PaintPage(HDC dc) {
    if (_detail || _currentIndex >= (int)_courses.size()) return;
    const CourseEntry& entry = _courses[(size_t)_currentIndex];
    // A drive's still not read yet leaves the frame empty: the paint never
    // reads the drive.
    if (entry.onADrive && !entry.picture->Loaded()) return;
    entry.picture->DrawScaled(dc, g_layoutMetrics->menu.courseList.frame);
}

// Callers make sure the list is not empty. The engine's answer is not used here; SelectAgain asks
// again at the start and acts on it.
void CScenaraCourseScreen::EnterDetail() {
    _detail = true;
    _listItem.Hide();
    if (CImageButton* go = GoButton()) go->Show();
    QV_SelectWorkout(_currentIndex);
    SetValueRow(DetailRow(), DetailCount());
    AttachSharedControls();
    Invalidate();
}

// The fields are hidden by their row number before the row is set to the empty one.
void CScenaraCourseScreen::BackToList() {
    _detail = false;
    if (CImageButton* go = GoButton()) go->Hide();
    UpdateArrows();
    for (int i = 0; i < DetailCount(); ++i)
        if (CNumericKeypad* field = RowField(DetailRow(), i)) field->Hide();
    SetValueRow(0, 0);
    Invalidate();
}

bool CScenaraCourseScreen::SelectAgain() {
    // The engine answers 0 when the course was chosen. The size test covers a list that became
    // shorter or empty.
    if (_currentIndex < (int)_courses.size() && QV_SelectWorkout(_currentIndex) == 0) return true;
    BackToList();
    return false;
}

void CScenaraCourseScreen::OnLButtonUp(UINT flags, CPoint point) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    CSetupScreen::OnLButtonUp(flags, point);
    if (_detail || _courses.empty() || !PtInRect(&g_layoutMetrics->menu.courseList.frame, point)) return;
    EnterDetail();
}

LRESULT CScenaraCourseScreen::OnConsoleKey(WPARAM key, LPARAM) {
    if ((int)key == kConsoleKeyGo) {
        if (_detail) {
            // SelectAgain comes first, so a course that is refused doesn't use up the start that
            // TakeStart allows.
            if (SelectAgain() && TakeStart()) StartWorkout();
        } else if (!_courses.empty()) {
            EnterDetail();
        }
    } else if ((int)key == kConsoleKeyBack) {
        if (_detail) BackToList();
        else PostToParent(WM_CONSOLE_BACK, 0);
    }
    return 0;
}

LRESULT CScenaraCourseScreen::OnButton(WPARAM button, LPARAM lParam) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    const int index = (int)lParam;
    if (index == MENU_BACK) {
        if (_detail) BackToList();
        else PostToParent(WM_CONSOLE_BACK, 0);
        return 0;
    }
    // In list mode the start button does nothing. In detail mode the course must be chosen again
    // before the base handler, which makes the TakeStart test itself.
    if (index == MENU_GO && (!_detail || !SelectAgain())) return 0;
    return CSetupScreen::OnButton(button, lParam);
}

void CScenaraCourseScreen::PrepareWorkoutSettings() {
    WorkoutSettings& w = _workoutSettings;
    w._age = setupuser::CurrentAge();
    const int row = DetailRow();
    // Reads from the detail row whatever row is current; a missing field counts as 0.
    auto value = [&](int i) {
        CNumericKeypad* field = RowField(row, i);
        return field ? field->GetValue() : 0.0;
    };
    // The field holds minutes and the setting seconds. The cast comes before the product, so 30
    // gives 1800 and a part minute is dropped.
    w._time = (int)value(0) * 60;
    w._programLevel = (int)value(1);
    if (Treadmill()) w._startSpeed = value(2);
    setupuser::TakeAndSaveWeight(value(DetailCount() - 1), w);
    w._programNumber = PROGRAM_COURSE;
}
