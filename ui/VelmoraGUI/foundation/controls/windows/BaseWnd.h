// CBaseWnd and CTimerWnd: the bases of every window of the console program.
//
// A window object exists before its window: the constructor prepares the
// fields, Create makes the window hidden (a child of `parent`, at a rectangle
// in the parent's client coordinates) and Show and Hide toggle it. The shown
// flag, not the window's visibility, decides whether Show and Hide call
// ShowWindow. Every Create and Show parks the pointer at (1500, 1000), off
// both screens.
//
// Handlers: the class library's CWnd handlers are not virtual, so CBaseWnd
// declares OnLButtonDown, OnLButtonUp, OnMouseMove and OnMove virtual and its
// message map reaches the overrides. A window created from a
// constructor (the pages) runs only the constructing class's handlers during
// that creation, as C++ gives no derived override before its constructor.
//
// A window keeps three lists whose objects it does not own: its image
// buttons (redrawn, reloaded and released through the window), its reload
// list (text elements and images reloaded at a language or image change) and
// its underlays (windows whose on-screen pixels lie behind its buttons).
// Painting: OnPaint is the one paint routine of every window. It draws
// straight into the window's paint DC, which reaches only the invalid part
// the window shows: first what lies under the window (PaintUnder: the
// window's background alone; or, for a see-through child, KEY_COLOR, the
// parent's part behind it and then its background, or without the
// background when DrawContent draws it only where it shows (an image
// button's normal image, which a narrower pressed image leaves uncovered);
// or nothing, when the window draws every pixel itself), then DrawContent,
// the window's own picture over it. Windows override DrawContent only. The
// parent's part comes from its DrawTo: its background part, and what each
// visible underlay shows on the screen there (PaintOverlapInto), so an
// underlay must be painted before the windows over it; while an underlay
// lies under the window its parent's part is composed in a surface of its
// own and copied in, as the screen must still show what the underlay reads.
//
// Children report to their parents by messages (ConsoleMessages.h), posted but
// for the two a page sends the main window (WM_CONSOLE_SET_LANGUAGE and
// WM_WORKOUT_SHOW_NOTICE), never by calls; the one exception, the home page's
// lock cover (app/HomeLock.cpp), calls the page's touch handlers. GUI thread only.
#pragma once

#include "gui/Afx.h"

#include <string>
#include <variant>
#include <vector>

class CImage;
class CImageButton;
class CTextElement;

// The refresh timer of CTimerWnd, handled by the derived class's own map.
constexpr UINT_PTR TIMER_REFRESH = 241;
// Where Create and Show park the pointer: outside both screens.
constexpr POINT kParkedPointer = {1500, 1000};

class CBaseWnd : public CWnd {
public:
    CBaseWnd();
    // Frees the lists' storage; the window goes with CWnd.
    ~CBaseWnd() override;

    using CWnd::Create;
    // Stores the rectangle, creates the hidden child window (the library's
    // class: no cursor, brush or icon; empty title; id 0) and parks the pointer.
    virtual BOOL Create(CWnd* parent, int left, int top, int right, int bottom);
    // Draws the background part (left, top, right, bottom) at the origin of
    // dc, over the parent's part where SetDrawToIncludesParent asks it; for a
    // requester, also what each visible underlay shows over it.
    virtual BOOL DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc);
    // Whether DrawTo's background alone sets every pixel of the part (an
    // opaque picture that covers it), so that nothing laid under it shows.
    virtual bool BackgroundCovers(int left, int top, int right, int bottom);
    // Redraw on every listed button.
    virtual void RedrawButtons();
    // The reload list's entries, then ReloadResources on every listed button.
    virtual void ReloadResources();
    virtual void Show();
    virtual void Hide();
    // The window's own picture over what lies under it, in window
    // coordinates at the origin of dc; a window painting part by part draws
    // shifted by (-PaintPart().left, -PaintPart().top), which dc's viewport
    // origin puts back in place.
    virtual void DrawContent(HDC dc);
    // Called by OnPaint before anything is drawn: a window brings what its
    // paint draws from (a cache of its own) up to date here, so that its
    // paint only reads. Nothing by default.
    virtual void PreparePaint() {}
    // MoveWindow, then the rectangle becomes the window rect.
    virtual void SetWindowRect(const RECT* rect, BOOL repaint);
    // Copies the pixels this window shows on the screen where it overlaps
    // the requester into dc, KEY_COLOR see-through. (left, top) is taken as
    // a screen point, as on the full-screen pages that use underlays.
    virtual void PaintOverlapInto(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc);
    // What lies under the window, then DrawContent, on the paint DC (see
    // above).
    void OnPaint();
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    // Cancels the press of every listed button.
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnMove(int x, int y);

    // The background part (left, top, right, bottom) at the origin of dc;
    // FALSE, dc untouched, without a background.
    BOOL PaintBackground(int left, int top, int right, int bottom, HDC dc);
    void SetBackgroundColor(COLORREF colour);
    void SetBackgroundImage(CImage* image);
    // The screen rectangle where both windows show; FALSE for this window
    // itself, an invisible one or no overlap.
    BOOL GetVisibleOverlap(CBaseWnd* other, RECT* out);

    void AddButton(CImageButton* button) { _buttons.push_back(button); }
    void AddReloadable(CTextElement* text) { _reloadList.emplace_back(text); }
    void AddReloadable(CImage* image) { _reloadList.emplace_back(image); }
    void AddUnderlay(CBaseWnd* window) { _underlays.push_back(window); }

    // The rectangle given to Create or SetWindowRect, in the parent's client
    // coordinates.
    const RECT& GetRect() const { return _windowRect; }
    int GetWidth() const { return _windowRect.right - _windowRect.left; }
    int GetHeight() const { return _windowRect.bottom - _windowRect.top; }
    bool IsShown() const { return _shown; }
    bool HasBackground() const { return _hasBackground; }
    CImage* GetBackgroundImage() const { return _backgroundImage; }

    // The cursor 445, made current, and the pointer moved off screen; the
    // windows that do not derive from CBaseWnd park it this way too.
    static void ParkPointer();

    DECLARE_MESSAGE_MAP()

protected:
    using ReloadEntry = std::variant<CTextElement*, CImage*>;

    // What OnPaint composes under DrawContent.
    enum class PaintUnder {
        kBackground,  // the background as DrawTo shows it, only where the paint reaches
        kParent,      // KEY_COLOR, the parent's part behind the window, the background
        kParentOnly,  // KEY_COLOR and the parent's part: the background is no layer under DrawContent
        kNothing,     // DrawContent draws every pixel
    };
    void SetPaintUnder(PaintUnder under) { _paintUnder = under; }
    // DrawTo puts the parent's part under the background: a see-through
    // window whose children must show what it lets through.
    void SetDrawToIncludesParent(bool includes) { _drawToIncludesParent = includes; }
    // Only the part that needs painting is composed, at the paint DC's
    // logical origin: for a large window whose changes are small.
    void SetPaintsPart(bool part) { _paintsPart = part; }
    // The part of the window the paint under way composes (the whole window
    // unless it paints part by part).
    const RECT& PaintPart() const { return _paintPart; }
    // The part (left, top, right, bottom) of the parent behind this window,
    // in this window's coordinates, at the origin of dc (the parent's DrawTo
    // for the requester); nothing when the parent is not a console window.
    void DrawParentPart(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc);

    CImage* _backgroundImage;
    COLORREF _backgroundColor;
    RECT _windowRect;
    bool _hasBackground;
    std::vector<CImageButton*> _buttons;
    std::vector<ReloadEntry> _reloadList;
    std::vector<CBaseWnd*> _underlays;
    bool _shown;

private:
    // What lies under the window, for the paint part, at the origin of
    // `back`, then on paintDc: `back` is the paint DC itself, or a surface of
    // the part's size, copied to paintDc at the end, while an ancestor's
    // underlay reads the screen under the window.
    void ComposeUnder(HDC back, HDC paintDc);
    // The background's share of the paint part at the origin of back.
    void PaintBackgroundPart(HDC back);

    PaintUnder _paintUnder = PaintUnder::kBackground;
    bool _drawToIncludesParent = false;
    bool _paintsPart = false;
    RECT _paintPart{};
};

// A window with the one-second refresh timer. Its constructor leaves the
// shared status globals alone: they take their start values once, before
// the program starts, so a window made later never clears a pulled safety
// key or the network being joined.
class CTimerWnd : public CBaseWnd {
public:
    // TIMER_REFRESH every 1000 ms, restarted when it runs.
    virtual void StartTimer();
    virtual void StopTimer();
};

// Shared status: the treadmill's safety key is out. Written only by the main
// window's safety-key handler (SetSafetyKeyOut); read by the workout page's
// countdown. The Wi-Fi status is foundation/controls/wifi/WifiStatus.h's.
// GUI thread.
extern bool g_safetyKeyOut;
void SetSafetyKeyOut(bool out);
