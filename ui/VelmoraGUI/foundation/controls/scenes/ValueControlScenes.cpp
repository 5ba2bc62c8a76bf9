// The value controls' scenes.
#include "ValueControlScenes.h"

#include "SceneSupport.h"
#include "foundation/Image.h"
#include "foundation/controls/values/DataSeries.h"
#include "foundation/controls/values/LevelSlider.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"

namespace {

constexpr int kMenuBackground = 104;

enum StringId : UINT { kLevel = 23, kSpeed = 33, kTime = 56, kWeight = 60, kIncline = 84, kRpm = 86 };

// The four images go to the keypad's constructor and the layout number to SetLayoutIndex. A zero
// stands where a face has no such image, as in the read-only bars, which have a background only.
struct Face {
    int background, frame, frameUpHeld, frameDownHeld;
    int layout;
};
constexpr Face kIncline605 = {605, 218, 220, 219, 0};
constexpr Face kSpeed606 = {606, 221, 217, 222, 2};
constexpr Face kMenuField = {573, 226, 225, 224, 3};
constexpr Face kWeightField = {195, 215, 214, 216, 3};
constexpr Face kNarrow233 = {233, 0, 0, 0, 5};
constexpr Face kSpeedBar606 = {606, 0, 0, 0, 6};

struct Range {
    double minimum, maximum, step, value;
};

using ScenePage = scenes::CaptionedPage<CBaseWnd>;

// The caller has to hand the page to its keeper before adding keypads, so that the keypads, kept
// later, are destroyed before their parent.
std::unique_ptr<ScenePage> MakePage(CWnd* parent) {
    auto page = std::make_unique<ScenePage>();
    page->Create(parent, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
    page->SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
    page->Show();
    return page;
}

// Only x is chosen by the caller; every keypad stands at y = 130 of the large screen. A title of 0
// leaves the keypad without one.
CNumericKeypad* AddKeypad(scenes::Windows& keeper, CBaseWnd* page, const Face& face, int x, UINT title, const Range& range,
                          bool showPrevious) {
    auto* keypad = keeper.Keep(std::make_unique<CNumericKeypad>(g_layoutMetrics, g_imageModule, face.background, face.frame,
                                                                face.frameUpHeld, face.frameDownHeld, showPrevious));
    const POINT at = scenes::At(x, 130);
    keypad->CreateControls(page, g_imageModule, at.x, at.y);
    keypad->SetLayoutIndex(face.layout);
    keypad->SetRange(range.minimum, range.maximum);
    keypad->SetStep(range.step);
    keypad->SetValue(range.value, true);
    // The wide face takes the offset title in its wide variant.
    keypad->SetTitleLayoutFlags(face.background == 606, face.background == 606);
    if (title) keypad->SetTitleId(title, false);
    keypad->Show();
    return keypad;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A touch the keypad receives as from a finger, in its own coordinates.
void Touch(CNumericKeypad* keypad, UINT message, POINT at) {
    keypad->SendMessage(message, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

// Opens the key face the way a user does, with a press and a release on the button that the
// current layout places for it.
void OpenKeyFace(CNumericKeypad* keypad) {
    const POINT at = Centre(keypad->Display().Places().keyFaceButton);
    Touch(keypad, WM_LBUTTONDOWN, at);
    Touch(keypad, WM_LBUTTONUP, at);
}

void TypeKeys(CNumericKeypad* keypad, const char* keys) {
    for (const char* c = keys; *c; ++c) {
        // The key index is the digit minus one, with 0 at index 10 and the point at KEYPAD_POINT:
        // "12.5" clicks 0, 1, KEYPAD_POINT and 4. Other characters are not checked, so the string
        // may hold only digits and points.
        const int index = *c == '.' ? KEYPAD_POINT : *c == '0' ? 10 : *c - '1';
        keypad->SendMessage(WM_BUTTON_CLICK, 0, index);
    }
}

// A drag in the bar from one value to another, released there.
void DragValue(CNumericKeypad* keypad, double from, double to) {
    const RECT& bar = keypad->GetBarRect();
    auto y = [&](double v) {
        // The bar's bottom is the minimum and its top the maximum. With a range of 0 to 20 and a
        // bar 200 pixels high, 5 lies 50 pixels above the bottom and 9 lies 90 above it. The
        // maximum must be greater than the minimum, or this divides by zero.
        return bar.bottom - (int)((bar.bottom - bar.top) * (v - keypad->GetMinimum()) /
                                  (keypad->GetMaximum() - keypad->GetMinimum()));
    };
    const int x = (bar.left + bar.right) / 2;
    Touch(keypad, WM_LBUTTONDOWN, POINT{x, y(from)});
    Touch(keypad, WM_MOUSEMOVE, POINT{x, y(to)});
    Touch(keypad, WM_LBUTTONUP, POINT{x, y(to)});
}

// A page that draws a step line over its background, as a chart does.
class ChartPage : public ScenePage {
public:
    CDataSeries series;
    RECT panel{};

    void DrawContent(HDC dc) override {
        // The panel is filled first, since the line is drawn over it. This replaces the base's
        // DrawContent, so outside captions of buttons are not drawn on this page.
        FillRectColor(dc, panel, RGB(14, 21, 34));
        series.Draw(dc);
    }
};

}  // namespace

std::unique_ptr<SceneWindows> BuildKeypadGauges(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CBaseWnd* page = keeper->Keep(MakePage(parent));
    // Layout 0: the previous value as a marker and a line.
    CNumericKeypad* incline = AddKeypad(*keeper, page, kIncline605, 40, kIncline, {0, 15, 0.5, 6.5}, true);
    incline->SetPreviousValue(3.0);
    // Layout 2: a target, and up held down.
    CNumericKeypad* speed = AddKeypad(*keeper, page, kSpeed606, 275, kSpeed, {0.5, 12, 0.1, 5.5}, true);
    speed->SetTargetValue(8.0);
    // No release follows, so the button stays held in the picture.
    Touch(speed, WM_LBUTTONDOWN, Centre(speed->Display().Places().up));
    // Without this the held button's timer could go on during the pump, and the picture would
    // depend on how long that takes.
    speed->KillTimer(TIMER_KEYPAD_REPEAT);
    // Layout 3: disabled, with its previous value.
    CNumericKeypad* weight = AddKeypad(*keeper, page, kMenuField, 520, kWeight, {50, 400, 1, 165}, true);
    weight->SetPreviousValue(180);
    weight->Disable();
    // Layouts 5 and 6: read-only bars, a target line and a unit; the narrow
    // bar without a title, as the workout page shows it.
    CNumericKeypad* heart = AddKeypad(*keeper, page, kNarrow233, 770, 0, {0, 220, 1, 128}, false);
    heart->SetTargetValue(140);
    heart->SetUnitText(L"bpm");
    heart->SetFlag(true);
    CNumericKeypad* rpm = AddKeypad(*keeper, page, kSpeedBar606, 940, kRpm, {0, 140, 1, 72}, false);
    rpm->SetUnitText(L"rpm");
    rpm->SetFlag(true);
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildKeypadKeyFaces(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CBaseWnd* page = keeper->Keep(MakePage(parent));
    // An entry being typed.
    CNumericKeypad* incline = AddKeypad(*keeper, page, kIncline605, 40, kIncline, {0, 15, 0.5, 6.5}, true);
    incline->SetPreviousValue(8.0);
    // The previous value is set before the key face opens, so the face has it when it is first
    // drawn.
    OpenKeyFace(incline);
    // Typed but not entered, so the scene shows the entry while it is still open.
    TypeKeys(incline, "12.5");
    // The speed face's keys sit further right.
    CNumericKeypad* speed = AddKeypad(*keeper, page, kSpeed606, 275, kSpeed, {0.5, 12, 0.1, 5.5}, true);
    speed->SetPreviousValue(3.2);
    OpenKeyFace(speed);
    // Recall captions of five characters take the smaller styles.
    CNumericKeypad* field = AddKeypad(*keeper, page, kMenuField, 520, kLevel, {0, 999, 0.5, 150.5}, true);
    field->SetPreviousValue(120.5);
    OpenKeyFace(field);
    CNumericKeypad* time = AddKeypad(*keeper, page, kWeightField, 770, kTime, {0, 99, 0.5, 20.5}, true);
    time->SetHalfMinuteFormat(true);
    time->SetPreviousValue(30);
    OpenKeyFace(time);
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildKeypadConfirmation(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CBaseWnd* page = keeper->Keep(MakePage(parent));
    const Face faces[2] = {kIncline605, kMenuField};
    for (int i = 0; i < 2; ++i) {
        CNumericKeypad* keypad = AddKeypad(*keeper, page, faces[i], 40 + 250 * i, kIncline, {0, 20, 0.5, 5.0}, true);
        // The drag from 5 to 9 is a change of 4, more than the allowed 2, which is what brings up
        // the confirmation.
        keypad->SetMaxJump(2.0);
        DragValue(keypad, 5.0, 9.0);
        // The first shows the blink's confirm phase, the second the other.
        if (i == 1) keypad->SendMessage(WM_TIMER, TIMER_KEYPAD_BLINK, 0);
        // With the timer stopped, each keypad keeps its phase through the pump, so the picture is
        // the same on every run.
        keypad->KillTimer(TIMER_KEYPAD_BLINK);
    }
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> BuildLevelSliders(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    auto* page = keeper->Keep(std::make_unique<ChartPage>());
    page->Create(parent, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
    page->SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
    // A step line beside them, three pixels wide.
    const POINT chart = scenes::At(800, 150), chartEnd = scenes::At(1300, 450);
    // The panel, the scale and the offsets all come from the two scaled corners, so the chart
    // keeps its shape on a smaller screen. They are set before the page is first shown.
    page->panel = RECT{chart.x, chart.y, chartEnd.x, chartEnd.y};
    page->series.SetStyle(RGB(250, 200, 40), 3);
    // As the profile chart keeps it: x in minutes, y already in pixels.
    page->series.SetScale((chartEnd.x - chart.x - 20) / 12.0, 1.0);
    // At 1368 by 768 the panel runs from x = 800 to 1300. The scale is 480 / 12 = 40 pixels a
    // minute and the offset 810, so minute 12 falls at 1290, leaving 10 pixels on either side.
    page->series.SetOffset(chart.x + 10, 0);
    const double levels[] = {2, 2, 4, 4, 7, 5, 9, 9, 6, 3, 3, 1, 1};
    // Twenty pixels stay free above and below. At 1368 by 768 the panel is 300 high, which gives
    // 26 pixels a level: level 1 lies at y = 404 and level 9 at y = 196.
    const double pixelsPerLevel = (chartEnd.y - chart.y - 40) / 10.0;
    // Thirteen points, minutes 0 to 12, one for each entry of levels; the two have to be changed
    // together.
    for (int minute = 0; minute <= 12; ++minute)
        page->series.AddPoint(minute, chartEnd.y - 20 - levels[minute] * pixelsPerLevel);
    page->Show();
    const bool brightness[2] = {false, true};
    const int settings[2] = {35, 80};
    for (int i = 0; i < 2; ++i) {
        auto* slider = keeper->Keep(std::make_unique<CLevelSlider>());
        // The image is fetched here only for its size, so that the slider's window is as large as
        // its background.
        CImage* background = GetImage(g_imageModule, 192);
        const POINT at = scenes::At(120, 180 + 180 * i);
        slider->Create(page, at.x, at.y, at.x + background->GetWidth(), at.y + background->GetHeight());
        slider->SetBrightnessMode(brightness[i]);
        slider->SetPinned(true);
        // The first slider stands for the volume at 35 and the second for the brightness at 80.
        // Each value is written to the system settings before its slider is shown.
        if (brightness[i]) _systemSettings.SetBrightness(settings[i]);
        else _systemSettings.SetAVVolume((BYTE)settings[i]);
        slider->Show();
    }
    pump();
    return keeper;
}

const std::vector<GalleryScene>& ValueControlScenes() {
    static const std::vector<GalleryScene> scenes = {
        {"keypad-gauges", &BuildKeypadGauges},
        {"keypad-key-faces", &BuildKeypadKeyFaces},
        {"keypad-confirmation", &BuildKeypadConfirmation},
        {"level-sliders", &BuildLevelSliders},
    };
    return scenes;
}
