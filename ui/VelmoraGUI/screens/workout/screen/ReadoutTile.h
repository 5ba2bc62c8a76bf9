// CReadoutTile and CStepReadoutTile: the workout page's readout tiles.
//
// A tile is a small window that shows one readout: a value text over a
// caption (a string id of the language library, or a literal where the page
// writes a composed caption), on the background picture of its kind. Its
// place is a position slot of one of the layout metrics' three readout sets;
// Relayout moves it between sets and kinds, the slot stays for life.
//
// The value writers format in the classic locale, record the raw value and
// repaint only when the shown text changes, so an unchanged readout costs no
// paint. An enabled tile posts WM_WORKOUT_TILE_PRESSED (wParam the tile) to
// its parent on release; a disabled one (the screen lock, the message popup
// over it) posts nothing.
//
// The step tile (the workout time) adds two image buttons, one minute more
// (index 20) and one minute less (21), whose clicks it passes on to the page
// while enabled, and on kind 3 a second time line (the unit text). GUI
// thread; the page creates every tile with new and deletes it.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <string>

class CTextStyle;

class CReadoutTile : public CTimerWnd {
public:
    CReadoutTile(CTextStyle* valueStyle, CTextStyle* captionStyle);
    ~CReadoutTile() override;

    using CTimerWnd::Create;
    // At (set, position) of the layout's readout slots with the kind's size
    // and picture; value and caption centred on the kind's anchors.
    virtual BOOL Create(CWnd* parent, int position, int set, int kind, int captionId);
    virtual void Relayout(int set, int kind);
    virtual void Enable();
    virtual void Disable();

    // An id equal to the cached one changes nothing.
    void SetCaptionId(int id);
    // A composed caption; the cached id becomes -1.
    void SetCaptionText(const std::wstring& text);
    void SetInteger(int value, bool force = false);
    void SetDecimal(double value, int decimals, bool force = false);
    // mm:ss; below 0 shows 00:00.
    void SetMinutesSeconds(int seconds);
    // hh:mm:ss, the 12-hour form where the language uses it.
    void SetClock(int hours, int minutes, int seconds);
    void SetValueText(const std::wstring& text, bool force = false);
    // The value anchored at the kind-2 anchor less (dx, dy).
    void SetValueOffset(int dx, int dy);
    void SetValueStyle(CTextStyle* style);
    void SetCaptionStyle(CTextStyle* style);

    std::wstring GetValueText() const { return _valueText.GetText(); }
    int GetCaptionId() const { return _captionId; }
    std::wstring GetCaptionText() const { return _captionText.GetText(); }
    int GetPosition() const { return _position; }
    int GetKind() const { return _kind; }
    bool IsEnabled() const { return _enabled; }
    // The paints the tile asked for (Redraw); the refresh's cost in tests.
    int GetRedrawCount() const { return _redrawCount; }

    void DrawContent(HDC dc) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

protected:
    // The kind's picture, size and anchors; the window moved to its slot.
    void ApplyPlace();
    virtual void PlaceTexts();
    // The tile's background and texts into the back buffer.
    void DrawTile(HDC dc);
    void Redraw();

    CTextElement _valueText;
    CTextElement _captionText;
    int _position;
    int _set;
    int _kind;
    int _captionId;
    bool _enabled;
    POINT _valueOffset;
    int _redrawCount;
};

class CStepReadoutTile : public CReadoutTile {
public:
    enum StepButton { kMinuteMore = 20, kMinuteLess = 21 };

    CStepReadoutTile(CTextStyle* valueStyle, CTextStyle* captionStyle, CTextStyle* unitStyle);
    ~CStepReadoutTile() override;

    BOOL Create(CWnd* parent, int position, int set, int kind, int captionId) override;
    void Relayout(int set, int kind) override;
    // Buttons dimmed to 0.4 and the tile's presses ignored; Enable undoes it.
    void Disable() override;
    void Enable() override;
    void ShowStepButtons(bool show);
    // mm:ss into the second time line; below 0 shows 00:00.
    void SetUnitTime(int seconds);

    bool StepButtonsShown() const { return _stepButtonsShown; }
    std::wstring GetUnitText() const { return _unit.GetText(); }
    CImageButton& Button(StepButton which) { return which == kMinuteMore ? _moreButton : _lessButton; }

    void DrawContent(HDC dc) override;
    // Moves pass to both buttons, which drop a pending press.
    void OnMouseMove(UINT flags, CPoint point) override;
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);

    DECLARE_MESSAGE_MAP()

protected:
    void PlaceTexts() override;

private:
    void PlaceButtons();

    CImageButton _lessButton;
    CImageButton _moreButton;
    CTextElement _unit;
    bool _stepButtonsShown;
};

// The value texts of the tiles, shared with the track view's time: the
// classic locale whatever the process's, so a German console shows "2.50".
std::wstring ReadoutInteger(int value);
std::wstring ReadoutDecimal(double value, int decimals);
std::wstring ReadoutMinutesSeconds(int seconds);
std::wstring ReadoutClock(int hours, int minutes, int seconds, bool twelveHour);
