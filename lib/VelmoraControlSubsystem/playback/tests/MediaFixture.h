// Shared set-up of the media controller tests: a device root, the manual
// clock, fresh settings and a message-only window on the test thread that
// keeps every report a controller posts.
#pragma once

#include "TestSupport.h"
#include "core/Messages.h"
#include "playback/MediaListEntry.h"
#include "playback/MediaMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mediatest {

struct Report {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Report&) const = default;
};

// The list entries of WM_MEDIA_LIST_ITEM reports are kept as long as the
// window: a report's wParam stays readable as a MediaListEntry*.
class ReportWindow {
public:
    ReportWindow();
    ~ReportWindow();
    HWND Handle() const { return _window; }
    // Takes what was posted so far.
    void Pump();
    std::vector<Report> Take();
    std::vector<Report> Of(UINT message);
    int Count(UINT message);
    void Clear() {
        Pump();
        _reports.clear();
    }

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND _window = nullptr;
    std::vector<Report> _reports;
    std::vector<std::unique_ptr<MediaListEntry>> _entries;
};

inline const MediaListEntry* Entry(const Report& report) { return (const MediaListEntry*)report.wParam; }

// The factory databases in the current device root, and settings read from them.
void FreshSettings();

constexpr DWORD kSettleMs = 10000;
void Settle();
// Advances the clock in 1-second steps, settling after each.
void Seconds(int n);

}  // namespace mediatest
