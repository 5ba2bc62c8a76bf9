// CMediaWindow: the media window that the iPod window (CMediaSourceWnd) and
// the USB window (CUsbMediaScreen) share: the panel with its title, four
// transport buttons (back, next, previous, play; close takes back's place at
// the top of the library) and a content pane (CMediaPane).
//
// The window never calls a controller. Its commands are posted to its parent
// page, which passes them on to the main window and from there to the
// controller's thread; the controller's reports come back the same way and
// the window re-posts them to its pane (a list entry with its heap copy,
// MediaListEntry.h). What the pane posts is passed on to the page, and a
// full-screen request also moves the window. Holding next or previous for a
// second seeks (TIMER_MEDIA_HOLD) until the release, a new press or a pointer
// move over the window ends it; a short tap steps a track. The press handler
// never waits: posted messages keep their order without it.
//
// One window of each kind exists, made by the first page (MediaScreenHooks.h)
// and re-parented into the page that shows it. GUI thread only.
#pragma once

#include "MediaPlaces.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>

class CImage;
class CMediaPane;

constexpr UINT_PTR TIMER_MEDIA_HOLD = 221;
constexpr UINT kMediaHoldMs = 1000;

class CMediaWindow : public CTimerWnd {
public:
    enum Button { kBack, kNext, kPrevious, kPlay, kClose };

    ~CMediaWindow() override;

    // The hidden window; back, next, previous, play and close (index 0, 1, 2,
    // 3 and 0, close at back's place) and the pane as its children.
    void CreatePanel(CWnd* parent, int left, int top, int right, int bottom);
    // The page's call: the window at this rectangle of the page, over this
    // background picture, with back or close by the top-level rule.
    virtual void ShowAt(int left, int top, int right, int bottom, int backgroundImageId) = 0;
    // Drops the presses of back, next, previous and play and the pane's.
    void CancelPresses();
    // Unlocks (alpha 1.0) and enables the buttons, the window and the pane.
    void ResetButtons();
    // Locks (alpha 0.4) the buttons; the window and the pane ignore touches.
    void LockButtons();

    virtual CMediaPane& Pane() = 0;
    CImageButton& GetButton(Button which);
    int GetHold() const { return _hold; }
    bool IsEnabled() const { return _enabled; }
    const RECT& GetSavedRect() const { return _savedRect; }
    const MediaPlaces& GetPlaces() const { return _places; }

    void PreparePaint() override;
    void DrawContent(HDC dc) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    // Behind a button: the page's background under the window, then the panel.
    BOOL DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) override;

    DECLARE_MESSAGE_MAP()

protected:
    struct ButtonImages {
        int normal, pressed;
    };

    // The panel picture, and the title: a string id, or a literal when 0.
    CMediaWindow(int panelImageId, int titleStringId, const wchar_t* titleText);

    // ---- what the two windows do differently ----
    virtual MediaPlaces PlacesOfScreen() const = 0;
    // Back, next, previous, play and close.
    virtual std::array<ButtonImages, 5> ButtonImagesOfScreen() const = 0;
    // After the children are made: the iPod window shows its buttons and pane.
    virtual void AfterCreate() {}
    // Close rather than back: the top of the library, or no library shown.
    virtual bool IsAtRoot() = 0;
    // A click on back or close.
    virtual void OnBackOrClose() = 0;
    virtual HWND FullScreenOrder() const = 0;
    // The pane's video rectangle passed on to the page.
    virtual void OnVideoRectPassed(bool) {}
    virtual void OnOtherTimer(UINT_PTR) {}
    // Over the panel and the title.
    virtual void PaintState(HDC) {}

    LRESULT OnTimerMessage(WPARAM id, LPARAM);
    LRESULT OnButtonPress(WPARAM, LPARAM index);
    LRESULT OnButtonClick(WPARAM, LPARAM index);
    virtual LRESULT OnListItem(WPARAM entry, LPARAM count);
    virtual LRESULT OnConnection(WPARAM state, LPARAM result);
    virtual LRESULT OnPlayStatus(WPARAM state, LPARAM);
    virtual LRESULT OnSelectionDone(WPARAM, LPARAM);
    LRESULT OnShowBack(WPARAM, LPARAM back);
    LRESULT OnSetVideoRect(WPARAM rect, LPARAM fullScreen);
    // Re-posted unchanged to the pane, or to the page.
    LRESULT OnToPane(WPARAM wParam, LPARAM lParam);
    LRESULT OnToParent(WPARAM wParam, LPARAM lParam);

    void PostToParent(UINT message, WPARAM wParam, LPARAM lParam);
    void PostToPane(UINT message, WPARAM wParam, LPARAM lParam);
    // Back shown and close hidden, or the other way round.
    void ShowBackButton(bool back);
    void MoveTo(const RECT& rect, HWND order);
    // The video rectangle of the window's set: the pane at (left, top) of the page.
    void PlaceVideoRect(int left, int top);
    // A running fast forward or rewind ends; hold 0.
    void EndSeek();
    // CancelPress on back, next, previous and play but `pressed`, then the pane's.
    void CancelOthers(CImageButton* pressed);
    // The title's style for the language's face (see PreparePaint).
    void DressTitle();

    CImageButton _back;
    CImageButton _next;
    CImageButton _previous;
    CImageButton _play;
    CImageButton _close;
    CImage* _panelImage;
    CTextElement _title;
    CTextStyle _latinTitleStyle;  // the title in Chinese and Japanese (LatinFaceStyle)
    LOGFONTW _titleStyleFrom{};   // the title style's font that the title's style was chosen for
    RECT _savedRect{};
    int _hold = 0;  // 1 next held, 2 previous held, 3 fast forward, 4 rewind
    bool _enabled = true;
    MediaPlaces _places{};
};
