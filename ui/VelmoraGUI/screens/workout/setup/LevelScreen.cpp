// CLevelScreen.
#include "LevelScreen.h"

#include "SetupUser.h"
#include "SprintTable.h"
#include "device/Corvix.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/ProgramTable.h"
#include "settings/SystemSettings.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kBackground = 104;
constexpr int kEmptyCellImage = 192, kChosenCellImage = 191, kOtherCellImage = 194, kChosenBarImage = 198,
              kOtherBarImage = 197, kPanelImage = 193, kInfoImage = 483;
constexpr int kRowStyle = 59, kTitleStyle = 61, kHeaderStyle = 62, kChosenNumberStyle = 63, kNumberStyle = 64;
constexpr int kTenInchJapaneseStyle = 12;
constexpr UINT kHeaderText = 184, kFirstGroupName = 180, kLevelWord = 23, kMphUnit = 24, kKphUnit = 25;
constexpr UINT kProgramName = 12, kDescription = 301;
constexpr int kOwnTab = MENU_FIRST_CATEGORY + 1;
constexpr int kGroupCount = 4;
constexpr int kGroupCaptionStyle = 12;
constexpr int kGoImage = 523, kGoPressedImage = 522;

// One decimal; in km/h the converted speed is rounded to hundredths first.
std::wstring Speed(double mph, bool metric) {
    // Rounding in two steps can change the digit shown: 5.0 mph is about 8.047 km/h, which becomes
    // 8.05 and prints as 8.1, where direct rounding would print 8.0.
    const double shown = metric ? std::round(mph * kKmPerMile * 100.0) / 100.0 : mph;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", shown);
    // Widens the text character by character, which is enough for the digits and the point it
    // holds.
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

const LevelPageMetrics& Places() { return g_layoutMetrics->menu.levelPage; }

}  // namespace

CLevelScreen::CLevelScreen(CWnd* parent)
    : CSetupScreen(parent), _emptyCell(GetImage(g_imageModule, kEmptyCellImage)),
      _chosenCell(GetImage(g_imageModule, kChosenCellImage)), _otherCell(GetImage(g_imageModule, kOtherCellImage)),
      _chosenBar(GetImage(g_imageModule, kChosenBarImage)), _otherBar(GetImage(g_imageModule, kOtherBarImage)),
      _panel(GetImage(g_imageModule, kPanelImage)), _infoIcon(GetImage(g_imageModule, kInfoImage)), _subLevel(1),
      _pointerDown(false) {
    const LevelPageMetrics& l = Places();
    for (size_t k = 0; k < _rows.size(); ++k) {
        _rows[k].SetTextStyle(TextStyle(kRowStyle));
        _rows[k].SetPosition(l.firstRow.x, l.firstRow.y + (int)k * l.rowStep, kAnchorCentreMiddle, kTextCentreMiddle);
    }
    _title.SetTextStyle(TextStyle(kTitleStyle));
    _title.SetPosition(l.title.x, l.title.y, kAnchorCentreMiddle, kTextCentreMiddle);
    _header.SetStringId((int)kHeaderText, TextStyle(kHeaderStyle), 0xFFFFFFFF);
    _header.SetPosition(l.header.x, l.header.y, kAnchorCentreMiddle, kTextCentreMiddle);
    for (int i = 0; i < kLevelCellCount; ++i) {
        CTextElement& number = _cellNumbers[(size_t)i];
        number.SetTextStyle(TextStyle(kNumberStyle));
        // The number's place is given relative to its cell, so it moves with the cell when the
        // layout changes. It is fixed here once; later only text and style change.
        const RECT cell = CellRect(i);
        number.SetPosition(cell.left + l.cellNumber.x, cell.top + l.cellNumber.y, kAnchorCentreMiddle,
                           kTextCentreMiddle);
    }
}

CLevelScreen::~CLevelScreen() = default;

// Painting, number placement and hit testing all take their cells from here, so what is drawn and
// what reacts to a touch stay the same area. Cell 2, for example, starts two cellStep below the
// first.
RECT CLevelScreen::CellRect(int i) const {
    const LevelPageMetrics& l = Places();
    const int top = l.firstCell.y + i * l.cellStep;
    return RECT{l.firstCell.x, top, l.firstCell.x + l.cell.cx, top + l.cell.cy};
}

// The group is not stored; it is read from the selected button each time, and counts as 0 when
// none is selected. GetLevel depends on it, so the buttons must be right before the texts are
// updated.
int CLevelScreen::GetGroup() const {
    for (int g = 0; g < kGroupCount; ++g)
        if (CToggleButton* button = Toggle(MENU_FIRST_PROGRAM + g); button && button->IsSelected()) return g;
    return 0;
}

void CLevelScreen::Show() {
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    CSetupScreen::Show();
    ShowWeightColumn();
    HideMenuChoices();
    SelectCategory(kOwnTab);
    for (int g = 0; g < kGroupCount; ++g) {
        CImageButton* button = g_menuButtons.at((size_t)(MENU_FIRST_PROGRAM + g));
        // The four group names have consecutive string ids, 180 to 183, and UpdateLevelTexts
        // relies on the same order for the title.
        button->SetCaptionId(kFirstGroupName + (UINT)g);
        button->SetCaptionStyle(TextStyle(kGroupCaptionStyle));
        g_menuShared._infoTitleIds[g] = kFirstGroupName + (UINT)g;
        g_menuShared._infoBodyIds[g] = kFirstGroupName + (UINT)g;
        button->Show();
    }
    if (CImageButton* go = g_menuButtons.at(MENU_GO)) go->SetImages(g_imageModule, kGoImage, kGoPressedImage);
    // The program buttons are shared with other pages, so an earlier selection is cleared;
    // GetGroup would otherwise report it as a group. Those beyond the four groups are hidden.
    for (int i = MENU_FIRST_PROGRAM; i < MENU_FIRST_INFO; ++i) {
        CToggleButton* program = Toggle(i);
        if (!program) continue;
        program->SetSelected(false);
        if (i >= MENU_FIRST_PROGRAM + kGroupCount) program->Hide();
    }
    for (int i = MENU_FIRST_INFO; i < MENU_ZOOM; ++i) g_menuButtons.at((size_t)i)->Hide();
    // Has to follow the loop that clears the selections and come before UpdateLevelTexts, so that
    // the page opens at level 1.
    if (CToggleButton* beginner = Toggle(MENU_FIRST_PROGRAM)) beginner->SetSelected(true);
    _subLevel = 1;
    _pointerDown = false;
    // Decided anew at each showing, and both outcomes set a style, so the rows and the header go
    // back to their normal look after a change of language.
    const bool tenInchJapanese =
        !CSystemSettings::IsLargeScreen() && _systemSettings.GetLanguage() == LANGUAGE_JAPANESE;
    for (CTextElement& row : _rows) row.SetTextStyle(TextStyle(tenInchJapanese ? kTenInchJapaneseStyle : kRowStyle));
    _header.SetTextStyle(TextStyle(tenInchJapanese ? kTenInchJapaneseStyle : kHeaderStyle));
    UpdateLevelTexts();
    FinishShow();
}

// Rewrites the eight rows, the title and the cell numbers from the current group and cell. It does
// not repaint; callers that change the choice on a visible page call Invalidate afterwards.
void CLevelScreen::UpdateLevelTexts() {
    const int group = GetGroup();
    const int level = GetLevel();
    const SprintLevel* sprint = FindSprintLevel(level);
    // A level without a table entry leaves the former texts in place.
    if (!sprint) return;
    const bool treadmill = _systemSettings.GetMachineType() == MACHINE_TREADMILL;
    // The speed unit follows the weight unit: pounds go with mph, otherwise km/h is shown.
    const bool metric = !setupuser::ShowsPounds();
    const std::wstring levelWord = LoadUIString((int)kLevelWord);
    for (int k = 1; k <= kSprintSegmentCount; ++k) {
        // Turns the segment number, counted from 1, into the index of its sprint value. The
        // recovery value is the same for all segments of a level.
        const int value = SprintValueOfSegment(k);
        std::wstring text = std::to_wstring(k) + L": ";
        if (treadmill) {
            text += Speed(sprint->sprintMph[value], metric) + L" - " + Speed(sprint->recoveryMph, metric) + L" " +
                    LoadUIString((int)(metric ? kKphUnit : kMphUnit));
        } else {
            text += levelWord + L" " + std::to_wstring(sprint->sprintLevel[value]) + L" - " + levelWord + L" " +
                    std::to_wstring(sprint->recoveryLevel);
        }
        _rows[(size_t)(k - 1)].SetText(text);
    }
    _title.SetText(LoadUIString((int)kFirstGroupName + group) + L" - " + levelWord + L" " + std::to_wstring(level));
    for (int i = 0; i < kLevelCellCount; ++i) {
        // The cells show absolute levels: group 2 is numbered 11 to 15. The factor 5 must match
        // kLevelCellCount and the sum in GetLevel.
        _cellNumbers[(size_t)i].SetText(std::to_wstring(5 * group + i + 1));
        _cellNumbers[(size_t)i].SetTextStyle(TextStyle(kNumberStyle));
    }
}

void CLevelScreen::PaintPage(HDC dc) {
    const LevelPageMetrics& l = Places();
    RECT drawn;
    for (int i = 0; i < kLevelCellCount; ++i) {
        // Cells count from 0 and _subLevel from 1.
        const bool chosen = i + 1 == _subLevel;
        const RECT cell = CellRect(i);
        (chosen ? _chosenCell : _otherCell)->Draw(dc, cell.left, cell.top, false);
        CTextElement& number = _cellNumbers[(size_t)i];
        number.SetTextStyle(TextStyle(chosen ? kChosenNumberStyle : kNumberStyle));
        number.Draw(&drawn, dc, 0, 0);
        CImage* bar = chosen ? _chosenBar : _otherBar;
        // The left edge is the same in each cell while the right edge moves out by barGrowth per
        // cell, so the bars lengthen with the level. The whole bar image is stretched to fit.
        const RECT b{cell.left + l.firstBar.left, cell.top + l.firstBar.top,
                     cell.left + l.firstBar.right + i * l.barGrowth, cell.top + l.firstBar.bottom};
        bar->DrawStretched(dc, b.left, b.top, b.right, b.bottom, 0, 0, bar->GetWidth(), bar->GetHeight(), true);
    }
    // Drawn ahead of the icon, title, header and rows, so that it cannot cover them.
    _panel->Draw(dc, l.panel.x, l.panel.y, false);
    _infoIcon->Draw(dc, l.infoIcon.x, l.infoIcon.y, true);
    _title.Draw(&drawn, dc, 0, 0);
    _header.Draw(&drawn, dc, 0, 0);
    for (CTextElement& row : _rows) row.Draw(&drawn, dc, 0, 0);
}

// Works only between press and release, so a pointer passing over without a press changes nothing.
// Sliding across the cells moves the choice along; a point outside the cells keeps the last one.
void CLevelScreen::SelectSubLevelAt(CPoint point) {
    if (!_pointerDown) return;
    for (int i = 0; i < kLevelCellCount; ++i) {
        const RECT cell = CellRect(i);
        if (!PtInRect(&cell, point)) continue;
        // Staying within the chosen cell causes no new texts and no repaint, which matters because
        // this runs on each mouse move.
        if (i + 1 != _subLevel) {
            _subLevel = i + 1;
            UpdateLevelTexts();
            Invalidate();
        }
        return;
    }
}

void CLevelScreen::OnLButtonDown(UINT flags, CPoint point) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    // The press alone selects nothing; the next move or the release does, through
    // SelectSubLevelAt.
    _pointerDown = true;
    CSetupScreen::OnLButtonDown(flags, point);
}

void CLevelScreen::OnMouseMove(UINT flags, CPoint point) {
    CSetupScreen::OnMouseMove(flags, point);
    SelectSubLevelAt(point);
}

void CLevelScreen::OnLButtonUp(UINT flags, CPoint point) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    // A release on the info area opens the description and is not used to pick a cell.
    if (PtInRect(&Places().infoRect, point)) {
        if (IsWindowVisible() && g_pageShared._messagePopup)
            g_pageShared._messagePopup->Show(kProgramName, kDescription, point.x, point.y, false, false);
    } else {
        SelectSubLevelAt(point);
    }
    // Cleared only after SelectSubLevelAt, which ignores the point once the flag is down; a plain
    // tap would then choose nothing.
    _pointerDown = false;
    CSetupScreen::OnLButtonUp(flags, point);
}

LRESULT CLevelScreen::OnButton(WPARAM button, LPARAM lParam) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    const int index = (int)lParam;
    CSetupScreen::OnButton(button, lParam);
    if (index >= MENU_FIRST_PROGRAM && index < MENU_FIRST_PROGRAM + kGroupCount) {
        // A new group starts at its first cell: going from level 14 to group 3 gives level 16, not
        // 19.
        _subLevel = 1;
        UpdateLevelTexts();
        Invalidate();
    }
    return 0;
}

void CLevelScreen::PrepareWorkoutSettings() {
    WorkoutSettings& w = _workoutSettings;
    // The result runs from 1 (group 0, cell 1) to 20 (group 3, cell 5).
    w._programLevel = GetLevel();
    w._age = setupuser::CurrentAge();
    // This page has no weight field in a value row, so the weight comes from the shared keypad, or
    // is passed as 0 when there is none.
    setupuser::TakeAndSaveWeight(g_sharedKeypad ? g_sharedKeypad->GetValue() : 0.0, w);
    w._programNumber = PROGRAM_BURST8;
    // The length is the same for all levels; the level changes only the sprint and recovery
    // values.
    w._time = kSprintWorkoutSeconds;
}
