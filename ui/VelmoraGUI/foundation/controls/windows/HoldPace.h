// CHoldPace: the pace at which a held key repeats: the first repeat 1 s
// after the press, then 500 ms twice, and every 100 ms from the third
// repeat on. One pace for the numeric keypad's up and down and for the back
// key of the keyboard and the entry pad, so that a held key feels the same
// wherever it is held.
//
// Owns the phase reached; touches nothing: its owner sets its timer to the
// delays it answers. GUI thread only.
#pragma once

#include "core/Types.h"

class CHoldPace {
public:
    static constexpr UINT kFirstMs = 1000, kSlowMs = 500, kFastMs = 100;

    // The key went down: the delay before its first repeat.
    UINT Start() {
        _phase = 0;
        _count = 0;
        return kFirstMs;
    }
    // A repeat happened: the delay from now on, 0 when it stays as it was.
    UINT Repeated() {
        if (_phase == 0) {
            _phase = 1;
            _count = 1;
            return kSlowMs;
        }
        if (_phase == 1 && ++_count >= kTicksBeforeFast) {
            _phase = 2;
            return kFastMs;
        }
        return 0;
    }

private:
    static constexpr int kTicksBeforeFast = 3;

    // 0 the first delay, 1 the slower ones, 2 the fast ones; the repeats in
    // phase 1.
    int _phase = 0;
    int _count = 0;
};
