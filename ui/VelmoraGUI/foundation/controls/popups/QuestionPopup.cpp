// CQuestionPopup.
#include "QuestionPopup.h"

#include "device/MOTLINK.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/ProgramTable.h"
#include "settings/KeyBeep.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <cwchar>

namespace {

// Asks a question in a box whose picture, texts and buttons depend on the mode, and posts the
// reply to the parent window. Create builds the buttons once; Open then picks the look from
// kModes, sets the texts, shows the buttons that belong to the mode and sizes the window. A click
// arrives in OnButtonClick and leaves through Answer, while a touch on the close zone is handled
// in OnLButtonUp. _mode and _enabled together decide whether that zone is drawn and reacts.
struct ModeLook {
    int boxImageId;
    bool bodyDrawn;
    int titleBottom;
};
// Indexed by the value of QuestionMode, so the rows must keep the order of the enum.
constexpr ModeLook kModes[kQuestionModeCount] = {
    {137, true, 80}, {kPopupBoxImage, false, 80}, {kPopupBoxImage, false, 80}, {137, true, 80}, {137, true, 80},
    {260, true, 60},
};
const ModeLook& Look(QuestionMode mode) { return kModes[(int)mode]; }

// The left inset is also taken off the right side of the title's rectangle, which keeps the
// centred title on the middle of the box.
constexpr int kTitleLeft = 70, kTitleTop = 10;
constexpr int kTitleStyle = 5;
// The least room between the title's line and the close image.
constexpr int kTitleCloseGap = 6;
constexpr int kBodyStyle = 4;
constexpr int kBodyInset = 20;
constexpr int kResumeCaptionId = 156;
// The close zone, large and 10-inch screen, in the popup's coordinates.
constexpr RECT kCloseZoneLarge = {530, 10, 600, 70}, kCloseZoneSmall = {550, 10, 645, 70};
constexpr double kFaded = 0.4, kFull = 1.0;

static_assert(kQuestionChoiceCount == kProgramListPlaces, "a list's choices are its places");

struct ChoiceCaption {
    bool shown;
    int id;  // 0: `text`
    std::wstring text;
};

// The captions of a list's choices, as the program table lists its programs
// on this machine (the custom programs not in club mode).
std::array<ChoiceCaption, kQuestionChoiceCount> ListCaptions(ProgramList list) {
    // Value-initialised, so a place that the loop skips keeps shown == false and its button is
    // hidden.
    std::array<ChoiceCaption, kQuestionChoiceCount> captions{};
    const int machine = _systemSettings.GetMachineType();
    const bool club = _systemSettings.GetIsInClub();
    for (int place = 0; place < kQuestionChoiceCount; ++place) {
        const ProgramRow* row = ListedRow(list, place, machine);
        if (!row || (row->listing.outsideClubOnly && club)) continue;
        const ProgramListing& l = row->listing;
        // A suffix has to be joined to the loaded caption, so that choice carries finished text
        // and id 0; without one the string id is enough. The suffix is read through its pointer
        // and must not be null, only empty.
        captions[(size_t)place] = *l.suffix ? ChoiceCaption{true, 0, LoadUIString(l.caption) + l.suffix}
                                            : ChoiceCaption{true, (int)l.caption, {}};
    }
    return captions;
}

}  // namespace

BEGIN_MESSAGE_MAP(CQuestionPopup, CTimerWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CQuestionPopup::OnButtonClick)
END_MESSAGE_MAP()

CQuestionPopup::CQuestionPopup()
    : _backgroundImage(GetImage(g_imageModule, Look(QuestionMode::kResume).boxImageId)), _mode(QuestionMode::kResume),
      _enabled(1), _closeImage(GetImage(g_imageModule, kPopupCloseImage)) {
    SetPaintUnder(PaintUnder::kParent);
    SetBackgroundImage(_backgroundImage);
    AddReloadable(_backgroundImage);
    AddReloadable(_closeImage);
    _titleText.SetTextStyle(TextStyle(kTitleStyle));
    _bodyText.SetTextStyle(TextStyle(kBodyStyle));
    const int boxWidth = _backgroundImage->GetWidth(), boxHeight = _backgroundImage->GetHeight();
    _titleText.SetBoundingRect(kTitleLeft, kTitleTop, boxWidth - kTitleLeft, Look(QuestionMode::kResume).titleBottom,
                               kAnchorLeftTop, kTextCentreMiddle);
    // The layout metrics are read here already, so g_layoutMetrics must be set before a popup is
    // constructed.
    const POINT body = g_layoutMetrics->overlay.questionTextOrigin;
    _bodyText.SetBoundingRect(body.x, body.y, boxWidth - kBodyInset, boxHeight - kBodyInset, kAnchorLeftTop,
                              kTextLeftTop);
}

BOOL CQuestionPopup::Create(CWnd* parent, int left, int top, int right, int bottom) {
    const BOOL created = CTimerWnd::Create(parent, left, top, right, bottom);
    const OverlayMetrics& metrics = g_layoutMetrics->overlay;
    // Finish and no share the left place, resume and yes the right one. This works because
    // DressButtons never shows resume and yes together, and finish stays hidden.
    const POINT leftButton = metrics.answerButtons[0], rightButton = metrics.answerButtons[1];
    _finishButton.Create(this, g_imageModule, 548, 556, leftButton.x, leftButton.y, kQuestionFinish);
    _resumeButton.Create(this, g_imageModule, 143, 144, rightButton.x, rightButton.y, kQuestionResume);
    AddButton(&_finishButton);
    AddButton(&_resumeButton);
    for (int i = 0; i < kQuestionChoiceCount; ++i) {
        const POINT at = metrics.choiceButtons[i];
        _choiceButtons[i].Create(this, g_imageModule, 536, 537, at.x, at.y, kQuestionFirstChoice + i);
        AddButton(&_choiceButtons[i]);
    }
    _yesButton.Create(this, g_imageModule, 264, 261, rightButton.x, rightButton.y, kQuestionYes);
    _noButton.Create(this, g_imageModule, 262, 263, leftButton.x, leftButton.y, kQuestionNo);
    AddButton(&_yesButton);
    AddButton(&_noButton);
    _resumeButton.CreateCaption(kResumeCaptionId, TextStyle(19), kCaptionInside, 0, 0);
    _finishButton.Hide();
    _resumeButton.Show();
    return created;
}

CImageButton& CQuestionPopup::Button(int index) {
    switch (index) {
    case kQuestionFinish: return _finishButton;
    case kQuestionResume: return _resumeButton;
    case kQuestionYes: return _yesButton;
    case kQuestionNo: return _noButton;
    // Takes indexes 2 to 7 only: 5 gives choice 3. Anything else that falls through to here would
    // index outside the array.
    default: return _choiceButtons[index - kQuestionFirstChoice];
    }
}

RECT CQuestionPopup::CloseZone() { return CSystemSettings::IsLargeScreen() ? kCloseZoneLarge : kCloseZoneSmall; }

// A mode out of range returns before anything has changed. _enabled is not touched, so a popup
// that was locked opens locked.
void CQuestionPopup::Open(UINT titleId, UINT bodyId, QuestionMode mode) {
    if ((int)mode < 0 || (int)mode >= kQuestionModeCount) return;
    for (CToggleButton& choice : _choiceButtons) choice.SetSelected(false);
    SetStringIdOrEmpty(_titleText, (int)titleId);
    // Set before PlaceTitle, which reads _mode to know whether the close image takes room from the
    // title.
    _mode = mode;
    BringWindowToTop();
    const ModeLook& look = Look(mode);
    _backgroundImage = GetImage(g_imageModule, look.boxImageId);
    SetBackgroundImage(_backgroundImage);
    // Loaded before the width and height are read below, as the text rectangles and the window
    // size follow from them.
    _backgroundImage->Load();
    SetStringIdOrEmpty(_bodyText, (int)bodyId);
    DressBody();
    const int boxWidth = _backgroundImage->GetWidth(), boxHeight = _backgroundImage->GetHeight();
    const POINT body = g_layoutMetrics->overlay.questionTextOrigin;
    _bodyText.SetBoundingRect(body.x, body.y, boxWidth - kBodyInset, boxHeight - kBodyInset, kAnchorLeftTop,
                              kTextLeftTop);
    PlaceTitle(boxWidth, look.titleBottom);
    DressButtons(mode);
    // Comes after DressButtons, which creates the captions with style 12 alone.
    for (CToggleButton& choice : _choiceButtons) choice.SetCaptionStyles(TextStyle(12), TextStyle(11));
    if (mode != QuestionMode::kHeartRateNotice) {
        // The owner's notice rectangle stays; every other box is centred
        // across the screen where the owner put the window's top.
        const int left = CSystemSettings::GetScreenWidth() / 2 - boxWidth / 2;
        const RECT rect{left, _windowRect.top, left + boxWidth, _windowRect.top + boxHeight};
        SetWindowRect(&rect, TRUE);
    }
    Show();
    Invalidate();
}

// The title is centred across the box. Where the close image shows, a line
// that would reach it takes the largest style of its family whose line,
// still centred, ends clear of it.
void CQuestionPopup::PlaceTitle(int boxWidth, int bottom) {
    CTextStyle* style = TextStyle(kTitleStyle);
    // Starts again from the full style, so a title shortened since the last opening is not left in
    // a smaller one.
    _titleText.SetTextStyle(style);
    _titleText.SetBoundingRect(kTitleLeft, kTitleTop, boxWidth - kTitleLeft, bottom, kAnchorLeftTop, kTextCentreMiddle);
    if (_mode == QuestionMode::kResume) return;
    const RECT zone = CloseZone();
    // The left edge of the close image, placed as DrawContent places it, less the gap; the two
    // formulas must change together. For the large zone and an image 40 wide this is (530 + 600 -
    // 40) / 2 - 6 = 539.
    const int clear = (zone.left + zone.right - _closeImage->GetWidth()) / 2 - kTitleCloseGap;
    // Candidate styles are measured on a separate element, so the title itself changes once, to
    // the style chosen.
    CTextElement probe(_titleText.GetText(), style);
    _titleText.SetTextStyle(LargestFittingStyle(style, [&](CTextStyle* s) {
        probe.SetTextStyle(s);
        // Half the text width is rounded up, so an odd width cannot end a pixel too far. With a
        // box 600 wide and a limit of 539, a line of 478 fits (300 + 239) and one of 479 does not.
        return boxWidth / 2 + (probe.GetTextWidth() + 1) / 2 <= clear;
    }));
}

// Chinese and Japanese faces fill their whole cell with ideographs, so rows
// one cell apart touch. The body's rows stand as far apart there as in the
// other languages, whose face leaves room inside its cell: a row of the
// style's cell in that face, and ideographs of its em.
void CQuestionPopup::DressBody() { _bodyText.SetStackedTextStyle(TextStyle(kBodyStyle), &_stackedBody); }

// Runs at each opening and sets every button but finish, so nothing shown for the previous mode is
// left over. The captions are built anew too, following the club setting and language of the
// moment.
void CQuestionPopup::DressButtons(QuestionMode mode) {
    mode == QuestionMode::kResume ? _resumeButton.Show() : _resumeButton.Hide();
    mode == QuestionMode::kYesNo ? _yesButton.Show() : _yesButton.Hide();
    mode == QuestionMode::kYesNo ? _noButton.Show() : _noButton.Hide();
    const std::array<ChoiceCaption, kQuestionChoiceCount> captions =
        ListCaptions(mode == QuestionMode::kProgramChoice ? ProgramList::Programs
                     : mode == QuestionMode::kGoalChoice  ? ProgramList::Goals
                                                          : ProgramList::None);
    for (int i = 0; i < kQuestionChoiceCount; ++i) {
        CToggleButton& choice = _choiceButtons[i];
        const ChoiceCaption& caption = captions[i];
        if (!caption.shown) {
            choice.Hide();
            continue;
        }
        if (caption.id) choice.CreateCaption((UINT)caption.id, TextStyle(12), kCaptionInside, 0, 0);
        else choice.CreateCaptionString(caption.text, TextStyle(12), kCaptionInside, 0, 0);
        choice.Show();
    }
}

void CQuestionPopup::SetButtonsLocked(bool locked) {
    // Hidden buttons are included, so one that a later Open shows already has the right lock and
    // fade.
    for (CImageButton* button : {&_finishButton, &_resumeButton, &_yesButton, &_noButton}) {
        button->SetLocked(locked);
        button->SetAlpha(locked ? kFaded : kFull);
        button->Invalidate();
    }
    _enabled = !locked;
    // The close image shows only while its zone reacts.
    Invalidate();
}

void CQuestionPopup::EnableButtons() { SetButtonsLocked(false); }

void CQuestionPopup::DisableButtons() { SetButtonsLocked(true); }

// Only a treadmill is asked for its speed; on any other machine the answer is yes at once.
bool CQuestionPopup::BeltStands() {
    if (_systemSettings.GetMachineType() != MACHINE_TREADMILL) return true;
    unsigned short speed = 0;
    // A speed that cannot be read counts as a belt that still turns.
    if (MOTLINK_GetSpeed(&speed) == MOTLINK_OK && speed == 0) return true;
    PlayKeyBeep();
    return false;
}

// Posted, not sent: the parent handles the answer from its message queue, after the click handler
// here has moved on to hide the popup.
void CQuestionPopup::Answer(UINT message, WPARAM wParam, LPARAM lParam) {
    ::PostMessageW(::GetParent(m_hWnd), message, wParam, lParam);
    Hide();
}

LRESULT CQuestionPopup::OnButtonClick(WPARAM, LPARAM index) {
    switch ((int)index) {
    case kQuestionFinish: Answer(WM_WORKOUT_FINISH, 0, 0); break;
    case kQuestionResume:
        // With the belt moving nothing is posted or hidden, so the user can press again later. The
        // pair (-1, -1) cannot be mistaken for a choice, whose index is 2 to 7.
        if (BeltStands()) Answer(WM_QUESTION_CHOICE, (WPARAM)-1, -1);
        break;
    case kQuestionYes: Answer(WM_QUESTION_YES, 0, 0); break;
    case kQuestionNo: Answer(WM_QUESTION_NO, 0, 0); break;
    // The mode goes along because both lists use the same indexes: the third place is index 4 in
    // either, with mode 1 for a program and 2 for a goal.
    default: Answer(WM_QUESTION_CHOICE, (WPARAM)index, (LPARAM)_mode); break;
    }
    return 0;
}

void CQuestionPopup::OnLButtonUp(UINT, CPoint point) {
    const RECT zone = CloseZone();
    // PtInRect leaves out the right and bottom edges, so the large zone reacts for x from 530 to
    // 599. The zone is dead in the resume mode, so closing cannot get round the belt check.
    if (!CloseZoneLive() || !PtInRect(&zone, point)) return;
    Hide();
    ::PostMessageW(::GetParent(m_hWnd), WM_QUESTION_CHOICE, (WPARAM)-1, -1);
}

void CQuestionPopup::DrawContent(HDC back) {
    _backgroundImage->Draw(back, 0, 0, true);
    RECT drawn;
    _titleText.Draw(&drawn, back, 0, 0);
    // The choice modes skip the body, although Open has still set and placed its text.
    if (Look(_mode).bodyDrawn) _bodyText.Draw(&drawn, back, 0, 0);
    if (CloseZoneLive()) {
        const RECT zone = CloseZone();
        const int x = (zone.left + zone.right - _closeImage->GetWidth()) / 2;
        const int y = (zone.top + zone.bottom - _closeImage->GetHeight()) / 2;
        _closeImage->Draw(back, x, y, true);
    }
}
