// CLevelScreen: the set-up page of the sprint program "Burst 8" (set-up
// step 1). Four group buttons (Beginner to Elite, the program buttons 10
// to 13) and five stacked cells choose one of 20 levels (level = cell + 5 x
// group); the page lists the level's eight sprint segments from the sprint
// table and starts program 7 at that level, 1200 s long. A release on the
// info panel opens the program's description.
//
// Posts to the main window: WM_CONSOLE_ACTIVITY, WM_WORKOUT_BEGIN (Go,
// kConsoleKeyGo), WM_CONSOLE_BACK (kConsoleKeyBack) and the base's tab requests. Made once by
// the main window; GUI thread.
#pragma once

#include "SetupScreen.h"
#include "foundation/TextElement.h"

#include <array>

class CImage;

constexpr int kLevelCellCount = 5;
constexpr int kSprintWorkoutSeconds = 1200;

class CLevelScreen : public CSetupScreen {
public:
    explicit CLevelScreen(CWnd* parent);
    ~CLevelScreen() override;

    void Show() override;
    void PaintPage(HDC dc) override;
    void PrepareWorkoutSettings() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    LRESULT OnButton(WPARAM button, LPARAM index) override;

    void UpdateLevelTexts();
    void SelectSubLevelAt(CPoint point);

    int GetGroup() const;
    int GetSubLevel() const { return _subLevel; }
    int GetLevel() const { return _subLevel + 5 * GetGroup(); }
    const CTextElement& SegmentRow(int i) const { return _rows[(size_t)i]; }
    const CTextElement& Title() const { return _title; }

private:
    RECT CellRect(int i) const;

    CImage* _emptyCell;
    CImage* _chosenCell;
    CImage* _otherCell;
    CImage* _chosenBar;
    CImage* _otherBar;
    CImage* _panel;
    CImage* _infoIcon;
    std::array<CTextElement, 8> _rows;
    CTextElement _title;
    CTextElement _header;
    std::array<CTextElement, kLevelCellCount> _cellNumbers;
    int _subLevel;
    bool _pointerDown;
};
