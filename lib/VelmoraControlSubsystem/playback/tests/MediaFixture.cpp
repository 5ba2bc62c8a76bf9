/*
 * Gives the media tests a window that records what a controller posts, plus helpers that reset the
 * settings and step the clock. Posted messages wait in the thread's queue until Pump dispatches
 * them to Proc, which appends those from WM_USER up to one list. Take empties that list; Of and
 * Count read it and leave it in place.
 */
#include "MediaFixture.h"

#include "DatabaseBuilder.h"
#include "core/TestClock.h"
#include "settings/SystemSettings.h"

namespace mediatest {

namespace {
constexpr const wchar_t* kClass = L"MEDIA_TEST_REPORTS";
}

ReportWindow::ReportWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);  // once per process; a second registration fails harmlessly
    _window = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Messages sent during creation reach Proc before this pointer is set, so Proc must cope with
    // a null self.
    SetWindowLongPtrW(_window, GWLP_USERDATA, (LONG_PTR)this);
}

ReportWindow::~ReportWindow() {
    if (_window) {
        // Has to come before DestroyWindow, which discards messages still queued for the window.
        DrainListEntries(_window);
        DestroyWindow(_window);
    }
}

LRESULT ReportWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = (ReportWindow*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (self && message >= WM_USER) {
        self->_reports.push_back({message, wParam, lParam});
        if (message == WM_MEDIA_LIST_ITEM) self->_entries.push_back(TakeListEntry(wParam));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void ReportWindow::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

std::vector<Report> ReportWindow::Take() {
    Pump();
    std::vector<Report> r;
    r.swap(_reports);
    return r;
}

std::vector<Report> ReportWindow::Of(UINT message) {
    Pump();
    std::vector<Report> r;
    for (const Report& x : _reports)
        if (x.message == message) r.push_back(x);
    return r;
}

int ReportWindow::Count(UINT message) { return (int)Of(message).size(); }

void FreshSettings() {
    std::string log, error;
    // ASSERT_TRUE returns from this helper only; the calling test runs on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
    _systemSettings = CSystemSettings();
    _systemSettings.Init();
}

void Settle() { ASSERT_TRUE(PlatformClock_Settle(kSettleMs)); }

void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
        PlatformClock_Advance(1000);
        Settle();
    }
}

}  // namespace mediatest
