// CEngineeringTestScreen: the service staff's hardware test page, a
// full-screen child of the settings page, which owns it, creates it hidden
// and opens it in one of four modes:
//   0 display colours: red, green, blue, one tap each; the next tap starts 1
//   1 touch screen: a line traced between two guide lines; a failed trace
//     leads to the platform's touch calibration at "Continue"
//   3 console keys: every key the settings page forwards, newest first, with
//     its code, function and whether it is a combination
//   6 motor and brake: two keypads command the motor speed and incline
//     (treadmill) or the brake directly through the microcontroller link;
//     the measured values follow every 2 s (TIMER_HARDWARE_TEST)
// Every mode but 0 shows "Continue" (button index 1), which ends the test and
// hides the page. GUI thread only.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <memory>
#include <vector>

class CNumericKeypad;

constexpr UINT_PTR TIMER_HARDWARE_TEST = 229;
constexpr UINT kHardwareTestPeriodMs = 2000;

enum EngineeringMode : int {
    ENGINEERING_COLOURS = 0,
    ENGINEERING_TOUCH = 1,
    ENGINEERING_KEYS = 3,
    ENGINEERING_HARDWARE = 6,
};

constexpr int kEngineeringContinue = 1;
// A trace passes with more than this many points, every one between the lines.
constexpr size_t kTraceMinimumPoints = 20;

// The page's places on this screen (InitLayout).
struct EngineeringLayout {
    POINT status;  // centred
    POINT button;  // "Continue", top left
    std::array<LONG, 4> columnX;
    LONG headingY;
    LONG columnY;
    POINT heartRate;  // centred
    POINT lineAStart, lineAEnd;
    POINT lineBStart, lineBEnd;
};

// A console key's function text and whether it is a combination.
struct KeyFunction {
    int code;
    const wchar_t* literal;  // shown as it stands, or null
    int firstId;             // string ids, joined by " + " when both are set
    int secondId;
    bool combination;
};

class CEngineeringTestScreen : public CTimerWnd {
public:
    CEngineeringTestScreen();
    ~CEngineeringTestScreen() override;

    using CBaseWnd::Create;
    // The hidden full-screen child of the settings page, its button, keypads
    // and labels.
    BOOL Create(CWnd* settingsPage);

    virtual void SetMode(int mode);
    virtual void SetColourStep(int step);
    virtual LRESULT OnButton(WPARAM button, LPARAM index);
    virtual LRESULT OnValueChanged(WPARAM control, LPARAM);

    void PreparePaint() override;
    void DrawContent(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnConsoleKey(WPARAM key, LPARAM);
    afx_msg LRESULT OnButtonClick(WPARAM button, LPARAM index) { return OnButton(button, index); }
    afx_msg LRESULT OnKeypadChanged(WPARAM control, LPARAM lParam) { return OnValueChanged(control, lParam); }

    static const EngineeringLayout& Layout();
    // Every point between guide lines A (upper) and B (lower) of this screen.
    static bool CheckTouchTrace(const std::vector<POINT>& points);
    // The function text and the combination column's string id of a key.
    static std::wstring KeyFunctionText(int code);
    static int KeyCombinationId(int code);

    int Mode() const { return _mode; }
    bool TracePassed() const { return _tracePassed != 0; }
    const std::vector<POINT>& TracePoints() const { return _points; }
    const CTextElement& Status() const { return _status; }
    const CTextElement& Column(int i) const { return _columns[(size_t)i]; }
    const CTextElement& HeartRate() const { return _heartRate; }
    CImageButton& ContinueButton() { return _continue; }
    CNumericKeypad* Keypad(int i) const { return i == 0 ? _first.get() : _second.get(); }

    DECLARE_MESSAGE_MAP()

private:
    static void InitLayout();
    void EnterColours();
    void EnterTouch();
    void EnterKeys();
    void EnterHardware();
    void SetUpTreadmillKeypads();
    void SetUpBrakeKeypads();
    void EndHardwareTest();
    void FinishTrace();
    void ListKeys();
    void SetStatusId(int id);

    int _mode;
    int _colourStep;
    CTextElement _status;
    std::array<CTextElement, 4> _headings;
    std::array<CTextElement, 4> _columns;
    std::vector<int> _keys;
    CTextElement _heartRate;
    BYTE _strokeActive;
    BYTE _tracePassed;
    std::vector<POINT> _points;
    CImageButton _continue;
    std::unique_ptr<CNumericKeypad> _first;
    std::unique_ptr<CNumericKeypad> _second;
};
