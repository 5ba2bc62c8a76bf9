// The window bases' scenes.
#include "WindowBaseScenes.h"

#include "SceneSupport.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/controls/windows/PageWnd.h"

namespace {

using scenes::At;
using scenes::Windows;

constexpr int kMenuBackground = 104;

using SheetPage = scenes::CaptionedPage<CBaseWnd>;

enum class Look { Plain, Toggle, Selected, Pressed, Faded, Dimmed };

struct SheetButton {
    Look look;
    int normalId, pressedId;
    int x, y;  // on the large screen
    int stringId;  // 0: `text`
    const wchar_t* text;
    int style, selectedStyle;
    int placement;
    bool singleLine;
    int rightMargin;
};

// Program tiles, the Go button, choice buttons and tabs with real captions.
constexpr SheetButton kSheet[] = {
    // No caption, and the outside placements around program tiles.
    {Look::Plain, 482, 506, 60, 110, 87, nullptr, 3, 0, kCaptionNone, false, 0},
    {Look::Plain, 481, 503, 300, 110, 12, nullptr, 3, 0, kCaptionAbove, false, 0},
    {Look::Plain, 480, 493, 640, 110, 14, nullptr, 3, 0, kCaptionLeft, false, 0},
    {Look::Plain, 479, 496, 800, 110, 17, nullptr, 3, 0, kCaptionRight, false, 0},
    {Look::Plain, 478, 504, 1150, 110, 18, nullptr, 3, 0, kCaptionBelow, false, 0},
    // Inside captions: centred, centred on two lines, left on one line with a
    // right margin (in the choice buttons' style), left on two lines, and a
    // literal "&&".
    {Look::Plain, 523, 522, 60, 330, 100, nullptr, 5, 0, kCaptionInside, false, 0},
    {Look::Plain, 536, 537, 300, 340, 0, L"Centred,\ntwo rows", 3, 0, kCaptionInside, false, 0},
    {Look::Plain, 536, 537, 540, 340, 463, nullptr, 12, 0, kCaptionInsideLeft, true, 20},
    {Look::Plain, 536, 537, 780, 340, 0, L"Left,\ntwo rows", 3, 0, kCaptionInsideLeft, false, 0},
    {Look::Plain, 536, 537, 1020, 340, 0, L"Warm-up && cool-down", 3, 0, kCaptionInside, false, 0},
    // States: a tab and a selected tab (their captions clear of the edges of
    // the menu picture's rail and band), a tile held down, a faded choice
    // button and a tile over a dimmed background.
    {Look::Toggle, 529, 535, 60, 470, 87, nullptr, 22, 20, kCaptionBelow, false, 0},
    {Look::Selected, 528, 534, 250, 470, 12, nullptr, 22, 20, kCaptionBelow, false, 0},
    {Look::Pressed, 477, 505, 440, 520, 156, nullptr, 3, 0, kCaptionBelow, false, 0},
    {Look::Faded, 536, 537, 680, 560, 17, nullptr, 3, 0, kCaptionInside, false, 0},
    {Look::Dimmed, 482, 506, 960, 520, 180, nullptr, 3, 0, kCaptionBelow, false, 0},
};

// Alpha and background dim that the owners use for an unavailable button
// and a locked screen.
constexpr double kUnavailableAlpha = 0.4;
constexpr double kLockedDim = 0.4;

void AddSheetButton(Windows& windows, CBaseWnd* page, const SheetButton& sheetButton, int index) {
    const bool toggle = sheetButton.look == Look::Toggle || sheetButton.look == Look::Selected;
    std::unique_ptr<CImageButton> made(toggle ? new CToggleButton : new CImageButton);
    CImageButton* button = windows.Keep(std::move(made));
    const POINT at = At(sheetButton.x, sheetButton.y);
    button->Create(page, g_imageModule, sheetButton.normalId, sheetButton.pressedId, at.x, at.y, index);
    button->SetCaptionSingleLine(sheetButton.singleLine);
    button->SetCaptionRightMargin(sheetButton.rightMargin);
    if (sheetButton.stringId)
        button->CreateCaption((UINT)sheetButton.stringId, TextStyle(sheetButton.style), sheetButton.placement, 0, 0);
    else button->CreateCaptionText(sheetButton.text, TextStyle(sheetButton.style), sheetButton.placement, 0, 0);
    if (toggle) {
        auto* tab = static_cast<CToggleButton*>(button);
        tab->SetCaptionStyles(TextStyle(sheetButton.style), TextStyle(sheetButton.selectedStyle));
        tab->SetSelected(sheetButton.look == Look::Selected);
    }
    if (sheetButton.look == Look::Faded) {
        button->SetAlpha(kUnavailableAlpha);
        button->SetLocked(true);
    }
    if (sheetButton.look == Look::Dimmed) button->SetBackgroundDim(kLockedDim);
    page->AddButton(button);
    button->Show();
    if (sheetButton.look == Look::Pressed) {
        // Held down: pressed until the finger goes (the press the page gets
        // is not looked at).
        button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        ReleaseCapture();
    }
}

}  // namespace

std::unique_ptr<SceneWindows> BuildButtonSheet(CWnd* parent, const std::function<void()>& pump) {
    auto windows = std::make_unique<Windows>();
    auto* page = windows->Keep(std::make_unique<SheetPage>());
    page->Create(parent, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
    page->SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
    page->Show();
    int index = 0;
    for (const SheetButton& sheetButton : kSheet) AddSheetButton(*windows, page, sheetButton, index++);
    pump();
    return windows;
}

std::unique_ptr<SceneWindows> BuildSafetyKeyOverlay(CWnd* parent, const std::function<void()>& pump) {
    auto windows = std::make_unique<Windows>();
    auto* page = windows->Keep(std::make_unique<CPageWnd>(parent));
    page->SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
    page->Show();
    constexpr int kTabs[6][2] = {{529, 535}, {528, 534}, {527, 533}, {526, 532}, {525, 531}, {524, 530}};
    for (int i = 0; i < 6; ++i) {
        auto* tab = windows->Keep(std::make_unique<CToggleButton>());
        const POINT at = At(330 + 120 * i, 640);
        tab->Create(page, g_imageModule, kTabs[i][0], kTabs[i][1], at.x, at.y, 2 + i);
        tab->SetSelected(i == 0);
        page->AddButton(tab);
        tab->Show();
    }
    const int choices[] = {87, 14, 463};
    for (int i = 0; i < 3; ++i) {
        auto* choice = windows->Keep(std::make_unique<CImageButton>());
        const POINT at = At(120, 200 + 90 * i);
        choice->Create(page, g_imageModule, 536, 537, at.x, at.y, 10 + i);
        choice->CreateCaption((UINT)choices[i], TextStyle(12), kCaptionInside, 0, 0);
        page->AddButton(choice);
        choice->Show();
    }
    auto* go = windows->Keep(std::make_unique<CImageButton>());
    const POINT goAt = At(1150, 420);
    go->Create(page, g_imageModule, 523, 522, goAt.x, goAt.y, 0);
    go->CreateCaption(100, TextStyle(5), kCaptionInside, 0, 0);
    page->AddButton(go);
    go->Show();
    // The overlay takes the screen as it is: the page must be painted first.
    pump();
    page->ShowOverlayIds(true);
    pump();
    return windows;
}

const std::vector<GalleryScene>& WindowBaseScenes() {
    static const std::vector<GalleryScene> scenes = {
        {"button-sheet", &BuildButtonSheet},
        {"safety-key-overlay", &BuildSafetyKeyOverlay},
    };
    return scenes;
}
