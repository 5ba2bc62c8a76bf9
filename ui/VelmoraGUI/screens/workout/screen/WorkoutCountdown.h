// CWorkoutCountdown: the three seconds before a workout starts, a digit in
// the middle of the page and a beep at each.
//
// The page starts it when a workout begins and hands it each tick of
// TIMER_COUNTDOWN on the page's window; the last tick tells the page to
// start the program. A treadmill whose safety key is out, or a page no
// longer shown, stops it without a sound and without a start.
//
// Owns the count and the digit's text; touches the page's window only for
// the timer and a repaint, and reads the safety key and the machine. Posts
// nothing. GUI thread only.
#pragma once

#include "foundation/TextElement.h"

#include "core/Types.h"

class CWnd;

constexpr UINT_PTR TIMER_COUNTDOWN = 217;
constexpr UINT kCountdownStepMs = 1000;
constexpr int kCountdownSteps = 3;

class CWorkoutCountdown {
public:
    enum class Tick { Counting, Stopped, Done };

    // The digit's style, centred a little above the middle of a screen of
    // this size.
    void Create(int width, int height);
    // Three, the timer (re)started on `page`, the first beep.
    void Start(CWnd* page);
    // One second gone: the next digit and its beep; Done after the last, the
    // timer ended; Stopped, the timer ended, when the countdown may not go on.
    Tick Step(CWnd* page);
    // The seconds still to count; 0 once the workout runs.
    int Left() const { return _left; }
    bool Running() const { return _left > 0; }
    void Draw(HDC dc);
    const CTextElement& Text() const { return _text; }

private:
    int _left = 0;
    CTextElement _text;
};
