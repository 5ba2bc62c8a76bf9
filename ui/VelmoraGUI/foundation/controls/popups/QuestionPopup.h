// CQuestionPopup: the box that asks the user something for the page that
// owns it and posts the answer to that page (its parent window).
//
// The user, settings and workout pages each embed one, create it once as
// their child and open it in one of six modes:
//   0 resume prompt: box 137, the resume button, body
//   1 choose a program: box 487, six choices (three in club mode)
//   2 choose a goal: box 487, four choices (20 and 30 km on a bike)
//   3 yes/no question: box 137, yes and no, body
//   4 notice: box 137, body
//   5 heart-rate notice: box 260 in the window the owner gave it, body
// Every mode but 5 resizes the window to its box, centred across the
// screen at the window's current top.
//
// Answers, each hiding the popup: WM_QUESTION_YES and WM_QUESTION_NO (0, 0);
// WM_QUESTION_CHOICE (button index 2-7, mode) for a choice, (-1, -1) for the
// accepted resume button and for the close zone; WM_WORKOUT_FINISH from the
// finish button, which no mode shows. The close zone (top right of the box,
// where the popup draws kPopupCloseImage) reacts in every mode but 0
// while enabled. On a treadmill the resume button answers only with the belt
// standing: a belt that moves, or a speed that cannot be read, keeps the
// popup open with a beep (when the beeper is on).
//
// DisableButtons (the workout screen's lock) locks and fades the four image
// buttons and kills the close zone; the choices stay alive. GUI thread only.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/PopupPictures.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>

class CImage;

// The indexes the buttons post with.
enum QuestionButton : int {
    kQuestionFinish = 0,
    kQuestionResume = 1,
    kQuestionFirstChoice = 2,  // choices 0-5 are indexes 2-7
    kQuestionYes = 8,
    kQuestionNo = 9,
};
// The modes the popup opens in, 0 to 5 as listed above; a choice's answer
// carries its mode.
enum class QuestionMode : int { kResume, kProgramChoice, kGoalChoice, kYesNo, kNotice, kHeartRateNotice };
constexpr int kQuestionChoiceCount = 6;
constexpr int kQuestionModeCount = 6;

class CQuestionPopup : public CTimerWnd {
public:
    CQuestionPopup();

    using CTimerWnd::Create;
    // The window, then its buttons in index order (finish, resume, choices,
    // yes, no), hidden except the resume button.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    // Dressed for `mode` with both texts (id 0, or one the language library
    // lacks, is an empty text), every choice deselected, shown on top.
    void Open(UINT titleId, UINT bodyId, QuestionMode mode);
    void EnableButtons();
    void DisableButtons();

    void DrawContent(HDC dc) override;
    // The close zone.
    void OnLButtonUp(UINT flags, CPoint point) override;

    QuestionMode GetMode() const { return _mode; }
    bool IsEnabled() const { return _enabled != 0; }
    // In the popup's coordinates, on this screen.
    static RECT CloseZone();
    // Whether the close zone reacts now.
    bool CloseZoneLive() const { return _enabled && _mode != QuestionMode::kResume; }
    CImageButton& Button(int index);
    CToggleButton& Choice(int choice) { return _choiceButtons[choice]; }
    const CTextElement& GetTitle() const { return _titleText; }
    const CTextElement& GetBody() const { return _bodyText; }

    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT OnButtonClick(WPARAM button, LPARAM index);

private:
    void DressButtons(QuestionMode mode);
    // The body's style and row pitch in this language.
    void DressBody();
    void PlaceTitle(int boxWidth, int bottom);
    // Whether the belt allows the resume button's answer; beeps when not.
    static bool BeltStands();
    void Answer(UINT message, WPARAM wParam, LPARAM lParam);
    void SetButtonsLocked(bool locked);

    CImage* _backgroundImage;
    CTextElement _titleText;
    CTextElement _bodyText;
    CTextStyle _stackedBody;  // the body in Chinese and Japanese (CTextElement::SetStackedTextStyle)
    CImageButton _finishButton;
    CImageButton _resumeButton;
    CImageButton _yesButton;
    CImageButton _noButton;
    std::array<CToggleButton, kQuestionChoiceCount> _choiceButtons;
    QuestionMode _mode;
    BYTE _enabled;
    CImage* _closeImage;
};
