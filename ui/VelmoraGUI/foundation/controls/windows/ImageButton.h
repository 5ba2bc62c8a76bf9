// CImageButton and CToggleButton: the touchable controls of every page.
//
// A button is a small child window that draws its normal or pressed image
// (cached images, not owned) centred and bottom-aligned in a window as large
// as the larger image, or 50 x 20 without a usable normal image, and an
// optional caption (a text element it owns). It posts WM_BUTTON_PRESS on
// touch-down and WM_BUTTON_CLICK on a touch-up that is still armed to the
// window that is its parent at that moment, wParam the button and lParam its
// index; it has no timer, repeat or sound of its own. A locked button ignores
// touch-down and touch-up. A finger that leaves the normal image's bounds
// disarms the press; a plain button is then cancelled for good, a selected
// toggle stays pressed and re-arms when the finger comes back.
//
// Caption placements (named below): none; above, left of, right of or below
// the button (the outside placements, placed in the parent's coordinates,
// drawn by the parent through DrawOutsideCaption); inside, centred in
// (5, 5, w - 5, h - 5); inside on the left, left-aligned and centred
// vertically there, less captionRightMargin, on one line when
// captionSingleLine is set (the inside placements drawn by the button).
//
// An inside caption whose style is too large for its place is drawn in the
// largest smaller style of its family that fits (LargestFittingStyle): in
// the rectangle, when a word of it is wider than the room; on a round
// button given a caption circle (SetCaptionCircle), when its line reaches
// past that circle (the face inside the button's ring).
//
// A toggle keeps its pressed look after touch-up until its owner calls
// SetSelected, and draws its caption in the selected style while selected or
// held down. Buttons are members of pages and popups and live as long as
// their owner, who lists them in its button list. GUI thread only; painting
// goes through the shared back buffer.
#pragma once

#include "BaseWnd.h"

#include <string>

class CImage;
class CTextElement;
class CTextStyle;

// Where a button's caption stands (CreateCaption's placement).
constexpr int kCaptionNone = 0;
constexpr int kCaptionAbove = 1, kCaptionLeft = 2, kCaptionRight = 3, kCaptionBelow = 4;
constexpr int kCaptionInside = 5, kCaptionInsideLeft = 6;
// An inside caption broken onto two or more lines keeps this many pixel rows
// free of its lines' cells at its box's top and at its bottom: lines filling
// the box touch the button's border (the Chinese and Japanese faces' Latin
// letters reach a pixel past their cell).
constexpr int kWrappedCaptionClear = 2;

// The size of a button without a usable normal image.
constexpr int kNoImageButtonWidth = 50;
constexpr int kNoImageButtonHeight = 20;

// `area` of dc faded: the image drawn at (imageX, imageY) inside it, every
// colour scaled by alpha (0.4: an unavailable control), KEY_COLOR
// see-through; nothing at alpha 0 or below.
void DrawImageFaded(CImage* image, HDC dc, RECT area, int imageX, int imageY, double alpha);

class CImageButton : public CBaseWnd {
public:
    CImageButton();
    // Deletes an owned caption, which so leaves the text-element registry.
    ~CImageButton() override;

    using CBaseWnd::Create;
    // The hidden child window at (x, y), the images by id (0 leaves one null),
    // then the window size and the caption's place follow them.
    BOOL Create(CWnd* parent, HMODULE module, int normalId, int pressedId, int x, int y, int index);
    // Moves the button with repaint.
    void MoveTo(int x, int y);

    // Both images loaded again, then the window size and caption place.
    void ReloadResources() override;
    // What lies under the button dimmed by its background dim, then the
    // button at the origin of dc.
    void DrawContent(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

    virtual void SetImages(HMODULE module, int normalId, int pressedId);
    // A null pressed image becomes the normal one.
    virtual void SetImagePointers(CImage* normal, CImage* pressed);
    // These three change a caption's text; without a caption they do nothing.
    virtual void SetCaptionText(const wchar_t* text);
    virtual void SetCaptionId(UINT stringId);
    virtual void SetCaption(const std::wstring& text);
    // Create the caption, or replace the text of the one there, then place it.
    virtual void CreateCaptionText(const wchar_t* text, CTextStyle* style, int placement, int dx, int dy);
    virtual void CreateCaption(UINT stringId, CTextStyle* style, int placement, int dx, int dy);
    virtual void CreateCaptionString(const std::wstring& text, CTextStyle* style, int placement, int dx, int dy);
    // Without a caption nothing is changed or remembered.
    virtual void SetCaptionStyle(CTextStyle* style);
    // An outside caption (kCaptionAbove to kCaptionBelow) of a visible button into dc,
    // shifted by (dx, dy); the parent calls it at the end of its paint. A
    // caption that would come closer than 12 pixels to the parent's left or
    // right edge moves inside, that far from it.
    virtual void DrawOutsideCaption(HDC dc, int dx, int dy);
    // Drops the pressed look.
    virtual void CancelPress();
    // The caption reloads its text; an inside caption repaints.
    virtual void Redraw();

    // The button at (ox, oy) of dc: the image (faded below alpha 1.0), then
    // an inside caption at full strength.
    void DrawButton(HDC dc, int ox, int oy);
    // (0, 0, w, h): the larger of the two images, 50 x 20 without one.
    RECT GetButtonRect();
    // How wide an inside caption (kCaptionInside, kCaptionInsideLeft) may be.
    int InsideCaptionWidth();
    void LayoutCaption();
    void SetCaptionSingleLine(bool singleLine) { _captionSingleLine = singleLine; }
    void SetCaptionRightMargin(int pixels) { _captionRightMargin = pixels; }
    // An inside caption kept within `radius` of the button's centre; 0 for
    // the rectangle alone.
    void SetCaptionCircle(int radius) { _captionCircle = radius; }
    // A caption below the button kept to `width` centred under it: one wider
    // breaks between its words onto more lines there; 0 for one line.
    void SetCaptionRoom(int width);
    // The style an inside caption is drawn in: its own, or a smaller one of
    // its family where its own does not fit (see the header).
    CTextStyle* InsideCaptionStyle();
    // Stored; the caller invalidates.
    void SetAlpha(double alpha) { _alpha = alpha; }
    void SetBackgroundDim(double dim) { _backgroundDim = dim; }
    // Owners lock every button of a locked screen; no invalidation.
    void SetLocked(bool locked) { _locked = locked; }

    int GetIndex() const { return _index; }
    bool IsPressed() const { return _pressed != 0; }
    bool IsLocked() const { return _locked != 0; }
    double GetAlpha() const { return _alpha; }
    CTextElement* GetCaption() const { return _caption; }
    CImage* GetNormalImage() const { return _normalImage; }
    CImage* GetPressedImage() const { return _pressedImage; }

protected:
    // Only once placed: the window follows the button rectangle at (x, y);
    // the normal image becomes the window's background.
    void UpdateWindowRect();
    // Posted to the current parent with this button and its index.
    void PostToParent(UINT message);
    void InvalidateParent();
    // How far the outside caption moves along x to lie inside the parent.
    int CaptionShiftIntoParent(HDC dc);
    // A release on a button that was locked while held: the capture is let
    // go and the touch disarmed; false when this button held no touch.
    bool EndHeldTouch();
    // The normal image when it loaded; null otherwise.
    CImage* UsableNormalImage();
    void LoadImages(HMODULE module, int normalId, int pressedId);
    // The text and style steps that the three caption creators share.
    void FinishCaption(CTextStyle* style, int placement);
    void DrawFaded(CImage* image, HDC dc, int ox, int oy, int left, int top);

    CTextElement* _caption;
    CImage* _normalImage;
    CImage* _pressedImage;
    int _index;
    int _x;
    int _y;
    BYTE _disarmed;
    int _placement;
    BYTE _ownsCaption;
    BYTE _pressed;
    BYTE _placed;
    BYTE _locked;
    int _captionDx;
    int _captionDy;
    double _alpha;
    double _backgroundDim;
    BYTE _captionSingleLine;
    int _captionRightMargin;
    int _captionCircle = 0;
    int _captionRoom = -1;  // SetCaptionRoom's; -1 before any
};

class CToggleButton : public CImageButton {
public:
    CToggleButton();

    void OnLButtonDown(UINT flags, CPoint point) override;
    // Keeps the pressed look: the owner decides with SetSelected.
    void OnLButtonUp(UINT flags, CPoint point) override;
    // Also remembered as the normal style (with a caption only).
    void SetCaptionStyle(CTextStyle* style) override;
    // A selected toggle stays pressed; never while locked.
    void CancelPress() override;
    // With a caption only.
    virtual void SetCaptionStyles(CTextStyle* normal, CTextStyle* selected);

    void SetSelected(bool selected);
    bool IsSelected() const { return _selected != 0; }

private:
    // The caption's style for `selected`: the selected style when there is one.
    void StyleCaptionFor(bool selected);

    BYTE _selected;
    CTextStyle* _normalStyle;
    CTextStyle* _selectedStyle;
};
