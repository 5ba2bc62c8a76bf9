// CKeypadKeys: the key face's keys, their places and captions (see the
// header).
#include "KeypadKeys.h"

#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"

#include "settings/SystemSettings.h"

namespace {

// Picture ids in pairs: the pressed picture is the one after its normal picture.
enum KeyImage : int {
    kKey = 674,
    kKeyPressed = 675,
    kBackspaceKey = 678,
    kBackspaceKeyPressed = 679,
    kRecallKey = 676,
    kRecallKeyPressed = 677,
    kEnterKey = 680,
    kEnterKeyPressed = 681,
    kClearKey = 672,
    kClearKeyPressed = 673,
};

// The gauge faces whose key faces have pictures of their own; the speed
// gauge's keys sit further right.
constexpr int kInclineGauge = 605, kSpeedGauge = 606;
constexpr int kInclineKeyFace = 682, kSpeedKeyFace = 683, kKeyFace = 684;
constexpr int kSpeedKeyShift = 20;
// The distance from one key's left or top edge to the next, in both directions of the grid.
constexpr int kKeyPitchLarge = 55, kKeyPitchTenInch = 43;

enum TextStyleNumber : int {
    kKeyCaptionStyle = 51,
    kClearCaptionStyle = 65,
    kRecallStyle = 88,
    kRecallStyleSmall = 89,
    kRecallStyleSmallest = 90,
};

constexpr double kDisabledAlpha = 0.4;

int KeyFaceOf(int backgroundId) {
    return backgroundId == kInclineGauge ? kInclineKeyFace : backgroundId == kSpeedGauge ? kSpeedKeyFace : kKeyFace;
}

}  // namespace

// The picture and the shift are both fixed here from the background given at construction, and
// Create later places the keys by that shift.
CKeypadKeys::CKeypadKeys(CBaseWnd& keypad, HMODULE module, int backgroundId)
    : _keypad(keypad), _picture(GetImage(module, KeyFaceOf(backgroundId))),
      _shift(backgroundId == kSpeedGauge ? kSpeedKeyShift : 0) {
    _keypad.AddReloadable(_picture);
}

// A grid index gives its place as column i % 3 and row i / 3. Index 4, the "5", stands one pitch
// right of and one below the origin; backspace, index 11, stands two right and three down. Each
// key is made with its KeypadKey index, so the grid order, the labels and the enum must agree.
void CKeypadKeys::Create(HMODULE module, const NumericKeypadMetrics& m) {
    const int pitch = CSystemSettings::IsLargeScreen() ? kKeyPitchLarge : kKeyPitchTenInch;
    for (int i = 0; i < (int)_grid.size(); ++i) {
        const bool backspace = i == KEYPAD_BACKSPACE;
        _grid[i].Create(&_keypad, module, backspace ? kBackspaceKey : kKey,
                        backspace ? kBackspaceKeyPressed : kKeyPressed, m.keyGridOrigin.x + _shift + (i % 3) * pitch,
                        m.keyGridOrigin.y + (i / 3) * pitch, i);
        _grid[i].CreateCaptionText(g_numericKeyLabels[i], TextStyle(kKeyCaptionStyle), kCaptionInside, 0, 0);
    }
    _recallButton.Create(&_keypad, module, kRecallKey, kRecallKeyPressed, m.recallButton.x + _shift, m.recallButton.y,
                         KEYPAD_RECALL);
    // This style is only the starting one; ShowRecall picks the style again with each caption.
    _recallButton.CreateCaptionText(L"", TextStyle(kRecallStyle), kCaptionInside, 0, 0);
    _enterButton.Create(&_keypad, module, kEnterKey, kEnterKeyPressed, m.enterButton.x + _shift, m.enterButton.y,
                        KEYPAD_ENTER);
    _clearButton.Create(&_keypad, module, kClearKey, kClearKeyPressed, m.clearButton.x + _shift, m.clearButton.y,
                        KEYPAD_CLEAR);
    _clearButton.CreateCaptionText(L"", TextStyle(kClearCaptionStyle), kCaptionInside, 0, 0);
    for (int i = 0; i < kKeypadButtonCount; ++i) _keypad.AddButton(Button(i));
}

// The loops over kKeypadButtonCount use the result without a null check, so every index below that
// count needs a key here: 12 from the grid and 3 from the switch. A further key needs its own case
// as well as a higher count.
CImageButton* CKeypadKeys::Button(int index) {
    if (index >= 0 && index < (int)_grid.size()) return &_grid[index];
    switch (index) {
    case KEYPAD_RECALL: return &_recallButton;
    case KEYPAD_ENTER: return &_enterButton;
    case KEYPAD_CLEAR: return &_clearButton;
    default: return nullptr;
    }
}

void CKeypadKeys::Show(bool show) {
    for (int i = 0; i < kKeypadButtonCount; ++i) {
        // Keys whose window doesn't exist yet are skipped, so this can run before Create.
        if (!Button(i)->m_hWnd) continue;
        if (show) Button(i)->Show();
        else Button(i)->Hide();
    }
}

void CKeypadKeys::SetEnabled(bool enabled) {
    for (int i = 0; i < kKeypadButtonCount; ++i) {
        // The fade and the lock are set even on a key without a window; only the redraw depends on
        // one.
        Button(i)->SetAlpha(enabled ? 1.0 : kDisabledAlpha);
        Button(i)->SetLocked(!enabled);
        if (Button(i)->m_hWnd) Button(i)->Invalidate();
    }
}

// The style follows the number of characters, the point or colon included. "12.5" has 4 and takes
// style 88 on the large screen but 89 on the smaller one; "12:30" has 5 and takes 89 and 90.
void CKeypadKeys::ShowRecall(const std::wstring& text) {
    const int length = (int)text.size();
    int style = kRecallStyle;
    if (CSystemSettings::IsLargeScreen()) {
        if (length >= 5) style = kRecallStyleSmall;
    } else if (length >= 5) {
        style = kRecallStyleSmallest;
    } else if (length == 4) {
        style = kRecallStyleSmall;
    }
    _recallButton.SetCaptionStyle(TextStyle(style));
    _recallButton.SetCaption(text);
}
