// CStageBar: the row of stage buttons under the classic-programs page with
// which the user picks the interval of a custom program the page's fields
// edit (a stage, the warm-up "W" or the cool-down "C") and adds or removes
// stages. It keeps only which buttons show and which one is selected; the
// intervals live in the page's stored programs.
//
// At most 10 stage buttons on the large screen, 8 on the 10-inch screen.
// Posted to the parent (the page), in this order for one touch:
// WM_STAGE_ADDED or WM_STAGE_REMOVED, then WM_STAGE_SELECTED, so that the
// page changes the list before it saves the shown values and shows the new
// selection (SetupMessages.h). A child of the page; GUI thread.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <string>

constexpr int kStageButtonCount = 10;
constexpr int kWarmUpStage = -1;
constexpr int kCoolDownStage = -2;

enum StageBarButton : int {
    STAGE_BAR_WARM_UP = 10,
    STAGE_BAR_COOL_DOWN = 11,
    STAGE_BAR_ADD = 12,
    STAGE_BAR_REMOVE = 13,
};

class CStageBar : public CTimerWnd {
public:
    CStageBar();
    ~CStageBar() override;

    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    void DrawContent(HDC dc) override;

    // Shows n stage buttons (at most the screen's maximum), centred as a
    // group, and the bar.
    void SetStageCount(int n);
    // Marks `index` selected and reports it with the save flag.
    void SelectStage(int index, int save);
    void SetCaption(const std::wstring& text);

    afx_msg virtual LRESULT OnButton(WPARAM button, LPARAM index);

    int GetStageCount() const { return _stageCount; }
    int GetSelection() const { return _selection; }
    int GetMaximum() const { return _maximum; }
    CToggleButton& StageButton(int i) { return _stageButtons[(size_t)i]; }
    CToggleButton& WarmUpButton() { return _warmUp; }
    CImageButton& AddButton() { return _add; }
    const CTextElement& Caption() const { return _caption; }

    DECLARE_MESSAGE_MAP()

private:
    void Post(UINT message, WPARAM wParam, LPARAM lParam);

    std::array<CToggleButton, kStageButtonCount> _stageButtons;
    CToggleButton _warmUp;
    CToggleButton _coolDown;
    CImageButton _add;
    CImageButton _remove;
    CTextElement _caption;
    int _stageCount;
    int _selection;
    int _maximum;
};
