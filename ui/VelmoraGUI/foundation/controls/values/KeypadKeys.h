// CKeypadKeys: the key face's fifteen keys and its picture.
//
// Twelve keys in a grid of three columns ("1"-"9", ".", "0", backspace; see
// KeypadKey), Enter, Clear and the recall key, which shows the value it
// would restore in a style that gets smaller as the value gets longer. The
// key face's picture and where the keys stand follow the gauge face's
// background: 605 gives 682, 606 gives 683 with the keys 20 px further
// right, any other 684.
//
// Owns the keys (children of the keypad's window, listed among its buttons
// for redraws and reloads; each posts WM_BUTTON_CLICK with its index to the
// keypad) and the picture; reads the layout metrics and the screen size;
// touches nothing else. GUI thread only.
#pragma once

#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <string>

class CImage;
struct NumericKeypadMetrics;

// Key-face button indexes: digits "1"-"9" are 0-8, "0" is 10.
enum KeypadKey : int {
    KEYPAD_POINT = 9,
    KEYPAD_BACKSPACE = 11,
    KEYPAD_RECALL = 12,
    KEYPAD_ENTER = 13,
    KEYPAD_CLEAR = 14,
};
constexpr int kKeypadButtonCount = 15;
// The grid's keys: the digits, the point and backspace.
constexpr int kKeypadGridKeyCount = 12;

class CKeypadKeys {
public:
    // The picture for the gauge face's background `backgroundId`, among
    // the keypad's reloadable pictures.
    CKeypadKeys(CBaseWnd& keypad, HMODULE module, int backgroundId);

    // The fifteen keys on the keypad's window, hidden.
    void Create(HMODULE module, const NumericKeypadMetrics& metrics);
    // Null outside 0..kKeypadButtonCount - 1.
    CImageButton* Button(int index);
    CImage* Picture() const { return _picture; }
    // Every made key shown or hidden.
    void Show(bool show);
    // Every key taking presses, or faded and locked.
    void SetEnabled(bool enabled);
    // The recall key's caption.
    void ShowRecall(const std::wstring& text);

private:
    CBaseWnd& _keypad;
    CImage* _picture;
    // How far right of the metrics' places the keys stand.
    int _shift;
    std::array<CImageButton, kKeypadGridKeyCount> _grid;
    CImageButton _enterButton;
    CImageButton _clearButton;
    CImageButton _recallButton;
};
