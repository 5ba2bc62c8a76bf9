// Message-only windows that record what reaches their procedure.
#pragma once

#include "core/Messages.h"
#include "core/Sync.h"

#include <functional>
#include <mutex>
#include <vector>

namespace testwindows {

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
};

// Given to CreateWindowExW as the creation parameter; kept in the user data.
class Recorder {
public:
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> onMessage;  // optional answer

    std::vector<Seen> All() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _seen;
    }
    std::vector<UINT> Messages() {
        std::vector<UINT> out;
        for (const Seen& s : All()) out.push_back(s.message);
        return out;
    }
    void Add(const Seen& s) {
        std::lock_guard<std::mutex> lock(_mutex);
        _seen.push_back(s);
    }

private:
    std::mutex _mutex;
    std::vector<Seen> _seen;
};

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          (LONG_PTR) reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    auto* recorder = reinterpret_cast<Recorder*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!recorder) return DefWindowProcW(hwnd, message, wParam, lParam);
    recorder->Add(Seen{hwnd, message, wParam, lParam, GetCurrentThreadId()});
    return recorder->onMessage ? recorder->onMessage(hwnd, message, wParam, lParam) : 0;
}

constexpr const wchar_t* kClass = L"TestTarget";

// A window of the calling thread (message-only unless a parent is given).
inline HWND MakeTarget(Recorder* recorder, HWND parent = HWND_MESSAGE) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);  // once per process; later calls fail harmlessly
    return CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, parent, nullptr, nullptr, recorder);
}

// Reads the calling thread's queue until WM_QUIT, dispatching every message.
inline void Pump() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

}  // namespace testwindows
