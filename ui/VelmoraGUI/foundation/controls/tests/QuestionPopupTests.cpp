// The question popup: how each mode dresses it, the answers it posts to its
// owner, the resume rule on a treadmill, the close zone and the lock.
#include "PopupTestSupport.h"
#include "audio/Sound.h"
#include "audio/SoundTest.h"
#include "device/MOTLINK.h"
#include "device/Simulator.h"
#include "foundation/Image.h"
#include "foundation/controls/popups/PopupPictures.h"
#include "foundation/controls/popups/QuestionPopup.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "programs/ProgramTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace popuptest;

namespace {

// Ids of UI strings handed to Open for the title and the body; 0 in the body's place opens the
// popup without one.
constexpr UINT kTitle = 5, kBody = 160;

// Each test gets a popup created on the shown menu page, which is therefore its owner. Taps reach
// the popup as screen touches, and its answers are read back from the logged messages. Opening,
// pumping, then tapping is the order to keep: Open moves the box to suit its mode, so a button's
// position holds only after it.
class QuestionPopupTest : public PopupTest {
protected:
    // The machine type is set because both the goals offered and the resume rule depend on it; the
    // tests that need a bike change it themselves.
    QuestionPopupTest() {
        PlatformDevice_Reset();
        _systemSettings.SetMachineType(MACHINE_TREADMILL);
        const RECT& r = g_layoutMetrics->workout.questionPopupRect;
        _popup.Create(Page(), r.left, r.top, r.right, r.bottom);
        Pump();
    }
    // The popup's window goes first, while the page it lies on still exists: the base class
    // releases the page after this body has run. The second device reset keeps a moving belt or an
    // armed fault from reaching the next test.
    ~QuestionPopupTest() override {
        _popup.DestroyWindow();
        PlatformDevice_Reset();
    }

    POINT ButtonCentre(int index) { return Centre(_popup.Button(index)); }
    // CloseZone is measured from the popup's own corner, so it is shifted by where the popup
    // stands now. Take it after Open, not before.
    POINT ZoneCentre() {
        RECT zone = CQuestionPopup::CloseZone();
        OffsetRect(&zone, _popup.GetRect().left, _popup.GetRect().top);
        return Centre(zone);
    }
    // Messages sent to other windows do not count, so an answer that went to the wrong window
    // reads as none.
    int Posted(UINT message) { return Count(message, Page()->m_hWnd); }
    // The last WM_QUESTION_CHOICE the owner got: (wParam, lParam).
    std::pair<int, int> LastChoice() {
        const auto choices = LogOf(WM_QUESTION_CHOICE);
        // (-100, -100) stands for "no answer". It has to differ from (-1, -1), which is a real
        // answer: the close zone and the resume button give it.
        if (choices.empty()) return {-100, -100};
        return {(int)choices.back().wParam, (int)choices.back().lParam};
    }
    // The pixels go row by row from the top, so two shots of the same rectangle can be compared as
    // plain vectors.
    std::vector<COLORREF> Area(const RECT& r) {
        std::vector<COLORREF> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    }
    RECT ScreenRect() {
        RECT r;
        _popup.GetWindowRect(&r);
        return r;
    }

    CQuestionPopup _popup;
};

// What one mode must show: its box picture, its image buttons, its choice buttons by index, and
// whether a body text changes the picture.
struct ModeCase {
    QuestionMode mode;
    int boxImageId;
    bool resume, yes, no;
    std::array<bool, kQuestionChoiceCount> choices;
    bool bodyDrawn;
};

TEST_F(QuestionPopupTest, EachModeDressesTheBox) {
    // An empty `{}` leaves every choice flag false, so those modes must show no choice button. The
    // goals leave out choices 1 and 4, which have no goal on a treadmill.
    const ModeCase cases[] = {
        {QuestionMode::kResume, 137, true, false, false, {}, true},
        {QuestionMode::kProgramChoice, 487, false, false, false, {true, true, true, true, true, true}, false},
        {QuestionMode::kGoalChoice, 487, false, false, false, {true, false, true, true, false, true}, false},
        {QuestionMode::kYesNo, 137, false, true, true, {}, true},
        {QuestionMode::kNotice, 137, false, false, false, {}, true},
        {QuestionMode::kHeartRateNotice, 260, false, false, false, {}, true},
    };
    const RECT notice = g_layoutMetrics->workout.heartRateNoticeRect;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE((int)c.mode);
        // This mode stays where its owner put it, so the rectangle must be set before Open. The
        // end of the loop puts the usual one back, so that a mode added after this one starts from
        // the same place.
        if (c.mode == QuestionMode::kHeartRateNotice) _popup.SetWindowRect(&notice, TRUE);
        // The first opening has no body. Its pixels are the measure for the second opening, which
        // differs in the body alone.
        _popup.Open(kTitle, 0, c.mode);
        Pump();
        CImage* box = GetImage(g_imageModule, c.boxImageId);
        EXPECT_EQ(_popup.GetBackgroundImage(), box);
        EXPECT_TRUE(_popup.IsShown());
        EXPECT_EQ(_popup.Button(kQuestionResume).IsWindowVisible(), c.resume);
        EXPECT_EQ(_popup.Button(kQuestionYes).IsWindowVisible(), c.yes);
        EXPECT_EQ(_popup.Button(kQuestionNo).IsWindowVisible(), c.no);
        EXPECT_FALSE(_popup.Button(kQuestionFinish).IsWindowVisible());
        for (int i = 0; i < kQuestionChoiceCount; ++i)
            EXPECT_EQ(_popup.Choice(i).IsWindowVisible(), c.choices[i]) << "choice " << i;
        // Centred across the screen at the top the owner gave; the notice
        // keeps the owner's rectangle.
        const int top = g_layoutMetrics->workout.questionPopupRect.top;
        // Both halves are rounded down separately, as the popup's place is expected to be. On a
        // screen 1368 wide a box of 601 starts at 684 - 300 = 384, while (1368 - 601) / 2 would
        // give 383 and miss by one pixel.
        const int left = ScreenWidth() / 2 - box->GetWidth() / 2;
        const RECT centred{left, top, left + box->GetWidth(), top + box->GetHeight()};
        EXPECT_TRUE(
            controlstest::SameRect(_popup.GetRect(), c.mode == QuestionMode::kHeartRateNotice ? notice : centred));
        // The body shows only where the mode draws it.
        const std::vector<COLORREF> without = Area(ScreenRect());
        // Opened again while still shown, in the same mode and place, so any difference in the
        // pixels comes from the body.
        _popup.Open(kTitle, kBody, c.mode);
        Pump();
        EXPECT_EQ(Area(ScreenRect()) != without, c.bodyDrawn);
        // The text is kept even in the two choice modes, which do not draw it.
        EXPECT_EQ(_popup.GetBody().GetText(), LoadUIString(kBody));
        if (c.mode == QuestionMode::kHeartRateNotice) {
            const RECT& created = g_layoutMetrics->workout.questionPopupRect;
            _popup.SetWindowRect(&created, TRUE);
        }
    }
}

// Ideographs fill their face's whole cell: rows of the notice one cell
// apart would nearly touch. In Japanese and in English alike there are a few
// blank pixel rows between the rows of text.
TEST_F(QuestionPopupTest, TheHeartRateNoticesRowsStandApartInEveryLanguage) {
    constexpr UINT kNoticeTitle = 6, kNoticeBody = 279;
    const RECT notice = g_layoutMetrics->workout.heartRateNoticeRect;
    for (int language : {7, 0}) {  // English last, as the other cases expect
        SCOPED_TRACE(language);
        UseConsolePacks(language);
        _popup.SetWindowRect(&notice, TRUE);
        _popup.Open(kNoticeTitle, kNoticeBody, QuestionMode::kHeartRateNotice);
        Pump();
        // The body's rectangle is relative to the popup, and the pixels are read from the screen,
        // hence the shift.
        RECT body = _popup.GetBody().GetBoundingRect();
        OffsetRect(&body, _popup.GetRect().left, _popup.GetRect().top);
        // The rows of text as bands of pixel rows holding bright ink.
        std::vector<std::pair<int, int>> bands;
        // The scan runs 20 rows past the body's rectangle, so that a last row of text hanging over
        // its lower edge is still seen.
        for (int y = body.top; y < body.bottom + 20; ++y) {
            bool ink = false;
            for (int x = body.left; x < body.right && !ink; ++x) {
                const COLORREF c = Pixel(x, y);
                // The weakest channel decides, so only nearly white pixels are ink. A strong
                // colour such as (255, 200, 90) has 90 as its minimum and counts as background.
                ink = std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) > 180;
            }
            if (!ink) continue;
            // A row of ink touching the last band lengthens it; otherwise a new band starts. The
            // second number is one past the last row: ink on rows 100-117 and 121-130 gives (100,
            // 118) and (121, 131), a gap of 3, which just passes.
            if (!bands.empty() && bands.back().second == y) bands.back().second = y + 1;
            else bands.emplace_back(y, y + 1);
        }
        // With fewer than two bands the loop below would compare nothing and the test would pass
        // without having checked a gap.
        ASSERT_GE(bands.size(), 2u);
        for (size_t i = 1; i < bands.size(); ++i)
            EXPECT_GE(bands[i].first - bands[i - 1].second, 3) << "above row " << i;
    }
}

// The safety key's notice has the longest title a notice shows: in no
// language does its line, centred across the box, reach the close image.
TEST_F(QuestionPopupTest, TheTitleStaysClearOfTheCloseImageInEveryLanguage) {
    constexpr UINT kSafetyTitle = 282, kSafetyBody = 283;
    // The zone and the title's rectangle are both relative to the popup, so they are compared
    // without any shift.
    const RECT zone = CQuestionPopup::CloseZone();
    for (int language : {1, 2, 3, 4, 5, 6, 7, 8, 0}) {  // English last, as the other cases expect
        SCOPED_TRACE(language);
        UseConsolePacks(language);
        // The image is centred across the zone: with a zone from 500 to 560 and an image 30 wide
        // its left edge is (1060 - 30) / 2 = 515. It is fetched inside the loop, after the packs
        // of the language are in use.
        const int imageLeft = (zone.left + zone.right - GetImage(g_imageModule, kPopupCloseImage)->GetWidth()) / 2;
        _popup.Open(0, 0, QuestionMode::kNotice);  // the texts loaded again in this language
        _popup.Open(kSafetyTitle, kSafetyBody, QuestionMode::kNotice);
        CTextElement title = _popup.GetTitle();
        const RECT box = title.GetBoundingRect();
        const int width = title.GetTextWidth();
        // A title of no width would clear the image in every language and prove nothing.
        ASSERT_GT(width, 0);
        // Half the width is rounded up, so an odd line counts with its larger half: 301 pixels
        // reach 151 to the right of the centre.
        EXPECT_LT((box.left + box.right) / 2 + (width + 1) / 2, imageLeft)
            << "a line " << width << " wide centred on " << box.left << "-" << box.right;
    }
}

TEST_F(QuestionPopupTest, ProgramAndGoalChoicesByClubAndMachine) {
    _popup.Open(kTitle, 0, QuestionMode::kProgramChoice);
    EXPECT_EQ(_popup.Choice(0).GetCaption()->GetText(), LoadUIString(87));
    EXPECT_EQ(_popup.Choice(2).GetCaption()->GetText(), LoadUIString(463));
    EXPECT_EQ(_popup.Choice(5).GetCaption()->GetText(), LoadUIString(8) + L" 3");

    _popup.Open(kTitle, 0, QuestionMode::kGoalChoice);
    // The zeros mark the two buttons without a treadmill goal. The loop below passes over them, so
    // they are never looked up as strings.
    const int treadmillGoals[6] = {9, 0, 10, 17, 0, 18};
    for (int i : {0, 2, 3, 5}) EXPECT_EQ(_popup.Choice(i).GetCaption()->GetText(), LoadUIString(treadmillGoals[i]));
    // The lists are filled at each Open, so a change of machine shows as soon as the same popup is
    // opened again.
    _systemSettings.SetMachineType(MACHINE_BIKE);
    _popup.Open(kTitle, 0, QuestionMode::kGoalChoice);
    EXPECT_EQ(_popup.Choice(0).GetCaption()->GetText(), LoadUIString(94));
    EXPECT_EQ(_popup.Choice(2).GetCaption()->GetText(), LoadUIString(95));

    // In club mode three programs, even after the goals showed choices 3 and 5.
    _systemSettings.SetIsInClub(true);
    _popup.Open(kTitle, 0, QuestionMode::kProgramChoice);
    for (int i = 0; i < kQuestionChoiceCount; ++i) EXPECT_EQ(_popup.Choice(i).IsWindowVisible(), i < 3) << i;
    _systemSettings.SetIsInClub(false);
}

// The lists offer the program table's rows: a row moved to another button,
// given another caption or taken out of the list shows so, with nothing
// else changed.
TEST_F(QuestionPopupTest, TheListsOfferTheProgramTablesRows) {
    // The changes are made to a copy of the table. The manual program leaves program button 0 for
    // goal button 1 under caption 463, the third custom program leaves program button 5, and the
    // calorie goal on button 3 gains a suffix.
    std::vector<ProgramRow> rows(ProgramRows().begin(), ProgramRows().end());
    rows[PROGRAM_MANUAL].listing = {ProgramList::Goals, 1, ListedOn::Every, false, 463, L""};
    rows[PROGRAM_CUSTOM3].listing.list = ProgramList::None;
    rows[PROGRAM_CALORIE_GOAL].listing.suffix = L" 2";
    // The changed rows stand in for the table while this object lives, so it must exist before the
    // first Open.
    ScopedProgramTable table(rows);
    _popup.Open(kTitle, 0, QuestionMode::kProgramChoice);
    // Buttons 0 and 5 have lost their rows, which leaves 1 to 4.
    for (int i = 0; i < kQuestionChoiceCount; ++i)
        EXPECT_EQ(_popup.Choice(i).IsWindowVisible(), i >= 1 && i <= 4) << "program choice " << i;
    _popup.Open(kTitle, 0, QuestionMode::kGoalChoice);
    // The treadmill's goals 0, 2, 3 and 5 are joined by the moved row at 1; only 4 stays empty.
    for (int i = 0; i < kQuestionChoiceCount; ++i)
        EXPECT_EQ(_popup.Choice(i).IsWindowVisible(), i != 4) << "goal choice " << i;
    EXPECT_EQ(_popup.Choice(1).GetCaption()->GetText(), LoadUIString(463));
    EXPECT_EQ(_popup.Choice(3).GetCaption()->GetText(), LoadUIString(17) + L" 2");
}

TEST_F(QuestionPopupTest, AnswersGoToTheOwnerAndHideThePopup) {
    _popup.Open(kTitle, kBody, QuestionMode::kYesNo);
    Pump();
    Tap(ButtonCentre(kQuestionYes));
    EXPECT_EQ(Posted(WM_QUESTION_YES), 1);
    EXPECT_FALSE(_popup.IsShown());
    // The first answer hid the popup, so it must be opened again before No can be tapped.
    _popup.Open(kTitle, kBody, QuestionMode::kYesNo);
    Pump();
    Tap(ButtonCentre(kQuestionNo));
    EXPECT_EQ(Posted(WM_QUESTION_NO), 1);
    _popup.Open(kTitle, 0, QuestionMode::kGoalChoice);
    Pump();
    Tap(ButtonCentre(kQuestionFirstChoice + 3));
    // wParam is the button's index and lParam tells which list was open: 2 for the goals, 1 for
    // the programs.
    EXPECT_EQ(LastChoice(), std::make_pair((int)kQuestionFirstChoice + 3, 2));
    EXPECT_FALSE(_popup.IsShown());
    // The finish button, which no mode shows, would end the workout.
    _popup.SendMessage(WM_BUTTON_CLICK, 0, kQuestionFinish);
    Pump();
    EXPECT_EQ(Posted(WM_WORKOUT_FINISH), 1);
}

TEST_F(QuestionPopupTest, EveryOpeningStartsWithNoChoiceSelected) {
    _popup.Open(kTitle, 0, QuestionMode::kProgramChoice);
    Pump();
    Tap(ButtonCentre(kQuestionFirstChoice + 1));
    EXPECT_TRUE(_popup.Choice(1).IsPressed());  // a toggle keeps its look until its owner decides
    // One choice is left pressed by the tap and another selected by hand, so the next opening has
    // both kinds of leftover to clear.
    _popup.Choice(4).SetSelected(true);
    _popup.Open(kTitle, 0, QuestionMode::kProgramChoice);
    for (int i = 0; i < kQuestionChoiceCount; ++i) {
        EXPECT_FALSE(_popup.Choice(i).IsSelected()) << i;
        EXPECT_FALSE(_popup.Choice(i).IsPressed()) << i;
    }
}

TEST_F(QuestionPopupTest, TheCloseZoneAnswersOutsideModeZeroWhileEnabled) {
    CImage* close = GetImage(g_imageModule, kPopupCloseImage);
    // The close image is centred in the zone both ways. The place is worked out at each call
    // because every Open may move the box.
    auto closeOrigin = [&] {
        const RECT zone = CQuestionPopup::CloseZone();
        return POINT{_popup.GetRect().left + (zone.left + zone.right - close->GetWidth()) / 2,
                     _popup.GetRect().top + (zone.top + zone.bottom - close->GetHeight()) / 2};
    };
    // In this mode the close image is not drawn and a tap on its place does nothing: the question
    // has to be answered by its button.
    _popup.Open(kTitle, kBody, QuestionMode::kResume);
    Pump();
    EXPECT_FALSE(ScreenShows(close, closeOrigin()));
    Tap(ZoneCentre());
    EXPECT_TRUE(_popup.IsShown());
    EXPECT_EQ(Posted(WM_QUESTION_CHOICE), 0);

    _popup.Open(kTitle, kBody, QuestionMode::kNotice);
    Pump();
    EXPECT_TRUE(ScreenShows(close, closeOrigin()));
    Tap(ZoneCentre());
    EXPECT_FALSE(_popup.IsShown());
    EXPECT_EQ(LastChoice(), std::make_pair(-1, -1));
}

TEST_F(QuestionPopupTest, DisabledTheImageButtonsAndTheCloseZoneAreDeadTheChoicesNot) {
    // The disabled state is set before the popup opens and holds through the openings that follow,
    // until EnableButtons.
    _popup.DisableButtons();
    _popup.Open(kTitle, kBody, QuestionMode::kYesNo);
    Pump();
    // The dimmed look is checked together with the dead taps below, since the user has no other
    // sign that the button will not answer.
    EXPECT_DOUBLE_EQ(_popup.Button(kQuestionYes).GetAlpha(), 0.4);
    Tap(ButtonCentre(kQuestionYes));
    Tap(ZoneCentre());
    EXPECT_TRUE(_popup.IsShown());
    EXPECT_EQ(Posted(WM_QUESTION_YES), 0);
    EXPECT_EQ(Posted(WM_QUESTION_CHOICE), 0);

    _popup.Open(kTitle, 0, QuestionMode::kProgramChoice);
    Pump();
    Tap(ButtonCentre(kQuestionFirstChoice));
    EXPECT_EQ(LastChoice(), std::make_pair((int)kQuestionFirstChoice, 1));

    _popup.EnableButtons();
    _popup.Open(kTitle, kBody, QuestionMode::kYesNo);
    Pump();
    EXPECT_DOUBLE_EQ(_popup.Button(kQuestionYes).GetAlpha(), 1.0);
    Tap(ButtonCentre(kQuestionYes));
    EXPECT_EQ(Posted(WM_QUESTION_YES), 1);
}

// The resume prompt on a treadmill, by belt and beeper: the beeps played and
// whether it answered.
TEST_F(QuestionPopupTest, ResumeOnATreadmillWaitsForTheBeltToStand) {
    struct Case {
        const char* what;
        tagMACHINE_TYPE machine;
        bool moving, readFails, beeper;
        size_t beeps;
        bool answers;
    };
    // A speed that cannot be read counts as a moving belt. The bike has the same read fault armed
    // and still answers without a beep, because the belt matters on a treadmill alone.
    const Case cases[] = {
        {"belt standing", MACHINE_TREADMILL, false, false, true, 0, true},
        {"belt moving, beeper on", MACHINE_TREADMILL, true, false, true, 1, false},
        {"belt moving, beeper off", MACHINE_TREADMILL, true, false, false, 0, false},
        {"speed unreadable", MACHINE_TREADMILL, false, true, true, 1, false},
        {"a bike", MACHINE_BIKE, false, true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatformDevice_Reset();
        // A case may leave its armed fault unused, as the bike's does, so faults are cleared
        // before each one.
        ASSERT_EQ(PlatformDevice_Control("fault clear"), "ok");
        _systemSettings.SetMachineType(c.machine);
        _systemSettings.SetBeeper(c.beeper);
        if (c.moving) {
            ASSERT_EQ(MOTLINK_SetSpeed(600), MOTLINK_OK);
            // The belt needs time to get going after the command. The checks below make sure that
            // it really moves, or the case would test a standing belt.
            Advance(3000, 100);
            unsigned short speed = 0;
            ASSERT_EQ(MOTLINK_GetSpeed(&speed), MOTLINK_OK);
            ASSERT_NE(speed, 0);
        }
        if (c.readFails) {
            // Armed after the speed check above, so that the failure is left for the popup's own
            // read.
            ASSERT_EQ(PlatformDevice_Control("fault read GetSpeed 1"), "ok");
        }
        // Without this an answer from an earlier case would still be the last one in the log, and
        // LastChoice could not report that none came.
        ClearLog();
        _popup.Open(106, 415, QuestionMode::kResume);
        Pump();
        // Recording covers the tap alone, so sounds from opening the popup are not counted.
        PlatformSound_BeginRecording();
        Tap(ButtonCentre(kQuestionResume));
        const std::vector<PlatformSoundRecord> played = PlatformSound_Recorded();
        PlatformSound_EndRecording();
        EXPECT_EQ(played.size(), c.beeps);
        // SND_ASYNC returns while the sound still plays, so the beep does not hold up the screen.
        for (const PlatformSoundRecord& beep : played) EXPECT_EQ(beep.flags, (DWORD)(SND_FILENAME | SND_ASYNC));
        EXPECT_EQ(_popup.IsShown(), !c.answers);
        EXPECT_EQ(LastChoice(), c.answers ? std::make_pair(-1, -1) : std::make_pair(-100, -100));
        if (c.moving) MOTLINK_SetSpeed(0);
    }
}

}  // namespace
