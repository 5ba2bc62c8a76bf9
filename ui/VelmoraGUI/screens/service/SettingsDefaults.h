// CSettingsDefaults: the Defaults section of the settings page.
//
// The values new workouts and a new user start with, the earphone volume, the
// brightness and the course options: 13 rows, numbers typed on the page's
// entry pad, the gender and course options chosen. It owns nothing but what
// it writes: the settings (and through them the board's volume and
// backlight, and the guest's weight), the page's rows and choices. It asks
// the page (ISettingsPage) for the question closed and a redraw. GUI thread
// only.
#pragma once

#include "SettingsRows.h"
#include "gui/CPoint.h"

#include <string>

class ISettingsPage;

class CSettingsDefaults {
public:
    explicit CSettingsDefaults(ISettingsPage& page);

    // The rows' labels (narrower where a language's texts are long) and values.
    void Show();
    void Touch(CPoint point);
    void Choose(int index);
    // A typed number for the open row: stored when the row takes it, and
    // within the row's range; otherwise nothing changes.
    void ApplyEntry(const std::wstring& text);

private:
    void FillRows();
    // The editor of a touched row opened.
    CSettingsRows::Opened OpenRow(int row);

    ISettingsPage& _page;
};
