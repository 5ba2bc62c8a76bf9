// The controls all menu screens share: made by the first, taken by each
// screen that shows, deleted by the last.
#include "MenuScreen.h"

#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/ZoomPopup.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/layout/LayoutMetrics.h"

#include <array>
#include <memory>

// The menu pages share these controls through globals, while the code below makes, moves and frees
// them. CreateSharedControls builds everything on one screen and fills the pointers.
// HandOverSharedControls passes the windows still held by a leaving page to that page's parent,
// and DeleteSharedControls frees the heap objects and nulls their pointers. The button objects and
// the Wi-Fi panel sit in function-local statics instead, so deletion here leaves them alone. Until
// the first creation the pointers are null and the button list is empty.
MenuShared g_menuShared = {};
std::vector<CImageButton*> g_menuButtons;
CNumericKeypad* g_sharedKeypad = nullptr;

namespace {

struct CategoryButton {
    int normal, pressed;
    UINT caption;
};
// Entry i belongs to button index 2 + i, so the order here is the order of the categories on the
// bar. The first two numbers are the normal and pressed images, the third the caption's string id.
constexpr CategoryButton kCategories[6] = {{529, 535, 5}, {528, 534, 12},  {527, 533, 499},
                                           {526, 532, 7}, {525, 531, 497}, {524, 530, 498}};
constexpr int kCategoryStyle = 8;
constexpr int kToggleImage = 536, kTogglePressedImage = 537;
constexpr UINT kChoiceCaptions[2] = {28, 29};
constexpr int kChoiceStyle = 10, kChoiceSelectedStyle = 18;
constexpr UINT kProgramCaption = 87;
constexpr int kProgramStyle = 12, kProgramSelectedStyle = 11;
constexpr int kInfoImage = 483;
constexpr int kGoImage = 523, kGoPressedImage = 522, kBackImage = 521, kBackPressedImage = 520;
constexpr UINT kGoCaption = 100;
constexpr int kGoStyle = 6;

// The value fields' gauge faces in field order, and their frames.
constexpr int kFieldImages[kMenuValueFieldCount] = {573, 574, 575, 569, 570, 571, 572, 647, 648, 649};
constexpr int kFieldFrame = 226, kFieldFrameUpHeld = 225, kFieldFrameDownHeld = 224;
constexpr int kExtraFieldImage = 195, kExtraFrame = 215, kExtraFrameUpHeld = 214, kExtraFrameDownHeld = 216;
constexpr int kExtraMarkerImage = 200;
constexpr int kFieldLayout = 3;
// Fields of each value row; -1 ends a row.
constexpr int kValueRows[kMenuValueRowCount][kMenuValueRowLength] = {
    {1, -1, -1, -1}, {4, 5, -1, -1}, {0, 1, 2, -1}, {3, 4, 5, 6}, {0, 2, -1, -1}, {7, 9, -1, -1}, {7, 8, 9, -1}};

// The 24 buttons live as long as the program; a first menu screen after the
// last one went (tests, the gallery) makes them and their windows again.
struct SharedButtons {
    CImageButton go;
    CImageButton back;
    std::array<CToggleButton, 6> categories;
    std::array<CToggleButton, 2> choices;
    std::array<CToggleButton, 7> programs;
    std::array<CImageButton, 7> infos;
};

// Constructed at the first call. CreateButtons later rebuilds the object in this same storage, so
// button addresses stay the same for the whole run.
SharedButtons& Buttons() {
    static SharedButtons buttons;
    return buttons;
}

// The panel outlives the menu screens; a later first menu screen (a test's)
// replaces it.
std::unique_ptr<CWifiPanel>& PanelStorage() {
    static std::unique_ptr<CWifiPanel> panel;
    return panel;
}

// Every window the menu screens share.
template <class F>
void ForEachSharedWindow(F f) {
    // The single pointers may be null, so f must test its argument. The value rows are left out
    // because they only repeat pointers from _valueFields, and a field would be visited more than
    // once.
    for (CImageButton* button : g_menuButtons) f(button);
    for (CNumericKeypad* field : g_menuShared._valueFields) f(field);
    f(g_menuShared._extraValueField);
    f(g_menuShared._zoomPopup);
    f(g_menuShared._wifiPanel);
}

}  // namespace

// Every control gets this screen as its parent, which is what HandOverSharedControls later looks
// for.
void CMenuScreen::CreateSharedControls() {
    CreateButtons();
    CreateValueFields();
    g_menuShared._zoomPopup = new CZoomPopup;
    g_menuShared._zoomPopup->Create(this);

    // Only a starting place, since the pages move this field themselves.
    const POINT extraAt = g_layoutMetrics->menu.levelPage.origin;
    auto* extra = new CNumericKeypad(g_layoutMetrics, g_imageModule, kExtraFieldImage, kExtraFrame, kExtraFrameUpHeld,
                                     kExtraFrameDownHeld, false);
    extra->CreateControls(this, g_imageModule, extraAt.x, extraAt.y);
    extra->SetMarkerImage(g_imageModule, kExtraMarkerImage);
    extra->SetLayoutIndex(kFieldLayout);
    // This field gets its weight range once, here; the ten fields of CreateValueFields are created
    // without one.
    SetFieldRange(extra, kFieldWeight, false);
    g_menuShared._extraValueField = g_sharedKeypad = extra;

    // On a repeated creation the new panel is constructed first, then the assignment destroys the
    // old one. The address changes, so both raw pointers below have to be set again.
    std::unique_ptr<CWifiPanel>& panel = PanelStorage();
    panel = std::make_unique<CWifiPanel>();
    panel->Create(this);
    g_menuShared._wifiPanel = g_wifiPanel = panel.get();
}

// A button's index is its position in g_menuButtons at the moment it is added, so the order of the
// add calls fixes the numbering: Go 0, back 1, then categories[3] becomes 2 + 3 = 5. Moving a
// block here would break the MENU_ constants and every handler that tests an index.
void CMenuScreen::CreateButtons() {
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    SharedButtons& b = Buttons();
    // Buttons a first screen before this one made hold that time's images
    // and states: they start afresh.
    std::destroy_at(&b);
    // Rebuilding in place leaves a live object for the static's destructor at program end.
    std::construct_at(&b);
    // Needed even though the addresses do not change: with the old entries left in, Go would be
    // created with index 24 instead of 0.
    g_menuButtons.clear();
    auto add = [&](CImageButton& button, int normal, int pressed, POINT at) {
        const int index = (int)g_menuButtons.size();
        button.Create(this, g_imageModule, normal, pressed, at.x, at.y, index);
        g_menuButtons.push_back(&button);
    };
    add(b.go, kGoImage, kGoPressedImage, m.navButtons[MENU_GO]);
    b.go.CreateCaption(kGoCaption, TextStyle(kGoStyle), kCaptionInside, 0, 0);
    add(b.back, kBackImage, kBackPressedImage, m.navButtons[MENU_BACK]);
    for (size_t i = 0; i < b.categories.size(); ++i) {
        add(b.categories[i], kCategories[i].normal, kCategories[i].pressed, m.navButtons[MENU_FIRST_CATEGORY + i]);
        b.categories[i].CreateCaption(kCategories[i].caption, TextStyle(kCategoryStyle), kCaptionBelow, 0, 0);
    }
    for (size_t i = 0; i < b.choices.size(); ++i) {
        add(b.choices[i], kToggleImage, kTogglePressedImage, m.navButtons[MENU_FIRST_CHOICE + i]);
        b.choices[i].CreateCaption(kChoiceCaptions[i], TextStyle(kChoiceStyle), kCaptionInside, 0, 0);
        b.choices[i].SetCaptionStyles(TextStyle(kChoiceStyle), TextStyle(kChoiceSelectedStyle));
    }
    // The list holds only indexes 0 to 9 at this point, so Go, back, the categories and the two
    // choices are shown. The program and info buttons are added afterwards and are not shown here;
    // this loop must stay above them.
    for (CImageButton* navigation : g_menuButtons) navigation->Show();
    for (size_t i = 0; i < b.programs.size(); ++i) {
        add(b.programs[i], kToggleImage, kTogglePressedImage, m.programButtons[i]);
        b.programs[i].CreateCaption(kProgramCaption, TextStyle(kProgramStyle), kCaptionInside, 0, 0);
        b.programs[i].SetCaptionStyles(TextStyle(kProgramStyle), TextStyle(kProgramSelectedStyle));
    }
    // The same image serves for normal and pressed, so a press does not change the picture.
    for (size_t i = 0; i < b.infos.size(); ++i) add(b.infos[i], kInfoImage, kInfoImage, m.infoButtons[i]);
}

void CMenuScreen::CreateValueFields() {
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    for (int i = 0; i < kMenuValueFieldCount; ++i) {
        auto* field = new CNumericKeypad(g_layoutMetrics, g_imageModule, kFieldImages[i], kFieldFrame,
                                         kFieldFrameUpHeld, kFieldFrameDownHeld, false);
        // The origin belongs to the field, not to the row: field 0 is created at one place
        // although rows 2 and 4 both use it.
        field->CreateControls(this, g_imageModule, m.valueControlOrigins[(size_t)i].x,
                              m.valueControlOrigins[(size_t)i].y);
        field->SetLayoutIndex(kFieldLayout);
        g_menuShared._valueFields[i] = field;
    }
    // Runs after all fields exist, because it copies their pointers. Row 4, {0, 2, -1, -1},
    // becomes field 0, field 2, null, null.
    for (int r = 0; r < kMenuValueRowCount; ++r)
        for (int k = 0; k < kMenuValueRowLength; ++k)
            g_menuShared._valueRows[r][k] =
                kValueRows[r][k] < 0 ? nullptr : g_menuShared._valueFields[kValueRows[r][k]];
}

// For the moment when no menu screen is left, as the pages use these pointers directly. Deleting
// null does nothing, so a second call is harmless.
void CMenuScreen::DeleteSharedControls() {
    for (CNumericKeypad*& field : g_menuShared._valueFields) {
        delete field;
        field = nullptr;
    }
    // The rows own nothing; their fields were deleted just above, so the entries are only cleared.
    for (auto& row : g_menuShared._valueRows)
        for (CNumericKeypad*& field : row) field = nullptr;
    g_menuButtons.clear();
    delete g_menuShared._zoomPopup;
    g_menuShared._zoomPopup = nullptr;
    delete g_menuShared._extraValueField;
    g_menuShared._extraValueField = g_sharedKeypad = nullptr;
}

// Must run while this window still exists: Windows destroys child windows together with their
// parent. Windows that another page has already taken have a different parent and are skipped, as
// are null pointers and controls without a window. Hiding comes before the move so that nothing
// appears on the new parent.
void CMenuScreen::HandOverSharedControls() {
    CWnd* parent = GetParent();
    ForEachSharedWindow([&](CBaseWnd* window) {
        if (!window || !window->m_hWnd || ::GetParent(window->m_hWnd) != m_hWnd) return;
        window->Hide();
        window->SetParent(parent);
    });
}

void HideMenuChoices() {
    // The size test ends the loop at once when the list is empty.
    for (int i = MENU_FIRST_CHOICE; i < MENU_FIRST_PROGRAM && i < (int)g_menuButtons.size(); ++i)
        g_menuButtons[(size_t)i]->Hide();
}
